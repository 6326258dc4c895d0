#include "enumerate.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct Best {
    const RunningText* running;
    const unsigned char* cipher;
    size_t n;
    size_t keep;
    float most; // the most a four-letter sequence scores: bounds what the rest can add
    std::vector<ClimbedKey>* best; // worst first once full
};

// The score of the text that plainOf makes, or -INFINITY once it cannot
// beat the worst kept.
float scoreOrGiveUp(const Best* best, const unsigned char* plainOf, unsigned char* plain)
{
    for (size_t i = 0; i < best->n; ++i) {
        plain[i] = plainOf[best->cipher[i]];
    }
    const float* table = best->running->logProbability.data();
    size_t grams = best->n >= 4 ? best->n - 3 : 0;
    float floor = best->best->size() < best->keep ? -INFINITY : static_cast<float>(best->best->front().score);
    float score = 0;
    for (size_t i = 0; i < grams; ++i) {
        score += table[((plain[i] * 26 + plain[i + 1]) * 26 + plain[i + 2]) * 26 + plain[i + 3]];
        if ((i & 7) == 7 && score + best->most * static_cast<float>(grams - 1 - i) < floor) {
            return -INFINITY;
        }
    }
    return score;
}

bool worse(const ClimbedKey& a, const ClimbedKey& b)
{
    return a.score > b.score || (a.score == b.score && a.plain < b.plain);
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
        if (!worse(key, kept.front())) {
            return;
        }
        std::pop_heap(kept.begin(), kept.end(), worse);
        kept.pop_back();
    }
    kept.push_back(key);
    std::push_heap(kept.begin(), kept.end(), worse);
}

int agrees(const unsigned char* plainOf, const Key* known, int noSelf, uint32_t present)
{
    for (int c = 0; c < 26; ++c) {
        if (known->plainOf[c] != 0 && known->plainOf[c] - 'A' != plainOf[c]) {
            return 0;
        }
        if (noSelf && (present >> c & 1u) != 0 && plainOf[c] == c) {
            return 0;
        }
    }
    // a plain letter that the known key gives another cipher letter
    for (int c = 0; c < 26; ++c) {
        if (known->plainOf[c] == 0 && (known->taken >> plainOf[c] & 1u) != 0) {
            return 0;
        }
    }
    return 1;
}

} // namespace

void keyedTexts(const RunningText* running, const unsigned char* cipher, size_t n, const KeywordBook* book, int kind,
    const Key* known, int noSelf, size_t keep, std::vector<ClimbedKey>* best)
{
    best->clear();
    if (keep == 0 || n == 0) {
        return;
    }
    Best state = { running, cipher, n, keep, -INFINITY, best };
    for (float p : running->logProbability) {
        state.most = std::max(state.most, p);
    }
    uint32_t present = 0;
    for (size_t i = 0; i < n; ++i) {
        present |= 1u << cipher[i];
    }
    std::vector<unsigned char> plain(n);
    unsigned char identity[26];
    for (int i = 0; i < 26; ++i) {
        identity[i] = static_cast<unsigned char>(i);
    }
    const auto* places = reinterpret_cast<const unsigned char*>(book->positions.data());
    for (size_t w = 0; w < book->words.size(); ++w) {
        const unsigned char* at = places + 26 * w;
        unsigned char row[26]; // the word's row: the letter at each place
        for (int c = 0; c < 26; ++c) {
            row[at[c]] = static_cast<unsigned char>(c);
        }
        for (int k : { KEYED_K1, KEYED_K2, KEYED_K3 }) {
            if (kind != KEYED_ANY && kind != k) {
                continue;
            }
            for (int slide = 0; slide < 26; ++slide) {
                // plain row place i stands for cipher row place i + slide
                unsigned char plainOf[26];
                for (int c = 0; c < 26; ++c) {
                    int cipherPlace = k == KEYED_K1 ? c : at[c];
                    int i = (cipherPlace - slide + 26) % 26;
                    plainOf[c] = k == KEYED_K2 ? identity[i] : row[i];
                }
                if (!agrees(plainOf, known, noSelf, present)) {
                    continue;
                }
                offer(&state, plainOf, plain.data(), scoreOrGiveUp(&state, plainOf, plain.data()));
            }
        }
    }
    std::sort(best->begin(), best->end(), worse);
}
