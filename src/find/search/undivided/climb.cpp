/*
 * Searches for likely keys by random-restart hill climbing on the running-text score. Each
 * restart, numbered from zero, seeds its own generator, fills the unfixed plain letters at random
 * around the known ones, then climbs by swaps. Rounds of ROUND restarts are spread over threads
 * through Share, each writing only its own slots, and merged into one entry per deciphered text.
 * climbKeys stops on the deadline, the restart cap, a leader found by CLIMB_AGREE restarts, or a
 * leader unchanged for CLIMB_STALE restarts.
 */
#include "climb.h"

#include <algorithm>
#include <chrono>

namespace {

// Restarts per round: the search looks at its results between rounds.
constexpr int ROUND = 16;

// Read-only state shared by every restart and thread; plainOf arrays hold plain letters as 0-based
// indexes, with -1 for unset.
struct Climb {
    const RunningText* running;
    const unsigned char* cipher;
    size_t n;
    const ClimbOptions* options;
    std::vector<int> present; // cipher letters of the text that no known letter fixes
    std::vector<int> movable; // all cipher letters that no known letter fixes
};

// Deciphers the text into the caller's buffer, so one buffer serves every swap tried in a restart.
double scoreOf(const Climb* climb, const int* plainOf, std::vector<unsigned char>* plain)
{
    for (size_t i = 0; i < climb->n; ++i) {
        (*plain)[i] = static_cast<unsigned char>(plainOf[climb->cipher[i]]);
    }
    return runningScore(climb->running, plain->data(), climb->n);
}

// One restart: a key of its seed, climbed to where no swap of two plain
// letters raises the score.
ClimbedKey restart(const Climb* climb, int number)
{
    // The seed depends only on the restart's number, so a restart yields the same key whichever
    // thread runs it.
    unsigned long long state = CLIMB_SEED + static_cast<unsigned long long>(number) * 0x632be59bd9b4e019ull;
    const Key& known = climb->options->known;
    int plainOf[MOST_LETTERS];
    for (int c = 0; c < langAlphabet; ++c) {
        plainOf[c] = known.plainOf[c] != 0 ? known.plainOf[c] - 'A' : -1;
    }
    climbFillFree(plainOf, 1, &state);
    if (climb->options->noSelf) {
        climbNoSelf(plainOf, climb->movable);
    }
    std::vector<unsigned char> plain(climb->n);
    // the likeliest text is the cheapest at minus its score
    double score = -climbSwaps(plainOf, climb->present, climb->movable, climb->options->noSelf,
        [climb, &plain](const int* at) { return -scoreOf(climb, at, &plain); });
    // climbSwaps minimizes, so its result is negated back into a score.
    return climbedKeyOf(climb->cipher, climb->n, plainOf, score);
}

// A thread's share of a round: restarts base + first, base + first + step, ...
struct Share {
    const Climb* climb;
    int base;
    int first;
    int step;
    std::vector<ClimbedKey>* results; // by restart within the round
};

void* runShare(void* argument)
{
    const Share* share = static_cast<const Share*>(argument);
    // With 3 threads, thread 1 takes restarts 1, 4, 7, 10 and 13 of the round; the threads never
    // share a slot.
    for (int i = share->first; i < ROUND; i += share->step) {
        (*share->results)[static_cast<size_t>(i)] = restart(share->climb, share->base + i);
    }
    return nullptr;
}

// Adds a restart's key to the best, one entry per text.
void merge(std::vector<ClimbedKey>* best, const ClimbedKey& found)
{
    for (ClimbedKey& kept : *best) {
        // Texts that come out the same count as one entry; its restarts count is how many climbs
        // agreed on it.
        if (kept.plain == found.plain) {
            ++kept.restarts;
            return;
        }
    }
    best->push_back(found);
}

} // namespace

// splitmix64: a restart's numbers are a function of its seed alone.
unsigned long long climbRandom(unsigned long long* state)
{
    unsigned long long z = (*state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

void climbFillFree(int* plainOf, int shuffle, unsigned long long* state)
{
    uint32_t used = 0;
    // Every plain letter already given is marked as used.
    for (int c = 0; c < langAlphabet; ++c) {
        used |= plainOf[c] >= 0 ? 1u << plainOf[c] : 0;
    }
    std::vector<int> free;
    for (int p = 0; p < langAlphabet; ++p) {
        if ((used >> p & 1u) == 0) {
            free.push_back(p);
        }
    }
    // A Fisher-Yates shuffle, done only when shuffle is set.
    for (size_t i = free.size(); shuffle && i > 1; --i) {
        std::swap(free[i - 1], free[climbRandom(state) % i]);
    }
    size_t next = 0;
    // Free letters go to unset cipher letters in alphabet order; a one-to-one key leaves exactly
    // as many free letters as unset cipher letters.
    for (int c = 0; c < langAlphabet; ++c) {
        if (plainOf[c] < 0) {
            plainOf[c] = free[next++];
        }
    }
}

void climbNoSelf(int* plainOf, const std::vector<int>& movable)
{
    // For each movable letter mapped to itself, swaps with the first movable d where neither side
    // ends on itself: if c maps to c and d maps to 7, after the swap c maps to 7 and d maps to c.
    for (int c : movable) {
        for (int d : movable) {
            if (plainOf[c] != c) {
                break;
            }
            if (plainOf[d] != c && plainOf[c] != d) {
                std::swap(plainOf[c], plainOf[d]);
            }
        }
    }
}

void climbLetters(
    const unsigned char* cipher, size_t n, const Key* known, std::vector<int>* movable, std::vector<int>* present)
{
    uint32_t inText = 0;
    for (size_t i = 0; i < n; ++i) {
        // The bit mask needs every cipher value below 32.
        inText |= 1u << cipher[i];
    }
    for (int c = 0; c < langAlphabet; ++c) {
        if (known->plainOf[c] == 0) {
            movable->push_back(c);
            if ((inText >> c & 1u) != 0) {
                present->push_back(c);
            }
        }
    }
}

ClimbedKey climbedKeyOf(const unsigned char* cipher, size_t n, const int* plainOf, double score)
{
    ClimbedKey result;
    keyClear(&result.key);
    for (size_t i = 0; i < n; ++i) {
        int c = cipher[i];
        // Only cipher letters in the text enter the key, each once.
        if (result.key.plainOf[c] == 0) {
            result.key.plainOf[c] = static_cast<char>('A' + plainOf[c]);
            result.key.taken |= 1u << plainOf[c];
        }
        result.plain += static_cast<char>('A' + plainOf[c]);
    }
    result.score = score;
    result.restarts = 1;
    return result;
}

bool climbBetter(const ClimbedKey& a, const ClimbedKey& b)
{
    return a.score > b.score || (a.score == b.score && a.plain < b.plain);
}

void climbKeepBest(std::vector<ClimbedKey>* keys, size_t keep)
{
    // Ties in score are ordered by text, so equal texts with equal scores sit together and the
    // check against the last one kept drops them.
    std::stable_sort(keys->begin(), keys->end(), climbBetter);
    std::vector<ClimbedKey> kept;
    for (const ClimbedKey& key : *keys) {
        if (kept.size() < keep && (kept.empty() || kept.back().plain != key.plain)) {
            kept.push_back(key);
        }
    }
    *keys = kept;
}

void climbKeys(const RunningText* running, const unsigned char* cipher, size_t n, const ClimbOptions* options,
    size_t keep, std::vector<ClimbedKey>* best, int* timedOut)
{
    Climb climb = { running, cipher, n, options, {}, {} };
    climbLetters(cipher, n, &options->known, &climb.movable, &climb.present);
    best->clear();
    *timedOut = 0;
    auto deadline = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(options->seconds));
    // More threads than ROUND would leave some idle, so the count is clamped to 1 through ROUND.
    unsigned threads = std::max(1u, std::min(options->threads, static_cast<unsigned>(ROUND)));
    std::string leader;
    int leaderSince = 0; // the round the best text became the best
    for (int round = 0; round * ROUND < options->most; ++round) {
        // With firstRound set, the first round runs even after the deadline, so the result is
        // never empty.
        if ((round > 0 || !options->firstRound) && std::chrono::steady_clock::now() >= deadline) {
            *timedOut = 1;
            break;
        }
        // restarts round * ROUND + i, shared out by number
        std::vector<Share> shares(threads);
        std::vector<ClimbedKey> roundResults(ROUND);
        for (unsigned t = 0; t < threads; ++t) {
            shares[t] = { &climb, round * ROUND, static_cast<int>(t), static_cast<int>(threads), &roundResults };
        }
        climbOnThreads(runShare, shares.data(), threads);
        for (int i = 0; i < ROUND; ++i) {
            merge(best, roundResults[static_cast<size_t>(i)]);
        }
        std::sort(best->begin(), best->end(), climbBetter);
        if (best->front().plain != leader) {
            leader = best->front().plain;
            leaderSince = round;
        }
        // With leaderSince 2 and round 4, the leader has held for 3 rounds, or 48 restarts, which
        // is compared against CLIMB_STALE.
        if (best->front().restarts >= CLIMB_AGREE || (round - leaderSince + 1) * ROUND >= CLIMB_STALE) {
            break;
        }
    }
    if (best->size() > keep) {
        best->resize(keep);
    }
}
