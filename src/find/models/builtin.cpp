#include "builtin.h"

#include <cstring>

// The word counts of a language, data/LANG.freq, between orvaneCountsLANG
// and orvaneCountsLANGEnd; and its model of words in context, data/LANG.lm,
// between orvaneModelLANG and orvaneModelLANGEnd, aligned as its arrays need.
#define ORVANE_COUNTS(lang)                                                                                            \
    ".global orvaneCounts" #lang "\n"                                                                                  \
    ".global orvaneCounts" #lang "End\n"                                                                               \
    "orvaneCounts" #lang ":\n"                                                                                         \
    ".incbin \"" ORVANE_DATA_DIR "/" #lang ".freq\"\n"                                                                 \
    "orvaneCounts" #lang "End:\n"                                                                                      \
    ".balign 8\n"                                                                                                      \
    ".global orvaneModel" #lang "\n"                                                                                   \
    ".global orvaneModel" #lang "End\n"                                                                                \
    "orvaneModel" #lang ":\n"                                                                                          \
    ".incbin \"" ORVANE_DATA_DIR "/" #lang ".lm\"\n"                                                                   \
    "orvaneModel" #lang "End:\n"

// Places the built-in data in the program as it is: data/english.freq,
// the word frequencies, between the symbols orvaneEnglish and
// orvaneEnglishEnd, and data/english.lm, the language model, between
// orvaneModel and orvaneModelEnd, aligned as its arrays need; then each
// other language's.
__asm__(".pushsection .rodata\n"
        ".global orvaneEnglish\n"
        ".global orvaneEnglishEnd\n"
        "orvaneEnglish:\n"
        ".incbin \"" ORVANE_ENGLISH_PATH "\"\n"
        "orvaneEnglishEnd:\n"
        ".balign 8\n"
        ".global orvaneModel\n"
        ".global orvaneModelEnd\n"
        "orvaneModel:\n"
        ".incbin \"" ORVANE_MODEL_PATH "\"\n"
        "orvaneModelEnd:\n" ORVANE_COUNTS(es) ORVANE_COUNTS(de) ORVANE_COUNTS(fr) ORVANE_COUNTS(it) ORVANE_COUNTS(pt)
            ORVANE_COUNTS(nl) ".popsection\n");

extern "C" const char orvaneEnglish[];
extern "C" const char orvaneEnglishEnd[];
extern "C" const char orvaneModel[];
extern "C" const char orvaneModelEnd[];

const char* englishFrequencies(size_t* size)
{
    *size = static_cast<size_t>(orvaneEnglishEnd - orvaneEnglish);
    return orvaneEnglish;
}

const void* englishModel(size_t* size)
{
    *size = static_cast<size_t>(orvaneModelEnd - orvaneModel);
    return orvaneModel;
}

#define ORVANE_COUNTS_OF(lang)                                                                                         \
    extern "C" const char orvaneCounts##lang[];                                                                        \
    extern "C" const char orvaneCounts##lang##End[];                                                                   \
    extern "C" const char orvaneModel##lang[];                                                                         \
    extern "C" const char orvaneModel##lang##End[];
ORVANE_COUNTS_OF(es)
ORVANE_COUNTS_OF(de)
ORVANE_COUNTS_OF(fr)
ORVANE_COUNTS_OF(it)
ORVANE_COUNTS_OF(pt)
ORVANE_COUNTS_OF(nl)

namespace {

// What is built in of each language but English.
struct LanguageData {
    const char* code;
    const char* counts;
    const char* countsEnd;
    const char* model;
    const char* modelEnd;
};

#define ORVANE_DATA_OF(lang)                                                                                           \
    {                                                                                                                  \
        #lang, orvaneCounts##lang, orvaneCounts##lang##End, orvaneModel##lang, orvaneModel##lang##End                  \
    }
const LanguageData LANGUAGE_DATA[] = { ORVANE_DATA_OF(es), ORVANE_DATA_OF(de), ORVANE_DATA_OF(fr), ORVANE_DATA_OF(it),
    ORVANE_DATA_OF(pt), ORVANE_DATA_OF(nl) };

const LanguageData* dataOf(const char* code)
{
    for (const LanguageData& data : LANGUAGE_DATA) {
        if (std::strcmp(data.code, code) == 0) {
            return &data;
        }
    }
    return nullptr;
}

} // namespace

const char* languageFrequencies(const char* code, size_t* size)
{
    const LanguageData* data = dataOf(code);
    *size = data != nullptr ? static_cast<size_t>(data->countsEnd - data->counts) : 0;
    return data != nullptr ? data->counts : "";
}

const void* languageModel(const char* code, size_t* size)
{
    const LanguageData* data = dataOf(code);
    *size = data != nullptr ? static_cast<size_t>(data->modelEnd - data->model) : 0;
    return data != nullptr ? data->model : nullptr;
}
