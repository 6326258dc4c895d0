#include "solve.h"

#include "pass.h"
#include "rank.h"
#include "refine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

namespace {

// How far the first pass past the bound of the root reaches, in thousandths
// of a nat (see nextStep for the others), and the least a pass reaches past
// the one before.
constexpr Cost FIRST_STEP = 2 * COST_SCALE;
constexpr Cost MIN_STEP = COST_SCALE / 2;
constexpr double PASS_GROWTH = 4;
// Bytes that the lines of a pass may take; with the candidate sets' own
// bounds (candidates.h) the search stays under 100 MiB whatever the text.
constexpr size_t FOUND_BYTES = size_t { 16 } << 20;
// The share of the time bound that the search in context may take before
// the search by the words' own costs.
constexpr double STEER_SHARE = 0.5;

// How far the next pass reaches past this one: half as far again as this
// one did, or, once the passes grow fast, as far as makes the next about
// PASS_GROWTH times this one, since the nodes within a bound grow about
// exponentially with it.
Cost nextStep(Cost step, long lastNodes, long nodes, Cost reach)
{
    Cost next = step + step / 2;
    if (lastNodes > 0 && nodes > 2 * lastNodes && reach > 0) {
        double perCost
            = std::log(static_cast<double>(nodes) / static_cast<double>(lastNodes)) / static_cast<double>(reach);
        Cost grown = static_cast<Cost>(std::log(PASS_GROWTH) / perCost);
        next = std::max(MIN_STEP, std::min(next, grown));
    }
    return next;
}

void writeLine(const Search* search, const Solution& solution, SolveResult* result)
{
    const std::string& line = solution.line;
    if (search->options->lines != nullptr) {
        search->options->lines->push_back({ solution.cost, line, solution.key, solution.guessed, solution.engine });
        return;
    }
    solveWriteLine(search->options->out, line, result);
}

// Whether the model orders the search's first solutions once it ends.
int ranksAfter(const SolveOptions* options)
{
    return options->model != nullptr && options->context == nullptr;
}

void tellFound(const SolveOptions* options, const Solution& solution)
{
    if (options->found != nullptr) {
        options->found(solution.line.c_str());
    }
}

void print(Search* search, const Solution& solution, SolveResult* result)
{
    tellFound(search->options, solution);
    if (result->printed == 0) {
        result->firstKey = solution.key;
        result->firstGuessed = solution.guessed;
        result->engine = solution.engine;
    }
    if (search->collecting) {
        search->collected.push_back(solution);
    } else {
        writeLine(search, solution, result);
    }
    search->last = solution;
    search->anyPrinted = 1;
    ++search->kept;
    ++result->printed;
}

void searchSolutions(Search* searchRecord, const SolveOptions* options, SolveResult* result)
{
    Search& search = *searchRecord;
    size_t lineBytes = search.puzzle->text.shown.size() + sizeof(Solution) + 64;
    size_t mostFound = std::max<size_t>(1, FOUND_BYTES / lineBytes);
    // a first solution, the cheapest option at every step, to print should
    // the time bound leave nothing better; and none at all settles it
    runPass(&search, NO_COST, 1, 1);
    if (search.found.empty() && search.stopped == 0) {
        return;
    }
    Solution fallback
        = search.found.empty() ? Solution { NO_COST, std::string(), Key {}, 0, std::string() } : search.found.front();
    if (fallback.cost < NO_COST) {
        tellFound(options, fallback);
    }
    // the root's lower bound: a pass that searches nothing leaves the root
    search.stopped = 0;
    runPass(&search, -NO_COST, 1, 0);
    Cost bound = search.leftBest;
    Cost step = FIRST_STEP;
    long lastNodes = 0;
    Cost lastBound = bound;
    while (search.stopped == 0) {
        size_t wanted = static_cast<size_t>(options->limit - result->printed);
        size_t capacity = std::min(wanted + 1, mostFound);
        long nodes = search.nodes;
        runPass(&search, bound, capacity, 0);
        nodes = search.nodes - nodes;
        size_t shown = std::min(search.found.size(), wanted);
        for (size_t i = 0; i < shown; ++i) {
            print(&search, search.found[i], result);
        }
        if (search.stopped == STOPPED_ENOUGH) {
            // the model orders these; there may be likelier ones by the counts
            search.stopped = 0;
            result->more = 1;
            break;
        }
        if (search.stopped != 0) {
            if (result->printed == 0 && fallback.cost < NO_COST) {
                print(&search, fallback, result);
            }
            break;
        }
        result->proven = result->printed;
        if (result->printed == options->limit) {
            if (search.found.size() > shown) {
                result->more = 1;
            } else if (search.leftBest < NO_COST) {
                // a node left may have no whole solution: look for one, and
                // say nothing of more if the time bound comes first
                runPass(&search, NO_COST, 1, 1);
                result->more = !search.found.empty();
                search.stopped = 0;
            }
            break;
        }
        if (search.found.size() == capacity) {
            continue; // more within this bound than a pass may keep
        }
        if (search.leftBest == NO_COST) {
            break; // every solution has been printed
        }
        step = nextStep(step, lastNodes, nodes, bound - lastBound);
        lastNodes = nodes;
        lastBound = bound;
        bound = std::max(search.leftBest, bound + step);
    }
    result->stopped = search.stopped;
}

// Weighs the solution's key as options->weighKey does: its cost less what
// the key is worth, and its line and cost anew when its guessed letters
// were spelled anew.
void weighKey(const Puzzle* puzzle, const SolveOptions* options, const std::string& kinds, Solution* solution)
{
    uint32_t guessed = solution->guessed;
    Cost worth = options->weighKey(options->weighData, &solution->key, &guessed);
    if (guessed != solution->guessed) {
        solution->guessed = guessed;
        textShow(&puzzle->text, &solution->key, &solution->line, guessed);
        solution->cost = rankText(options->model, options->letters, &puzzle->text, &solution->key, kinds.data());
    }
    solution->cost -= worth;
}

// Weighs the solutions of ranked from the one numbered from on by the
// model (and the key, where options->weighKey does), and puts them all in
// order.
void weighRanked(const Search* search, std::vector<Solution>* ranked, size_t from)
{
    const SolveOptions* options = search->options;
    const Puzzle* puzzle = search->puzzle;
    std::string kinds;
    for (size_t i = from; i < ranked->size(); ++i) {
        Solution& solution = (*ranked)[i];
        puzzleTextKinds(puzzle, solution.kinds, &kinds);
        solution.cost = rankText(options->model, options->letters, &puzzle->text, &solution.key, kinds.data());
        if (options->weighKey != nullptr) {
            weighKey(puzzle, options, kinds, &solution);
        }
    }
    std::sort(ranked->begin(), ranked->end(), before);
    // two engines may find one solution
    auto same = [](const Solution& a, const Solution& b) { return a.line == b.line; };
    ranked->erase(std::unique(ranked->begin(), ranked->end(), same), ranked->end());
}

// Orders the collected solutions by the model and prints the first limit.
void printRanked(Search* search, long limit, std::chrono::steady_clock::time_point deadline, SolveResult* result)
{
    const SolveOptions* options = search->options;
    std::vector<Solution>& ranked = search->collected;
    weighRanked(search, &ranked, 0);
    // the model's best climbed by words in context: the search chose its
    // solutions by each word alone; one that found them all leaves
    // nothing to climb to
    int whole = result->stopped == 0 && !result->more;
    size_t searched = ranked.size();
    if (!whole) {
        refineRanked(search->puzzle, options->model, options->letters, deadline, &ranked);
    }
    if (ranked.size() > searched) {
        weighRanked(search, &ranked, searched);
    }
    long shown = std::min(limit, static_cast<long>(ranked.size()));
    if (shown > 0) {
        result->firstKey = ranked.front().key;
        result->firstGuessed = ranked.front().guessed;
        result->engine = ranked.front().engine;
    }
    for (long i = 0; i < shown; ++i) {
        writeLine(search, ranked[static_cast<size_t>(i)], result);
    }
    result->ranked = whole ? 0 : static_cast<long>(searched);
    result->proven = whole ? shown : 0;
    // past the time bound its note says enough
    result->more = result->more || (result->stopped == 0 && static_cast<long>(ranked.size()) > shown);
    result->printed = shown;
}

// The search in context on options->steered, within STEER_NODES and a
// share of the time bound. When it finds every solution asked for, or
// every one there is, it prints them, proven, and returns 1; else its
// solutions go in steered, for the model to order with the others.
int searchInContext(
    const Puzzle* puzzle, const SolveOptions* options, std::vector<Solution>* steered, SolveResult* result)
{
    *result = {};
    options->steered->known = puzzle->known;
    SolveOptions inContext = *options;
    inContext.context = options->steering;
    inContext.nodes = options->nodes > 0 ? std::min(options->nodes, STEER_NODES) : STEER_NODES;
    inContext.seconds = options->seconds * STEER_SHARE;
    Search search;
    startSearch(&search, options->steered, &inContext);
    search.collecting = 1;
    searchSolutions(&search, &inContext, result);
    // a key's worth is not the search's to weigh: the model orders them
    if (result->stopped == 0 && options->weighKey == nullptr) {
        for (const Solution& solution : search.collected) {
            writeLine(&search, solution, result);
        }
        return 1;
    }
    *steered = std::move(search.collected);
    return 0;
}

} // namespace

void solveWriteLine(FILE* out, const std::string& line, SolveResult* result)
{
    errno = 0;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    // a reader such as head sees each solution as it is known
    if ((std::fflush(out) != 0 || std::ferror(out)) && result->writeError == 0) {
        result->writeError = errno != 0 ? errno : EIO;
    }
}

void puzzleSolve(const Puzzle* puzzle, const SolveOptions* options, SolveResult* result)
{
    *result = {};
    auto started = std::chrono::steady_clock::now();
    std::vector<Solution> steered;
    if (ranksAfter(options) && options->steering != nullptr) {
        SolveResult inContext;
        if (searchInContext(puzzle, options, &steered, &inContext)) {
            *result = inContext;
            return;
        }
    }
    Search search;
    SolveOptions searching = *options;
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    searching.seconds = std::max(0.0, options->seconds - spent.count());
    startSearch(&search, puzzle, &searching);
    if (ranksAfter(options)) {
        // the model's RANK_COUNT to order, but not at any price: past
        // COLLECT_NODES the search ends once it has the solutions asked for
        searching.limit = std::max(options->limit, RANK_COUNT);
        search.enoughNodes = COLLECT_NODES;
        search.enoughCount = static_cast<size_t>(options->limit);
        search.collecting = 1;
    }
    searchSolutions(&search, &searching, result);
    if (ranksAfter(options)) {
        search.options = options;
        for (Solution& solution : steered) {
            search.collected.push_back(std::move(solution));
        }
        auto bound = std::chrono::duration<double>(options->seconds);
        printRanked(
            &search, options->limit, started + std::chrono::duration_cast<std::chrono::nanoseconds>(bound), result);
    }
}
