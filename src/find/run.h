#pragma once

#include "key.h"
#include "solve.h"

#include <cstddef>
#include <string>

// A solve as orvane-find --solve and the page run it: from the text to the
// solution lines on standard output and every message on standard error.

// Exit statuses, as grep has them.
constexpr int FIND_MATCH = 0;
constexpr int FIND_NO_MATCH = 1;
constexpr int FIND_ERROR = 2;

// A cryptogram is a few lines; a longer text would only fill memory.
constexpr size_t MOST_TEXT = size_t { 1 } << 20;
// The search goes a step deeper per distinct word, on the stack, and keeps
// each word's candidates at every step: beyond some 600 words of a few
// thousand candidates each, even its first dive meets the memory bound.
constexpr size_t MOST_WORDS = 500;

struct RunOptions {
    const char* dir; // of the lists
    Key known;
    long limit;
    const char* frequencies; // a file of word counts, or null for the built-in table
    const char* model; // an ARPA language model, or null for the built-in model
    double seconds;
    int strict;
    int noSelf; // no plain letter equals its cipher letter
    int verbose; // say too whether there are more and whether the order is proven
    const char* where; // after the program's name in each message, as "line 3: "; null: nothing
    int undivided; // the letters run together: no word divisions
    int prove; // the word model inside the search: its order proven
    long nodes; // the search stops as at its time bound after this many nodes; 0: no such bound
};

// Solves the text made of count pieces (as the words of a command line,
// joined by a space), ranked by the built-in model and table, or by the
// file that options name. Returns the exit status; result, when not null,
// tells how the search went (zero when it did not start).
int runSolve(const RunOptions* options, const std::string* pieces, int count, SolveResult* result);
