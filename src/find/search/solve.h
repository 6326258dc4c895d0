#pragma once

#include "model.h"
#include "puzzle.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

struct Context;
struct LetterModel;

// Which engine found a solution: the search steered by each word's own
// cost, the search in context, or the climb by words in context.
constexpr int ENGINE_COUNTS = 0;
constexpr int ENGINE_CONTEXT = 1;
constexpr int ENGINE_CLIMB = 2;

// A line as puzzleSolve prints it, when it hands them to the caller instead.
struct SolvedLine {
    Cost cost;
    std::string line;
    Key key;
    uint32_t guessed; // cipher letters no word fixed
    int engine; // which found it (ENGINE_COUNTS and so on)
};

struct SolveOptions {
    long limit; // solutions to print, 1 or more
    double seconds; // time bound of the search
    int strict; // every word from the lists
    FILE* out;
    // when not null, the first RANK_COUNT solutions (or limit, if more) are
    // ordered by the model before they are printed
    const LanguageModel* model;
    // when not null, spells the words outside the lists (fillOutside) and
    // weighs their spelling (outsidePremium)
    const LetterModel* letters;
    // when not null, the model weighs the words in the search itself
    // (context.h): the solutions come in its order, proven, and model
    // orders nothing after the search
    const Context* context;
    // the search stops as at its time bound after this many nodes, so that
    // a run is bounded the same on any machine (tests, fuzzing); 0: no bound
    long nodes;
    // when not null, weighs the key of each solution that the model orders
    // (with weighData): returns how much likelier the key makes it, and
    // may spell the guessed letters anew (in *key, clearing their bits in
    // *guessed), as a keyed alphabet does (clued.h)
    Cost (*weighKey)(const void* weighData, Key* key, uint32_t* guessed);
    const void* weighData;
    // when not null, the lines go here, in order, rather than to out
    std::vector<SolvedLine>* lines;
    // how many words a solution may leave outside the lists; 0:
    // puzzleOutsideLimit's
    size_t outsideMost = 0;
    // when not null (and context null), the model weighs the words in a
    // search of its own before the search by the words' own costs: on
    // steered, the puzzle as contextStart set it for steering (its known
    // letters set to the puzzle's at each solve), for at most STEER_NODES
    // nodes. When it finds every solution asked for, they are the answer,
    // proven; else its best join the search's for the model to order.
    const Context* steering = nullptr;
    Puzzle* steered = nullptr;
    // when not null, told each solution line as the search finds it, the
    // first of them long before the search ends
    void (*found)(const char* line) = nullptr;
};

// How many of the search's best the model orders, and how many nodes (about
// half a second here) the search may visit to collect more than were asked
// for: counted, not timed, so that the same input gives the same output on
// any machine and on the page.
constexpr long RANK_COUNT = 50;
constexpr long COLLECT_NODES = 250000;
constexpr long STEER_NODES = 100000;
// The longest text (in words, each time it occurs) that the search in
// context steers: in a longer one the counts' best 50 hold the likeliest
// text about always, and weighing every candidate in context would take
// twice their time (measured).
constexpr size_t STEER_WORDS = 16;

struct SolveResult {
    long printed;
    long proven; // the first this many printed are proven the best, in order
    int more; // there is a solution after those printed
    int stopped; // 1: the time bound ended the search; 2: the memory bound
    long ranked; // the model ordered this many of the search's best, while
                 // the search had more: the order is not proven
    int writeError; // errno of the first failed write of a line, or 0
    Key firstKey; // the first printed's key, when one was
    uint32_t firstGuessed; // its cipher letters that no word fixed
    int engine; // which found the first printed (ENGINE_COUNTS and so on)
};

// Prints the solutions best first, each as textShow shows it and flushed
// as soon as it is known to be next, at most options->limit of them.
// A solution gives each cipher word a candidate of its group, or, unless
// strict, leaves it outside the lists at its outside cost (at most
// puzzleOutsideLimit words of it, never an initial), the letters that only
// such words have filled by fillOutside and shown in lower case; it maps cipher
// letters to plain letters one to one and agrees with the known key. Its
// cost is the sum over the words of the text; the cheapest comes first,
// ties in byte order of their lines. A word left outside whose letters the
// other words all fix may not spell a candidate, since that line is the
// other solution's. When the time or memory bound ends the search, the
// best found are printed, and result->proven tells how many of them are
// proven. Memory stays under 100 MiB whatever the puzzle; the caller keeps
// its words few enough (five hundred) for a search a step deeper per word.
// With a model, the search's first solutions are collected instead, then
// ordered by the model's cost of their text (rankText), ties in byte order,
// and the first limit of them printed; the search's own order (by the
// puzzle's word costs) only chooses which it finds first. The order is
// proven when the search found every solution.
void puzzleSolve(const Puzzle* puzzle, const SolveOptions* options, SolveResult* result);

// Writes a solution line and flushes it, so that a reader such as head
// sees each as it is known; the errno of the first that fails goes in
// result->writeError.
void solveWriteLine(FILE* out, const std::string& line, SolveResult* result);

// How many words a solution may leave outside the lists, unless strict.
size_t puzzleOutsideLimit(const Puzzle* puzzle);
