#pragma once

#include "options.h"

#include <string>
#include <vector>

// orvane-find's command line: its options, read from a table of them, and
// its help.

struct CommandOptions {
    RunOptions run;
    int solve;
    int lines; // each line of standard input a cryptogram of its own
    int encipher;
    std::vector<std::string> keywords; // to encipher with
    int slide; // to encipher with; -1: the least that moves every letter
    std::vector<const char*> cribs;
    std::vector<const char*> known; // -k, read once the language is known
};

// Parses the options; returns the index of the first operand, or -1 when
// the run ends here with *status (after --help or --version, or a message
// on standard error).
int parseOptions(int argc, char** argv, CommandOptions* options, int* status);
