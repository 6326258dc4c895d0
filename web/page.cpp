// What the page's WebAssembly build exports: the solve of orvane-find
// --solve, run as the command runs it, with the lists of american-english in
// /lists, those of Debian's Spanish word list in /lists-es, and the
// built-in English data and the Spanish counts and model handed over by the page.

#include "builtin.h"
#include "clued.h"
#include "folded.h"
#include "key.h"
#include "ranking.h"
#include "run.h"
#include "text.h"

#include <cstdio>
#include <cstring>
#include <emscripten/emscripten.h>
#include <string>
#include <vector>

namespace {

// the page shows what orvane-find -n LIMIT -t 10 --solve prints: its
// WebAssembly has no threads and runs slower than the command, and the
// searches' node budgets, not the clock, end nearly every solve
constexpr double PAGE_SECONDS = 10;

const char* frequencies = "";
size_t frequenciesSize = 0;
const void* model = nullptr;
size_t modelSize = 0;
const char* spanish = "";
size_t spanishSize = 0;
const void* spanishModel = nullptr;
size_t spanishModelSize = 0;

// each language's models and counts, read and made by its first solve
RunData englishData;
RunData spanishData;

SolveResult lastResult;
// the language and the lists of the last solve
const Language* lastLanguage = langEnglish();
const char* lastDir = "/lists";

} // namespace

// The text as the solution lines show it, before the search starts, so that
// the page can set out its letters.
EM_JS(void, pageShowText, (const char* shown), { Module["onShown"](UTF8ToString(shown)); });

const char* englishFrequencies(size_t* size)
{
    *size = frequenciesSize;
    return frequencies;
}

const void* englishModel(size_t* size)
{
    *size = modelSize;
    return model;
}

// The page carries the counts and model of Spanish, the competitions'
// language, alone of the other languages.
const char* languageFrequencies(const char* code, size_t* size)
{
    int isSpanish = std::strcmp(code, "es") == 0;
    *size = isSpanish ? spanishSize : 0;
    return isSpanish ? spanish : "";
}

const void* languageModel(const char* code, size_t* size)
{
    int isSpanish = std::strcmp(code, "es") == 0;
    *size = isSpanish ? spanishModelSize : 0;
    return isSpanish ? spanishModel : nullptr;
}

extern "C" {

// Hands over data/english.freq and data/english.lm (8-byte aligned), which
// must stay where they are.
EMSCRIPTEN_KEEPALIVE void pageSetData(
    const char* frequencyData, size_t frequencySize, const void* modelData, size_t modelDataSize)
{
    frequencies = frequencyData;
    frequenciesSize = frequencySize;
    model = modelData;
    modelSize = modelDataSize;
    englishData = RunData {};
}

// Hands over data/es.freq and data/es.lm (8-byte aligned), which must stay
// where they are.
EMSCRIPTEN_KEEPALIVE void pageSetSpanish(const char* data, size_t size, const void* modelData, size_t modelDataSize)
{
    spanish = data;
    spanishSize = size;
    spanishModel = modelData;
    spanishModelSize = modelDataSize;
    spanishData = RunData {};
}

// Solves text with the letters known (a -k value, or "") as orvane-find
// --lang LANG -n limit [--no-self] [--undivided] [--prove] [--keyed]
// [--crib CRIB ...] --solve does, the cribs given as one text with ';'
// between them: solution lines on standard output, messages on standard
// error. LANG is "en" or "es"; another is English. Returns the command's
// exit status.
EMSCRIPTEN_KEEPALIVE int pageSolve(const char* text, const char* known, long limit, int noSelf, int undivided,
    int prove, const char* cribs, int keyed, const char* lang)
{
    lastResult = {};
    std::vector<std::string> cribTexts;
    for (const char* at = cribs; *at != '\0';) {
        size_t size = std::strcspn(at, ";");
        std::string crib(at, size);
        if (crib.find_first_not_of(" \t") != std::string::npos) {
            cribTexts.push_back(crib);
        }
        at += size + (at[size] == ';');
    }
    std::vector<const char*> cribList;
    for (const std::string& crib : cribTexts) {
        cribList.push_back(crib.c_str());
    }
    int spanishText = std::strcmp(lang, "es") == 0;
    RunOptions options = { spanishText ? "/lists-es" : "/lists", {}, limit, nullptr, nullptr, PAGE_SECONDS, 0, noSelf,
        0, nullptr, undivided, prove, 0, keyed ? KEYED_ANY : KEYED_NONE, cribList.data(),
        static_cast<int>(cribList.size()), spanishText ? langNamed("es") : langEnglish() };
    langAlphabet = options.language->letters;
    lastLanguage = options.language;
    lastDir = options.dir;
    keyClear(&options.known);
    int status = FIND_ERROR;
    std::string piece = text;
    std::string knownFolded;
    if (*known == '\0'
        || (foldInput(&options, known, &knownFolded)
            && keyParse(&options.known, knownFolded.c_str(), options.language))) {
        // a text too long to show is the run's to refuse; one that textAdd
        // or the folding refuses has its message already
        CipherText shown;
        shown.lang = options.language;
        std::string folded;
        int folds = piece.size() > MOST_TEXT || foldInput(&options, piece, &folded);
        int parsed = folds && piece.size() <= MOST_TEXT && textAdd(&shown, folded.data(), folded.size());
        if (parsed) {
            pageShowText(shown.shown.c_str());
        }
        // letters that run together may make a word longer than a list's
        if (folds && (parsed || piece.size() > MOST_TEXT || undivided)) {
            status = runSolve(&options, &piece, 1, &lastResult, spanishText ? &spanishData : &englishData);
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}

// How the last search ended: 0 when it was done, 1 at the time bound, 2 at
// the memory bound.
EMSCRIPTEN_KEEPALIVE int pageStopped()
{
    return lastResult.stopped;
}

// Whether the last search had a solution after those printed.
EMSCRIPTEN_KEEPALIVE int pageMore()
{
    return lastResult.more;
}

// The first solution's key of the last search as cipher clubs print it,
// the plain alphabet over the cipher alphabet ('-' for a letter the text
// lacks), and the kind, keywords and slide when it reads as keyed, one
// per line; "" when nothing was printed.
EMSCRIPTEN_KEEPALIVE const char* pageKey()
{
    static std::string lines;
    static KeywordBook book;
    lines.clear();
    if (lastResult.printed == 0) {
        return lines.c_str();
    }
    std::string plain;
    std::string cipher;
    keyedRows(&lastResult.firstKey, &plain, &cipher);
    lines = "plain  " + plain + "\ncipher " + cipher;
    // the book of the language of the words it was made of
    static const Language* bookLanguage = nullptr;
    if (bookLanguage != lastLanguage) {
        bookLanguage = lastLanguage;
        // the words the solve weighs: the built-in model's, or Spanish's counts'
        RunOptions options = {};
        options.dir = lastDir;
        options.verbose = 1;
        options.language = lastLanguage;
        LanguageModel weighing;
        std::string data;
        FrequencyTable table;
        book = KeywordBook();
        if (rankingLoad(&options, &weighing, &data, &table)) {
            keywordBook(&options, &weighing, &book);
        }
    }
    std::string keyed = keyedLine(&book, KEYED_ANY, &lastResult.firstKey, lastResult.firstGuessed);
    if (!keyed.empty()) {
        lines += "\n" + keyed;
    }
    return lines.c_str();
}
}
