#pragma once

#include "letters.h"
#include "model.h"
#include "score.h"

#include <cstddef>
#include <string>

// A run of plain letters split back into words by the word model: a word
// of the model costs what the model gives it after the word before (a
// bigram, or backing off), a piece that is no word of it costs the model's
// unknown word and outsidePremium of its spelling by the letter model.

// The longest piece taken as a word.
constexpr size_t SPLIT_LONGEST = 20;

// Splits the n upper-case letters; sets *words to them with a space between
// each two words, and returns the cost of that split, the cheapest (ties to
// the split with the longer first word). letters may be null.
Cost splitWords(const LanguageModel* model, const LetterModel* letters, const char* plain, size_t n, std::string* words);
