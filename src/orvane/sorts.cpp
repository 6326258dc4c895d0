#include "sorts.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int NAME_SIZE = 256;
constexpr int COMMAND_SIZE = 256;

int rawBucketExists(int length)
{
    char name[NAME_SIZE];
    std::snprintf(name, NAME_SIZE, "%d.rwl", length);
    FILE* file = std::fopen(name, "rt");
    if (file == nullptr) {
        return 0;
    }
    std::fclose(file);
    return 1;
}

// Starts the sort of a length through the command processor, as system()
// does, without waiting for it; returns its shell, or -1. Like system(), it
// spawns the shell without copying this process: a copy costs about a
// millisecond a length.
pid_t startSort(int length)
{
    char command[COMMAND_SIZE];
    std::snprintf(command, COMMAND_SIZE, "sort <%d.rwl >%d.swl", length, length);
    std::fflush(stdout);
    char shell[] = "sh";
    char option[] = "-c";
    char* arguments[] = { shell, option, command, nullptr };
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, arguments, environ) != 0) {
        pid = -1;
    }
    return pid;
}

// The interrupt and quit as this process got them, kept aside while it
// waits and ignores them.
struct HeldSignals {
    struct sigaction interrupt;
    struct sigaction quit;
};

void holdSignals(HeldSignals* held)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &held->interrupt);
    sigaction(SIGQUIT, &ignore, &held->quit);
}

void releaseSignals(const HeldSignals* held)
{
    sigaction(SIGINT, &held->interrupt, nullptr);
    sigaction(SIGQUIT, &held->quit, nullptr);
}

// Waits for any child to end, with the signals held; returns it, or -1 when
// there is none left.
pid_t awaitChild(int* status)
{
    HeldSignals held;
    holdSignals(&held);
    pid_t got = 0;
    while ((got = waitpid(-1, status, 0)) < 0 && errno == EINTR) {
    }
    releaseSignals(&held);
    return got;
}

void markEnded(SortQueue* queue, pid_t pid, int status)
{
    for (int length = queue->handed + 1; length <= queue->lastStarted; ++length) {
        SortJob* job = &queue->jobs[length];
        if (job->started && !job->ended && job->pid == pid) {
            job->ended = 1;
            job->status = status;
            --queue->running;
            // the run is about to stop: no more sorts
            queue->interrupted = queue->interrupted || interruptOf(status) != 0;
            return;
        }
    }
    // else an orphan of a sort's shell, taken in by this process: reaped
}

// Waits until one more child has ended.
void awaitOne(SortQueue* queue)
{
    int status = 0;
    pid_t got = awaitChild(&status);
    if (got >= 0) {
        markEnded(queue, got, status);
        return;
    }
    // no child is left, so no running sort can end of its own any more
    for (int length = queue->handed + 1; length <= queue->lastStarted; ++length) {
        SortJob* job = &queue->jobs[length];
        if (job->started && !job->ended) {
            markEnded(queue, job->pid, -1);
        }
    }
}

void startMore(SortQueue* queue)
{
    while (!queue->interrupted && queue->running < queue->slots && queue->lastStarted < queue->greatest) {
        int length = ++queue->lastStarted;
        if (!rawBucketExists(length)) {
            continue;
        }
        SortJob* job = &queue->jobs[length];
        job->started = 1;
        job->pid = startSort(length);
        if (job->pid < 0) {
            job->ended = 1;
            job->status = -1;
        } else {
            ++queue->running;
        }
    }
}

// Sends signal to every process below pid: a shell waiting for its sort
// leaves the signal until the sort has ended, so the sort must get it too.
// Where the kernel does not list children, they are waited for instead.
void signalDescendants(pid_t pid, int signal, int depth)
{
    char name[NAME_SIZE];
    std::snprintf(name, NAME_SIZE, "/proc/%d/task/%d/children", static_cast<int>(pid), static_cast<int>(pid));
    FILE* children = std::fopen(name, "r");
    if (children == nullptr) {
        return;
    }
    int child = 0;
    while (std::fscanf(children, "%d", &child) == 1) {
        kill(child, signal);
        // sort under its shell under this process; deeper is no sort's
        if (depth < 4) {
            signalDescendants(child, signal, depth + 1);
        }
    }
    std::fclose(children);
}

} // namespace

int sortSlots()
{
    const char* wanted = std::getenv("ORVANE_SORTS");
    if (wanted != nullptr) {
        char* end = nullptr;
        long count = std::strtol(wanted, &end, 10);
        if (end != wanted && *end == '\0' && count >= 1 && count <= SORTS_MAX) {
            return static_cast<int>(count);
        }
    }
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return cores < 1 ? 1 : cores > SORTS_MAX ? SORTS_MAX : static_cast<int>(cores);
}

void sqStart(SortQueue* queue, int greatest, int slots)
{
#if defined(PR_SET_CHILD_SUBREAPER)
    // a sort whose shell is killed comes to this process, which can then
    // end it too
    prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
    for (SortJob& job : queue->jobs) {
        job = { -1, -1, 0, 0 };
    }
    queue->greatest = greatest < MAX_WORD ? greatest : MAX_WORD;
    queue->slots = slots < 1 ? 1 : slots;
    queue->running = 0;
    queue->lastStarted = 0;
    queue->handed = 0;
    queue->interrupted = 0;
    startMore(queue);
}

int sqNext(SortQueue* queue, int* status)
{
    startMore(queue);
    int length = queue->handed + 1;
    while (length <= queue->lastStarted && !queue->jobs[length].started) {
        ++length;
    }
    // with nothing waiting to be handed back, startMore started the next
    // sort unless there is none
    if (length > queue->lastStarted) {
        queue->handed = queue->lastStarted;
        return 0;
    }
    while (!queue->jobs[length].ended) {
        awaitOne(queue);
        startMore(queue);
    }
    queue->handed = length;
    *status = queue->jobs[length].status;
    return length;
}

void sqPoll(SortQueue* queue)
{
    int status = 0;
    pid_t got = 0;
    while ((got = waitpid(-1, &status, WNOHANG)) > 0) {
        markEnded(queue, got, status);
    }
    startMore(queue);
}

void sqStop(SortQueue* queue, int signal)
{
    // every child of this process is a sort, its shell, or a sort whose
    // shell has gone; all of them end
    int status = 0;
    pid_t got = 0;
    do {
        signalDescendants(getpid(), signal, 0);
        got = awaitChild(&status);
    } while (got >= 0);
    for (int length = queue->handed + 1; length <= queue->lastStarted; ++length) {
        if (queue->jobs[length].started) {
            char name[NAME_SIZE];
            std::snprintf(name, NAME_SIZE, "%d.swl", length);
            std::remove(name);
        }
    }
    queue->running = 0;
    queue->handed = queue->lastStarted;
}

int sortSucceeded(int status)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int interruptOf(int status)
{
    int signal = 0;
    if (status != -1 && WIFSIGNALED(status)) {
        signal = WTERMSIG(status);
    } else if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) > 128) {
        signal = WEXITSTATUS(status) - 128;
    }
    return signal == SIGINT || signal == SIGQUIT ? signal : 0;
}
