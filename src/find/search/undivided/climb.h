#pragma once

#include "key.h"
#include "running.h"

#include <cstddef>
#include <pthread.h>
#include <string>
#include <utility>
#include <vector>

// A search over keys for a cryptogram whose letters run together: no word
// divisions to match against lists, so keys are climbed by the letter
// statistics of running text. Each restart starts from a key of its own,
// drawn from a fixed sequence of seeds (CLIMB_SEED), and climbs by swapping
// two plain letters while that raises the text's score; restarts go in
// rounds shared out among threads by number, so that the same text gives
// the same keys on one core or on many. The search ends when the best text
// has come out of CLIMB_AGREE restarts, or has stayed the best for
// CLIMB_STALE restarts, after the time bound, or after most restarts.

constexpr unsigned long long CLIMB_SEED = 0x6f7276616e65ull;
constexpr int CLIMB_AGREE = 8;
constexpr int CLIMB_STALE = 4096;
constexpr int CLIMB_MOST = 20000;

struct ClimbOptions {
    double seconds; // time bound
    Key known; // letters that every key keeps
    int noSelf; // no plain letter equals its cipher letter
    unsigned threads; // at least 1
    int most = CLIMB_MOST; // restarts at most
    int firstRound = 0; // the first round of restarts runs whatever the clock: an answer
};

struct ClimbedKey {
    Key key; // every cipher letter of the text given
    std::string plain; // the text's letters as the key deciphers them
    double score; // runningScore of plain
    int restarts; // how many restarts ended here
};

// The next number of a sequence that is a function of its seed alone.
unsigned long long climbRandom(unsigned long long* state);

// The cipher letters a climb may move: every one that known does not fix
// (movable), and those of them that the text has (present).
void climbLetters(
    const unsigned char* cipher, size_t n, const Key* known, std::vector<int>* movable, std::vector<int>* present);

// Gives each cipher letter that plainOf (by cipher letter, plain letters
// from 0, langAlphabet of each) leaves at -1 a plain letter that no other takes: in order, or
// shuffled by state where shuffle is set.
void climbFillFree(int* plainOf, int shuffle, unsigned long long* state);

// Swaps the plain letters of a cipher letter of present and one of movable
// while a swap lowers costOf(plainOf) (none that gives a letter for itself
// under noSelf), until none does; returns the cost then.
template <typename CostOf>
double climbSwaps(
    int* plainOf, const std::vector<int>& present, const std::vector<int>& movable, int noSelf, CostOf costOf)
{
    auto self = [plainOf, noSelf](int c) { return noSelf && plainOf[c] == c; };
    double cost = costOf(plainOf);
    for (int improved = 1; improved;) {
        improved = 0;
        for (int c : present) {
            for (int d : movable) {
                if (d == c) {
                    continue;
                }
                std::swap(plainOf[c], plainOf[d]);
                if (!self(c) && !self(d)) {
                    double tried = costOf(plainOf);
                    if (tried < cost - 1e-9) {
                        cost = tried;
                        improved = 1;
                        continue;
                    }
                }
                std::swap(plainOf[c], plainOf[d]);
            }
        }
    }
    return cost;
}

// Makes a full assignment plainOf give no movable letter for itself: each
// that does is swapped with one that takes neither's own.
void climbNoSelf(int* plainOf, const std::vector<int>& movable);

// The key of a full assignment plainOf (by cipher letter, plain letters 0
// from 0) as a climb gives it: the text's letters only, and its plain text.
ClimbedKey climbedKeyOf(const unsigned char* cipher, size_t n, const int* plainOf, double score);

// Runs run on each of the count shares, the first on this thread and each
// other on a thread of its own (or on this one, after, where none starts),
// and returns when all are done.
template <typename Share> void climbOnThreads(void* (*run)(void*), Share* shares, unsigned count)
{
    std::vector<pthread_t> started(count);
    std::vector<int> apart(count, 0);
    for (unsigned t = 1; t < count; ++t) {
        apart[t] = pthread_create(&started[t], nullptr, run, &shares[t]) == 0;
    }
    for (unsigned t = 0; t < count; ++t) {
        if (t == 0 || !apart[t]) {
            run(&shares[t]);
        }
    }
    for (unsigned t = 1; t < count; ++t) {
        if (apart[t]) {
            pthread_join(started[t], nullptr);
        }
    }
}

// Whether a is the better of two texts: the likelier, ties in byte order.
bool climbBetter(const ClimbedKey& a, const ClimbedKey& b);

// Orders keys best first and keeps the best keep of them, one per text.
void climbKeepBest(std::vector<ClimbedKey>* keys, size_t keep);

// The best distinct texts found for the cipher letters (from 0), best
// first (ties in byte order of their letters), at most keep of them; sets
// *timedOut when the time bound ended the search.
void climbKeys(const RunningText* running, const unsigned char* cipher, size_t n, const ClimbOptions* options,
    size_t keep, std::vector<ClimbedKey>* best, int* timedOut);
