/*
 * Embeds each language's model file and its build-time tables file in read-only data with the
 * assembler's .incbin, each bracketed by a start and an end symbol, and declares those symbols as
 * C arrays. LANGUAGE_DATA gathers the four pointers of each language under its code. languageModel
 * and languageTables find a code there and return the start pointer with the byte size, end minus
 * start. A code not in the table gives null and size 0.
 */
#include "builtin.h"

#include <cstring>

// Each language's model, data/LANG.lm (English's data/english.lm), between
// orvaneModelLANG and orvaneModelLANGEnd, and its tables, made at build
// time in ORVANE_TABLES_DIR, between orvaneTablesLANG and
// orvaneTablesLANGEnd, aligned as their arrays need.
#define ORVANE_DATA(lang, model)                                                                                       \
    ".balign 8\n"                                                                                                      \
    ".global orvaneModel" #lang "\n"                                                                                   \
    ".global orvaneModel" #lang "End\n"                                                                                \
    "orvaneModel" #lang ":\n"                                                                                          \
    ".incbin \"" ORVANE_DATA_DIR "/" model "\"\n"                                                                      \
    "orvaneModel" #lang "End:\n"                                                                                       \
    ".balign 8\n"                                                                                                      \
    ".global orvaneTables" #lang "\n"                                                                                  \
    ".global orvaneTables" #lang "End\n"                                                                               \
    "orvaneTables" #lang ":\n"                                                                                         \
    ".incbin \"" ORVANE_TABLES_DIR "/" #lang ".tab\"\n"                                                                \
    "orvaneTables" #lang "End:\n"

// pushsection puts the bytes in .rodata and popsection returns to the section the compiler was
// emitting. Each start label follows a .balign 8, so the arrays in the data start 8-byte aligned.
// No padding comes before an end label, so end minus start is the file's exact byte count.
__asm__(".pushsection .rodata\n" ORVANE_DATA(en, "english.lm") ORVANE_DATA(es, "es.lm") ORVANE_DATA(de, "de.lm")
        ORVANE_DATA(fr, "fr.lm") ORVANE_DATA(it, "it.lm") ORVANE_DATA(pt, "pt.lm")
            ORVANE_DATA(nl, "nl.lm") ".popsection\n");

// extern "C" keeps the C++ names unmangled, so they match the assembler labels. Declaring them as
// arrays of unknown bound lets end minus start be computed as a byte count.
#define ORVANE_DATA_OF(lang)                                                                                           \
    extern "C" const char orvaneModel##lang[];                                                                         \
    extern "C" const char orvaneModel##lang##End[];                                                                    \
    extern "C" const char orvaneTables##lang[];                                                                        \
    extern "C" const char orvaneTables##lang##End[];
ORVANE_DATA_OF(en)
ORVANE_DATA_OF(es)
ORVANE_DATA_OF(de)
ORVANE_DATA_OF(fr)
ORVANE_DATA_OF(it)
ORVANE_DATA_OF(pt)
ORVANE_DATA_OF(nl)

namespace {

// What is built in of a language.
struct LanguageData {
    // The key dataOf compares, such as "en".
    const char* code;
    // The model's bytes run from here up to modelEnd, not including modelEnd.
    const char* model;
    const char* modelEnd;
    const char* tables;
    const char* tablesEnd;
};

// One token gives both the key, by stringizing, and the four symbol names, by pasting, so an
// entry's code always matches its symbols.
#define ORVANE_LANGUAGE(lang)                                                                                          \
    {                                                                                                                  \
#lang, orvaneModel##lang, orvaneModel##lang##End, orvaneTables##lang, orvaneTables##lang##End                  \
    }
const LanguageData LANGUAGE_DATA[] = { ORVANE_LANGUAGE(en), ORVANE_LANGUAGE(es), ORVANE_LANGUAGE(de),
    ORVANE_LANGUAGE(fr), ORVANE_LANGUAGE(it), ORVANE_LANGUAGE(pt), ORVANE_LANGUAGE(nl) };

// Searches the entries in order with strcmp, so code must be a NUL-terminated string. The returned
// pointer is into a static array and stays valid for the whole run.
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

const void* englishModel(size_t* size)
{
    return languageModel("en", size);
}

const void* languageModel(const char* code, size_t* size)
{
    const LanguageData* data = dataOf(code);
    *size = data != nullptr ? static_cast<size_t>(data->modelEnd - data->model) : 0;
    return data != nullptr ? data->model : nullptr;
}

const void* languageTables(const char* code, size_t* size)
{
    const LanguageData* data = dataOf(code);
    *size = data != nullptr ? static_cast<size_t>(data->tablesEnd - data->tables) : 0;
    return data != nullptr ? data->tables : nullptr;
}
