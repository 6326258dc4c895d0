#pragma once

#include "model.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Bounds of what a word costs under the language model where the words
// before it are not known yet, only what they may be: the search in
// context (search/context.h) counts them until those words are placed.

// Numbers of words the model's bounds work on, LM_UNKNOWN among them.
struct LmSet {
    std::vector<int32_t> words; // each once
};

// One bound for lmLeast to make: for each of the n words (which may be
// LM_UNKNOWN: it costs unknown), the least lmCost(words[i], before1,
// before2) for any before1 in ones and before2 in twos, into least[i]. It
// bounds what a word costs where its neighbours are not known yet, only
// what they may be; a context may be LM_UNKNOWN too.
// Where trigramLeast is not null, the least of the trigrams alone goes
// there, by word; where boosts is not null, for each word of ones in
// order, the most that a history in twos lowers a cost after it: with
// them lmLeastAfter bounds a word once the word before it is known.
struct LmBound {
    const int32_t* words;
    size_t n;
    const LmSet* ones;
    const LmSet* twos;
    Cost* least;
    Cost* trigramLeast = nullptr;
    int32_t* boosts = nullptr;
};

// The words of one role in a batch of lmLeast (the items' own words, the
// words before them, their histories): each numbered as first marked, with
// the items it is in as bits, and found by a small table of open
// addressing rather than a table by every word of the model, whose pages
// cost more to touch than a short text takes to weigh.
struct LmMarks {
    std::vector<int32_t> keys; // by slot: the word, or LM_UNKNOWN
    std::vector<int32_t> numbers; // by slot: the word's number
    std::vector<int32_t> words; // by number
    std::vector<uint64_t> bits; // by number
    std::vector<uint64_t> any; // by word of the model, a bit: marked
};

// Scratch space of lmLeast, kept by its caller from one call to the next.
struct LmLeastWork {
    LmMarks owned, before1, before2;
    std::vector<int32_t> least; // by item and owned word
    std::vector<int32_t> trigrams; // the same, of trigrams alone
    std::vector<int32_t> followed; // by item and owned word: the words of ones it has a bigram after
    std::vector<int32_t> boost; // by item and word of ones: the most a history's backoff lowers a cost after it
};

// Makes the count bounds.
void lmLeast(const LanguageModel* model, const LmBound* items, size_t count, LmLeastWork* work);

// The least lmCost(word, before1, before2) for any before2 of a bound's
// twos, before1 now known: of its trigramLeast for the word and boost for
// before1, as lmLeast left them. Never less than the bound's least.
Cost lmLeastAfter(const LanguageModel* model, int32_t word, int32_t before1, Cost trigramLeast, int32_t boost);
