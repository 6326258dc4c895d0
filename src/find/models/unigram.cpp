#include "unigram.h"

#include "arpa.h"

#include <cmath>
#include <cstdio>

namespace {

// A sentence ends after about twenty words.
constexpr double END_LOG10 = -1.3;

} // namespace

int unigramModel(LanguageModel* model, std::string* data, const FrequencyTable* table, const Language* lang)
{
    std::string text = "\\data\\\nngram 1=" + std::to_string(table->entries.size() + 2) + "\n\n\\1-grams:\n";
    char number[64];
    std::snprintf(number, sizeof number, "-99 <s>\n%.3f </s>\n", END_LOG10);
    text += number;
    for (const FrequencyEntry& entry : table->entries) {
        std::snprintf(number, sizeof number, "%.6f ", std::log10(entry.count / table->total));
        text += number;
        for (uint32_t i = 0; i < entry.length; ++i) {
            langAppend(&text, table->words[entry.offset + i]);
        }
        text += '\n';
    }
    text += "\n\\end\\\n";
    std::string name = std::string("the ") + lang->name + " word counts";
    return arpaParse(model, data, name.c_str(), text.data(), text.size(), lang);
}
