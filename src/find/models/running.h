#pragma once

#include "frequencies.h"
#include "language.h"
#include "model.h"

#include <cstddef>
#include <vector>

// Letter statistics of running text: how likely each sequence of four
// letters is in the language as it is written with its word divisions taken
// out, for cryptograms whose letters run together. Made of the words of
// the word model in use (at build time for a built-in one: tables.h), each
// weighted by its probability (or of a table's words by their counts): the
// four-letter sequences inside each word, and those across the end of one
// word and the start of the next, taken as independent words (a table of
// endings by a table of starts).
//
// After runningBuild, costs holds, for each of the letters^4 sequences of
// the alphabet of langAlphabet letters it was made in (index ((a * L + b) *
// L + c) * L + d, letters from 0, L = letters), -ln of its share of all
// sequences, add-half smoothed, so that one never seen is finite, in
// thousandths of a nat: 16 bits hold the rarest, some 21 nats.
struct RunningText {
    int letters;
    std::vector<uint16_t> costs;
    const uint16_t* at = nullptr; // or the same table made at build time, where it lies (tables.h)
};

// The table of costs, letters^4 of them.
inline const uint16_t* runningTable(const RunningText* running)
{
    return running->at != nullptr ? running->at : running->costs.data();
}

// The index of the four letters at at.
inline size_t runningIndex(const RunningText* running, const unsigned char* at)
{
    size_t l = static_cast<size_t>(running->letters);
    return ((at[0] * l + at[1]) * l + at[2]) * l + at[3];
}

// Of the model's words (letters and apostrophes; apostrophes dropped),
// weighted by their unigram probabilities.
void runningBuild(RunningText* running, const LanguageModel* model);

// Of a table's words, weighted by their counts.
void runningOfTable(RunningText* running, const FrequencyTable* table);

// Of words given with their weights: for tests.
void runningOfWords(RunningText* running, const char* const* words, const double* weights, size_t count);

// The log probability of the letters (from 0) as running text, in nats:
// the sum over their four-letter sequences; 0 for fewer than four letters.
double runningScore(const RunningText* running, const unsigned char* letters, size_t n);
