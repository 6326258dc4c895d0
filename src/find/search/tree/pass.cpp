#include "pass.h"

#include "fill.h"
#include "rank.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Words a solution may leave outside the lists: two, and one more per
// twenty different words of the text. The ways to leave a few common words
// outside would otherwise outnumber the solutions worth showing.
constexpr size_t OUTSIDE_BASE = 2;
constexpr size_t OUTSIDE_PER_WORDS = 20;
constexpr int OPEN = CHOSEN_OPEN;
constexpr int OUTSIDE = CHOSEN_OUTSIDE;
// Fills kept for the leaves of later passes: a fill depends only on the
// outside words' letters and the free ones, and passes find a leaf again.
constexpr size_t MOST_FILLS = 1 << 16;
// A step puts back what it changed from a trail, which has a bound of its own.
constexpr size_t TRAIL_SIZE = (size_t { 8 } << 20) / 48;
// In context, a word that completes words of the text (placed after the
// words before them) counts as having this many times fewer candidates per
// item it completes: their costs in context bound the search much tighter
// than their least. Measured on quotations: 2, 3, 5 and 10 left the worst
// times 3.3, 3.0, 2.7 and 1.7 s alone and 1.8, 1.6, 1.7 and 5.0 s with
// authors, where none left them 10.1 and 1.3 s.
constexpr size_t COMPLETES_WEIGHT = 5;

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

// The least that leaving the word outside costs at a node, or NO_COST.
Cost outsideOf(const Search* search, const CipherWord& word)
{
    return search->outsideLeft == 0 || word.initial ? NO_COST : word.outside * word.occurrences;
}

// The cheapest a word can add at a node: its first candidate, or leaving
// it outside.
Cost leastOf(const Search* search, const CipherWord& word, Span span)
{
    Cost least = span.count > 0 ? groupOf(search, word).costs[span.first] * word.times : NO_COST;
    return std::min(least, outsideOf(search, word));
}

// What a candidate of the word may cost at most below a node whose lower
// bound is slack under the pass's limit.
Cost mostOf(const Search* search, const CipherWord& word, Span span, Cost slack)
{
    Cost least = leastOf(search, word, span);
    return least >= NO_COST || slack >= NO_COST ? NO_COST : (least + slack) / word.times;
}

// The candidates of from that fit key and cost at most most, as
// csFilter gives them; a cut by cost, or the memory bound, is the search's.
// A word is filtered again only when one of its own letters is given, or
// when it is to be searched: the one-to-one rule alone rules out little.
Span filterWord(Search* search, const CipherWord& word, Span from, const Key* key, Cost most = NO_COST)
{
    int cut = 0;
    Span kept = csFilter(&search->sets, word, from, key, most, &cut);
    if (cut) {
        leave(search, search->bound + 1);
    }
    if (search->sets.full) {
        search->stopped = 2;
    }
    return kept;
}

void setSpan(Search* search, size_t w, Span span)
{
    if (search->trail.size() >= TRAIL_SIZE) {
        search->stopped = 2;
    }
    search->trail.push_back({ w, search->spans[w] });
    search->spans[w] = span;
}

void restore(Search* search, size_t mark, size_t top)
{
    while (search->trail.size() > mark) {
        search->spans[search->trail.back().word] = search->trail.back().span;
        search->trail.pop_back();
    }
    search->sets.top = top;
}

// Whether the key spells the whole word, and so a candidate of it: left
// outside, it would show the line of the solution that takes the candidate.
int spellsCandidate(Search* search, size_t w, const Key* key)
{
    const CipherWord& word = search->puzzle->words[w];
    search->spelled.clear();
    for (char cipher : word.letters) {
        char plain = key->plainOf[cipher - 'A'];
        if (plain == 0) {
            return 0;
        }
        search->spelled += plain;
    }
    return puzzleHasCandidate(&groupOf(search, word), search->spelled);
}

// Fills the letters of the words outside, as fillOutside does, once for
// each set of their letters and free letters; returns what their spelling adds.
Cost fill(Search* search, Key* key, uint32_t* guessed)
{
    const Puzzle* puzzle = search->puzzle;
    std::string& name = search->fillName;
    name.assign(reinterpret_cast<const char*>(&key->taken), sizeof key->taken);
    for (size_t w = 0; w < puzzle->words.size(); ++w) {
        if (search->outside[w] == 0) {
            continue;
        }
        name.append(reinterpret_cast<const char*>(&w), sizeof w);
        for (char cipher : puzzle->words[w].letters) {
            name += key->plainOf[cipher - 'A'];
        }
    }
    auto known = search->fills.find(name);
    if (known == search->fills.end()) {
        Key filled = *key;
        FillMemo memo = { {}, 0, 0 };
        memo.extra = fillOutside(puzzle, search->options->letters, search->outside, &filled, &memo.guessed);
        for (int c = 0; c < MOST_LETTERS; ++c) {
            memo.added.plainOf[c] = (memo.guessed >> c & 1) != 0 ? filled.plainOf[c] : 0;
        }
        if (search->fills.size() >= MOST_FILLS) {
            search->fills.clear();
        }
        known = search->fills.emplace(name, memo).first;
    }
    const FillMemo& memo = known->second;
    for (int c = 0; c < MOST_LETTERS; ++c) {
        if (memo.added.plainOf[c] != 0) {
            key->plainOf[c] = memo.added.plainOf[c];
            key->taken |= 1u << (memo.added.plainOf[c] - 'A');
        }
    }
    *guessed = memo.guessed;
    return memo.extra;
}

Cost passLimit(const Search* search);

// A whole solution: its words outside spelled, and kept when it comes after
// the last printed and is among the best of the pass. Their spelling may
// take it past the pass's limit, as the search counted their least.
void leaf(Search* search, const Key* key, Cost cost)
{
    const Puzzle* puzzle = search->puzzle;
    Solution solution = { cost, std::string(), *key, 0, std::string() };
    search->outside.assign(puzzle->words.size(), 0);
    int anyOutside = 0;
    for (size_t w = 0; w < puzzle->words.size(); ++w) {
        search->outside[w] = search->chosen[w] == OUTSIDE;
        anyOutside = anyOutside || search->chosen[w] == OUTSIDE;
    }
    if (anyOutside) {
        solution.cost += fill(search, &solution.key, &solution.guessed);
        if (solution.cost > passLimit(search)) {
            leave(search, solution.cost);
            return;
        }
    }
    textShow(&puzzle->text, &solution.key, &solution.line, solution.guessed);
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
    // the kinds only of a solution kept, for the model's ranking
    solution.kinds.resize(puzzle->words.size());
    for (size_t w = 0; w < puzzle->words.size(); ++w) {
        int chosen = search->chosen[w];
        solution.kinds[w] = chosen == OUTSIDE                                               ? WORD_OUTSIDE
            : groupOf(search, puzzle->words[w]).fromModel[static_cast<size_t>(chosen)] != 0 ? WORD_MODEL
                                                                                            : WORD_LISTED;
    }
    solution.engine = search->options->context != nullptr ? ENGINE_CONTEXT : ENGINE_COUNTS;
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

// How many candidates of the word's set a node could still afford, at most:
// those no dearer than its least and the node's slack.
size_t affordable(const Search* search, const CipherWord& word, Span span, Cost least, Cost slack)
{
    if (span.count == 0 || slack >= NO_COST) {
        return span.count;
    }
    const std::vector<Cost>& costs = groupOf(search, word).costs;
    auto first = costs.begin() + static_cast<std::ptrdiff_t>(span.first);
    size_t cheap = static_cast<size_t>(std::upper_bound(first, costs.end(), (least + slack) / word.times) - first);
    return std::min(span.count, cheap);
}

// Takes a candidate for the word and searches on, the other words' sets cut
// to what slack leaves them; returns 0 once the search is to stop.
int tryCandidate(Search* search, size_t best, size_t candidate, const Key* key, Cost cost, Cost slack)
{
    const Puzzle* puzzle = search->puzzle;
    const CipherWord& word = puzzle->words[best];
    const Candidates& group = groupOf(search, word);
    size_t k = word.distinct.size();
    Key chosenKey = *key;
    keyAssign(&chosenKey, word.distinct.data(), group.shapes.data() + candidate * k, static_cast<int>(k));
    search->chosen[best] = static_cast<int>(candidate);
    if (search->options->context != nullptr) {
        // the words it completes in context
        Cost added = contextAdded(search->options->context, search->chosen, best);
        if (added > slack) {
            leave(search, passLimit(search) - slack + added);
            return 1;
        }
        cost += added;
        slack -= added;
    }
    size_t mark = search->trail.size();
    size_t top = search->sets.top;
    int dead = 0;
    for (size_t w = 0; w < puzzle->words.size() && !dead && search->stopped == 0; ++w) {
        // a word that shares no letter with this one keeps its set
        if ((puzzle->words[w].letterBits & word.letterBits) == 0) {
            continue;
        }
        if (search->chosen[w] != OPEN) {
            dead = search->chosen[w] == OUTSIDE && spellsCandidate(search, w, &chosenKey);
            continue;
        }
        const CipherWord& other = puzzle->words[w];
        Span span = search->spans[w];
        setSpan(search, w, filterWord(search, other, span, &chosenKey, mostOf(search, other, span, slack)));
        dead = search->outsideLeft == 0 && search->spans[w].count == 0;
    }
    int goOn = search->stopped == 0 && (dead || descend(search, &chosenKey, cost));
    restore(search, mark, top);
    return goOn;
}

// Searches on from a node whose open words have their candidates in spans;
// returns 0 once the search is to stop.
int descend(Search* search, const Key* key, Cost cost)
{
    if ((++search->nodes & 255) == 0) {
        auto now = std::chrono::steady_clock::now();
        long most = search->options->nodes;
        if (now >= search->deadline || (most > 0 && search->nodes >= most)) {
            search->stopped = 1;
        } else if (search->nodes >= search->enoughNodes && search->kept + search->found.size() >= search->enoughCount) {
            search->stopped = STOPPED_ENOUGH;
        }
    }
    if (search->stopped != 0 || search->done) {
        return 0;
    }
    const Puzzle* puzzle = search->puzzle;
    // the least each open word can add
    Cost rest = 0;
    size_t openWords = 0;
    for (size_t w = 0; w < puzzle->words.size(); ++w) {
        if (search->chosen[w] != OPEN) {
            continue;
        }
        Cost least = leastOf(search, puzzle->words[w], search->spans[w]);
        if (least >= NO_COST) {
            return 1; // no candidate left, and no word may be left outside
        }
        search->leasts[w] = least;
        rest += least;
        ++openWords;
    }
    if (openWords == 0) {
        leaf(search, key, cost);
        return !search->done;
    }
    Cost limit = passLimit(search);
    if (cost + rest > limit) {
        leave(search, cost + rest);
        return 1;
    }
    Cost slack = limit >= NO_COST ? NO_COST : limit - (cost + rest);
    // the most constrained word: fewest candidates it can still afford per
    // letter it would give, so that a long word goes before a short one
    // with a few candidates less (in context, fewer still where it completes
    // words); a word whose letters are all given is a mere check, and one
    // without candidates has only the outside, so they go first
    size_t best = puzzle->words.size();
    size_t bestSize = 0;
    size_t bestOpen = 0;
    size_t bestWeight = 1;
    Cost bestLeast = 0;
    for (size_t w = 0; w < puzzle->words.size(); ++w) {
        if (search->chosen[w] != OPEN) {
            continue;
        }
        const CipherWord& word = puzzle->words[w];
        Cost least = search->leasts[w];
        size_t size = affordable(search, word, search->spans[w], least, slack);
        size_t open = 0;
        for (char letter : word.distinct) {
            open += key->plainOf[letter - 'A'] == 0;
        }
        size_t weight = 1;
        if (search->options->context != nullptr) {
            weight += COMPLETES_WEIGHT * contextCompletes(search->options->context, search->chosen, w);
        }
        if (best == puzzle->words.size()
            || (bestSize > 0 && bestOpen > 0
                && (open == 0 || size * bestOpen * bestWeight < bestSize * open * weight))) {
            best = w;
            bestSize = size;
            bestOpen = open;
            bestWeight = weight;
            bestLeast = least;
        }
    }
    rest -= bestLeast;
    size_t chosen = best;
    const CipherWord& word = puzzle->words[chosen];
    const Candidates& group = groupOf(search, word);
    size_t mark = search->trail.size();
    size_t top = search->sets.top;
    if (search->spans[chosen].seen != key->taken) {
        Span span = search->spans[chosen];
        setSpan(search, chosen, filterWord(search, word, span, key, mostOf(search, word, span, slack)));
    }
    Span span = search->spans[chosen];
    Cost outside = outsideOf(search, word);
    int goOn = search->stopped == 0;
    // the options cheapest first: the candidates, and the outside among them
    size_t at = span.count > 0 ? span.first : span.limit;
    while (goOn && (at < span.limit || outside < NO_COST)) {
        Cost option = at < span.limit ? group.costs[at] * word.times : NO_COST;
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
            Cost added = search->options->context != nullptr
                ? contextAdded(search->options->context, search->chosen, chosen)
                : 0;
            if (cost + option + rest + added > limit) {
                leave(search, cost + option + rest + added);
                continue;
            }
            --search->outsideLeft;
            goOn = spellsCandidate(search, chosen, key) || descend(search, key, cost + option + added);
            ++search->outsideLeft;
            continue;
        }
        goOn = tryCandidate(search, chosen, at, key, cost + option, limit - (cost + option + rest));
        at = csNext(&search->sets, span, at);
    }
    search->chosen[chosen] = OPEN;
    restore(search, mark, top);
    return goOn;
}

} // namespace

size_t puzzleOutsideLimit(const Puzzle* puzzle)
{
    return OUTSIDE_BASE + puzzle->words.size() / OUTSIDE_PER_WORDS;
}

bool before(const Solution& a, const Solution& b)
{
    return a.cost < b.cost || (a.cost == b.cost && a.line < b.line);
}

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
    search->sets.top = search->rootTop;
    search->chosen.assign(search->puzzle->words.size(), OPEN);
    search->leasts.assign(search->puzzle->words.size(), 0);
    size_t outsideMost = search->options->outsideMost;
    search->outsideLeft = search->options->strict ? 0
        : outsideMost > 0                         ? outsideMost
                                                  : puzzleOutsideLimit(search->puzzle);
    descend(search, &search->puzzle->known, search->options->context != nullptr ? search->options->context->base : 0);
    std::sort_heap(search->found.begin(), search->found.end(), before);
}

void startSearch(Search* search, const Puzzle* puzzle, const SolveOptions* options)
{
    search->puzzle = puzzle;
    search->options = options;
    search->stopped = 0;
    std::vector<Span> bases;
    csStart(&search->sets, puzzle, &bases);
    search->rootSpans.clear();
    for (const CipherWord& word : puzzle->words) {
        Span span = bases[static_cast<size_t>(word.group)];
        if (puzzle->known.taken != 0) {
            span = filterWord(search, word, span, &puzzle->known);
        }
        search->rootSpans.push_back(span);
    }
    search->rootTop = search->sets.top;
    search->anyPrinted = 0;
    search->kept = 0;
    search->collecting = 0;
    search->nodes = 0;
    search->enoughNodes = LONG_MAX;
    search->enoughCount = SIZE_MAX;
    auto bound = std::chrono::duration<double>(options->seconds);
    search->deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(bound);
}
