#pragma once

#include "cost.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A backoff trigram language model: how likely each word is after the two
// before it. Words are as a solution spells them, upper case with the
// apostrophe kept (DON'T, IT'S, ITS), with <s> and </s> marking where a
// text starts and ends.
//
// The model is read where it lies, never parsed: its arrays point into the
// built-in data (data/english.lm, made by data/cmu_lm.py), which the
// program carries. After a successful load:
//   - words are numbered in byte order of their spelling, from 0;
//   - a word's bigrams are the entries from bigramStart[w] to
//     bigramStart[w + 1], in order of their next word; a bigram's trigrams
//     are in order of bigram number, then of their last word.
struct LanguageModel {
    uint32_t words;
    uint32_t bigrams;
    uint32_t trigrams;
    const char* text; // the words, end to end
    const uint32_t* wordOffsets; // words + 1, into text
    const uint16_t* unigramCosts;
    const int16_t* unigramBackoffs;
    const uint32_t* bigramStart; // words + 1
    const uint32_t* bigramEntries; // next word << 15 | cost level << 7 | backoff level
    const unsigned char* trigramEntries; // 6 bytes each: bigram << 25 | word << 8 | cost level
    const int32_t* bigramCostLevels; // 256
    const int32_t* backoffLevels; // 128
    const int32_t* trigramCostLevels; // 256
    int32_t start; // <s>
    int32_t end; // </s>
    Cost unknown; // a word the model lacks: as <unk>, or a floor below its rarest word
    int apostrophes; // some word has one: DON'T is not DONT
};

constexpr int32_t LM_UNKNOWN = -1;

// Loads the built-in model: CMU's US English trigram model. Returns 0 after
// printing on standard error what is wrong with the data: the tests rule
// that out.
int lmLoadBuiltin(LanguageModel* model);

// As lmLoadBuiltin, for size bytes in the same form at data (4-byte
// aligned), named name in messages; data must outlive the model.
int lmLoadData(LanguageModel* model, const char* name, const void* data, size_t size);

// The number of the word of n bytes (upper-case letters and apostrophes),
// or LM_UNKNOWN.
int32_t lmWord(const LanguageModel* model, const char* word, size_t n);

// What word costs after before1, with before2 before that: -ln of its
// probability in thousandths of a nat. Any of them may be LM_UNKNOWN: a
// word the model lacks costs unknown, and as a context it is as the start
// of a new stretch of text without <s>.
Cost lmCost(const LanguageModel* model, int32_t word, int32_t before1, int32_t before2);

// Numbers of words the model's bounds work on, LM_UNKNOWN among them.
struct LmSet {
    std::vector<int32_t> words; // each once
};

// One bound for lmLeast to make: for each of the n words (which may be
// LM_UNKNOWN: it costs unknown), the least lmCost(words[i], before1,
// before2) for any before1 in ones and before2 in twos, into least[i]. It
// bounds what a word costs where its neighbours are not known yet, only
// what they may be; a context may be LM_UNKNOWN too.
struct LmBound {
    const int32_t* words;
    size_t n;
    const LmSet* ones;
    const LmSet* twos;
    Cost* least;
};

// Scratch space of lmLeast, kept by its caller from one call to the next.
struct LmLeastWork {
    std::vector<uint64_t> owned, before1, before2; // by word of the model: the items it is in, as bits
    std::vector<int32_t> ownedNumber, before1Number, before2Number;
    std::vector<uint64_t> anyOwned, anyBefore1, anyBefore2; // by word of the model, a bit: in any item
    std::vector<int32_t> least; // by item and owned word
    std::vector<int32_t> followed; // by item and owned word: the words of ones it has a bigram after
    std::vector<int32_t> boost; // by item and word of ones: the most a history's backoff lowers a cost after it
};

// Makes the count bounds.
void lmLeast(const LanguageModel* model, const LmBound* items, size_t count, LmLeastWork* work);
