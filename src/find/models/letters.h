#pragma once

#include "cost.h"
#include "frequencies.h"
#include "model.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A letter model: how likely each letter of a word is after the letters
// before it, and where a word ends, for the spelling of words that no list
// holds (names above all). It is a character n-gram model of order
// LETTER_ORDER over the 26 letters and a word boundary, with interpolated
// Witten-Bell smoothing, so that a sequence never seen still has a cost:
// P(s | c) = (n(c s) + T(c) P(s | c')) / (n(c) + T(c)), where T(c) counts the
// different symbols seen after c, c' is c without its first symbol, and
// order 1 falls back on 1/27.
// It is made of the words of the word model in use, each counted once
// whatever its probability: the built-in model's 72,000 words hold many
// names, and the words of an -m model, or of an -f table, spell its own
// language.
//
// After lettersBuild:
//   - the table holds every sequence of 1 to LETTER_ORDER symbols seen in a
//     word (symbol 0 the boundary, 1 to 26 the letters), a boundary only at
//     either end; each with its count as an event (its last symbol after
//     the others), and, as a context, the sum of the counts and the number
//     of different symbols that followed it;
//   - the empty sequence is the context of the order-1 estimate.
struct LetterEntry {
    uint32_t key; // LETTER_NONE: an empty slot
    uint32_t count; // as an event
    uint32_t total; // as a context: the counts of the events after it
    uint32_t followers; // as a context: different symbols after it
};

struct LetterModel {
    std::vector<LetterEntry> table; // open addressing, a power of two
    size_t used;
};

// Bits of held-out names: built of the built-in model's words, orders 3, 4
// and 5 cost 2.59, 2.58 and 2.66 nats a symbol on the 59 names of authors
// in fortune-anarchism that it lacks, and 2.62, 2.62 and 2.66 on the 2,944
// names of american-english that it lacks; absolute discounting (0.8) cost
// 0.01 to 0.05 more at each order. Order 4 with Witten-Bell it is.
constexpr int LETTER_ORDER = 4;
constexpr uint32_t LETTER_NONE = ~uint32_t { 0 };

// Makes the model of the word model's words: those of letters only, after
// dropping apostrophes (DON'T is DONT); <s>, </s>, <unk> and others are
// left out. Returns 0 when the model has no such word (an -m model of
// digits, say): every spelling then costs the same per letter.
int lettersBuild(LetterModel* letters, const LanguageModel* model);

// As lettersBuild, of the words of a table of word counts (-f), each once.
int lettersOfTable(LetterModel* letters, const FrequencyTable* table);

// The model of words of one's own, for tests and for lettersBuild:
// lettersClear sized for about words words, then lettersAdd for each word
// of n upper-case letters (a word is counted once per call), then
// lettersFinish before the first cost.
void lettersClear(LetterModel* letters, size_t words);
void lettersAdd(LetterModel* letters, const char* word, size_t n);
void lettersFinish(LetterModel* letters);

// What spelling the word of n upper-case letters costs: -ln of the
// probability of its letters and of its end, from its start, in thousandths
// of a nat. Always finite. A '?' is a letter not yet known: it costs
// nothing, and the letters after it are weighed without the context before
// it, so that a fill can choose one letter at a time.
Cost lettersCost(const LetterModel* letters, const char* word, size_t n);

// What a word starting with the upper-case letter first costs at its first
// letter alone: how often words begin with it.
Cost lettersFirstCost(const LetterModel* letters, char first);
