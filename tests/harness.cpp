/*
 * Runs the built orvane and orvane-find as child processes in scratch directories, feeding
 * standard input through a pipe and collecting standard output. programCommand builds the argument
 * vector; runCommand forks and waits for the end, while startCommand leaves the child running in a
 * process group of its own so that readDots, finishRun and runOrvaneKilled can follow its progress
 * dots and kill the whole group. runFind keeps standard error apart in a file inside a second
 * scratch directory. makeEntries and listFiles share the "<dir>" and "-> target" markers, so
 * entries written and entries read back compare directly.
 */
#include "harness.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The program and its arguments, after the options' wrapper; under
// ORVANE_MEMCHECK, run by valgrind, which makes it end with status 99 on any
// memory error or leak
std::vector<std::string> programCommand(
    const char* program, const std::vector<std::string>& args, const RunOptions& options = {})
{
    // The wrapper comes first, so it runs valgrind when memcheck is on, and valgrind runs the
    // program.
    std::vector<std::string> command = options.wrapper;
    const char* memcheck = std::getenv("ORVANE_MEMCHECK");
    // An empty ORVANE_MEMCHECK counts as unset; its value becomes the first word run by execv, so
    // it must be a path.
    if (memcheck != nullptr && *memcheck != '\0') {
        command.insert(command.end(),
            { memcheck, "-q", "--error-exitcode=99", "--leak-check=full", "--errors-for-leak-kinds=all", "--vgdb=no",
                "--suppressions=" ORVANE_VALGRIND_SUPPRESSIONS });
    }
    command.push_back(program);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// In a forked child: runs command in dir.
[[noreturn]] void execIn(const std::string& dir, std::vector<std::string> command)
{
    // a test stopped for hanging takes its orvane with it
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Status 126 marks a directory that could not be entered and 127 a command that could not be
    // started, so the test sees a status instead of a child running test code.
    if (chdir(dir.c_str()) != 0) {
        _exit(126);
    }
    // The pointers point into command, which this function owns by value, so they stay valid up to
    // execv.
    std::vector<char*> argv;
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // execv does not search PATH, so argv[0] must be a path; pathPrefix only affects programs the
    // child itself runs.
    execv(argv[0], argv.data());
    _exit(127);
}

// In a forked child: the options' environment.
void setEnvironment(const RunOptions& options)
{
    // Overwrites any inherited value, so the options win.
    for (const auto& [name, value] : options.environment) {
        setenv(name.c_str(), value.c_str(), 1);
    }
}

} // namespace

std::string makeScratch()
{
    // mkdtemp replaces the XXXXXX in place, so templ then holds the created name.
    std::string templ = (fs::temp_directory_path() / "orvane-test-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return templ;
}

void removeScratch(const std::string& dir)
{
    // Errors are dropped, so removing a missing directory does not throw.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

void writeFile(const std::string& path, const std::string& content)
{
    // Binary mode keeps line ends byte for byte.
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> listFiles(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // Checked before is_directory, which follows links, so a link to a directory is listed as
        // a link.
        if (entry.is_symlink()) {
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            files[name] = "<dir>";
        } else {
            files[name] = readFile(entry.path().string());
        }
    }
    return files;
}

namespace {

// Runs command in dir, with its standard error in errPath when not empty.
RunResult runCommand(const std::string& dir, const std::vector<std::string>& command, const RunOptions& options,
    const std::string& errPath)
{
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
        std::abort();
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        // Only runFind passes errPath; 125 marks a standard error file that could not be opened.
        if (!errPath.empty() && freopen(errPath.c_str(), "w", stderr) == nullptr) {
            _exit(125);
        }
        // For example a prefix "/x/bin" with PATH "/usr/bin" gives "/x/bin:/usr/bin"; with
        // pathOnly it gives "/x/bin"; an unset PATH falls back to "/usr/bin:/bin".
        if (!options.pathPrefix.empty()) {
            const char* path = std::getenv("PATH");
            std::string newPath = options.pathPrefix;
            if (!options.pathOnly) {
                newPath += ":" + std::string(path ? path : "/usr/bin:/bin");
            }
            setenv("PATH", newPath.c_str(), 1);
        }
        // Runs after the PATH step, so an environment entry named PATH replaces the prefixed one.
        setEnvironment(options);
        if (options.fileSizeLimit > 0) {
            // a write past the limit then fails with EFBIG instead of killing
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limits are both set, so the child cannot raise the limit again.
            rlimit limit { static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit) };
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execIn(dir, command);
    }
    // The parent must close its copy of the output's write end, or read below would never see end
    // of file.
    close(toChild[0]);
    close(fromChild[1]);
    // the input is small enough for the pipe, so writing it first cannot block
    const std::string& input = options.input;
    if (!input.empty() && write(toChild[1], input.data(), input.size()) < 0) {
        std::perror("write");
    }
    // Closing the write end gives the child end of file on its standard input.
    close(toChild[1]);
    RunResult run;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fromChild[0], buffer, sizeof buffer)) > 0) {
        run.out.append(buffer, static_cast<size_t>(got));
    }
    close(fromChild[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is reported as 128 plus the signal, so SIGKILL (9) gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// In a forked child: a group of its own, so that one signal reaches the
// sort too, and standard output to the pipe.
StartedRun startCommand(const std::string& dir, const std::vector<std::string>& command, const RunOptions& options)
{
    int fromChild[2];
    if (pipe(fromChild) != 0) {
        std::abort();
    }
    pid_t pid = fork();
    if (pid == 0) {
        // Both sides call setpgid, so the group exists before the child execs and before the
        // parent may signal it, whichever runs first.
        setpgid(0, 0);
        setEnvironment(options);
        dup2(fromChild[1], 1);
        close(fromChild[0]);
        close(fromChild[1]);
        execIn(dir, command);
    }
    setpgid(pid, pid);
    close(fromChild[1]);
    // out starts empty; standard input is inherited from the test process, not a pipe.
    return { pid, fromChild[0], {} };
}

// A solve given a time bound that no test reaches where none is given: a
// run under valgrind or a sanitizer is ten to fifty times slower, and the
// default bound (under a second) would end searches that the node budgets
// end on a quick machine, so that the lines would hang on its speed.
std::vector<std::string> boundedFind(const std::vector<std::string>& args)
{
    // The scan stops at "--", since later arguments are operands and not options.
    int solves = 0;
    for (const std::string& arg : args) {
        if (arg == "--") {
            break;
        }
        // Any time option, as "-t", "-t5" or "--time-limit=9", leaves the arguments as given.
        if (arg == "-t" || arg.rfind("--time-limit", 0) == 0 || (arg.size() > 2 && arg.rfind("-t", 0) == 0)) {
            return args;
        }
        solves = solves || arg == "--solve";
    }
    if (!solves) {
        return args;
    }
    // For example {"--solve", "x"} becomes {"-t", "600", "--solve", "x"}.
    std::vector<std::string> bounded = { "-t", "600" };
    bounded.insert(bounded.end(), args.begin(), args.end());
    return bounded;
}

} // namespace

RunResult runOrvane(const std::string& dir, const std::vector<std::string>& args, const RunOptions& options)
{
    return runCommand(dir, programCommand(ORVANE_PATH, args, options), options, "");
}

RunResult runFind(const std::string& dir, const std::vector<std::string>& args, const RunOptions& options)
{
    // The error file lives outside dir, so it never shows up in a listFiles of dir.
    std::string errDir = makeScratch();
    RunResult run
        = runCommand(dir, programCommand(ORVANE_FIND_PATH, boundedFind(args), options), options, errDir + "/err");
    run.err = readFile(errDir + "/err");
    removeScratch(errDir);
    return run;
}

StartedRun startOrvane(const std::string& dir, const std::vector<std::string>& args, const RunOptions& options)
{
    return startCommand(dir, programCommand(ORVANE_PATH, args, options), options);
}

StartedRun startFind(const std::string& dir, const std::vector<std::string>& args)
{
    return startCommand(dir, programCommand(ORVANE_FIND_PATH, boundedFind(args)), {});
}

bool readDots(StartedRun* run, int dots)
{
    // Dots read by earlier calls count too, so dots is a running total across calls.
    int seen = static_cast<int>(std::count(run->out.begin(), run->out.end(), '.'));
    char c = 0;
    // One byte at a time, so reading stops right at the wanted dot and the caller's delay starts
    // from there.
    while (seen < dots && read(run->outFd, &c, 1) == 1) {
        run->out += c;
        seen += c == '.';
    }
    return seen >= dots;
}

RunResult finishRun(StartedRun* run)
{
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(run->outFd, buffer, sizeof buffer)) > 0) {
        run->out.append(buffer, static_cast<size_t>(got));
    }
    close(run->outFd);
    int status = 0;
    waitpid(run->pid, &status, 0);
    return { run->out, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status) };
}

bool runOrvaneKilled(
    const std::string& dir, const std::vector<std::string>& args, int dots, int delayMicros, const RunOptions& options)
{
    StartedRun run = startOrvane(dir, args, options);
    bool killed = false;
    if (readDots(&run, dots)) {
        usleep(static_cast<useconds_t>(delayMicros));
        // killpg reaches the whole group started by startCommand, including any sort the run
        // started.
        killed = killpg(run.pid, SIGKILL) == 0;
    }
    // True only when the signal was sent and the run then ended by SIGKILL, status 137.
    return killed && finishRun(&run).status == 128 + SIGKILL;
}

const std::string BANNER = "\nOrvane - word pattern lists\n\n";

void makeEntries(const std::string& dir, const Files& entries)
{
    for (const auto& [name, content] : entries) {
        std::string path = dir + "/" + name;
        if (content == "<dir>") {
            fs::create_directories(path);
        } else if (content.rfind("-> ", 0) == 0) {
            // The text after the "-> " marker is the link target.
            fs::create_symlink(content.substr(3), path);
        } else {
            writeFile(path, content);
            // Scripts starting with "#!" are made executable for their owner.
            if (content.rfind("#!", 0) == 0) {
                fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
            }
        }
    }
}

Files emptyBuckets(int from)
{
    Files files;
    // For example from 27 gives 27.rwl, 28.rwl and 29.rwl, each empty.
    for (int length = from; length <= 29; ++length) {
        files[std::to_string(length) + ".rwl"] = "";
    }
    return files;
}

Files emptyLists(int to)
{
    Files files;
    for (int length = 1; length <= to; ++length) {
        files[std::to_string(length) + ".wl"] = "";
    }
    return files;
}

Files join(std::initializer_list<Files> parts)
{
    Files all;
    for (const Files& part : parts) {
        for (const auto& [name, content] : part) {
            // Assignment instead of insert lets a later part replace an earlier entry of the same
            // name.
            all[name] = content;
        }
    }
    return all;
}

std::string dots(int count)
{
    return std::string(static_cast<size_t>(count), '.');
}
