#include "letters.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int LETTER_SYMBOLS = 27; // the boundary and 26 letters
constexpr size_t FIRST_SLOTS = size_t { 1 } << 12;
// Letters of a word that count: as many as a list word may have.
constexpr size_t MAX_LETTERS = 64;

// A sequence of up to LETTER_ORDER symbols of 5 bits each, and its length
// above them, so that a sequence and its prefixes differ.
constexpr int LENGTH_SHIFT = 5 * LETTER_ORDER;
static_assert(LENGTH_SHIFT + 3 <= 32, "a sequence and its length fit a key");

uint32_t keyOf(const unsigned char* symbols, int n)
{
    uint32_t key = static_cast<uint32_t>(n) << LENGTH_SHIFT;
    for (int i = 0; i < n; ++i) {
        key |= static_cast<uint32_t>(symbols[i]) << (5 * i);
    }
    return key;
}

size_t slotOf(uint32_t key, size_t mask)
{
    uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> 32) & mask;
}

const LetterEntry* find(const LetterModel* letters, uint32_t key)
{
    if (letters->table.empty()) {
        return nullptr;
    }
    size_t mask = letters->table.size() - 1;
    for (size_t at = slotOf(key, mask);; at = (at + 1) & mask) {
        const LetterEntry& entry = letters->table[at];
        if (entry.key == key) {
            return &entry;
        }
        if (entry.key == LETTER_NONE) {
            return nullptr;
        }
    }
}

int lengthOf(uint32_t key)
{
    return static_cast<int>(key >> LENGTH_SHIFT);
}

// The sequence without its first symbol, and without its last.
uint32_t shorter(uint32_t key)
{
    int n = lengthOf(key);
    return static_cast<uint32_t>(n - 1) << LENGTH_SHIFT | ((key & ((1u << LENGTH_SHIFT) - 1)) >> 5);
}

uint32_t prefix(uint32_t key)
{
    int n = lengthOf(key);
    return static_cast<uint32_t>(n - 1) << LENGTH_SHIFT | (key & ((1u << (5 * (n - 1))) - 1));
}

void grow(LetterModel* letters)
{
    std::vector<LetterEntry> old;
    old.swap(letters->table);
    size_t size = old.empty() ? FIRST_SLOTS : old.size() * 2;
    letters->table.assign(size, LetterEntry { LETTER_NONE, 0, 0, 0 });
    for (const LetterEntry& entry : old) {
        if (entry.key == LETTER_NONE) {
            continue;
        }
        size_t at = slotOf(entry.key, size - 1);
        while (letters->table[at].key != LETTER_NONE) {
            at = (at + 1) & (size - 1);
        }
        letters->table[at] = entry;
    }
}

LetterEntry* findOrAdd(LetterModel* letters, uint32_t key)
{
    // at most three quarters full, so that a probe ends soon
    if (4 * (letters->used + 1) > 3 * letters->table.size()) {
        grow(letters);
    }
    size_t mask = letters->table.size() - 1;
    size_t at = slotOf(key, mask);
    while (letters->table[at].key != key && letters->table[at].key != LETTER_NONE) {
        at = (at + 1) & mask;
    }
    LetterEntry& entry = letters->table[at];
    if (entry.key == LETTER_NONE) {
        entry = { key, 0, 0, 0 };
        ++letters->used;
    }
    return &entry;
}

unsigned char symbolOf(char letter)
{
    return static_cast<unsigned char>(letter - 'A' + 1);
}

// P(symbols[n - 1] | the up to LETTER_ORDER - 1 symbols before it),
// interpolated Witten-Bell from order 1 up; context is how many symbols
// before it may be used.
double symbolProbability(const LetterModel* letters, const unsigned char* symbols, int n, int context)
{
    double p = 1.0 / LETTER_SYMBOLS;
    int longest = context < LETTER_ORDER - 1 ? context : LETTER_ORDER - 1;
    for (int k = 0; k <= longest; ++k) {
        const unsigned char* start = symbols + n - 1 - k;
        const LetterEntry* asContext = find(letters, keyOf(start, k));
        if (asContext == nullptr || asContext->total <= 0) {
            break; // no longer context was seen either
        }
        const LetterEntry* event = find(letters, keyOf(start, k + 1));
        double count = event != nullptr ? event->count : 0;
        double followers = asContext->followers;
        p = (count + followers * p) / (asContext->total + followers);
    }
    return p;
}

Cost toCost(double nats)
{
    return static_cast<Cost>(std::llround(nats * COST_SCALE));
}

} // namespace

void lettersClear(LetterModel* letters, size_t words)
{
    // about 0.75 entries per word at order 4
    size_t slots = FIRST_SLOTS;
    while (slots < words) {
        slots *= 2;
    }
    letters->table.assign(slots, LetterEntry { LETTER_NONE, 0, 0, 0 });
    letters->used = 0;
}

void lettersAdd(LetterModel* letters, const char* word, size_t n)
{
    // the boundary, the letters, the boundary; only the longest event at
    // each place is counted here, lettersFinish counts the shorter ones
    unsigned char symbols[MAX_LETTERS + 2] = {};
    n = n < MAX_LETTERS ? n : MAX_LETTERS;
    for (size_t i = 0; i < n; ++i) {
        symbols[i + 1] = symbolOf(word[i]);
    }
    for (size_t i = 1; i < n + 2; ++i) {
        size_t k = i < LETTER_ORDER - 1 ? i : LETTER_ORDER - 1;
        findOrAdd(letters, keyOf(symbols + i - k, static_cast<int>(k) + 1))->count += 1;
    }
}

void lettersFinish(LetterModel* letters)
{
    // an event without its first symbol is the same event in a shorter
    // context; the longest first, so that each is whole before it is passed on
    for (int length = LETTER_ORDER; length >= 2; --length) {
        for (size_t at = 0; at < letters->table.size(); ++at) {
            LetterEntry entry = letters->table[at];
            if (entry.key != LETTER_NONE && lengthOf(entry.key) == length) {
                findOrAdd(letters, shorter(entry.key))->count += entry.count;
            }
        }
    }
    // every event adds to its context
    findOrAdd(letters, keyOf(nullptr, 0));
    for (size_t at = 0; at < letters->table.size(); ++at) {
        LetterEntry entry = letters->table[at];
        if (entry.key != LETTER_NONE && entry.count > 0) {
            LetterEntry* context = findOrAdd(letters, prefix(entry.key));
            context->total += entry.count;
            context->followers += 1;
        }
    }
}

int lettersBuild(LetterModel* letters, const LanguageModel* model)
{
    lettersClear(letters, model->words);
    char word[MAX_LETTERS];
    int any = 0;
    for (uint32_t w = 0; w < model->words; ++w) {
        const char* spelled = model->text + model->wordOffsets[w];
        size_t size = model->wordOffsets[w + 1] - model->wordOffsets[w];
        size_t n = 0;
        int letter = 1;
        for (size_t i = 0; i < size && letter; ++i) {
            if (spelled[i] >= 'A' && spelled[i] <= 'Z' && n < sizeof word) {
                word[n++] = spelled[i];
            } else {
                letter = spelled[i] == '\'';
            }
        }
        if (letter && n > 0) {
            lettersAdd(letters, word, n);
            any = 1;
        }
    }
    lettersFinish(letters);
    return any;
}

int lettersOfTable(LetterModel* letters, const FrequencyTable* table)
{
    lettersClear(letters, table->entries.size());
    for (const FrequencyEntry& entry : table->entries) {
        lettersAdd(letters, table->words.data() + entry.offset, entry.length);
    }
    lettersFinish(letters);
    return !table->entries.empty();
}

Cost lettersCost(const LetterModel* letters, const char* word, size_t n)
{
    unsigned char symbols[LETTER_ORDER] = {};
    double nats = 0;
    // a product of probabilities, each at least 1/27 of the least count
    // ratio, taken into nats before it could underflow
    double probability = 1;
    int context = 1; // symbols usable as context: the boundary at first
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && word[i] == '?') {
            context = 0;
            continue;
        }
        // a sliding window of the last LETTER_ORDER symbols
        std::memmove(symbols, symbols + 1, LETTER_ORDER - 1);
        symbols[LETTER_ORDER - 1] = i < n ? symbolOf(word[i]) : 0;
        probability *= symbolProbability(letters, symbols, LETTER_ORDER, context);
        if (probability < 1e-200) {
            nats -= std::log(probability);
            probability = 1;
        }
        context += context < LETTER_ORDER - 1;
    }
    return toCost(nats - std::log(probability));
}

Cost lettersFirstCost(const LetterModel* letters, char first)
{
    unsigned char symbols[2] = { 0, symbolOf(first) };
    return toCost(-std::log(symbolProbability(letters, symbols, 2, 1)));
}
