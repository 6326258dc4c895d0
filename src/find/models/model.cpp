#include "model.h"

#include "english.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr char MAGIC[8] = { 'O', 'R', 'V', 'L', 'M', 1, 0, 0 };
constexpr int COST_LEVELS = 256;
constexpr int BACKOFF_LEVELS = 128;
constexpr int32_t MOST_WORDS = 1 << 17;
constexpr uint32_t MOST_BIGRAMS = 1u << 21;
constexpr size_t TRIGRAM_BYTES = 6;
// A word the model lacks is this much rarer than its rarest word, in
// thousandths of a nat: about ten times.
constexpr Cost UNKNOWN_MARGIN = 2300;

size_t rounded(size_t bytes)
{
    return (bytes + 3) & ~size_t { 3 };
}

// Takes the next part of count items of size bytes from the data.
const void* take(const char* data, size_t size, size_t* at, size_t count, size_t itemSize)
{
    size_t bytes = count * itemSize;
    if (*at > size || size - *at < bytes) {
        return nullptr;
    }
    const void* part = data + *at;
    *at += rounded(bytes);
    return part;
}

int fail(const char* name, const char* what)
{
    std::fprintf(stderr, "orvane-find: the language model %s is damaged: %s\n", name, what);
    return 0;
}

// The bigram of a and b, or -1.
int64_t bigramOf(const LanguageModel* model, int32_t a, int32_t b)
{
    const uint32_t* first = model->bigramEntries + model->bigramStart[a];
    const uint32_t* last = model->bigramEntries + model->bigramStart[a + 1];
    const uint32_t* found = std::lower_bound(
        first, last, static_cast<uint32_t>(b), [](uint32_t entry, uint32_t word) { return (entry >> 15) < word; });
    return found != last && (*found >> 15) == static_cast<uint32_t>(b) ? found - model->bigramEntries : -1;
}

uint64_t trigramAt(const LanguageModel* model, size_t i)
{
    uint64_t entry = 0;
    std::memcpy(&entry, model->trigramEntries + i * TRIGRAM_BYTES, TRIGRAM_BYTES);
    return entry;
}

// The first trigram from lo to hi whose bigram and word (bigram << 17 |
// word) are at least key, or hi.
size_t trigramSearch(const LanguageModel* model, uint64_t key, size_t lo, size_t hi)
{
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if ((trigramAt(model, mid) >> 8) < key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// The cost of the trigram of bigram i and word c, or -1.
Cost trigramCost(const LanguageModel* model, int64_t i, int32_t c)
{
    uint64_t key = static_cast<uint64_t>(i) << 17 | static_cast<uint64_t>(c);
    size_t lo = trigramSearch(model, key, 0, model->trigrams);
    if (lo == model->trigrams || (trigramAt(model, lo) >> 8) != key) {
        return -1;
    }
    return model->trigramCostLevels[trigramAt(model, lo) & 0xff];
}

Cost backoffOf(const LanguageModel* model, int64_t bigram)
{
    return model->backoffLevels[model->bigramEntries[bigram] & 0x7f];
}

} // namespace

int lmLoadData(LanguageModel* model, const char* name, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    uint32_t counts[4];
    if (size < sizeof MAGIC + sizeof counts || std::memcmp(bytes, MAGIC, sizeof MAGIC) != 0) {
        return fail(name, "it does not start as one");
    }
    std::memcpy(counts, bytes + sizeof MAGIC, sizeof counts);
    model->words = counts[0];
    model->bigrams = counts[1];
    model->trigrams = counts[2];
    if (model->words == 0 || model->words >= static_cast<uint32_t>(MOST_WORDS) || model->bigrams >= MOST_BIGRAMS) {
        return fail(name, "more words or bigrams than it can number");
    }
    size_t at = sizeof MAGIC + sizeof counts;
    model->bigramCostLevels = static_cast<const int32_t*>(take(bytes, size, &at, COST_LEVELS, 4));
    model->backoffLevels = static_cast<const int32_t*>(take(bytes, size, &at, BACKOFF_LEVELS, 4));
    model->trigramCostLevels = static_cast<const int32_t*>(take(bytes, size, &at, COST_LEVELS, 4));
    model->wordOffsets = static_cast<const uint32_t*>(take(bytes, size, &at, model->words + size_t { 1 }, 4));
    model->unigramCosts = static_cast<const uint16_t*>(take(bytes, size, &at, model->words, 2));
    model->unigramBackoffs = static_cast<const int16_t*>(take(bytes, size, &at, model->words, 2));
    model->bigramStart = static_cast<const uint32_t*>(take(bytes, size, &at, model->words + size_t { 1 }, 4));
    model->bigramEntries = static_cast<const uint32_t*>(take(bytes, size, &at, model->bigrams, 4));
    model->trigramEntries = static_cast<const unsigned char*>(take(bytes, size, &at, model->trigrams, TRIGRAM_BYTES));
    model->text = static_cast<const char*>(take(bytes, size, &at, counts[3], 1));
    if (model->text == nullptr) {
        return fail(name, "it is cut short");
    }
    if (model->wordOffsets[model->words] != counts[3] || model->bigramStart[model->words] != model->bigrams) {
        return fail(name, "its word or bigram index does not end where they do");
    }
    for (uint32_t w = 0; w < model->words; ++w) {
        if (model->wordOffsets[w] >= model->wordOffsets[w + 1] || model->bigramStart[w] > model->bigramStart[w + 1]) {
            return fail(name, "its word or bigram index is out of order");
        }
    }
    model->start = lmWord(model, "<s>", 3);
    model->end = lmWord(model, "</s>", 4);
    if (model->start == LM_UNKNOWN || model->end == LM_UNKNOWN) {
        return fail(name, "it lacks <s> or </s>");
    }
    Cost rarest = 0;
    for (uint32_t w = 0; w < model->words; ++w) {
        if (static_cast<int32_t>(w) != model->start && model->text[model->wordOffsets[w]] != '<') {
            rarest = std::max<Cost>(rarest, model->unigramCosts[w]);
        }
    }
    model->apostrophes = std::memchr(model->text, '\'', counts[3]) != nullptr;
    int32_t unknown = lmWord(model, "<unk>", 5);
    model->unknown = unknown != LM_UNKNOWN ? model->unigramCosts[unknown] : rarest + UNKNOWN_MARGIN;
    return 1;
}

int lmLoadBuiltin(LanguageModel* model)
{
    size_t size = 0;
    const void* data = englishModel(&size);
    return lmLoadData(model, "built in", data, size);
}

int32_t lmWord(const LanguageModel* model, const char* word, size_t n)
{
    uint32_t lo = 0;
    uint32_t hi = model->words;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        const char* at = model->text + model->wordOffsets[mid];
        size_t size = model->wordOffsets[mid + 1] - model->wordOffsets[mid];
        int order = std::memcmp(at, word, std::min(size, n));
        if (order < 0 || (order == 0 && size < n)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo < model->words && model->wordOffsets[lo + 1] - model->wordOffsets[lo] == n
        && std::memcmp(model->text + model->wordOffsets[lo], word, n) == 0) {
        return static_cast<int32_t>(lo);
    }
    return LM_UNKNOWN;
}

Cost lmCost(const LanguageModel* model, int32_t word, int32_t before1, int32_t before2)
{
    if (word == LM_UNKNOWN) {
        return model->unknown;
    }
    Cost backoff = 0;
    if (before1 != LM_UNKNOWN && before2 != LM_UNKNOWN) {
        int64_t history = bigramOf(model, before2, before1);
        if (history >= 0) {
            Cost cost = trigramCost(model, history, word);
            if (cost >= 0) {
                return cost;
            }
            backoff -= backoffOf(model, history);
        }
    }
    if (before1 != LM_UNKNOWN) {
        int64_t bigram = bigramOf(model, before1, word);
        if (bigram >= 0) {
            return std::max<Cost>(0, backoff + model->bigramCostLevels[(model->bigramEntries[bigram] >> 7) & 0xff]);
        }
        backoff -= model->unigramBackoffs[before1];
    }
    return std::max<Cost>(0, backoff + model->unigramCosts[word]);
}

namespace {

constexpr size_t BATCH = 64;
// Cells of a batch's tables by item and word (int32 each, three tables): a
// batch takes items while they fit, so that a long text of long lists
// stays within a few MiB.
constexpr size_t MOST_CELLS = size_t { 1 } << 20;
constexpr int32_t NO_LEAST = INT32_MAX;

// The first trigram of bigram h or after, from trigram from on, which is
// at or before it: a search that gallops, as the bigrams of one history
// word come in order and their trigrams follow each other.
size_t trigramsFrom(const LanguageModel* model, uint32_t h, size_t from)
{
    uint64_t key = static_cast<uint64_t>(h) << 17;
    // near ones by walking, which reads the trigrams in order
    for (size_t walked = 0; walked < 64; ++walked, ++from) {
        if (from == model->trigrams || (trigramAt(model, from) >> 8) >= key) {
            return from;
        }
    }
    size_t lo = from;
    size_t hi = from;
    size_t step = 1;
    while (hi < model->trigrams && (trigramAt(model, hi) >> 8) < key) {
        lo = hi + 1;
        hi = std::min<size_t>(model->trigrams, hi + step);
        step *= 2;
    }
    return trigramSearch(model, key, lo, hi);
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

int marked(const std::vector<uint64_t>& any, size_t w)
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
    work->boost.assign(count * beforeCount, 0);
    work->followed.assign(count * ownedCount, 0);
    int32_t* least = work->least.data();
    int32_t* boost = work->boost.data();
    auto lower = [least, ownedCount](size_t j, size_t x, int32_t cost) {
        int32_t& at = least[j * ownedCount + x];
        at = std::min(at, cost);
    };
    // a trigram of a history in twos and ones; and the most that a history's
    // backoff lowers what follows a word of ones (boost)
    for (int32_t u : histories) {
        uint64_t fromU = work->before2[static_cast<size_t>(u)];
        size_t next = trigramsFrom(model, model->bigramStart[u], 0);
        for (uint32_t h = model->bigramStart[u]; h < model->bigramStart[u + 1]; ++h) {
            uint32_t v = model->bigramEntries[h] >> 15;
            if (!marked(work->anyBefore1, v)) {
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
                uint64_t entry = trigramAt(model, next);
                if ((entry >> 25) != h) {
                    break;
                }
                size_t x = (entry >> 8) & 0x1ffff;
                if (!marked(work->anyOwned, x)) {
                    continue;
                }
                uint64_t all = both & work->owned[x];
                if (all != 0) {
                    int32_t cost = model->trigramCostLevels[entry & 0xff];
                    size_t xNumber = static_cast<size_t>(work->ownedNumber[x]);
                    forEachItem(all, [&](size_t j) { lower(j, xNumber, cost); });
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
            if (!marked(work->anyOwned, x)) {
                continue;
            }
            uint64_t all = fromV & work->owned[x];
            if (all == 0) {
                continue;
            }
            int32_t cost = model->bigramCostLevels[(entry >> 7) & 0xff];
            size_t xNumber = static_cast<size_t>(work->ownedNumber[x]);
            forEachItem(all, [&](size_t j) {
                lower(j, xNumber, std::max(0, cost - boost[j * beforeCount + vNumber]));
                ++work->followed[j * ownedCount + xNumber];
            });
        }
    }
    // the word alone, less the most that any word of ones and history lowers
    // it, unless every word of ones has a bigram of it
    for (size_t j = 0; j < count; ++j) {
        Cost lowest = 0;
        int32_t known = 0;
        for (int32_t v : items[j].ones->words) {
            if (v == LM_UNKNOWN) {
                known = -1; // the word alone after a word the model lacks
            } else if (known >= 0) {
                ++known;
            }
            if (v != LM_UNKNOWN) {
                size_t vNumber = static_cast<size_t>(work->before1Number[static_cast<size_t>(v)]);
                lowest = std::max<Cost>(lowest, boost[j * beforeCount + vNumber] + model->unigramBackoffs[v]);
            }
        }
        for (size_t i = 0; i < items[j].n; ++i) {
            int32_t w = items[j].words[i];
            if (w == LM_UNKNOWN) {
                items[j].least[i] = model->unknown;
                continue;
            }
            size_t at = j * ownedCount + static_cast<size_t>(work->ownedNumber[w]);
            Cost alone = work->followed[at] == known ? NO_LEAST : std::max<Cost>(0, model->unigramCosts[w] - lowest);
            items[j].least[i] = std::min<Cost>(least[at], alone);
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
