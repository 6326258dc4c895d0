// Times a command as its user sees it: from the start of its process to its
// first line of output and to its end, whole process included.
//
//   run_timer RUNS COMMAND [ARG...]
//
// Runs the command RUNS times with its output read through a pipe, and
// prints the median milliseconds to the first line and to the end, and the
// number of lines of the last run: "first_ms end_ms lines".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: run_timer RUNS COMMAND [ARG...]\n");
        return 2;
    }
    int runs = std::atoi(argv[1]);
    std::vector<double> firsts;
    std::vector<double> ends;
    long lines = 0;
    for (int run = 0; run < runs; ++run) {
        int output[2];
        if (pipe(output) != 0) {
            return 2;
        }
        Clock::time_point start = Clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            dup2(output[1], 1);
            close(output[0]);
            close(output[1]);
            execvp(argv[2], argv + 2);
            _exit(127);
        }
        close(output[1]);
        double first = -1;
        lines = 0;
        char buffer[65536];
        ssize_t got = 0;
        while ((got = read(output[0], buffer, sizeof buffer)) > 0) {
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] == '\n' && lines++ == 0) {
                    first = millisecondsSince(start);
                }
            }
        }
        close(output[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        double end = millisecondsSince(start);
        firsts.push_back(first < 0 ? end : first);
        ends.push_back(end);
    }
    std::printf("%.2f %.2f %ld\n", median(firsts), median(ends), lines);
    return 0;
}
