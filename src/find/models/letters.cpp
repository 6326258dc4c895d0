#include "letters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Letters of a word that count: as many as a list word may have.
constexpr size_t MAX_LETTERS = 64;
// Longest contexts that the built-in model's words hold: some 7,500.
constexpr size_t LETTER_BLOCKS = 8192;

Cost toCost(double nats)
{
    return static_cast<Cost>(std::llround(nats * COST_SCALE));
}

unsigned char symbolOf(char letter)
{
    return static_cast<unsigned char>(letter - 'A' + 1);
}

// The number of a sequence of k symbols, the oldest first.
size_t indexOf(const unsigned char* symbols, int k)
{
    size_t index = 0;
    for (int i = 0; i < k; ++i) {
        index = index * LETTER_SYMBOLS + symbols[i];
    }
    return index;
}

// The counts of what followed a context of k symbols, by symbol; null for a
// longest context never seen.
const uint32_t* countsAfter(const LetterModel* letters, int k, size_t context)
{
    if (k < LETTER_ORDER - 1) {
        return letters->counts[k].data() + context * LETTER_SYMBOLS;
    }
    int32_t block = letters->blockOf[context];
    return block == LETTER_NO_ROW ? nullptr : letters->counts[k].data() + static_cast<size_t>(block) * LETTER_SYMBOLS;
}

// What followed a context of k symbols: the sum of the counts and how many
// different symbols.
void afterContext(const LetterModel* letters, int k, size_t context, double* total, double* followers)
{
    const uint32_t* after = countsAfter(letters, k, context);
    *total = 0;
    *followers = 0;
    for (int s = 0; s < LETTER_SYMBOLS && after != nullptr; ++s) {
        *total += after[s];
        *followers += after[s] > 0;
    }
}

// The rows: interpolated Witten-Bell from order 1 up, P(s | c) = (n(c s) +
// T(c) P(s | c')) / (n(c) + T(c)), where n(c) sums the counts of the events
// after c, T(c) counts the different symbols seen after it and c' is c
// without its oldest symbol; a context after which nothing was seen has no
// row of its own, and neither has any longer context ending in it, but for
// the empty one, which takes the uniform row below order 1. Each order
// after the one below it, whose probabilities are kept as they are.
void buildRows(LetterModel* letters)
{
    // the rows' numbers first, so that each table is made once at its size
    int32_t rows = 0;
    size_t contexts = 1;
    for (int k = 0; k < LETTER_ORDER; ++k, contexts *= LETTER_SYMBOLS) {
        letters->rowOf[k].assign(contexts, LETTER_NO_ROW);
        for (size_t context = 0; context < contexts; ++context) {
            double total = 0;
            double followers = 0;
            afterContext(letters, k, context, &total, &followers);
            if (total > 0 || k == 0) {
                letters->rowOf[k][context] = rows++;
            }
        }
    }
    letters->rows.assign(static_cast<size_t>(rows) * LETTER_SYMBOLS, 0);
    std::vector<double> below(LETTER_SYMBOLS, 1.0 / letters->symbols); // order 0
    std::vector<double> here;
    int32_t belowFirst = 0; // the row number of below's first row
    contexts = 1;
    for (int k = 0; k < LETTER_ORDER; ++k, contexts *= LETTER_SYMBOLS) {
        here.clear();
        int32_t first = LETTER_NO_ROW;
        for (size_t context = 0; context < contexts; ++context) {
            int32_t row = letters->rowOf[k][context];
            if (row == LETTER_NO_ROW) {
                continue;
            }
            first = first == LETTER_NO_ROW ? row : first;
            double total = 0;
            double followers = 0;
            afterContext(letters, k, context, &total, &followers);
            // c' is the context without its oldest symbol: the remainder
            size_t lower = k == 0
                ? 0
                : static_cast<size_t>(letters->rowOf[k - 1][context % (contexts / LETTER_SYMBOLS)] - belowFirst);
            const uint32_t* after = countsAfter(letters, k, context); // seen, as it has a row
            uint16_t* costs = letters->rows.data() + static_cast<size_t>(row) * LETTER_SYMBOLS;
            for (int s = 0; s < LETTER_SYMBOLS; ++s) {
                double p = below[lower * LETTER_SYMBOLS + static_cast<size_t>(s)];
                if (total > 0 && after != nullptr) {
                    p = (after[s] + followers * p) / (total + followers);
                }
                if (k + 1 < LETTER_ORDER) {
                    here.push_back(p); // for the order above
                }
                costs[s] = static_cast<uint16_t>(std::min<Cost>(UINT16_MAX, toCost(-std::log(p))));
            }
        }
        below.swap(here);
        belowFirst = first;
    }
}

// -ln P(s | the last k symbols of before), k at most LETTER_ORDER - 1; before
// holds LETTER_ORDER - 1 symbols, the oldest first.
Cost symbolCost(const LetterModel* letters, const unsigned char* before, int k, unsigned char s)
{
    const uint16_t* rows = letters->rowsAt != nullptr ? letters->rowsAt : letters->rows.data();
    if (letters->rowsAt == nullptr && letters->rows.empty()) {
        return toCost(std::log(static_cast<double>(langAlphabet + 1))); // a model never finished
    }
    for (; k > 0; --k) {
        size_t context = indexOf(before + (LETTER_ORDER - 1 - k), k);
        int32_t row = letters->rowsAt != nullptr ? letters->rowOfAt[k][context] : letters->rowOf[k][context];
        if (row != LETTER_NO_ROW) {
            return rows[static_cast<size_t>(row) * LETTER_SYMBOLS + s];
        }
    }
    int32_t empty = letters->rowsAt != nullptr ? letters->rowOfAt[0][0] : letters->rowOf[0][0];
    return rows[static_cast<size_t>(empty) * LETTER_SYMBOLS + s];
}

} // namespace

void lettersClear(LetterModel* letters)
{
    size_t size = LETTER_SYMBOLS;
    for (int k = 0; k < LETTER_ORDER - 1; ++k) {
        letters->counts[k].assign(size, 0);
        size *= LETTER_SYMBOLS;
    }
    // blocks for the contexts a large word list has, so that few are copied
    letters->counts[LETTER_ORDER - 1].clear();
    letters->counts[LETTER_ORDER - 1].reserve(size_t { LETTER_BLOCKS } * LETTER_SYMBOLS);
    letters->blockOf.assign(size / LETTER_SYMBOLS, LETTER_NO_ROW);
    letters->rows.clear();
    letters->rowsAt = nullptr;
    letters->symbols = langAlphabet + 1;
}

void lettersAdd(LetterModel* letters, const char* word, size_t n)
{
    // the boundary, the letters, the boundary; only the longest event at
    // each place is counted here, lettersFinish counts the shorter ones
    // (anything but a letter, an apostrophe say, is left out, and a word
    // of no letter with it)
    unsigned char symbols[MAX_LETTERS + 2] = {};
    size_t kept = 0;
    for (size_t i = 0; i < n && kept < MAX_LETTERS; ++i) {
        if (word[i] >= 'A' && word[i] < 'A' + langAlphabet) {
            symbols[++kept] = symbolOf(word[i]);
        }
    }
    for (size_t i = 1; kept > 0 && i < kept + 2; ++i) {
        size_t k = i < LETTER_ORDER - 1 ? i : LETTER_ORDER - 1;
        std::vector<uint32_t>& counts = letters->counts[k];
        if (k < LETTER_ORDER - 1) {
            counts[indexOf(symbols + i - k, static_cast<int>(k) + 1)] += 1;
            continue;
        }
        int32_t& block = letters->blockOf[indexOf(symbols + i - k, static_cast<int>(k))];
        if (block == LETTER_NO_ROW) {
            block = static_cast<int32_t>(counts.size() / LETTER_SYMBOLS);
            counts.resize(counts.size() + LETTER_SYMBOLS, 0);
        }
        counts[static_cast<size_t>(block) * LETTER_SYMBOLS + symbols[i]] += 1;
    }
}

void lettersFinish(LetterModel* letters)
{
    // an event without its oldest symbol is the same event in a shorter
    // context; the longest first, so that each is whole before it is passed on
    for (int k = LETTER_ORDER - 1; k >= 1; --k) {
        std::vector<uint32_t>& shorter = letters->counts[k - 1];
        size_t contexts = shorter.size(); // of k symbols, as many as events of k
        for (size_t context = 0; context < contexts; ++context) {
            const uint32_t* after = countsAfter(letters, k, context);
            for (size_t s = 0; s < LETTER_SYMBOLS && after != nullptr; ++s) {
                shorter[(context * LETTER_SYMBOLS + s) % contexts] += after[s];
            }
        }
    }
    buildRows(letters);
    for (std::vector<uint32_t>& counts : letters->counts) {
        std::vector<uint32_t>().swap(counts);
    }
    std::vector<int32_t>().swap(letters->blockOf);
}

int lettersBuild(LetterModel* letters, const LanguageModel* model)
{
    lettersClear(letters);
    char word[MAX_LETTERS];
    int any = 0;
    for (uint32_t w = 0; w < model->words; ++w) {
        size_t n = lmLettersOf(model, w, word, sizeof word);
        if (n > 0) {
            lettersAdd(letters, word, n);
            any = 1;
        }
    }
    lettersFinish(letters);
    return any;
}

int lettersOfTable(LetterModel* letters, const FrequencyTable* table)
{
    lettersClear(letters);
    for (const FrequencyEntry& entry : table->entries) {
        lettersAdd(letters, table->words.data() + entry.offset, entry.length);
    }
    lettersFinish(letters);
    return !table->entries.empty();
}

Cost lettersCost(const LetterModel* letters, const char* word, size_t n)
{
    unsigned char before[LETTER_ORDER - 1] = {}; // the boundary before the word
    Cost cost = 0;
    int context = 1; // symbols usable as context: the boundary at first
    for (size_t i = 0; i <= n; ++i) {
        unsigned char symbol = 0;
        if (i < n) {
            if (word[i] < 'A' || word[i] >= 'A' + langAlphabet) {
                context = 0;
                continue;
            }
            symbol = symbolOf(word[i]);
        }
        cost += symbolCost(letters, before, context, symbol);
        std::memmove(before, before + 1, LETTER_ORDER - 2);
        before[LETTER_ORDER - 2] = symbol;
        context += context < LETTER_ORDER - 1;
    }
    return cost;
}

Cost lettersFirstCost(const LetterModel* letters, char first)
{
    unsigned char before[LETTER_ORDER - 1] = {};
    return symbolCost(letters, before, 1, symbolOf(first));
}
