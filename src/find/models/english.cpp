#include "english.h"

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
        "orvaneModelEnd:\n"
        ".popsection\n");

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
