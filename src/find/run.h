#pragma once

#include "frequencies.h"
#include "letters.h"
#include "model.h"
#include "options.h"
#include "running.h"
#include "solve.h"

#include <cstddef>
#include <string>

// A solve as orvane-find --solve and the page run it: from the text to the
// solution lines on standard output and every message on standard error.

// A cryptogram is a few lines; a longer text would only fill memory.
constexpr size_t MOST_TEXT = size_t { 1 } << 20;

// The time bound of a solve: the whole run of a text of words, so that it
// answers within a second; ten for a run of letters and for --prove,
// whose searches need longer.
constexpr double DEFAULT_SECONDS = 0.8;
constexpr double THOROUGH_SECONDS = 10;

// The default time bound of a solve with these options.
inline double runDefaultSeconds(const RunOptions* options)
{
    return options->undivided || options->prove ? THOROUGH_SECONDS : DEFAULT_SECONDS;
}

// The search goes a step deeper per distinct word, on the stack, and keeps
// each word's candidates at every step: beyond some 600 words of a few
// thousand candidates each, even its first dive meets the memory bound.
constexpr size_t MOST_WORDS = 500;

// What a solve ranks by, loaded or made by the first solve that is given
// it and kept for the next: many solves (--lines, the fuzz target) read
// and make it once. Its solves must have the same language, -f and -m.
struct RunData {
    int loaded = 0; // the model and the counts
    LanguageModel model;
    std::string modelData;
    FrequencyTable table;
    int lettersMade = 0;
    LetterModel letters;
    int runningMade = 0; // for texts without word divisions
    RunningText running;
};

// Solves the text made of count pieces (as the words of a command line,
// joined by a space), ranked by the built-in model and table, or by the
// file that options name, as data holds them once loaded (null: for this
// solve only). Returns the exit status; result, when not null, tells how
// the search went (zero when it did not start).
int runSolve(
    const RunOptions* options, const std::string* pieces, int count, SolveResult* result, RunData* data = nullptr);
