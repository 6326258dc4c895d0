#pragma once

#include "cost.h"
#include "frequencies.h"
#include "language.h"
#include "model.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A letter model: how likely each letter of a word is after the letters
// before it, and where a word ends, for the spelling of words that no list
// holds (names above all). It is a character n-gram model of order
// LETTER_ORDER over the letters of the alphabet and a word boundary, with interpolated
// Witten-Bell smoothing, so that a sequence never seen still has a cost:
// P(s | c) = (n(c s) + T(c) P(s | c')) / (n(c) + T(c)), where T(c) counts the
// different symbols seen after c, c' is c without its first symbol, and
// order 1 falls back on 1/27 (the boundary and 26 letters; 1/28 with Ñ).
// It is made of the words of the word model in use, each counted once
// whatever its probability: the built-in model's 72,000 words hold many
// names, and the words of an -m model, or of an -f table, spell its own
// language.
//
// While it is made, counts[k] holds, for each sequence of k + 1 symbols
// (symbol 0 the boundary, then the letters from 1, the oldest first, as a number
// in base LETTER_SYMBOLS), how often it was seen in a word as an event: its
// last symbol after the others; a context of LETTER_ORDER - 1 symbols has
// its counts in the block that blockOf gives it when first seen, as most of
// the longest contexts never are. lettersFinish turns the counts into
// tables, so that a letter costs an array read or two: rows of -ln P(symbol |
// context), LETTER_SYMBOLS costs each (thousandths of a nat, 16 bits: none
// is near 65 nats), one for every context after which
// anything was seen; rowOf[k] maps each context of k symbols to its row, or
// LETTER_NO_ROW where there is none, whose estimate is then that of the
// context without its oldest symbol. The empty context always has a row.
//
// Bits of held-out names: built of the built-in model's words, orders 3, 4
// and 5 cost 2.59, 2.58 and 2.66 nats a symbol on the 59 names of authors
// in fortune-anarchism that it lacks, and 2.62, 2.62 and 2.66 on the 2,944
// names of american-english that it lacks; absolute discounting (0.8) cost
// 0.01 to 0.05 more at each order. Order 4 with Witten-Bell it is.
constexpr int LETTER_ORDER = 4;
constexpr int LETTER_SYMBOLS = MOST_LETTERS + 1; // the boundary and the longest alphabet
constexpr int32_t LETTER_NO_ROW = -1;

struct LetterModel {
    int symbols; // in use: the boundary and the langAlphabet letters when cleared
    std::vector<uint32_t> counts[LETTER_ORDER]; // emptied by lettersFinish
    std::vector<int32_t> blockOf; // by longest context: its block of counts, or LETTER_NO_ROW
    std::vector<uint16_t> rows;
    std::vector<int32_t> rowOf[LETTER_ORDER];
    // or the same tables made at build time, where they lie (tables.h), in
    // place of rows and rowOf; null for a model made here
    const uint16_t* rowsAt = nullptr;
    const int32_t* rowOfAt[LETTER_ORDER] = {};
};

// Makes the model of the word model's words: those of letters only, after
// dropping apostrophes (DON'T is DONT); <s>, </s>, <unk> and others are
// left out. Returns 0 when the model has no such word (an -m model of
// digits, say): every spelling then costs the same per letter.
int lettersBuild(LetterModel* letters, const LanguageModel* model);

// As lettersBuild, of the words of a table of word counts (-f), each once.
int lettersOfTable(LetterModel* letters, const FrequencyTable* table);

// The model of words of one's own, for tests and for lettersBuild:
// lettersClear, then lettersAdd for each word
// of n upper-case letters (a word is counted once per call), then
// lettersFinish before the first cost.
void lettersClear(LetterModel* letters);
void lettersAdd(LetterModel* letters, const char* word, size_t n);
void lettersFinish(LetterModel* letters);

// What spelling the word of n upper-case letters costs: -ln of the
// probability of its letters and of its end, from its start, in thousandths
// of a nat. Always finite. A '?' (or anything but A to Z) is a letter not
// yet known: it costs nothing, and the letters after it are weighed without
// the context before it, so that a fill can choose one letter at a time.
Cost lettersCost(const LetterModel* letters, const char* word, size_t n);

// What a word starting with the upper-case letter first costs at its first
// letter alone: how often words begin with it.
Cost lettersFirstCost(const LetterModel* letters, char first);
