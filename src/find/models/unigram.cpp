/*
 * Turns a table of word counts into a language model of words alone. Each word's log10 probability
 * is its count over the table's total, and the words and their probabilities go to arpaOfWords,
 * which builds the model into *data.
 */
#include "unigram.h"

#include "arpa.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A sentence ends after about twenty words.
constexpr double END_LOG10 = -1.3;

} // namespace

int unigramModel(LanguageModel* model, std::string* data, const FrequencyTable* table, const Language* lang)
{
    std::vector<std::string> words;
    std::vector<double> log10s;
    words.reserve(table->entries.size());
    log10s.reserve(table->entries.size());
    for (const FrequencyEntry& entry : table->entries) {
        words.emplace_back(table->words, entry.offset, entry.length);
        // For example, a count of 500 in a total of 1,000,000 gives log10(0.0005), about -3.3.
        log10s.push_back(std::log10(entry.count / table->total));
    }
    std::string name = std::string("the ") + lang->name + " word counts";
    return arpaOfWords(model, data, name.c_str(), words, log10s, END_LOG10);
}
