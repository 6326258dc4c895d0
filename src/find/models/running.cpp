#include "running.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Counts of a body of words, as each adds to them.
struct Counts {
    size_t letters; // of the alphabet
    size_t sizes[5]; // letters^k
    std::vector<double> grams; // inside words
    std::vector<double> starts[4]; // by length 1 to 3: the words' first letters
    std::vector<double> ends[4]; // and their last
    double total; // weight of all words
};

void startCounts(Counts* counts)
{
    counts->letters = static_cast<size_t>(langAlphabet);
    counts->sizes[0] = 1;
    for (size_t k = 1; k <= 4; ++k) {
        counts->sizes[k] = counts->sizes[k - 1] * counts->letters;
    }
    counts->grams.assign(counts->sizes[4], 0);
    for (size_t k = 1; k < 4; ++k) {
        counts->starts[k].assign(counts->sizes[k], 0);
        counts->ends[k].assign(counts->sizes[k], 0);
    }
    counts->total = 0;
}

size_t indexOf(const Counts* counts, const unsigned char* letters, size_t k)
{
    size_t index = 0;
    for (size_t i = 0; i < k; ++i) {
        index = index * counts->letters + letters[i];
    }
    return index;
}

// Adds a word of upper-case letters (other bytes dropped) of the weight.
void addWord(Counts* counts, const char* word, size_t size, double weight)
{
    unsigned char letters[64];
    size_t n = 0;
    for (size_t i = 0; i < size && n < sizeof letters; ++i) {
        if (word[i] >= 'A' && static_cast<size_t>(word[i] - 'A') < counts->letters) {
            letters[n++] = static_cast<unsigned char>(word[i] - 'A');
        }
    }
    if (n == 0 || !(weight > 0)) {
        return;
    }
    counts->total += weight;
    for (size_t i = 0; i + 4 <= n; ++i) {
        counts->grams[indexOf(counts, letters + i, 4)] += weight;
    }
    for (size_t k = 1; k < 4 && k <= n; ++k) {
        counts->starts[k][indexOf(counts, letters, k)] += weight;
        counts->ends[k][indexOf(counts, letters + n - k, k)] += weight;
    }
}

// Adds the sequences across a word's end, one end per word, and turns the
// counts into log probabilities.
void finish(RunningText* running, Counts* counts)
{
    size_t size = counts->sizes[4];
    running->letters = static_cast<int>(counts->letters);
    running->at = nullptr;
    running->costs.assign(size, 0);
    std::vector<double>& grams = counts->grams;
    double total = counts->total;
    if (total > 0) {
        // the next word is any word, as often as words are: each end is
        // followed by each start in proportion to both
        for (size_t k = 1; k < 4; ++k) {
            const std::vector<double>& ends = counts->ends[k];
            const std::vector<double>& starts = counts->starts[4 - k];
            for (size_t e = 0; e < ends.size(); ++e) {
                if (ends[e] == 0) {
                    continue;
                }
                double share = ends[e] / total;
                for (size_t s = 0; s < starts.size(); ++s) {
                    grams[e * starts.size() + s] += share * starts[s];
                }
            }
        }
    }
    double sum = 0;
    for (double count : grams) {
        sum += count;
    }
    // add-half smoothing, in units of the least weight a word may bring
    double floor = sum > 0 ? sum * 1e-9 : 1;
    double all = sum + floor * static_cast<double>(size);
    for (size_t i = 0; i < size; ++i) {
        double cost = std::llround(-std::log((grams[i] + floor) / all) * COST_SCALE);
        running->costs[i] = static_cast<uint16_t>(std::min<double>(UINT16_MAX, cost));
    }
}

} // namespace

void runningBuild(RunningText* running, const LanguageModel* model)
{
    Counts counts;
    startCounts(&counts);
    for (uint32_t w = 0; w < model->words; ++w) {
        const char* word = nullptr;
        size_t size = 0;
        if (lmSpelling(model, w, &word, &size) == LM_MARK) {
            continue;
        }
        addWord(&counts, word, size, std::exp(-static_cast<double>(model->unigramCosts[w]) / COST_SCALE));
    }
    finish(running, &counts);
}

void runningOfTable(RunningText* running, const FrequencyTable* table)
{
    Counts counts;
    startCounts(&counts);
    for (const FrequencyEntry& entry : table->entries) {
        addWord(&counts, table->words.data() + entry.offset, entry.length, entry.count);
    }
    finish(running, &counts);
}

void runningOfWords(RunningText* running, const char* const* words, const double* weights, size_t count)
{
    Counts counts;
    startCounts(&counts);
    for (size_t i = 0; i < count; ++i) {
        addWord(&counts, words[i], std::strlen(words[i]), weights[i]);
    }
    finish(running, &counts);
}

double runningScore(const RunningText* running, const unsigned char* letters, size_t n)
{
    Cost cost = 0;
    const uint16_t* table = runningTable(running);
    for (size_t i = 0; i + 4 <= n; ++i) {
        cost += table[runningIndex(running, letters + i)];
    }
    return -static_cast<double>(cost) / COST_SCALE;
}
