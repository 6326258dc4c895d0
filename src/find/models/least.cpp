#include "least.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr size_t BATCH = 64;
// Cells of a batch's tables by item and word (int32 each, four tables): a
// batch takes items while they fit, so that a long text of long lists
// stays within a few MiB.
constexpr size_t MOST_CELLS = size_t { 1 } << 19;
constexpr int32_t NO_LEAST = INT32_MAX;

// The first trigram of bigram h or after, from trigram from on, which is
// at or before it: a search that gallops, as the bigrams of one history
// word come in order and their trigrams follow each other.
size_t trigramsFrom(const LanguageModel* model, uint32_t h, size_t from)
{
    uint64_t key = static_cast<uint64_t>(h) << 17;
    // near ones by walking, which reads the trigrams in order
    for (size_t walked = 0; walked < 64; ++walked, ++from) {
        if (from == model->trigrams || (lmTrigramAt(model, from) >> 8) >= key) {
            return from;
        }
    }
    size_t lo = from;
    size_t hi = from;
    size_t step = 1;
    while (hi < model->trigrams && (lmTrigramAt(model, hi) >> 8) < key) {
        lo = hi + 1;
        hi = std::min<size_t>(model->trigrams, hi + step);
        step *= 2;
    }
    return lmTrigramSearch(model, key, lo, hi);
}

// Marks the known words of a list with bit j, numbering each word the
// first time one is marked.
void mark(std::vector<uint64_t>* bits, const int32_t* words, size_t n, size_t j, std::vector<int32_t>* numbers,
    std::vector<int32_t>* marked, std::vector<uint64_t>* any)
{
    for (size_t i = 0; i < n; ++i) {
        int32_t w = words[i];
        if (w == LM_UNKNOWN) {
            continue;
        }
        uint64_t& at = (*bits)[static_cast<size_t>(w)];
        if (at == 0) {
            (*numbers)[static_cast<size_t>(w)] = static_cast<int32_t>(marked->size());
            marked->push_back(w);
        }
        at |= uint64_t { 1 } << j;
        (*any)[static_cast<size_t>(w) / 64] |= uint64_t { 1 } << (w % 64);
    }
}

// Whether any item of the batch has word w.
int inAny(const std::vector<uint64_t>& any, size_t w)
{
    return (any[w / 64] >> (w % 64) & 1) != 0;
}

void unmark(std::vector<uint64_t>* bits, std::vector<int32_t>* marked, std::vector<uint64_t>* any)
{
    for (int32_t w : *marked) {
        (*bits)[static_cast<size_t>(w)] = 0;
        (*any)[static_cast<size_t>(w) / 64] = 0;
    }
    marked->clear();
}

// Each item j of a mask, lowest first.
template <typename Each> void forEachItem(uint64_t mask, Each each)
{
    while (mask != 0) {
        each(static_cast<size_t>(__builtin_ctzll(mask)));
        mask &= mask - 1;
    }
}

// lmLeast for the first items of at most count, at least one, as many as
// the tables hold, in one pass over the model's n-grams; returns how many.
size_t leastBatch(const LanguageModel* model, const LmBound* items, size_t count, LmLeastWork* work)
{
    std::vector<int32_t> owned;
    std::vector<int32_t> befores;
    std::vector<int32_t> histories;
    size_t words = 0; // an item's words and those before it, at most
    for (size_t j = 0; j < count; ++j) {
        words = std::max(words, items[j].n + items[j].ones->words.size());
        if (j > 0 && (j + 1) * (owned.size() + befores.size() + words) > MOST_CELLS) {
            count = j;
            break;
        }
        mark(&work->owned, items[j].words, items[j].n, j, &work->ownedNumber, &owned, &work->anyOwned);
        mark(&work->before1, items[j].ones->words.data(), items[j].ones->words.size(), j, &work->before1Number,
            &befores, &work->anyBefore1);
        mark(&work->before2, items[j].twos->words.data(), items[j].twos->words.size(), j, &work->before2Number,
            &histories, &work->anyBefore2);
    }
    size_t ownedCount = owned.size();
    size_t beforeCount = befores.size();
    work->least.assign(count * ownedCount, NO_LEAST);
    work->trigrams.assign(count * ownedCount, NO_LEAST);
    work->boost.assign(count * beforeCount, 0);
    work->followed.assign(count * ownedCount, 0);
    int32_t* least = work->least.data();
    int32_t* trigrams = work->trigrams.data();
    int32_t* boost = work->boost.data();
    auto lower = [ownedCount](int32_t* table, size_t j, size_t x, int32_t cost) {
        int32_t& at = table[j * ownedCount + x];
        at = std::min(at, cost);
    };
    // a trigram of a history in twos and ones; and the most that a history's
    // backoff lowers what follows a word of ones (boost)
    for (int32_t u : histories) {
        uint64_t fromU = work->before2[static_cast<size_t>(u)];
        size_t next = trigramsFrom(model, model->bigramStart[u], 0);
        for (uint32_t h = model->bigramStart[u]; h < model->bigramStart[u + 1]; ++h) {
            uint32_t v = model->bigramEntries[h] >> 15;
            if (!inAny(work->anyBefore1, v)) {
                continue;
            }
            uint64_t both = fromU & work->before1[v];
            if (both == 0) {
                continue;
            }
            int32_t backoff = model->backoffLevels[model->bigramEntries[h] & 0x7f];
            size_t vNumber = static_cast<size_t>(work->before1Number[v]);
            forEachItem(both, [&](size_t j) {
                int32_t& at = boost[j * beforeCount + vNumber];
                at = std::max(at, backoff);
            });
            for (next = trigramsFrom(model, h, next); next < model->trigrams; ++next) {
                uint64_t entry = lmTrigramAt(model, next);
                if ((entry >> 25) != h) {
                    break;
                }
                size_t x = (entry >> 8) & 0x1ffff;
                if (!inAny(work->anyOwned, x)) {
                    continue;
                }
                uint64_t all = both & work->owned[x];
                if (all != 0) {
                    int32_t cost = model->trigramCostLevels[entry & 0xff];
                    size_t xNumber = static_cast<size_t>(work->ownedNumber[x]);
                    forEachItem(all, [&](size_t j) { lower(trigrams, j, xNumber, cost); });
                }
            }
        }
    }
    // a bigram after a word of ones, less its boost
    for (int32_t v : befores) {
        uint64_t fromV = work->before1[static_cast<size_t>(v)];
        size_t vNumber = static_cast<size_t>(work->before1Number[static_cast<size_t>(v)]);
        for (uint32_t b = model->bigramStart[v]; b < model->bigramStart[v + 1]; ++b) {
            uint32_t entry = model->bigramEntries[b];
            size_t x = entry >> 15;
            if (!inAny(work->anyOwned, x)) {
                continue;
            }
            uint64_t all = fromV & work->owned[x];
            if (all == 0) {
                continue;
            }
            int32_t cost = model->bigramCostLevels[(entry >> 7) & 0xff];
            size_t xNumber = static_cast<size_t>(work->ownedNumber[x]);
            forEachItem(all, [&](size_t j) {
                lower(least, j, xNumber, std::max(0, cost - boost[j * beforeCount + vNumber]));
                ++work->followed[j * ownedCount + xNumber];
            });
        }
    }
    // the word alone, less the most that any word of ones and history lowers
    // it, unless every word of ones has a bigram of it
    for (size_t j = 0; j < count; ++j) {
        Cost lowest = 0;
        int32_t known = 0;
        const std::vector<int32_t>& ones = items[j].ones->words;
        for (size_t o = 0; o < ones.size(); ++o) {
            int32_t v = ones[o];
            int32_t vBoost = 0;
            if (v == LM_UNKNOWN) {
                known = -1; // the word alone after a word the model lacks
            } else {
                known += known >= 0;
                vBoost = boost[j * beforeCount + static_cast<size_t>(work->before1Number[static_cast<size_t>(v)])];
                lowest = std::max<Cost>(lowest, vBoost + model->unigramBackoffs[v]);
            }
            if (items[j].boosts != nullptr) {
                items[j].boosts[o] = vBoost;
            }
        }
        for (size_t i = 0; i < items[j].n; ++i) {
            int32_t w = items[j].words[i];
            if (w == LM_UNKNOWN) {
                items[j].least[i] = model->unknown;
                if (items[j].trigramLeast != nullptr) {
                    items[j].trigramLeast[i] = model->unknown;
                }
                continue;
            }
            size_t at = j * ownedCount + static_cast<size_t>(work->ownedNumber[w]);
            Cost alone = work->followed[at] == known ? NO_LEAST : std::max<Cost>(0, model->unigramCosts[w] - lowest);
            items[j].least[i] = std::min<Cost>(std::min(least[at], trigrams[at]), alone);
            if (items[j].trigramLeast != nullptr) {
                items[j].trigramLeast[i] = trigrams[at];
            }
        }
    }
    unmark(&work->owned, &owned, &work->anyOwned);
    unmark(&work->before1, &befores, &work->anyBefore1);
    unmark(&work->before2, &histories, &work->anyBefore2);
    return count;
}

} // namespace

// lmCost's three ways, each bounded over the contexts: a trigram of a
// history in twos and ones; a bigram after a word of ones, less the most
// that a history lowers it; and the word alone, less the most any word of
// ones and history lowers it. Items go in batches of up to 64 (fewer where
// their tables would pass MOST_CELLS), each a bit in a mask per word of the
// model, so that a batch is one pass over the n-grams.
void lmLeast(const LanguageModel* model, const LmBound* items, size_t count, LmLeastWork* work)
{
    size_t words = model->words;
    for (std::vector<uint64_t>* bits : { &work->owned, &work->before1, &work->before2 }) {
        bits->resize(words, 0);
    }
    for (std::vector<int32_t>* numbers : { &work->ownedNumber, &work->before1Number, &work->before2Number }) {
        numbers->resize(words, 0);
    }
    for (std::vector<uint64_t>* any : { &work->anyOwned, &work->anyBefore1, &work->anyBefore2 }) {
        any->resize(words / 64 + 1, 0);
    }
    for (size_t first = 0; first < count;) {
        first += leastBatch(model, items + first, std::min(BATCH, count - first), work);
    }
}

Cost lmLeastAfter(const LanguageModel* model, int32_t word, int32_t before1, Cost trigramLeast, int32_t boost)
{
    if (word == LM_UNKNOWN || before1 == LM_UNKNOWN) {
        return lmCost(model, word, before1, LM_UNKNOWN); // no history counts
    }
    int64_t bigram = lmBigram(model, before1, word);
    Cost after = bigram >= 0
        ? std::max<Cost>(0, model->bigramCostLevels[(model->bigramEntries[bigram] >> 7) & 0xff] - boost)
        : std::max<Cost>(0, model->unigramCosts[word] - boost - model->unigramBackoffs[before1]);
    return std::min(trigramLeast, after);
}
