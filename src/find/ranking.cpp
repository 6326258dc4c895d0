#include "ranking.h"

#include "arpa.h"
#include "tables.h"
#include "unigram.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The word counts that a model's unigrams imply, for the search to find
// what the model likes.
int tableOfModel(FrequencyTable* table, const LanguageModel* model, const char* name, const Language* lang)
{
    std::string counts;
    char count[64];
    for (uint32_t w = 0; w < model->words; ++w) {
        const char* word = nullptr;
        size_t size = 0;
        if (lmSpelling(model, w, &word, &size) == LM_MARK || std::memchr(word, '\'', size) != nullptr) {
            continue;
        }
        // in parts per 10^12 of the model's words; a word too rare for a
        // millionth of one takes the table's floor
        std::snprintf(
            count, sizeof count, " %.6f\n", std::exp(-static_cast<double>(model->unigramCosts[w]) / COST_SCALE) * 1e12);
        counts += langWritten(word, size) + count;
    }
    return freqLoadText(table, name, counts.data(), counts.size(), lang);
}

} // namespace

int rankingLoad(const RunOptions* options, LanguageModel* model, std::string* modelData, FrequencyTable* table)
{
    const Language* lang = options->language;
    if (lang != langEnglish()) {
        if (options->model != nullptr) {
            return arpaRead(model, modelData, options->model, lang) && tableOfModel(table, model, options->model, lang);
        }
        if (options->frequencies != nullptr) {
            return freqLoadFile(table, options->frequencies, lang) && unigramModel(model, modelData, table, lang);
        }
        // as in English: the subtitle counts steer the search, the model
        // counted from running text weighs words in context
        return freqLoadBuiltin(table, lang) && lmLoadLanguage(model, lang);
    }
    if (options->model != nullptr ? !arpaRead(model, modelData, options->model)
                                  : options->frequencies == nullptr && !lmLoadBuiltin(model)) {
        return 0;
    }
    return options->frequencies != nullptr ? freqLoadFile(table, options->frequencies)
        : options->model != nullptr        ? tableOfModel(table, model, options->model, lang)
                                           : freqLoadBuiltin(table);
}

int rankingBuiltin(const RunOptions* options)
{
    return options->frequencies == nullptr && options->model == nullptr;
}
