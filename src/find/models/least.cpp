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

// The slot of word w in the marks: its own, or the empty one where it
// would go.
size_t slotOf(const LmMarks& marks, int32_t w)
{
    size_t mask = marks.keys.size() - 1;
    size_t slot = (static_cast<uint32_t>(w) * uint32_t { 2654435761u }) & mask;
    while (marks.keys[slot] != w && marks.keys[slot] != LM_UNKNOWN) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

// The number of a word marked.
size_t numberOf(const LmMarks& marks, int32_t w)
{
    return static_cast<size_t>(marks.numbers[slotOf(marks, w)]);
}

// Room for twice the words marked, at least, so that probes stay short.
void makeRoom(LmMarks* marks)
{
    size_t size = std::max<size_t>(marks->keys.size(), 64);
    while (size < 2 * (marks->words.size() + 1)) {
        size *= 2;
    }
    if (size == marks->keys.size()) {
        return;
    }
    marks->keys.assign(size, LM_UNKNOWN);
    marks->numbers.assign(size, 0);
    for (size_t number = 0; number < marks->words.size(); ++number) {
        size_t slot = slotOf(*marks, marks->words[number]);
        marks->keys[slot] = marks->words[number];
        marks->numbers[slot] = static_cast<int32_t>(number);
    }
}

// Marks the known words of a list with bit j, numbering each word the
// first time one is marked.
void mark(LmMarks* marks, const int32_t* words, size_t n, size_t j)
{
    for (size_t i = 0; i < n; ++i) {
        int32_t w = words[i];
        if (w == LM_UNKNOWN) {
            continue;
        }
        makeRoom(marks);
        size_t slot = slotOf(*marks, w);
        if (marks->keys[slot] == LM_UNKNOWN) {
            marks->keys[slot] = w;
            marks->numbers[slot] = static_cast<int32_t>(marks->words.size());
            marks->words.push_back(w);
            marks->bits.push_back(0);
            marks->any[static_cast<size_t>(w) / 64] |= uint64_t { 1 } << (w % 64);
        }
        marks->bits[static_cast<size_t>(marks->numbers[slot])] |= uint64_t { 1 } << j;
    }
}

// Whether any item of the batch has word w.
int inAny(const LmMarks& marks, size_t w)
{
    return (marks.any[w / 64] >> (w % 64) & 1) != 0;
}

void unmark(LmMarks* marks)
{
    for (int32_t w : marks->words) {
        marks->any[static_cast<size_t>(w) / 64] = 0;
    }
    std::fill(marks->keys.begin(), marks->keys.end(), LM_UNKNOWN);
    marks->words.clear();
    marks->bits.clear();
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
    LmMarks& owned = work->owned;
    LmMarks& befores = work->before1;
    LmMarks& histories = work->before2;
    size_t words = 0; // an item's words and those before it, at most
    for (size_t j = 0; j < count; ++j) {
        words = std::max(words, items[j].n + items[j].ones->words.size());
        if (j > 0 && (j + 1) * (owned.words.size() + befores.words.size() + words) > MOST_CELLS) {
            count = j;
            break;
        }
        mark(&owned, items[j].words, items[j].n, j);
        mark(&befores, items[j].ones->words.data(), items[j].ones->words.size(), j);
        mark(&histories, items[j].twos->words.data(), items[j].twos->words.size(), j);
    }
    size_t ownedCount = owned.words.size();
    size_t beforeCount = befores.words.size();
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
    for (size_t uNumber = 0; uNumber < histories.words.size(); ++uNumber) {
        int32_t u = histories.words[uNumber];
        uint64_t fromU = histories.bits[uNumber];
        size_t next = trigramsFrom(model, model->bigramStart[u], 0);
        for (uint32_t h = model->bigramStart[u]; h < model->bigramStart[u + 1]; ++h) {
            uint32_t v = model->bigramEntries[h] >> 15;
            if (!inAny(befores, v)) {
                continue;
            }
            size_t vNumber = numberOf(befores, static_cast<int32_t>(v));
            uint64_t both = fromU & befores.bits[vNumber];
            if (both == 0) {
                continue;
            }
            int32_t backoff = model->backoffLevels[model->bigramEntries[h] & 0x7f];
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
                if (!inAny(owned, x)) {
                    continue;
                }
                size_t xNumber = numberOf(owned, static_cast<int32_t>(x));
                uint64_t all = both & owned.bits[xNumber];
                if (all != 0) {
                    int32_t cost = model->trigramCostLevels[entry & 0xff];
                    forEachItem(all, [&](size_t j) { lower(trigrams, j, xNumber, cost); });
                }
            }
        }
    }
    // a bigram after a word of ones, less its boost
    for (size_t vNumber = 0; vNumber < befores.words.size(); ++vNumber) {
        int32_t v = befores.words[vNumber];
        uint64_t fromV = befores.bits[vNumber];
        for (uint32_t b = model->bigramStart[v]; b < model->bigramStart[v + 1]; ++b) {
            uint32_t entry = model->bigramEntries[b];
            size_t x = entry >> 15;
            if (!inAny(owned, x)) {
                continue;
            }
            size_t xNumber = numberOf(owned, static_cast<int32_t>(x));
            uint64_t all = fromV & owned.bits[xNumber];
            if (all == 0) {
                continue;
            }
            int32_t cost = model->bigramCostLevels[(entry >> 7) & 0xff];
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
                vBoost = boost[j * beforeCount + numberOf(befores, v)];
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
            size_t at = j * ownedCount + numberOf(owned, w);
            Cost alone = work->followed[at] == known ? NO_LEAST : std::max<Cost>(0, model->unigramCosts[w] - lowest);
            items[j].least[i] = std::min<Cost>(std::min(least[at], trigrams[at]), alone);
            if (items[j].trigramLeast != nullptr) {
                items[j].trigramLeast[i] = trigrams[at];
            }
        }
    }
    unmark(&owned);
    unmark(&befores);
    unmark(&histories);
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
    for (LmMarks* marks : { &work->owned, &work->before1, &work->before2 }) {
        marks->any.resize(model->words / 64 + 1, 0);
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
