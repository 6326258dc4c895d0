#include "solve.h"

#include "pattern.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>

namespace {

constexpr int OPEN = -1;
constexpr int OUTSIDE = -2;
constexpr Cost NO_COST = std::numeric_limits<Cost>::max() / 4;
// How far the first pass past the bound of the root reaches, in thousandths
// of a nat; each pass reaches half as far again as the one before, so that
// the passes cost a few times the last one.
constexpr Cost FIRST_STEP = 2 * COST_SCALE;
// Bytes that the candidate lists of a search and the lines of a pass may
// take: the search stays under 100 MiB whatever the text.
constexpr size_t ARENA_BYTES = size_t{ 48 } << 20;
constexpr size_t FOUND_BYTES = size_t{ 16 } << 20;
// Lists longer than this are filtered only when their word is searched.
constexpr size_t EAGER_SIZE = 1000000000;

// The candidates of one word at one depth: a range of the search's arena,
// which fit the key as it was when its taken plain letters were `seen`.
// A word is filtered again only when one of its own letters is given, or
// when it is to be searched: the one-to-one rule alone rules out little.
struct Span {
    size_t begin;
    size_t end;
    uint32_t seen;
};

// A candidate of a word, with its letters as bits, so that a filter reads
// one array straight through.
struct Entry {
    uint32_t mask;
    int candidate;
};

// A word's span before a step changed it, to be put back.
struct Saved {
    size_t word;
    Span span;
};

struct Solution {
    Cost cost;
    std::string line;
};

bool before(const Solution& a, const Solution& b)
{
    return a.cost < b.cost || (a.cost == b.cost && a.line < b.line);
}

// A pass visits every node whose lower bound is within its bound, cheapest
// option first, and keeps the best solutions after the last one printed.
struct Search {
    const Puzzle* puzzle;
    const SolveOptions* options;
    // candidate lists, as a stack; sized once and left uninitialised, so
    // that only the pages a search reaches are touched
    std::unique_ptr<Entry[]> arena;
    size_t arenaSize;
    size_t top; // first free entry
    size_t rootTop;
    std::vector<Span> rootSpans;
    std::vector<Span> spans; // by word, at the node being searched
    std::vector<Saved> trail;
    std::vector<int> chosen; // by word: a candidate, OPEN or OUTSIDE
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
    int stopped; // 1 by the time bound, 2 by the memory bound
    std::string line;
    std::string spelled;
};

const Candidates& groupOf(const Search* search, const CipherWord& word)
{
    return search->puzzle->groups[static_cast<size_t>(word.group)];
}

void leave(Search* search, Cost least)
{
    if (least > search->bound && least < search->leftBest) {
        search->leftBest = least;
    }
}

// The cheapest a word can add at a node: its first candidate, or leaving
// it outside.
Cost leastOf(const Search* search, const CipherWord& word, Span span)
{
    Cost least = span.begin < span.end
        ? groupOf(search, word).costs[static_cast<size_t>(search->arena[span.begin].candidate)] * word.occurrences
        : NO_COST;
    return search->options->strict ? least : std::min(least, word.outside * word.occurrences);
}

// What a candidate of the word may cost at most below a node whose lower
// bound is slack under the pass's limit.
Cost mostOf(const Search* search, const CipherWord& word, Span span, Cost slack)
{
    Cost least = leastOf(search, word, span);
    return least >= NO_COST || slack >= NO_COST ? NO_COST : (least + slack) / word.occurrences;
}

// The test of the candidates of a span against a key. They fit the key as
// it was when it had taken the plain letters `seen`; one fits key when it
// has the plain letters taken since exactly at the places of the word's
// cipher letters given them, and nowhere else: one test of its letter bits,
// and one per such letter of the word.
struct Filter {
    const char* shapes;
    size_t k;
    uint32_t taken;
    uint32_t expected;
    size_t fixed;
    size_t places[26];
    char letters[26];
};

void startFilter(Filter* filter, const Search* search, const CipherWord& word, uint32_t seen, const Key* key)
{
    filter->shapes = groupOf(search, word).shapes.data();
    filter->k = word.distinct.size();
    filter->taken = key->taken & ~seen;
    filter->expected = 0;
    filter->fixed = 0;
    for (size_t j = 0; j < filter->k; ++j) {
        char plain = key->plainOf[word.distinct[j] - 'A'];
        if (plain != 0 && (filter->taken >> (plain - 'A') & 1u)) {
            filter->places[filter->fixed] = j;
            filter->letters[filter->fixed] = plain;
            filter->expected |= 1u << (plain - 'A');
            ++filter->fixed;
        }
    }
}

inline int fits(const Filter* filter, Entry entry)
{
    if ((entry.mask & filter->taken) != filter->expected) {
        return 0;
    }
    const char* shape = filter->shapes + static_cast<size_t>(entry.candidate) * filter->k;
    size_t f = 0;
    while (f < filter->fixed && shape[filter->places[f]] == filter->letters[f]) {
        ++f;
    }
    return f == filter->fixed;
}

// The span without its candidates dearer than most, which are of no use
// below this node: they come last.
Span cutSpan(Search* search, const CipherWord& word, Span span, Cost most)
{
    if (most >= NO_COST) {
        return span;
    }
    const Cost* costs = groupOf(search, word).costs.data();
    Entry* entries = search->arena.get();
    Entry* cut = std::upper_bound(entries + span.begin, entries + span.end, most,
        [costs](Cost limit, const Entry& entry) { return limit < costs[entry.candidate]; });
    if (static_cast<size_t>(cut - entries) < span.end) {
        leave(search, search->bound + 1);
        span.end = static_cast<size_t>(cut - entries);
    }
    return span;
}

// The candidates of from that fit key, and cost at most most.
Span filterWord(Search* search, const CipherWord& word, Span from, const Key* key, Cost most = NO_COST)
{
    from = cutSpan(search, word, from, most);
    if (search->top + (from.end - from.begin) > search->arenaSize) {
        search->stopped = 2;
        return { search->top, search->top, key->taken };
    }
    Filter filter;
    startFilter(&filter, search, word, from.seen, key);
    Entry* entries = search->arena.get();
    Span kept = { search->top, search->top, key->taken };
    for (size_t i = from.begin; i < from.end; ++i) {
        Entry entry = entries[i];
        entries[kept.end] = entry;
        kept.end += fits(&filter, entry);
    }
    search->top = kept.end;
    return kept;
}

// The cost of the first candidate of a span that fits key, or NO_COST.
Cost firstFit(const Search* search, const CipherWord& word, Span span, const Key* key)
{
    Filter filter;
    startFilter(&filter, search, word, span.seen, key);
    for (size_t i = span.begin; i < span.end; ++i) {
        Entry entry = search->arena[i];
        if (fits(&filter, entry)) {
            return groupOf(search, word).costs[static_cast<size_t>(entry.candidate)] * word.occurrences;
        }
    }
    return NO_COST;
}

void setSpan(Search* search, size_t w, Span span)
{
    search->trail.push_back({ w, search->spans[w] });
    search->spans[w] = span;
}

void restore(Search* search, size_t mark, size_t top)
{
    while (search->trail.size() > mark) {
        search->spans[search->trail.back().word] = search->trail.back().span;
        search->trail.pop_back();
    }
    search->top = top;
}

int isCandidate(const Candidates& group, const std::string& word)
{
    auto at = std::lower_bound(group.byWord.begin(), group.byWord.end(), word, [&group](int candidate, const std::string& w) {
        return std::memcmp(group.plain.data() + static_cast<size_t>(candidate) * w.size(), w.data(), w.size()) < 0;
    });
    return at != group.byWord.end() &&
        std::memcmp(group.plain.data() + static_cast<size_t>(*at) * word.size(), word.data(), word.size()) == 0;
}

// A whole solution: kept when it comes after the last printed and is among
// the best of the pass.
void leaf(Search* search, const Key* key, Cost cost)
{
    const Puzzle* puzzle = search->puzzle;
    for (size_t w = 0; w < puzzle->words.size(); ++w) {
        if (search->chosen[w] != OUTSIDE) {
            continue;
        }
        const CipherWord& word = puzzle->words[w];
        search->spelled.clear();
        for (char cipher : word.letters) {
            search->spelled += key->plainOf[cipher - 'A'];
        }
        // spelled whole by the other words, it is the line of a solution
        // that takes it from the lists
        if (std::strlen(search->spelled.c_str()) == word.letters.size() &&
            isCandidate(groupOf(search, word), search->spelled)) {
            return;
        }
    }
    Solution solution = { cost, std::string() };
    textShow(&puzzle->text, key, &solution.line);
    if (search->anyPrinted && !before(search->last, solution)) {
        return;
    }
    std::vector<Solution>& found = search->found;
    if (found.size() == search->capacity) {
        if (!before(solution, found.front())) {
            return;
        }
        std::pop_heap(found.begin(), found.end(), before);
        found.pop_back();
    }
    found.push_back(std::move(solution));
    std::push_heap(found.begin(), found.end(), before);
    search->done = search->firstOnly;
}

// What a node may cost at most to be searched in this pass.
Cost passLimit(const Search* search)
{
    if (search->found.size() == search->capacity && search->found.front().cost < search->bound) {
        return search->found.front().cost;
    }
    return search->bound;
}

int descend(Search* search, const Key* key, Cost cost);

// Takes a candidate for the word and searches on; returns 0 once the
// search is to stop.
int tryCandidate(Search* search, size_t best, int candidate, const Key* key, Cost cost, Cost slack)
{
    const Puzzle* puzzle = search->puzzle;
    const CipherWord& word = puzzle->words[best];
    const Candidates& group = groupOf(search, word);
    size_t k = word.distinct.size();
    Key chosenKey = *key;
    keyAssign(&chosenKey, word.distinct.data(), group.shapes.data() + static_cast<size_t>(candidate) * k,
        static_cast<int>(k));
    search->chosen[best] = candidate;
    size_t mark = search->trail.size();
    size_t top = search->top;
    int dead = 0;
    for (size_t w = 0; w < puzzle->words.size() && !dead; ++w) {
        // a word that shares no letter with this one keeps its list
        if (search->chosen[w] != OPEN || (puzzle->words[w].letterBits & word.letterBits) == 0) {
            continue;
        }
        const CipherWord& other = puzzle->words[w];
        Span span = search->spans[w];
        Cost most = mostOf(search, other, span, slack);
        // a long list is filtered when its word is searched, not at every step
        span = span.end - span.begin > EAGER_SIZE ? cutSpan(search, other, span, most)
                                                  : filterWord(search, other, span, &chosenKey, most);
        setSpan(search, w, span);
        dead = search->options->strict && search->spans[w].begin == search->spans[w].end;
    }
    int goOn = search->stopped == 0 && (dead || descend(search, &chosenKey, cost));
    restore(search, mark, top);
    return goOn;
}

// Searches on from a node whose open words have their candidates in spans;
// returns 0 once the search is to stop.
int descend(Search* search, const Key* key, Cost cost)
{
    if ((++search->nodes & 255) == 0 && std::chrono::steady_clock::now() >= search->deadline) {
        search->stopped = 1;
    }
    if (search->stopped != 0 || search->done) {
        return 0;
    }
    const Puzzle* puzzle = search->puzzle;
    int strict = search->options->strict;
    // the least each open word can add, and the most constrained word:
    // fewest candidates per letter it would give, so that a long word goes
    // before a short one with a few candidates less; a word whose letters
    // are all given is a mere check, and one without candidates has only
    // the outside, so they go first
    Cost rest = 0;
    int best = -1;
    size_t bestSize = 0;
    size_t bestOpen = 0;
    Cost bestLeast = 0;
    for (size_t w = 0; w < puzzle->words.size(); ++w) {
        if (search->chosen[w] != OPEN) {
            continue;
        }
        const CipherWord& word = puzzle->words[w];
        Span span = search->spans[w];
        size_t size = span.end - span.begin;
        Cost least = leastOf(search, word, span);
        if (span.seen != key->taken && least < NO_COST) {
            // a list not filtered since: its first candidate that fits
            Cost fit = firstFit(search, word, span, key);
            least = strict ? fit : std::min(fit, word.outside * word.occurrences);
            size = fit < NO_COST ? size : 0;
        }
        if (least >= NO_COST) {
            return 1; // strict, and no candidate left
        }
        rest += least;
        size_t open = 0;
        for (char letter : word.distinct) {
            open += key->plainOf[letter - 'A'] == 0;
        }
        if (best < 0 || (bestSize > 0 && bestOpen > 0 && (open == 0 || size * bestOpen < bestSize * open))) {
            best = static_cast<int>(w);
            bestSize = size;
            bestOpen = open;
            bestLeast = least;
        }
    }
    if (best < 0) {
        leaf(search, key, cost);
        return !search->done;
    }
    Cost limit = passLimit(search);
    if (cost + rest > limit) {
        leave(search, cost + rest);
        return 1;
    }
    Cost slack = limit >= NO_COST ? NO_COST : limit - (cost + rest);
    rest -= bestLeast;
    size_t chosen = static_cast<size_t>(best);
    const CipherWord& word = puzzle->words[chosen];
    const Candidates& group = groupOf(search, word);
    size_t mark = search->trail.size();
    size_t top = search->top;
    if (search->spans[chosen].seen != key->taken) {
        Span span = search->spans[chosen];
        setSpan(search, chosen, filterWord(search, word, span, key, mostOf(search, word, span, slack)));
    }
    Span span = search->spans[chosen];
    Cost outside = strict ? NO_COST : word.outside * word.occurrences;
    int goOn = search->stopped == 0;
    // the options cheapest first: the candidates, and the outside among them
    for (size_t i = span.begin; goOn && (i < span.end || outside < NO_COST);) {
        int candidate = i < span.end ? search->arena[i].candidate : -1;
        Cost option = candidate >= 0 ? group.costs[static_cast<size_t>(candidate)] * word.occurrences : NO_COST;
        int takeOutside = outside <= option;
        option = takeOutside ? outside : option;
        limit = passLimit(search);
        if (cost + option + rest > limit) {
            leave(search, cost + option + rest);
            break;
        }
        if (takeOutside) {
            outside = NO_COST;
            search->chosen[chosen] = OUTSIDE;
            goOn = descend(search, key, cost + option);
        } else {
            goOn = tryCandidate(search, chosen, candidate, key, cost + option,
                limit >= NO_COST ? NO_COST : limit - (cost + option + rest));
            ++i;
        }
    }
    search->chosen[chosen] = OPEN;
    restore(search, mark, top);
    return goOn;
}

// One pass: every solution within bound, after the last printed; the best
// capacity of them are left in found, best first.
void runPass(Search* search, Cost bound, size_t capacity, int firstOnly)
{
    search->bound = bound;
    search->leftBest = NO_COST;
    search->found.clear();
    search->capacity = capacity;
    search->firstOnly = firstOnly;
    search->done = 0;
    search->spans = search->rootSpans;
    search->trail.clear();
    search->top = search->rootTop;
    search->chosen.assign(search->puzzle->words.size(), OPEN);
    descend(search, &search->puzzle->known, 0);
    std::sort_heap(search->found.begin(), search->found.end(), before);
}

void startSearch(Search* search, const Puzzle* puzzle, const SolveOptions* options)
{
    search->puzzle = puzzle;
    search->options = options;
    size_t total = 0;
    for (const Candidates& group : puzzle->groups) {
        total += group.costs.size();
    }
    size_t count = puzzle->words.size();
    // a depth keeps at most every candidate once
    size_t wanted = total * (count + 2);
    size_t most = ARENA_BYTES / sizeof(Entry);
    search->arenaSize = std::max(total * 2, std::min(wanted, most));
    search->arena.reset(new Entry[search->arenaSize]);
    search->top = 0;
    std::vector<size_t> bases;
    for (const Candidates& group : puzzle->groups) {
        bases.push_back(search->top);
        for (size_t i = 0; i < group.costs.size(); ++i) {
            search->arena[search->top++] = { group.masks[i], static_cast<int>(i) };
        }
    }
    search->rootSpans.clear();
    for (const CipherWord& word : puzzle->words) {
        size_t base = bases[static_cast<size_t>(word.group)];
        Span span = { base, base + groupOf(search, word).costs.size(), 0 };
        search->stopped = 0;
        if (puzzle->known.taken != 0) {
            span = filterWord(search, word, span, &puzzle->known);
        }
        search->rootSpans.push_back(span);
    }
    search->rootTop = search->top;
    search->anyPrinted = 0;
    search->nodes = 0;
    search->stopped = 0;
    auto bound = std::chrono::duration<double>(options->seconds);
    search->deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(bound);
}

void print(Search* search, const Solution& solution, SolveResult* result)
{
    std::fwrite(solution.line.data(), 1, solution.line.size(), search->options->out);
    std::fputc('\n', search->options->out);
    // a reader such as head sees each solution as it is known
    std::fflush(search->options->out);
    search->last = solution;
    search->anyPrinted = 1;
    ++result->printed;
}

} // namespace

void puzzleFromText(Puzzle* puzzle)
{
    std::map<std::string, size_t> seen;
    std::map<std::string, size_t> groups;
    for (const TextWord& textWord : puzzle->text.words) {
        std::string name = textWord.letters + '\'' + std::to_string(textWord.suffix);
        auto known = seen.find(name);
        if (known != seen.end()) {
            ++puzzle->words[known->second].occurrences;
            continue;
        }
        seen.emplace(name, puzzle->words.size());
        CipherWord word;
        word.letters = textWord.letters;
        word.suffix = textWord.suffix;
        word.letterBits = 0;
        for (char letter : word.letters) {
            if (word.distinct.find(letter) == std::string::npos) {
                word.distinct += letter;
                word.letterBits |= 1u << (letter - 'A');
            }
        }
        word.occurrences = 1;
        int n = static_cast<int>(word.letters.size());
        word.outside = scoreOutside(n);
        char pattern[PATTERN_SIZE];
        patternOfLength(word.letters.data(), n, pattern);
        std::string groupName = std::string(pattern) + '\'' + std::to_string(word.suffix);
        auto group = groups.find(groupName);
        if (group == groups.end()) {
            group = groups.emplace(groupName, puzzle->groups.size()).first;
            Candidates candidates;
            candidates.n = n;
            candidates.suffix = word.suffix;
            candidates.pattern = pattern;
            puzzle->groups.push_back(candidates);
        }
        word.group = static_cast<int>(group->second);
        puzzle->words.push_back(word);
    }
}

void puzzleSetCandidates(Candidates* group, const std::string& listWords, const FrequencyTable* table)
{
    size_t n = static_cast<size_t>(group->n);
    size_t count = listWords.size() / n;
    std::vector<Cost> costs(count);
    std::vector<int> order(count);
    for (size_t i = 0; i < count; ++i) {
        costs[i] = scoreWord(table, listWords.data() + i * n, group->n, group->suffix);
        order[i] = static_cast<int>(i);
    }
    auto inBytes = [&listWords, n](int a, int b) {
        return std::memcmp(listWords.data() + static_cast<size_t>(a) * n, listWords.data() + static_cast<size_t>(b) * n,
                   n) < 0;
    };
    std::stable_sort(order.begin(), order.end(), [&costs, &inBytes](int a, int b) {
        Cost ca = costs[static_cast<size_t>(a)];
        Cost cb = costs[static_cast<size_t>(b)];
        return ca < cb || (ca == cb && inBytes(a, b));
    });
    // where each distinct letter of the pattern first stands
    std::vector<size_t> places;
    const char* symbols = group->pattern.data() + patternLength(group->n) - group->n;
    for (size_t i = 0; i < n; ++i) {
        if (std::memchr(symbols, symbols[i], i) == nullptr) {
            places.push_back(i);
        }
    }
    for (int from : order) {
        const char* plain = listWords.data() + static_cast<size_t>(from) * n;
        group->plain.append(plain, n);
        uint32_t mask = 0;
        for (size_t place : places) {
            group->shapes += plain[place];
            mask |= 1u << (plain[place] - 'A');
        }
        group->masks.push_back(mask);
        group->costs.push_back(costs[static_cast<size_t>(from)]);
    }
    group->byWord.resize(count);
    for (size_t i = 0; i < count; ++i) {
        group->byWord[i] = static_cast<int>(i);
    }
    std::sort(group->byWord.begin(), group->byWord.end(), [group, n](int a, int b) {
        return std::memcmp(group->plain.data() + static_cast<size_t>(a) * n,
                   group->plain.data() + static_cast<size_t>(b) * n, n) < 0;
    });
}

void puzzleSolve(const Puzzle* puzzle, const SolveOptions* options, SolveResult* result)
{
    *result = { 0, 0, 0, 0 };
    Search search;
    startSearch(&search, puzzle, options);
    size_t lineBytes = puzzle->text.shown.size() + sizeof(Solution) + 64;
    size_t mostFound = std::max<size_t>(1, FOUND_BYTES / lineBytes);
    // a first solution, the cheapest option at every step, to print should
    // the time bound leave nothing better; and none at all settles it
    runPass(&search, NO_COST, 1, 1);
    if (search.found.empty() && search.stopped == 0) {
        return;
    }
    Solution fallback = search.found.empty() ? Solution{ NO_COST, std::string() } : search.found.front();
    // the root's lower bound: a pass that searches nothing leaves the root
    search.stopped = 0;
    runPass(&search, -1, 1, 0);
    Cost bound = search.leftBest;
    Cost step = FIRST_STEP;
    while (search.stopped == 0) {
        size_t wanted = static_cast<size_t>(options->limit - result->printed);
        size_t capacity = std::min(wanted + 1, mostFound);
        runPass(&search, bound, capacity, 0);
        if (getenv("ORVANE_DEBUG")) fprintf(stderr, "pass bound %lld found %zu nodes %ld left %lld\n", (long long)bound, search.found.size(), search.nodes, (long long)search.leftBest);
        size_t shown = std::min(search.found.size(), wanted);
        for (size_t i = 0; i < shown; ++i) {
            print(&search, search.found[i], result);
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
            } else if (!options->strict) {
                // any node left can be completed by leaving words outside
                result->more = search.leftBest < NO_COST;
            } else if (search.leftBest < NO_COST) {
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
        bound = std::max(search.leftBest, bound + step);
        step += step / 2;
    }
    result->stopped = search.stopped;
}
