#pragma once

#include "puzzle.h"

#include <cstddef>
#include <cstdio>

struct SolveOptions {
    long limit; // solutions to print, 1 or more
    double seconds; // time bound of the search
    int strict; // every word from the lists
    FILE* out;
};

struct SolveResult {
    long printed;
    long proven; // the first this many printed are proven the best, in order
    int more; // there is a solution after those printed
    int stopped; // 1: the time bound ended the search; 2: the memory bound
};

// Prints the solutions best first, each as textShow shows it and flushed
// as soon as it is known to be next, at most options->limit of them.
// A solution gives each cipher word a candidate of its group, or, unless
// strict, leaves it outside the lists at its outside cost (at most
// puzzleOutsideLimit words of it); it maps cipher
// letters to plain letters one to one and agrees with the known key. Its
// cost is the sum over the words of the text; the cheapest comes first,
// ties in byte order of their lines. A word left outside whose letters the
// other words all fix may not spell a candidate, since that line is the
// other solution's. When the time or memory bound ends the search, the
// best found are printed, and result->proven tells how many of them are
// proven. Memory stays under 100 MiB whatever the puzzle; the caller keeps
// its words few enough (a thousand) for a search a step deeper per word.
void puzzleSolve(const Puzzle* puzzle, const SolveOptions* options, SolveResult* result);

// How many words a solution may leave outside the lists, unless strict.
size_t puzzleOutsideLimit(const Puzzle* puzzle);
