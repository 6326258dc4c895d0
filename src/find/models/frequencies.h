#pragma once

#include <cstddef>
#include <cstdint>

#include "language.h"
#include <string>
#include <vector>

// Word counts: how often each word occurs in a body of text, the source of
// the solver's ranking. Words are kept as orvane normalises a line (the
// ASCII letters, upper-cased); counts of words that normalise alike add up.
// After a successful load:
//   - entries are in byte order of their words, one per word;
//   - every count is above 0, and total is their sum.
struct FrequencyEntry {
    uint32_t offset; // of the word in words
    uint32_t length; // its letters
    double count;
};

struct FrequencyTable {
    std::string words; // the words, end to end
    std::vector<FrequencyEntry> entries;
    double total;
    // a built-in table is searched where it lies, lines of "WORD COUNT" in
    // byte order of the words, instead of entries: it is read by no step
    // but the lookups, so that a run starts at once
    const char* sorted;
    size_t sortedSize;
    const uint32_t* prefixStart; // FREQ_PREFIX_KEYS + 1, by first two letters: where their lines start in sorted
    const Language* lang; // whose letters the words are (langWordLetters)
};

// The keys of a sorted table's first two letters: a first letter, with none
// or a letter after it.
constexpr size_t FREQ_PREFIX_KEYS = MOST_LETTERS * (MOST_LETTERS + 1);

// The sorted form of a loaded table, made at build time of the built-in
// counts (tables.h): its lines of "WORD COUNT", the words in the internal
// letters, and where the lines of each first two letters start. Returns 0
// for a count that is not a whole number below 10^15, which the form
// would not keep exactly.
int freqSortedForm(const FrequencyTable* table, std::string* text, std::vector<uint32_t>* prefixStart);

// A table of a sorted form where it lies, which must outlive the table.
void freqViewSorted(FrequencyTable* table, const char* text, size_t size, const uint32_t* prefixStart, double total,
    const Language* lang);

// Loads the word counts of the file at path: one word and its count per
// line, in either order, separated by spaces or tabs (as `uniq -c` or a
// "word count" list writes them); blank lines, and lines whose word has no
// letters, are skipped. Returns 0 after printing on standard error a file
// that cannot be opened or read, a malformed line with its number, or a
// file without a word counted above 0; the table is then unusable.
int freqLoadFile(FrequencyTable* table, const char* path, const Language* lang = langEnglish());

// As freqLoadFile, for size bytes of text in memory, named name in messages.
int freqLoadText(
    FrequencyTable* table, const char* name, const char* text, size_t size, const Language* lang = langEnglish());

// The count of a word of n upper-case letters; 0 when the table lacks it.
double freqCount(const FrequencyTable* table, const char* word, size_t n);
