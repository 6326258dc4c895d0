#include "wordclimb.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// A letter in no word of the split, in nats: dearer than most words
// spelled with it, so that a text made of words wins over one of pieces.
// Measured on the quotations under 100 letters: 5 to 8 differ by noise.
constexpr double WORD_OUTSIDE_LETTER = 6.0;
// The letter statistics' share of a key's cost (0.1 to 0.5 differ by noise).
constexpr double WORD_LETTERS_WEIGHT = 0.25;
// Steps of the annealing from each start, and its first temperature in
// nats, falling evenly to nothing. Measured on the quotations of 30 to 100
// letters: 20,000 steps from each of 40 starts put 48 of 64 exactly right,
// 160,000 from each of 10 starts 49 to 50 in the same time; a temperature
// of 3 or 8 left a few fewer than 5.
constexpr int WORD_STEPS = 160000;
constexpr double WORD_HEAT = 5.0;
// Starts climbed at once, and how many must end at the same text for the
// search to end before its last start.
constexpr unsigned WORD_ROUND = 2;
// Measured on the quotations of 30 to 100 letters: ending once 3 agree
// left as many right as all 10 starts (and 4 random starts more added
// none), the median 1.0 s where it was 1.4 s.
constexpr int WORD_AGREE = 3;
constexpr size_t LONGEST_WORD = 20;

struct WordSearch {
    const RunningText* running;
    const WordTrie* trie;
    const unsigned char* cipher;
    size_t n;
    const ClimbOptions* options;
    std::vector<int> present;
    std::vector<int> movable;
    std::chrono::steady_clock::time_point deadline;
};

double costOf(const WordSearch* search, const int* plainOf, std::vector<unsigned char>* plain)
{
    for (size_t i = 0; i < search->n; ++i) {
        (*plain)[i] = static_cast<unsigned char>(plainOf[search->cipher[i]]);
    }
    return wordCost(search->running, search->trie, plain->data(), search->n);
}

int selfAt(const WordSearch* search, const int* plainOf, int c)
{
    return search->options->noSelf && plainOf[c] == c;
}

// Swaps two plain letters while one lowers the cost; returns the cost.
double climb(const WordSearch* search, int* plainOf, std::vector<unsigned char>* plain)
{
    return climbSwaps(plainOf, search->present, search->movable, search->options->noSelf,
        [search, plain](const int* at) { return costOf(search, at, plain); });
}

ClimbedKey fromStart(const WordSearch* search, const ClimbedKey& start, int number)
{
    unsigned long long state = CLIMB_SEED ^ (static_cast<unsigned long long>(number) * 0x9e3779b97f4a7c15ull);
    // the known letters, the start's where they agree, and the rest of the
    // alphabet in order
    const Key& known = search->options->known;
    int plainOf[MOST_LETTERS];
    uint32_t used = 0;
    for (int c = 0; c < langAlphabet; ++c) {
        plainOf[c] = known.plainOf[c] != 0 ? known.plainOf[c] - 'A' : -1;
        used |= plainOf[c] >= 0 ? 1u << plainOf[c] : 0;
    }
    for (int c = 0; c < langAlphabet; ++c) {
        int p = start.key.plainOf[c] - 'A';
        if (plainOf[c] < 0 && start.key.plainOf[c] != 0 && (used >> p & 1u) == 0) {
            plainOf[c] = p;
            used |= 1u << p;
        }
    }
    // the rest in order, or shuffled for a start that gives no letter
    climbFillFree(plainOf, start.key.taken == 0, &state);
    if (search->options->noSelf) {
        climbNoSelf(plainOf, search->movable);
    }
    std::vector<unsigned char> plain(search->n);
    double cost = climb(search, plainOf, &plain);
    int best[MOST_LETTERS];
    std::copy(plainOf, plainOf + MOST_LETTERS, best);
    double bestCost = cost;
    size_t present = search->present.size();
    size_t movable = search->movable.size();
    // annealing: a swap that costs more is taken with a chance that falls
    // as the temperature does, so that the search leaves a text of pieces
    for (int step = 0; step < WORD_STEPS && present > 0 && movable > 1; ++step) {
        if ((step & 1023) == 0 && std::chrono::steady_clock::now() >= search->deadline) {
            break;
        }
        double temperature = WORD_HEAT * (1.0 - static_cast<double>(step) / WORD_STEPS);
        int c = search->present[climbRandom(&state) % present];
        int d = search->movable[climbRandom(&state) % movable];
        if (c == d) {
            continue;
        }
        std::swap(plainOf[c], plainOf[d]);
        if (selfAt(search, plainOf, c) || selfAt(search, plainOf, d)) {
            std::swap(plainOf[c], plainOf[d]);
            continue;
        }
        double tried = costOf(search, plainOf, &plain);
        double chance = static_cast<double>(climbRandom(&state) >> 11) / 9007199254740992.0;
        if (tried <= cost || chance < std::exp((cost - tried) / temperature)) {
            cost = tried;
            if (cost < bestCost - 1e-9) {
                bestCost = cost;
                std::copy(plainOf, plainOf + MOST_LETTERS, best);
            }
        } else {
            std::swap(plainOf[c], plainOf[d]);
        }
    }
    std::copy(best, best + MOST_LETTERS, plainOf);
    cost = climb(search, plainOf, &plain);
    return climbedKeyOf(search->cipher, search->n, plainOf, -cost);
}

struct Share {
    const WordSearch* search;
    const std::vector<ClimbedKey>* starts;
    size_t from; // the round's first start
    size_t to;
    size_t first; // this thread's first, and its step
    size_t step;
    std::vector<ClimbedKey>* results; // by start
};

void* runShare(void* argument)
{
    const Share* share = static_cast<const Share*>(argument);
    ClimbedKey random;
    keyClear(&random.key);
    for (size_t i = share->from + share->first; i < share->to; i += share->step) {
        const ClimbedKey& start = i < share->starts->size() ? (*share->starts)[i] : random;
        (*share->results)[i] = fromStart(share->search, start, static_cast<int>(i));
    }
    return nullptr;
}

} // namespace

void wordTrieBuild(WordTrie* trie, const LanguageModel* model)
{
    trie->next.assign(MOST_LETTERS, 0);
    trie->cost.assign(1, -1);
    char word[LONGEST_WORD + 1];
    for (uint32_t w = 0; w < model->words; ++w) {
        // a word longer than the longest taken is left out
        size_t letters = lmLettersOf(model, w, word, sizeof word);
        if (letters == 0 || letters > LONGEST_WORD) {
            continue;
        }
        size_t node = 0;
        for (size_t i = 0; i < letters; ++i) {
            size_t letter = static_cast<size_t>(word[i] - 'A');
            int32_t child = trie->next[node * MOST_LETTERS + letter];
            if (child == 0) {
                child = static_cast<int32_t>(trie->cost.size());
                trie->next[node * MOST_LETTERS + letter] = child;
                trie->next.resize(trie->next.size() + MOST_LETTERS, 0);
                trie->cost.push_back(-1);
            }
            node = static_cast<size_t>(child);
        }
        float cost = static_cast<float>(model->unigramCosts[w]) / static_cast<float>(COST_SCALE);
        if (trie->cost[node] < 0 || cost < trie->cost[node]) {
            trie->cost[node] = cost;
        }
    }
}

double wordSplitCost(const WordTrie* trie, const unsigned char* plain, size_t n)
{
    double least[256];
    std::vector<double> heap;
    double* at = least;
    if (n + 1 > sizeof least / sizeof least[0]) {
        heap.assign(n + 1, 0);
        at = heap.data();
    }
    at[0] = 0;
    for (size_t i = 1; i <= n; ++i) {
        at[i] = HUGE_VAL;
    }
    for (size_t i = 0; i < n; ++i) {
        double from = at[i];
        at[i + 1] = std::min(at[i + 1], from + WORD_OUTSIDE_LETTER);
        size_t node = 0;
        for (size_t j = i; j < n; ++j) {
            node = static_cast<size_t>(trie->next[node * MOST_LETTERS + plain[j]]);
            if (node == 0) {
                break;
            }
            float cost = trie->cost[node];
            if (cost >= 0) {
                at[j + 1] = std::min(at[j + 1], from + cost);
            }
        }
    }
    return at[n];
}

double wordCost(const RunningText* running, const WordTrie* trie, const unsigned char* plain, size_t n)
{
    return wordSplitCost(trie, plain, n) - WORD_LETTERS_WEIGHT * runningScore(running, plain, n);
}

void wordClimb(const RunningText* running, const WordTrie* trie, const unsigned char* cipher, size_t n,
    const ClimbOptions* options, const std::vector<ClimbedKey>& starts, int randoms, size_t keep,
    std::vector<ClimbedKey>* best, int* timedOut)
{
    int agreed = 0;
    WordSearch search = { running, trie, cipher, n, options, {}, {},
        std::chrono::steady_clock::now()
            + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(options->seconds)) };
    climbLetters(cipher, n, &options->known, &search.movable, &search.present);
    size_t total = starts.size() + static_cast<size_t>(randoms);
    std::vector<ClimbedKey> results(total);
    unsigned threads = std::max(1u, std::min<unsigned>(options->threads, WORD_ROUND));
    best->clear();
    // rounds of WORD_ROUND starts whatever the threads, so that the search
    // ends after the same start on one core or two
    for (size_t from = 0; from < total; from += WORD_ROUND) {
        size_t to = std::min(total, from + WORD_ROUND);
        Share shares[WORD_ROUND];
        for (unsigned t = 0; t < threads; ++t) {
            shares[t] = { &search, &starts, from, to, t, threads, &results };
        }
        climbOnThreads(runShare, shares, threads);
        for (size_t i = from; i < to; ++i) {
            auto same = std::find_if(
                best->begin(), best->end(), [&](const ClimbedKey& key) { return key.plain == results[i].plain; });
            if (same != best->end()) {
                ++same->restarts;
            } else {
                best->push_back(results[i]);
            }
        }
        std::sort(best->begin(), best->end(), climbBetter);
        agreed = best->front().restarts >= WORD_AGREE;
        if (agreed || std::chrono::steady_clock::now() >= search.deadline) {
            break;
        }
    }
    // past the time bound a start may have been cut short
    *timedOut = !agreed && std::chrono::steady_clock::now() >= search.deadline;
    climbKeepBest(best, keep);
}
