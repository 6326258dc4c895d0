#pragma once

#include "letters.h"
#include "model.h"
#include "score.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

// A run of plain letters split back into words by the word model: a word
// of the model costs what the model gives it after the two words before
// (a trigram, or backing off), a piece that is no word of it costs the model's
// unknown word and outsidePremium of its spelling by the letter model.

// The longest piece taken as a word.
constexpr size_t SPLIT_LONGEST = 20;
// A word that costs more than this where it stands is doubtful: 10 nats.
constexpr Cost SPLIT_DOUBT = 10 * COST_SCALE;
// The shortest piece looked up in the lists (SplitMemo).
constexpr size_t SPLIT_LISTED_LEAST = 4;

// Whether the n letters of piece are a word of the lists in use.
using SplitListed = int (*)(void* data, const char* piece, size_t n);

// What splits of one text's keys have looked up, kept from one split to
// the next: keys a swap apart share most of their pieces. Where listed is
// given, a piece outside the model that the lists hold (a name, a rare
// word) costs the model's unknown word only, as a solution's listed word
// does, not its spelling too: PROUDHON, not PROUD HON.
struct SplitMemo {
    std::unordered_map<std::string, int32_t> words; // a piece: the model's word or LM_UNKNOWN
    std::unordered_map<std::string, Cost> outside; // a piece outside the model: what it costs
    std::unordered_map<uint64_t, Cost> costs; // a word after two: lmCost
    SplitListed listed = nullptr;
    void* listedData = nullptr;
};

// Splits the n upper-case letters; sets *words to them with a space between
// each two words, and returns the cost of that split, the cheapest (ties to
// the split with the longer first word). letters may be null. When doubtful
// is not null, it gets the bits of the plain letters of the pieces that are
// no word of the model or cost more than SPLIT_DOUBT where they stand: the
// letters a key most likely has wrong. A memo, when given, saves the
// lookups of the splits before.
Cost splitWords(const LanguageModel* model, const LetterModel* letters, const char* plain, size_t n, std::string* words,
    uint32_t* doubtful = nullptr, SplitMemo* memo = nullptr);
