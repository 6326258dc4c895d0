#pragma once

#include "frequencies.h"
#include "key.h"
#include "score.h"
#include "text.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The list words that the cipher words of one pattern and one suffix may
// stand for, cheapest first (ties in byte order of the words).
struct Candidates {
    int n; // letters of each
    int suffix; // as TextWord's
    std::string pattern;
    std::string plain; // n letters each
    std::string shapes; // per candidate, its letters at the first places of its pattern's symbols
    std::vector<uint32_t> masks; // per candidate, its letters as bits
    std::vector<Cost> costs; // per candidate, scoreWord's
    std::vector<int> byWord; // candidate numbers in byte order of their words
};

// One distinct word of a cipher text: its letters and suffix. The same
// letters with another suffix make another word, which the key must map alike.
struct CipherWord {
    std::string letters;
    int suffix;
    std::string distinct; // its distinct letters, in order of first appearance
    uint32_t letterBits; // the same as bits
    int group; // its Candidates in the puzzle
    int occurrences; // in the text; each costs the solution its word's cost
    Cost outside; // what leaving it outside the lists costs, per occurrence
};

struct Puzzle {
    CipherText text;
    std::vector<CipherWord> words;
    std::vector<Candidates> groups;
    Key known;
};

// Makes the distinct words of the text and a group for each pattern and
// suffix, the table setting the cost of leaving a word outside the lists;
// the groups are left without candidates.
void puzzleFromText(Puzzle* puzzle, const FrequencyTable* table);

// Sets a group's candidates from the words of the lists with its pattern,
// given as listFind gives them, scored by the table.
void puzzleSetCandidates(Candidates* group, const std::string& listWords, const FrequencyTable* table);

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
