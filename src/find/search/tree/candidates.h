#pragma once

#include "key.h"
#include "puzzle.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// The candidates of the puzzle's words at the nodes of a search, as bit
// sets: a filter is a few ANDs per 64 candidates.

// No cost at all: above every sum of costs.
constexpr Cost NO_COST = std::numeric_limits<Cost>::max() / 4;

// The candidates of one word at one node, as bits by candidate number in a
// range of the sets' arena. They fit the key as it was when its taken plain
// letters were `seen`. Since candidates come cheapest first, a set may
// leave out the dearest: it holds candidates below limit only.
struct Span {
    size_t offset; // bits c to c + 63 are at offset + c / 64 in the arena (wrapping)
    size_t limit;
    size_t count; // candidates in it
    size_t first; // the cheapest, when count > 0
    uint32_t seen;
};

// Per group, made when first asked for: the candidates with a given letter
// at a given place of the pattern's first places, and those holding a letter.
struct GroupIndex {
    std::vector<std::vector<uint64_t>> letterAt; // by place * langAlphabet + letter
    std::vector<std::vector<uint64_t>> holding; // by letter
};

// The sets of one search. The arena is a stack: a set made at a node is
// above those of the nodes before it, and going back to a node is setting
// top back. It is sized once, within ARENA_BYTES, and left uninitialised,
// so that only the pages a search reaches are touched; the indexes take at
// most INDEX_BYTES. A set or an index that would pass its budget is not
// made: `full` is set, and the search must stop.
struct CandidateSets {
    const Puzzle* puzzle;
    std::unique_ptr<uint64_t[]> arena;
    size_t arenaSize; // words
    size_t top; // first free word
    std::vector<GroupIndex> indexes; // by group
    size_t indexBytes;
    int full;
};

constexpr size_t ARENA_BYTES = size_t { 40 } << 20;
constexpr size_t INDEX_BYTES = size_t { 24 } << 20;

// Words of 64 bits for limit candidates.
size_t wordsFor(size_t limit);

// Sizes the arena for the puzzle and puts in it the set of all candidates
// of each group, one span per group in *groups.
void csStart(CandidateSets* sets, const Puzzle* puzzle, std::vector<Span>* groups);

// The candidates of from that fit key and cost at most most (NO_COST: any),
// made on top of the arena: one fits key when it has the plain letters taken
// since from.seen exactly at the places of the word's cipher letters given
// them, and nowhere else. *cut is set when the cost left some out. When
// the arena or the indexes are full, the set is empty and `full` is set.
Span csFilter(CandidateSets* sets, const CipherWord& word, Span from, const Key* key, Cost most, int* cut);

// The candidate after `at` in span, or span.limit when there is none.
size_t csNext(const CandidateSets* sets, Span span, size_t at);
