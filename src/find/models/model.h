#pragma once

#include "cost.h"
#include "language.h"

#include <cstddef>
#include <cstdint>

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

// Loads the built-in model of lang's words in context: English's, or the
// one counted from the language's running text. Returns 0 after saying so
// on standard error where the language has none.
int lmLoadLanguage(LanguageModel* model, const Language* lang);

// As lmLoadBuiltin, for size bytes in the same form at data (4-byte
// aligned), named name in messages; data must outlive the model.
int lmLoadData(LanguageModel* model, const char* name, const void* data, size_t size);

// The number of the word of n bytes (upper-case letters and apostrophes),
// or LM_UNKNOWN.
int32_t lmWord(const LanguageModel* model, const char* word, size_t n);

// What a word of the model is made of, for what takes only some of them: a
// mark such as <s> or <unk>, upper-case letters only, letters with one
// apostrophe or more (DON'T), or anything else (a digit, a hyphen).
enum LmSpelling { LM_MARK, LM_LETTERS, LM_APOSTROPHES, LM_OTHER };

// The spelling of word w, *size characters at *text, and what it is made of.
LmSpelling lmSpelling(const LanguageModel* model, uint32_t w, const char** text, size_t* size);

// The letters of word w, its apostrophes dropped (DON'T as DONT), into
// out, at most most of them; 0 for a mark or a word of anything else.
size_t lmLettersOf(const LanguageModel* model, uint32_t w, char* out, size_t most);

// What word costs after before1, with before2 before that: -ln of its
// probability in thousandths of a nat. Any of them may be LM_UNKNOWN: a
// word the model lacks costs unknown, and as a context it is as the start
// of a new stretch of text without <s>.
Cost lmCost(const LanguageModel* model, int32_t word, int32_t before1, int32_t before2);

// The n-grams as the model lays them out (above), for what reads
// them all (least.h): trigram i as bigram << 25 | word << 8 | cost level;
// and the first trigram from lo to hi whose bigram << 17 | word is at least
// key, or hi.
uint64_t lmTrigramAt(const LanguageModel* model, size_t i);
int64_t lmBigram(const LanguageModel* model, int32_t a, int32_t b); // the bigram of a and b, or -1
size_t lmTrigramSearch(const LanguageModel* model, uint64_t key, size_t lo, size_t hi);
