#pragma once

#include "alphabet.h"
#include "key.h"
#include "model.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Naming the keyword of a solved key: which keyed alphabet (alphabet.h), if
// any, makes the key, with its keywords named as words of the language.

// The words that may key an alphabet: the word model's of 3 to 20 letters,
// commonest first, then those of more (the lists' words, say) that the
// model lacks; one per row they key (the first: CONSTELLATION rather than
// CONSTELAI).
struct KeywordBook {
    std::vector<std::string> words;
    std::string positions; // langAlphabet per word: each letter's place in its row
    std::unordered_map<std::string, uint32_t> byRow; // a row's word
    std::vector<uint32_t> byInitial[MOST_LETTERS]; // the words of each first letter, commonest first
};

void bookBuild(KeywordBook* book, const LanguageModel* model, const std::vector<std::string>& more);

constexpr int KEYWORD_LEAST = 3;
constexpr int KEYWORD_MOST = 20;

// Of words given commonest first: for tests.
void bookOfWords(KeywordBook* book, const char* const* words, size_t count);

// Reads the key (its pairs; guessed letters left out by the caller) as a
// keyed alphabet of the kind (KEYED_ANY: any), each keyword a word of the
// book, or, for K1 and K2, the letters as keyed when no word keys the row.
// Every pair of the key must agree with the alphabet, and there must be
// enough of them to tell: at least KEYED_LEAST_PAIRS; and a key that is a
// shift of the alphabet names no keyword. Where several
// alphabets agree, the one of the commonest word, K1 to K3 before K4.
// KEYED_ANY_ONE is any but K4, whose pairs of words take longer to try.
// Returns 0 when none does.
int keyedRead(const Key* key, const KeywordBook* book, int kind, KeyedAlphabet* alphabet);

constexpr int KEYED_LEAST_PAIRS = 8;

// How much likelier a key that reads as keyed is than one that does not,
// in thousandths of a nat: a key of chance so read is all but unknown.
constexpr Cost KEYED_BONUS = 20 * COST_SCALE;
constexpr int KEYED_ANY_ONE = KEYED_ANY + 1;

// The line that names the alphabet, as "K2 alphabet, keyword KEYBOARD, slid 22".
std::string keyedDescribe(const KeyedAlphabet* alphabet);
