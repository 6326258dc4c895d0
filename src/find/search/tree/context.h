#pragma once

#include "least.h"
#include "puzzle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The word model inside the search: a solution costs what rankText gives
// its text, counted word by word as the search places them. A word costs
// what the model gives it after the two words before it; until those are
// placed, the search counts the least it can cost after any of their
// candidates (lmLeast), and the rest once they are. What is counted never
// exceeds what a solution below the node costs, so a search by these costs
// finds the solutions in the model's order and proves it.

// What a cipher word of the search is at a node, besides a candidate.
constexpr int CHOSEN_OPEN = -1;
constexpr int CHOSEN_OUTSIDE = -2;

// A word of the text, or the end of a sentence, as the model weighs it:
// the word after the two before it.
struct ContextItem {
    int owner; // the cipher word it is, or -1 for the end of a sentence
    int before[2]; // the cipher words before it (before1, before2), or -1 where fixed
    int32_t fixed[2]; // where before[i] is -1, the model's word: <s> or LM_UNKNOWN
    std::vector<Cost> least; // by candidate of owner, what the search counts for it; at an end, one
    // where before[1] is a word of the text, lmLeast's trigramLeast by
    // candidate and boosts by word of before[0]'s set
    std::vector<Cost> trigramLeast;
    std::vector<int32_t> boosts;
};

struct Context {
    const LanguageModel* model;
    std::vector<ContextItem> items;
    std::vector<std::vector<int32_t>> ids; // by cipher word, by candidate: its model number
    std::vector<std::vector<size_t>> itemsOf; // by cipher word: the items that name it, each once
    std::vector<LmSet> sets; // by cipher word: what it may be as a word before, in order
    Cost base; // what the ends of sentences count before any word is placed
};

// Sets the context of the puzzle, whose candidates are set: gives each
// cipher word a group of its own whose candidates cost the least of their
// items in context and the extras rankText adds (possessives, the model's
// words), cheapest first, and each word left outside the lists the model's
// unknown word and outsideFloor. The bounds are made on up to threads
// threads (2 at most).
void contextStart(Context* context, Puzzle* puzzle, const LanguageModel* model, unsigned threads);

// What placing cipher word w adds to the count: chosen (by cipher word: a
// candidate, CHOSEN_OPEN or CHOSEN_OUTSIDE) has w placed; each item that
// it completes adds its cost after the words before it less the least
// counted for it.
Cost contextAdded(const Context* context, const std::vector<int>& chosen, size_t w);

// How many items placing cipher word w would complete: those whose other
// words are placed.
size_t contextCompletes(const Context* context, const std::vector<int>& chosen, size_t w);

// Whether the search should weigh the puzzle in context: its candidates in
// context take at most CONTEXT_BYTES, at CANDIDATE_BYTES each per word of
// the text, so that with the search's own 100 MiB a run stays within some
// 150 MiB.
int contextFits(const Puzzle* puzzle);

constexpr size_t CONTEXT_BYTES = size_t { 32 } << 20;
constexpr size_t CANDIDATE_BYTES = 48;
