#include "enumerate.h"

#include <chrono>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct Best {
    const RunningText* running;
    const unsigned char* cipher;
    size_t n;
    size_t keep;
    Cost least; // the least a four-letter sequence costs: bounds what the rest can add
    std::vector<ClimbedKey>* best; // worst first once full
};

// The score of the text that plainOf makes, its letters put in plain as
// they are scored, or -INFINITY once it cannot beat floor.
float scoreOrGiveUp(const Best* best, const unsigned char* plainOf, unsigned char* plain, float floor)
{
    const unsigned char* cipher = best->cipher;
    const uint16_t* table = runningTable(best->running);
    size_t grams = best->n >= 4 ? best->n - 3 : 0;
    for (size_t i = 0; i < 3 && i < best->n; ++i) {
        plain[i] = plainOf[cipher[i]];
    }
    // the score is runningScore's, -cost in nats; the floor as a cost
    Cost most = floor == -INFINITY ? INT64_MAX : static_cast<Cost>(std::ceil(-floor * COST_SCALE));
    Cost cost = 0;
    for (size_t i = 0; i < grams; ++i) {
        plain[i + 3] = plainOf[cipher[i + 3]];
        cost += table[runningIndex(best->running, plain + i)];
        if ((i & 3) == 3 && cost + best->least * static_cast<Cost>(grams - 1 - i) > most) {
            return -INFINITY;
        }
    }
    return static_cast<float>(-static_cast<double>(cost) / COST_SCALE);
}

// The score a key must beat to be kept.
float floorOf(const Best* best)
{
    return best->best->size() < best->keep ? -INFINITY : static_cast<float>(best->best->front().score);
}

void offer(Best* best, const unsigned char* plainOf, const unsigned char* plain, float score)
{
    if (score == -INFINITY) {
        return;
    }
    std::string text(best->n, 'A');
    for (size_t i = 0; i < best->n; ++i) {
        text[i] = static_cast<char>('A' + plain[i]);
    }
    std::vector<ClimbedKey>& kept = *best->best;
    for (ClimbedKey& other : kept) {
        if (other.plain == text) {
            return; // another keyword, the same text
        }
    }
    ClimbedKey key;
    keyClear(&key.key);
    for (size_t i = 0; i < best->n; ++i) {
        int c = best->cipher[i];
        key.key.plainOf[c] = static_cast<char>('A' + plainOf[c]);
        key.key.taken |= 1u << plainOf[c];
    }
    key.plain = text;
    key.score = score;
    key.restarts = 0;
    if (kept.size() == best->keep) {
        if (!climbBetter(key, kept.front())) {
            return;
        }
        std::pop_heap(kept.begin(), kept.end(), climbBetter);
        kept.pop_back();
    }
    kept.push_back(key);
    std::push_heap(kept.begin(), kept.end(), climbBetter);
}

int agrees(const unsigned char* plainOf, const Key* known, int noSelf, uint32_t present)
{
    for (int c = 0; c < langAlphabet; ++c) {
        if (known->plainOf[c] != 0 && known->plainOf[c] - 'A' != plainOf[c]) {
            return 0;
        }
        if (noSelf && (present >> c & 1u) != 0 && plainOf[c] == c) {
            return 0;
        }
    }
    // a plain letter that the known key gives another cipher letter
    for (int c = 0; c < langAlphabet; ++c) {
        if (known->plainOf[c] == 0 && (known->taken >> plainOf[c] & 1u) != 0) {
            return 0;
        }
    }
    return 1;
}

// The words of one thread: every count-th from first.
struct Share {
    Best best;
    const KeywordBook* book;
    int kind;
    const Key* known;
    int noSelf;
    size_t first;
    size_t count;
    std::chrono::steady_clock::time_point deadline;
    int stopped; // the deadline came before the last word
    std::vector<ClimbedKey> kept;
};

void* runShare(void* argument)
{
    Share* share = static_cast<Share*>(argument);
    Best* best = &share->best;
    best->best = &share->kept;
    uint32_t present = 0;
    for (size_t i = 0; i < best->n; ++i) {
        present |= 1u << best->cipher[i];
    }
    int letters[MOST_LETTERS];
    int present_count = 0;
    for (int c = 0; c < langAlphabet; ++c) {
        if ((present >> c & 1u) != 0) {
            letters[present_count++] = c;
        }
    }
    int checks = share->known->taken != 0 || share->noSelf;
    std::vector<unsigned char> plain(best->n);
    // the alphabet in its order: the letter at each place, and each letter's place
    int size = langAlphabet;
    unsigned char identity[MOST_LETTERS];
    unsigned char placeOf[MOST_LETTERS];
    for (int i = 0; i < size; ++i) {
        identity[i] = static_cast<unsigned char>(keyedLetterAt(i));
        placeOf[i] = static_cast<unsigned char>(keyedPlaceOf(i));
    }
    const KeywordBook* book = share->book;
    const auto* places = reinterpret_cast<const unsigned char*>(book->positions.data());
    for (size_t w = share->first; w < book->words.size(); w += share->count) {
        // a word's keys take microseconds: the clock every 64 words
        if ((w / share->count) % 64 == 63 && std::chrono::steady_clock::now() >= share->deadline) {
            share->stopped = 1;
            break;
        }
        const unsigned char* at = places + static_cast<size_t>(size) * w;
        unsigned char row[MOST_LETTERS]; // the word's row: the letter at each place
        for (int c = 0; c < size; ++c) {
            row[at[c]] = static_cast<unsigned char>(c);
        }
        for (int k : { KEYED_K1, KEYED_K2, KEYED_K3 }) {
            if (share->kind != KEYED_ANY && share->kind != k) {
                continue;
            }
            const unsigned char* plainRow = k == KEYED_K2 ? identity : row;
            for (int slide = 0; slide < size; ++slide) {
                // plain row place i stands for cipher row place i + slide
                unsigned char plainOf[MOST_LETTERS];
                for (int j = 0; j < present_count; ++j) {
                    int c = letters[j];
                    int cipherPlace = k == KEYED_K1 ? placeOf[c] : at[c];
                    plainOf[c] = plainRow[(cipherPlace - slide + size) % size];
                }
                if (checks) {
                    // the letters the text lacks matter to the known key too
                    for (int c = 0; c < size; ++c) {
                        if ((present >> c & 1u) == 0) {
                            plainOf[c] = plainRow[((k == KEYED_K1 ? placeOf[c] : at[c]) - slide + size) % size];
                        }
                    }
                    if (!agrees(plainOf, share->known, share->noSelf, present)) {
                        continue;
                    }
                }
                float score = scoreOrGiveUp(best, plainOf, plain.data(), floorOf(best));
                if (score != -INFINITY) {
                    offer(best, plainOf, plain.data(), score);
                }
            }
        }
    }
    return nullptr;
}

} // namespace

int keyedTexts(const RunningText* running, const unsigned char* cipher, size_t n, const KeywordBook* book, int kind,
    const Key* known, int noSelf, size_t keep, unsigned threads, std::chrono::steady_clock::time_point deadline,
    std::vector<ClimbedKey>* best)
{
    best->clear();
    if (keep == 0 || n == 0) {
        return 0;
    }
    Cost least = UINT16_MAX;
    const uint16_t* table = runningTable(running);
    size_t letters = static_cast<size_t>(running->letters);
    for (size_t i = 0; i < letters * letters * letters * letters; ++i) {
        least = std::min<Cost>(least, table[i]);
    }
    threads = std::max(1u, std::min(threads, 8u));
    std::vector<Share> shares(threads);
    for (unsigned t = 0; t < threads; ++t) {
        shares[t]
            = { { running, cipher, n, keep, least, nullptr }, book, kind, known, noSelf, t, threads, deadline, 0, {} };
    }
    climbOnThreads(runShare, shares.data(), threads);
    // the shares' best together, one per text
    int stopped = 0;
    for (Share& share : shares) {
        best->insert(best->end(), share.kept.begin(), share.kept.end());
        stopped = stopped || share.stopped;
    }
    climbKeepBest(best, keep);
    return stopped;
}
