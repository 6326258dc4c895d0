#pragma once

#include "candidates.h"
#include "context.h"
#include "solve.h"

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

// One pass of the search (puzzleSolve runs them under a growing bound):
// the state it works on, and the pass itself. A pass visits every node
// whose lower bound is within its bound, cheapest option first, and keeps
// the best solutions after the last one printed; the words outside the
// lists of a whole solution are spelled (fillOutside) before it is kept,
// and one whose spelling takes it past the pass's limit is left for a
// later pass, so that every pass proves what it keeps.

// A word's set before a step changed it, to be put back.
struct Saved {
    size_t word;
    Span span;
};

// A whole solution, as a pass keeps it.
struct Solution {
    Cost cost;
    std::string line;
    Key key;
    uint32_t guessed; // cipher letters that the fill gave
    std::string kinds; // by word, as rankText's: listed, outside, the model's
    int engine = ENGINE_COUNTS; // which found it
};

// A fill as fillOutside made it: the letters it gave, by cipher letter.
struct FillMemo {
    Key added;
    uint32_t guessed;
    Cost extra;
};

// A search, from one pass to the next.
struct Search {
    const Puzzle* puzzle;
    const SolveOptions* options;
    CandidateSets sets;
    size_t rootTop;
    std::vector<Span> rootSpans;
    std::vector<Span> spans; // by word, at the node being searched
    std::vector<Saved> trail;
    std::vector<int> chosen; // by word: a candidate, OPEN or OUTSIDE
    std::vector<Cost> leasts; // by open word, at the node being searched until it recurses
    Cost bound;
    Cost leftBest; // least lower bound of a node left for exceeding bound
    std::vector<Solution> found; // a max-heap by before, at most capacity
    size_t capacity;
    int firstOnly; // the pass ends at its first solution
    int done;
    Solution last; // the last one printed
    int anyPrinted;
    long nodes;
    std::chrono::steady_clock::time_point deadline;
    int stopped; // 1 by the time bound, 2 by the memory bound, or STOPPED_ENOUGH
    // past this many nodes a search that has enoughCount solutions, with
    // those kept before the pass, may stop: the model orders what it has
    long enoughNodes;
    size_t enoughCount;
    size_t kept; // solutions kept from the passes before
    size_t outsideLeft; // words that may still be left outside the lists
    std::string spelled;
    int collecting; // the solutions go to collected, not out
    std::vector<Solution> collected; // for the model to order, when there is one
    std::string outside; // by word, at a leaf
    std::string fillName;
    std::unordered_map<std::string, FillMemo> fills;
};

constexpr int STOPPED_ENOUGH = 3;

// Solutions in the order they are printed: cheapest first, ties in byte
// order of their lines.
bool before(const Solution& a, const Solution& b);

// Sets the search up for the puzzle: each word's candidates that fit the
// known letters, and the time bound from now.
void startSearch(Search* search, const Puzzle* puzzle, const SolveOptions* options);

// One pass: every solution within bound, after the last printed; the best
// capacity of them are left in found, best first. firstOnly ends the pass
// at its first solution.
void runPass(Search* search, Cost bound, size_t capacity, int firstOnly);
