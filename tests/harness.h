#pragma once

// Runs the built orvane in scratch directories and reads what it leaves.

#include <map>
#include <string>
#include <vector>

struct RunResult {
    std::string out; // standard output, exactly
    int status; // exit status, or 128 + signal
    std::string err = {}; // standard error, where it was kept apart
};

// A fresh directory under the system's temporary directory.
std::string makeScratch();
void removeScratch(const std::string& dir);

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

// Every entry of dir: a file's content, "-> target" for a symbolic link,
// "<dir>" for a directory.
std::map<std::string, std::string> listFiles(const std::string& dir);

struct RunOptions {
    std::string input = {}; // standard input
    std::vector<std::string> wrapper = {}; // a command that runs orvane, as strace
    std::string pathPrefix = {}; // put first on PATH, when not empty
    bool pathOnly = false; // pathPrefix is the whole PATH
    long fileSizeLimit = 0; // bytes a file may grow to, when not 0
    std::map<std::string, std::string> environment = {}; // set for the run, as ORVANE_SORTS
};

// Runs orvane in dir with args; under valgrind when ORVANE_MEMCHECK holds
// its path.
RunResult runOrvane(const std::string& dir, const std::vector<std::string>& args, const RunOptions& options = {});

// Runs orvane-find in dir with args, keeping its standard error apart.
RunResult runFind(const std::string& dir, const std::vector<std::string>& args, const RunOptions& options = {});

// A run started and not yet waited for, in a process group of its own.
struct StartedRun {
    int pid;
    int outFd; // its standard output
    std::string out; // read so far
};

StartedRun startOrvane(const std::string& dir, const std::vector<std::string>& args, const RunOptions& options = {});
StartedRun startFind(const std::string& dir, const std::vector<std::string>& args);

// Reads the run's output until `dots` progress dots in all have appeared;
// returns false when it ended before.
bool readDots(StartedRun* run, int dots);

// Reads the rest of the run's output and waits for its end.
RunResult finishRun(StartedRun* run);

// Runs orvane in dir with args and kills it, with the sort it may be running,
// by SIGKILL once `dots` progress dots have appeared on its output and then
// delayMicros more have passed. Returns whether it was killed before it ended.
bool runOrvaneKilled(const std::string& dir, const std::vector<std::string>& args, int dots, int delayMicros,
    const RunOptions& options = {});

// Expected directory contents, by file name.
using Files = std::map<std::string, std::string>;

extern const std::string BANNER;

// Entries made before a run: "<dir>" makes a directory, "-> target" a
// symbolic link, anything else a file with that content, executable when it
// starts with "#!".
void makeEntries(const std::string& dir, const Files& entries);

// The empty raw bucket files of lengths from to 29 that a run leaves behind.
Files emptyBuckets(int from);
// Empty pattern list files of lengths 1 to `to`.
Files emptyLists(int to);
// The entries of all parts; a later part's entry wins.
Files join(std::initializer_list<Files> parts);
std::string dots(int count);
