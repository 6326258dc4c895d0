#pragma once

#include "climb.h"
#include "model.h"
#include "running.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Keys climbed by words, for a text whose letters run together and are too
// few for letter statistics alone: the letter climb's best of a short text
// is often another text, whose pieces are no words. Here a key costs the
// cheapest split of its text into words of the model (each its unigram
// cost, a letter in no word WORD_OUTSIDE_LETTER), plus the letter
// statistics' cost weighted by WORD_LETTERS_WEIGHT, which smooths the climb
// between keys that make the same words.

// A trie of the model's words, letters only (an apostrophe dropped: a run
// of letters has none), each with the least unigram cost of its spellings.
struct WordTrie {
    std::vector<int32_t> next; // by node * MOST_LETTERS + letter: the child node, or 0
    std::vector<float> cost; // by node: its word's cost in nats, or a negative for none
};

void wordTrieBuild(WordTrie* trie, const LanguageModel* model);

// The cheapest split of the n plain letters (from 0) into words of the
// trie and letters outside them, in nats.
double wordSplitCost(const WordTrie* trie, const unsigned char* plain, size_t n);

// What the climb weighs a text by: wordSplitCost and the letter
// statistics' share, in nats.
double wordCost(const RunningText* running, const WordTrie* trie, const unsigned char* plain, size_t n);

// Anneals each key of starts, then randoms random keys, by swapping two
// plain letters, and climbs the best key each reached to where no swap
// lowers the cost by words; ends once WORD_AGREE of them reach the same
// text, or at options->seconds. The distinct texts reached, cheapest
// first, at most keep, with score minus their cost and restarts how many
// ended there; *timedOut is set when the time bound cut the search short.
// Each start is seeded by its number, and the starts go in rounds of a
// fixed size, so that one core or two give the same keys.
void wordClimb(const RunningText* running, const WordTrie* trie, const unsigned char* cipher, size_t n,
    const ClimbOptions* options, const std::vector<ClimbedKey>& starts, int randoms, size_t keep,
    std::vector<ClimbedKey>* best, int* timedOut);
