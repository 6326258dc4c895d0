/*
 * Loads a language model from a byte buffer and answers its costs. lmLoadData checks a header (a
 * magic, then counts of words, bigrams, trigrams and text bytes) and points each table of the
 * model into the buffer in file order, so the buffer must outlive the model. lmWord finds a word
 * by binary search of the sorted text. lmCost gives a trigram cost where one is stored, else backs
 * off to the bigram and then the unigram, adding the skipped histories' backoffs. lmBigram and
 * lmTrigramSearch find the packed entries it reads.
 */
#include "model.h"

#include "builtin.h"
#include "language.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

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
    // Rounds up to a multiple of 4, 13 to 16 say, so the next part starts 4-byte aligned for its
    // 32-bit tables.
    return (bytes + 3) & ~size_t { 3 };
}

// Takes the next part of count items of size bytes from the data.
const void* take(const char* data, size_t size, size_t* at, size_t count, size_t itemSize)
{
    size_t bytes = count * itemSize;
    // Testing *at > size first keeps size - *at from wrapping; a part running past the end gives
    // null and leaves at where it was.
    if (*at > size || size - *at < bytes) {
        return nullptr;
    }
    const void* part = data + *at;
    *at += rounded(bytes);
    return part;
}

// Returns 0 so that a loader can return fail(...) directly.
int fail(const char* name, const char* what)
{
    std::fprintf(stderr, "orvane-find: the language model %s is damaged: %s\n", name, what);
    return 0;
}

// The cost of the trigram of bigram i and word c, or -1.
Cost trigramCost(const LanguageModel* model, int64_t i, int32_t c)
{
    // The key is the history's bigram index above the word's 17 bits; words number under 1 << 17,
    // so they never overlap.
    uint64_t key = static_cast<uint64_t>(i) << 17 | static_cast<uint64_t>(c);
    size_t lo = lmTrigramSearch(model, key, 0, model->trigrams);
    // The search finds the first entry not below the key; the trigram is stored only if that
    // entry's key is the same.
    if (lo == model->trigrams || (lmTrigramAt(model, lo) >> 8) != key) {
        return -1;
    }
    return model->trigramCostLevels[lmTrigramAt(model, lo) & 0xff];
}

Cost backoffOf(const LanguageModel* model, int64_t bigram)
{
    // The low 7 bits of a bigram entry pick one of the 128 backoff levels.
    return model->backoffLevels[model->bigramEntries[bigram] & 0x7f];
}

} // namespace

int lmLoadData(LanguageModel* model, const char* name, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    uint32_t counts[4];
    // The header is the magic, then four 32-bit counts.
    if (size < sizeof MAGIC + sizeof counts || std::memcmp(bytes, MAGIC, sizeof MAGIC) != 0) {
        return fail(name, "it does not start as one");
    }
    std::memcpy(counts, bytes + sizeof MAGIC, sizeof counts);
    model->words = counts[0];
    model->bigrams = counts[1];
    model->trigrams = counts[2];
    // Words under 1 << 17 fit the 17 bits a bigram entry keeps above bit 15, and the low bits of a
    // trigram key.
    if (model->words == 0 || model->words >= static_cast<uint32_t>(MOST_WORDS) || model->bigrams >= MOST_BIGRAMS) {
        return fail(name, "more words or bigrams than it can number");
    }
    size_t at = sizeof MAGIC + sizeof counts;
    // Each part follows the one before it, in this order, each padded to 4 bytes.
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
    // The offset and bigram-start tables hold one more entry than there are words; the last must
    // match the text size and the bigram count.
    if (model->wordOffsets[model->words] != counts[3] || model->bigramStart[model->words] != model->bigrams) {
        return fail(name, "its word or bigram index does not end where they do");
    }
    for (uint32_t w = 0; w < model->words; ++w) {
        // Offsets must rise strictly, so that no word is empty; a word's run of bigrams may be
        // empty, but never negative.
        if (model->wordOffsets[w] >= model->wordOffsets[w + 1] || model->bigramStart[w] > model->bigramStart[w + 1]) {
            return fail(name, "its word or bigram index is out of order");
        }
    }
    model->start = lmWord(model, "<s>", 3);
    model->end = lmWord(model, "</s>", 4);
    if (model->start == LM_UNKNOWN || model->end == LM_UNKNOWN) {
        return fail(name, "it lacks <s> or </s>");
    }
    // The rarest real word: <s> and every word starting with '<' are left out.
    Cost rarest = 0;
    for (uint32_t w = 0; w < model->words; ++w) {
        if (static_cast<int32_t>(w) != model->start && model->text[model->wordOffsets[w]] != '<') {
            rarest = std::max<Cost>(rarest, model->unigramCosts[w]);
        }
    }
    model->apostrophes = std::memchr(model->text, '\'', counts[3]) != nullptr;
    int32_t unknown = lmWord(model, "<unk>", 5);
    // With no <unk>, an unknown word costs the rarest word's cost plus the margin: 12000 becomes
    // 14300.
    model->unknown = unknown != LM_UNKNOWN ? model->unigramCosts[unknown] : rarest + UNKNOWN_MARGIN;
    return 1;
}

int lmLoadBuiltin(LanguageModel* model)
{
    size_t size = 0;
    const void* data = englishModel(&size);
    return lmLoadData(model, "built in", data, size);
}

int lmLoadLanguage(LanguageModel* model, const Language* lang)
{
    // English is the model built in; other languages are found by code.
    if (lang == langEnglish()) {
        return lmLoadBuiltin(model);
    }
    size_t size = 0;
    const void* data = languageModel(lang->code, &size);
    std::string name = std::string("of ") + lang->name + " built in";
    if (data == nullptr) {
        std::fprintf(stderr, "orvane-find: there is no model %s\n", name.c_str());
        return 0;
    }
    return lmLoadData(model, name.c_str(), data, size);
}

LmSpelling lmSpelling(const LanguageModel* model, uint32_t w, const char** text, size_t* size)
{
    const char* word = model->text + model->wordOffsets[w];
    size_t n = model->wordOffsets[w + 1] - model->wordOffsets[w];
    *text = word;
    *size = n;
    // A word starting with '<' is a mark such as <s>.
    if (n > 0 && word[0] == '<') {
        return LM_MARK;
    }
    int apostrophes = 0;
    for (size_t i = 0; i < n; ++i) {
        if (word[i] == '\'') {
            apostrophes = 1;
        } else if (word[i] < 'A' || word[i] >= 'A' + langAlphabet) {
            return LM_OTHER;
        }
    }
    return apostrophes ? LM_APOSTROPHES : LM_LETTERS;
}

size_t lmLettersOf(const LanguageModel* model, uint32_t w, char* out, size_t most)
{
    const char* spelled = nullptr;
    size_t size = 0;
    LmSpelling spelling = lmSpelling(model, w, &spelled, &size);
    if (spelling != LM_LETTERS && spelling != LM_APOSTROPHES) {
        return 0;
    }
    size_t n = 0;
    // Apostrophes are dropped and at most most letters are written; out is not terminated, so the
    // count is the length.
    for (size_t i = 0; i < size && n < most; ++i) {
        if (spelled[i] != '\'') {
            out[n++] = spelled[i];
        }
    }
    return n;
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
        // A proper prefix sorts first, so "AB" comes before "ABC", as memcmp alone would not tell.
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
    // An unknown word has one cost, whatever its context.
    if (word == LM_UNKNOWN) {
        return model->unknown;
    }
    Cost backoff = 0;
    // The trigram is tried only with both words before it known; a stored history without this
    // trigram has its backoff subtracted from the running sum.
    if (before1 != LM_UNKNOWN && before2 != LM_UNKNOWN) {
        int64_t history = lmBigram(model, before2, before1);
        if (history >= 0) {
            Cost cost = trigramCost(model, history, word);
            if (cost >= 0) {
                return cost;
            }
            backoff -= backoffOf(model, history);
        }
    }
    if (before1 != LM_UNKNOWN) {
        int64_t bigram = lmBigram(model, before1, word);
        if (bigram >= 0) {
            // Bits 7 to 14 of the entry pick the bigram's cost level; the sum is kept at 0 or
            // above.
            return std::max<Cost>(0, backoff + model->bigramCostLevels[(model->bigramEntries[bigram] >> 7) & 0xff]);
        }
        // No bigram: before1's unigram backoff is subtracted too, so both backoffs reach the
        // unigram cost.
        backoff -= model->unigramBackoffs[before1];
    }
    return std::max<Cost>(0, backoff + model->unigramCosts[word]);
}

uint64_t lmTrigramAt(const LanguageModel* model, size_t i)
{
    uint64_t entry = 0;
    // The six bytes fill the low bytes of a zeroed 64-bit value: the cost level in the low 8 bits,
    // the key above it.
    std::memcpy(&entry, model->trigramEntries + i * TRIGRAM_BYTES, TRIGRAM_BYTES);
    return entry;
}

// Returns the first index in [lo, hi) whose key is not below key, or hi if there is none.
size_t lmTrigramSearch(const LanguageModel* model, uint64_t key, size_t lo, size_t hi)
{
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if ((lmTrigramAt(model, mid) >> 8) < key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

int64_t lmBigram(const LanguageModel* model, int32_t a, int32_t b)
{
    // Word a's bigrams lie between its start and the next word's, sorted by their second word in
    // bits 15 and up; the result is the index into bigramEntries, or -1.
    const uint32_t* first = model->bigramEntries + model->bigramStart[a];
    const uint32_t* last = model->bigramEntries + model->bigramStart[a + 1];
    const uint32_t* found = std::lower_bound(
        first, last, static_cast<uint32_t>(b), [](uint32_t entry, uint32_t word) { return (entry >> 15) < word; });
    return found != last && (*found >> 15) == static_cast<uint32_t>(b) ? found - model->bigramEntries : -1;
}
