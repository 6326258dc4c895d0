/*
 * Embeds three kinds of data in read-only data: English's word frequencies, English's model, and
 * the word counts of six other languages, each bracketed by start and end labels. Accessors return
 * a start pointer and a byte size taken as end minus start. Only the model is 8-byte aligned. The
 * frequency and count texts have no alignment and no terminator added, so callers must use the
 * size. languageFrequencies looks a code up in a local static table, and an unknown code gives
 * size 0.
 */
#include "english.h"

#include <cstring>

// The word counts of a language, data/LANG.freq, between orvaneCountsLANG
// and orvaneCountsLANGEnd.
#define ORVANE_COUNTS(lang)                                                                                            \
    ".global orvaneCounts" #lang "\n"                                                                                  \
    ".global orvaneCounts" #lang "End\n"                                                                               \
    "orvaneCounts" #lang ":\n"                                                                                         \
    ".incbin \"" ORVANE_DATA_DIR "/" #lang ".freq\"\n"                                                                 \
    "orvaneCounts" #lang "End:\n"

// Places the built-in English data in the program as it is: data/english.freq,
// the word frequencies, between the symbols orvaneEnglish and
// orvaneEnglishEnd, and data/english.lm, the language model, between
// orvaneModel and orvaneModelEnd, aligned as its arrays need.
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

// extern "C" matches the unmangled labels in the assembler block above.
extern "C" const char orvaneEnglish[];
extern "C" const char orvaneEnglishEnd[];
extern "C" const char orvaneModel[];
extern "C" const char orvaneModelEnd[];

// The text ends at size, not at a NUL, since .incbin appends nothing.
const char* englishFrequencies(size_t* size)
{
    *size = static_cast<size_t>(orvaneEnglishEnd - orvaneEnglish);
    return orvaneEnglish;
}

// The .balign 8 before orvaneModel makes this pointer 8-byte aligned.
const void* englishModel(size_t* size)
{
    *size = static_cast<size_t>(orvaneModelEnd - orvaneModel);
    return orvaneModel;
}

// Pasting gives names such as orvaneCountses and orvaneCountsesEnd, which are the labels
// ORVANE_COUNTS emits.
#define ORVANE_COUNTS_OF(lang)                                                                                         \
    extern "C" const char orvaneCounts##lang[];                                                                        \
    extern "C" const char orvaneCounts##lang##End[];
ORVANE_COUNTS_OF(es)
ORVANE_COUNTS_OF(de)
ORVANE_COUNTS_OF(fr)
ORVANE_COUNTS_OF(it)
ORVANE_COUNTS_OF(pt)
ORVANE_COUNTS_OF(nl)

const char* languageFrequencies(const char* code, size_t* size)
{
    struct Counts {
        const char* code;
        const char* start;
        const char* end;
    };
    // Static, so the table is built once. English is not in it; its counts come from
    // englishFrequencies.
    static const Counts COUNTS[]
        = { { "es", orvaneCountses, orvaneCountsesEnd }, { "de", orvaneCountsde, orvaneCountsdeEnd },
              { "fr", orvaneCountsfr, orvaneCountsfrEnd }, { "it", orvaneCountsit, orvaneCountsitEnd },
              { "pt", orvaneCountspt, orvaneCountsptEnd }, { "nl", orvaneCountsnl, orvaneCountsnlEnd } };
    for (const Counts& counts : COUNTS) {
        if (std::strcmp(counts.code, code) == 0) {
            *size = static_cast<size_t>(counts.end - counts.start);
            return counts.start;
        }
    }
    *size = 0;
    // An unknown code gets size 0 and a non-null pointer, so the pair can still be read as zero
    // bytes.
    return "";
}
