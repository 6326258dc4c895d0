#pragma once

// Runs the built orvane in scratch directories and reads what it leaves.

#include <map>
#include <string>
#include <vector>

struct RunResult {
    std::string out; // standard output, exactly
    int status; // exit status, or 128 + signal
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
    std::string pathPrefix = {}; // put first on PATH, when not empty
    bool pathOnly = false; // pathPrefix is the whole PATH
    long fileSizeLimit = 0; // bytes a file may grow to, when not 0
};

// Runs orvane in dir with args; under valgrind when ORVANE_MEMCHECK holds
// its path.
RunResult runOrvane(const std::string& dir, const std::vector<std::string>& args, const RunOptions& options = {});

// Runs orvane in dir with args and kills it, with the sort it may be running,
// by SIGKILL once `dots` progress dots have appeared on its output and then
// delayMicros more have passed. Returns whether it was killed before it ended.
bool runOrvaneKilled(const std::string& dir, const std::vector<std::string>& args, int dots, int delayMicros);
