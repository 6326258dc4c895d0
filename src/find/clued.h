#pragma once

#include "keyword.h"
#include "options.h"
#include "solve.h"
#include "text.h"

#include <cstddef>
#include <string>
#include <vector>

// What a solve makes of a puzzle's clues (clues/): its cribs placed, each
// place solved in turn, and the keyword of a keyed key named; with the
// messages that orvane-find gives of them.

// Places of the cribs, each solved on its own: more would share the time
// bound too thinly.
constexpr size_t MOST_PLACES = 64;

// The keys that put every crib of options at a place of the text, or of
// the letters that run together (where cipher is not null, 0 to 25 each),
// each the known key with the cribs' pairs. Returns 0 after saying why
// there is none, with *status: 1 when no place fits, 2 for a crib of no
// letter. A note says when there were more than MOST_PLACES.
int placeCribs(const RunOptions* options, const CipherText* text, const std::vector<unsigned char>* cipher,
    std::vector<Key>* keys, int* status);

// Solves the puzzle with each key of places as its known letters, each in
// its share of the time, and prints the best lines of them all, at most
// options->limit: their order is not proven.
void solveAtPlaces(Puzzle* puzzle, const SolveOptions* options, const std::vector<Key>& places, SolveResult* result);

// The book of keywords, when -v or --keyed may need one: the words of the
// model (the built-in one without a model) and of the lists. Returns 0
// after saying what is wrong; an empty book when none is needed.
int keywordBook(const RunOptions* options, const LanguageModel* model, KeywordBook* book);

// The kind, keywords and slide of the key, as keyedDescribe gives them,
// when it reads as keyed (kind KEYED_ANY: any); "" when not. Its guessed
// letters are no evidence.
std::string keyedLine(const KeywordBook* book, int kind, const Key* key, uint32_t guessed);

// Says keyedLine of the key, of the kind --keyed gives, when it has one.
void nameKeyword(const RunOptions* options, const KeywordBook* book, const Key* key, uint32_t guessed);

// What --keyed asks of the solutions the model orders (SolveOptions'
// weighKey, with a KeyedWeighing as its data): a key whose fixed letters
// (guessed ones left out) read as a keyed alphabet of the kind is worth
// KEYED_BONUS, and the alphabet spells its guessed letters. K4 is tried
// only when asked for: its pairs of keywords are too slow for every one.
struct KeyedWeighing {
    const KeywordBook* book;
    int kind;
};

Cost weighKeyed(const void* weighing, Key* key, uint32_t* guessed);
