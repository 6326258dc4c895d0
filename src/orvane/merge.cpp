#include "merge.h"

#include "lines.h"
#include "pattern.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int NAME_SIZE = 256;
constexpr int COMMAND_SIZE = 256;
// The longest record is 514 characters with its line feed; a longer line
// cannot be one and is reported instead of being cut into pieces.
constexpr size_t LINE_LIMIT = 1024;
constexpr size_t INPUT_BLOCK = 256 * 1024;
constexpr size_t OUTPUT_BLOCK = 64 * 1024;

// pattern, space and word of the longest word, without the line feed
constexpr size_t MAX_RECORD = PATTERN_SIZE - 1 + 1 + MAX_WORD;

// The last record merged, without its line feed. Only a valid record gets
// here, and valid records with equal words are equal lines, so a line equal
// to it is a duplicate; its pattern tells whether a new group starts.
struct Previous {
    char line[MAX_RECORD];
    size_t size; // SIZE_MAX before the first record
};

char inputBlock[INPUT_BLOCK];
char outputBlock[OUTPUT_BLOCK];

void fileName(char* name, int length, const char* suffix)
{
    std::snprintf(name, NAME_SIZE, "%d.%s", length, suffix);
}

int fileExists(const char* name)
{
    FILE* file = std::fopen(name, "rt");
    if (file == nullptr) {
        return 0;
    }
    std::fclose(file);
    return 1;
}

// Starts the external sort of a length through the command processor, as
// system() would, without waiting for it; returns its process, or -1.
pid_t startSort(int length)
{
    char command[COMMAND_SIZE];
    std::snprintf(command, COMMAND_SIZE, "sort <%d.rwl >%d.swl", length, length);
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits for a sort; returns its status as system() gives it. As system()
// does, the user's interrupt and quit are kept from this process while it
// waits: they stop the sort, and the failed sort is reported first.
int finishSort(pid_t pid)
{
    if (pid < 0) {
        return -1;
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction oldInterrupt;
    struct sigaction oldQuit;
    sigaction(SIGINT, &ignore, &oldInterrupt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    int status = 0;
    pid_t got = 0;
    while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return got == pid ? status : -1;
}

int sortSucceeded(int status)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The user's interrupt or quit, which system() keeps from this process while
// the sort runs, or 0: the sort or the shell died of it, or the shell told of
// it with 128 and its number.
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

void printDot()
{
    std::putchar('.');
    std::fflush(stdout);
}

// A line is a record of a word of the given length when it is the word's
// pattern, a space and the word. A line cut short by an interrupted run, or
// damaged in any other way, is reported, never filed under a wrong pattern.
int validRecord(const char* line, size_t size, int length)
{
    if (length > MAX_WORD) {
        return 0;
    }
    // patterns have no space, so the first space of a record is here
    size_t patternSize = static_cast<size_t>(patternLength(length));
    if (size != patternSize + 1 + static_cast<size_t>(length) || line[patternSize] != ' ') {
        return 0;
    }
    const char* word = line + patternSize + 1;
    for (int i = 0; i < length; ++i) {
        if (word[i] < 'A' || word[i] > 'Z') {
            return 0;
        }
    }
    char pattern[PATTERN_SIZE];
    patternOfLength(word, length, pattern);
    return std::memcmp(pattern, line, patternSize) == 0;
}

void reportMalformed(const char* line, size_t size)
{
    // the line as text, as far as its first zero byte
    int shown = static_cast<int>(strnlen(line, size));
    std::printf("\nERROR: Malformed line '%.*s' in sorted file\n", shown, line);
}

// Merges one line of the sorted file into the pattern list file.
void mergeLine(FILE* out, const char* line, size_t size, int length, Previous* previous)
{
    size_t text = size > 0 && line[size - 1] == '\n' ? size - 1 : size;
    if (text == previous->size && std::memcmp(line, previous->line, text) == 0) {
        return;
    }
    if (!validRecord(line, text, length)) {
        reportMalformed(line, size);
        return;
    }
    // every record of this file has a pattern of this width
    size_t patternSize = static_cast<size_t>(patternLength(length));
    if (previous->size == SIZE_MAX || std::memcmp(line, previous->line, patternSize) != 0) {
        std::fwrite(line, 1, patternSize, out);
        std::putc('\n', out);
    }
    // the word, with a line feed also where the sorted file's last line has none
    std::fwrite(line + patternSize + 1, 1, text - patternSize - 1, out);
    std::putc('\n', out);
    std::memcpy(previous->line, line, text);
    previous->size = text;
}

} // namespace

int mergeSorted(FILE* sorted, FILE* out, int length)
{
    Previous previous;
    // no line has this size, so the first record is no duplicate
    previous.size = SIZE_MAX;
    LineReader reader;
    lrInit(&reader, sorted, inputBlock, sizeof inputBlock);
    char* line = nullptr;
    size_t size = 0;
    while ((size = lrNext(&reader, LINE_LIMIT, &line)) > 0) {
        if (size == LINE_LIMIT && line[size - 1] != '\n') {
            reportMalformed(line, size);
            // the rest of an overlong line is no record either
            while ((size = lrNext(&reader, LINE_LIMIT, &line)) == LINE_LIMIT && line[size - 1] != '\n') {
            }
            continue;
        }
        mergeLine(out, line, size, length, &previous);
    }
    return !reader.failed;
}

namespace {

// Syncs a written file to disk; closes it either way. A file system that
// cannot sync (EINVAL) has nothing more to give, and is no failure.
int closeSynced(FILE* file)
{
    int written = std::fflush(file) == 0 && !std::ferror(file);
    written = written && (fsync(fileno(file)) == 0 || errno == EINVAL);
    return std::fclose(file) == 0 && written;
}

// Syncs the current directory, so that a rename in it is on disk.
int syncDirectory()
{
    int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return 0;
    }
    int synced = fsync(directory) == 0 || errno == EINVAL;
    close(directory);
    return synced;
}

// Merges the sorted file into the pattern list file by way of a temporary
// file: written, synced, renamed over the list and the directory synced, so
// that the list is always the old one whole or the new one whole, and its
// words are on disk before the intermediate files, their other copy, go.
// Returns 0 after reporting a failure; the list is then the old one.
int replaceList(FILE* in, int length, const char* sortedName, const char* listName)
{
    char tempName[NAME_SIZE];
    fileName(tempName, length, "wl.tmp");
    FILE* out = std::fopen(tempName, "wt");
    if (out == nullptr) {
        std::printf("\nERROR: Failed to open '%s' for writing\n", listName);
        return 0;
    }
    std::setvbuf(out, outputBlock, _IOFBF, sizeof outputBlock);
    int readAll = mergeSorted(in, out, length);
    int written = closeSynced(out);
    if (!readAll) {
        std::remove(tempName);
        std::printf("\nERROR: Failed to read '%s'\n", sortedName);
        return 0;
    }
    if (!written || std::rename(tempName, listName) != 0 || !syncDirectory()) {
        // after a rename whose directory sync failed there is no file to remove
        std::remove(tempName);
        std::printf("\nERROR: Failed to write to '%s'\n", listName);
        return 0;
    }
    return 1;
}

// Reports a failed sort; the raw bucket file is kept. An interrupt or quit
// stops the whole run by the same signal, not this one sort.
void reportFailedSort(int length, int status)
{
    char rawName[NAME_SIZE];
    char sortedName[NAME_SIZE];
    fileName(rawName, length, "rwl");
    fileName(sortedName, length, "swl");
    std::printf("\nERROR: Failed to sort '%s'\n", rawName);
    // a partial sorted file would only shadow the raw one
    std::remove(sortedName);
    int interrupt = interruptOf(status);
    if (interrupt != 0) {
        std::fflush(stdout);
        std::signal(interrupt, SIG_DFL);
        std::raise(interrupt);
    }
}

// Merges and cleans up one length whose sorted bucket file is made.
void mergeLength(int length)
{
    char rawName[NAME_SIZE];
    char sortedName[NAME_SIZE];
    char listName[NAME_SIZE];
    fileName(rawName, length, "rwl");
    fileName(sortedName, length, "swl");
    fileName(listName, length, "wl");
    FILE* in = std::fopen(sortedName, "rt");
    if (in == nullptr) {
        std::printf("\nERROR: Failed to open '%s' for reading\n", sortedName);
        return;
    }
    int replaced = replaceList(in, length, sortedName, listName);
    std::fclose(in);
    if (!replaced) {
        return;
    }
    std::remove(rawName);
    std::remove(sortedName);
    printDot();
}

// The first length after `after`, up to greatest, whose raw bucket file
// exists, or 0.
int nextBucket(int after, int greatest)
{
    for (int length = after + 1; length <= greatest; ++length) {
        char rawName[NAME_SIZE];
        fileName(rawName, length, "rwl");
        if (fileExists(rawName)) {
            return length;
        }
    }
    return 0;
}

} // namespace

void mergeBuckets(int greatest)
{
    // byte order whatever the user's locale, so the lists are the same
    // on every machine
    setenv("LC_ALL", "C", 1);
    // a killed run may have left temporary lists of lengths this run does
    // not reach; the lock keeps them from being another run's
    for (int length = 1; length <= MAX_WORD; ++length) {
        char tempName[NAME_SIZE];
        fileName(tempName, length, "wl.tmp");
        unlink(tempName);
    }
    // each length is merged while the sort of the next one runs
    int length = nextBucket(0, greatest);
    pid_t sort = length > 0 ? startSort(length) : -1;
    while (length > 0) {
        int status = finishSort(sort);
        int sorted = sortSucceeded(status);
        printDot();
        if (!sorted) {
            reportFailedSort(length, status);
        }
        int next = nextBucket(length, greatest);
        sort = next > 0 ? startSort(next) : -1;
        if (sorted) {
            mergeLength(length);
        }
        length = next;
    }
}
