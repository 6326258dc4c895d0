// What the page's WebAssembly build exports: the solve of orvane-find
// --solve, run as the command runs it, with each language's lists in
// /lists (English's) and /lists-LANG, and its built-in model and tables
// handed over by the page when the language is first chosen.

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

// What the page handed over of a language, and its models and counts as
// read by its first solve.
struct PageLanguage {
    const void* model = nullptr;
    size_t modelSize = 0;
    const void* tables = nullptr;
    size_t tablesSize = 0;
    RunData data;
};

// by language, in the order of LANGUAGES
std::vector<PageLanguage> languages(static_cast<size_t>(LANGUAGE_COUNT));

// The language of code, or null.
PageLanguage* pageLanguage(const char* code)
{
    const Language* lang = langNamed(code);
    return lang != nullptr ? &languages[static_cast<size_t>(lang - LANGUAGES)] : nullptr;
}

SolveResult lastResult;
// the language and the lists of the last solve
const Language* lastLanguage = langEnglish();
std::string lastDir = "/lists";

} // namespace

// The text as the solution lines show it, before the search starts, so that
// the page can set out its letters.
EM_JS(void, pageShowText, (const char* shown), { Module["onShown"](UTF8ToString(shown)); });

// The first solution that the search found, long before it ends, so that
// the page can show it while it waits for the best.
EM_JS(void, pageShowFound, (const char* line), { Module["onFound"](UTF8ToString(line)); });

namespace {

int foundShown = 0; // by the solve under way

void pageFound(const char* line)
{
    if (!foundShown) {
        foundShown = 1;
        pageShowFound(line);
    }
}

} // namespace

const void* englishModel(size_t* size)
{
    return languageModel("en", size);
}

const void* languageModel(const char* code, size_t* size)
{
    const PageLanguage* language = pageLanguage(code);
    *size = language != nullptr ? language->modelSize : 0;
    return language != nullptr ? language->model : nullptr;
}

const void* languageTables(const char* code, size_t* size)
{
    const PageLanguage* language = pageLanguage(code);
    *size = language != nullptr ? language->tablesSize : 0;
    return language != nullptr ? language->tables : nullptr;
}

extern "C" {

// Hands over the language's model and tables (8-byte aligned, as
// builtin.h has them), which must stay where they are. Returns 0 for a
// code of no language.
EMSCRIPTEN_KEEPALIVE int pageSetLanguage(
    const char* code, const void* model, size_t modelSize, const void* tables, size_t tablesSize)
{
    PageLanguage* language = pageLanguage(code);
    if (language == nullptr) {
        return 0;
    }
    language->model = model;
    language->modelSize = modelSize;
    language->tables = tables;
    language->tablesSize = tablesSize;
    language->data = RunData {};
    return 1;
}

// Solves text with the letters known (a -k value, or "") as orvane-find
// --lang LANG -n limit [--no-self] [--undivided] [--prove] [--keyed]
// [--crib CRIB ...] --solve does, the cribs given as one text with ';'
// between them: solution lines on standard output, messages on standard
// error. LANG is a code of --lang; another is English. Returns the
// command's exit status.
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
    const Language* language = langNamed(lang) != nullptr ? langNamed(lang) : langEnglish();
    lastDir = language == langEnglish() ? "/lists" : std::string("/lists-") + language->code;
    RunOptions options = { lastDir.c_str(), {}, limit, nullptr, nullptr, PAGE_SECONDS, 0, noSelf, 0, nullptr, undivided,
        prove, 0, keyed ? KEYED_ANY : KEYED_NONE, cribList.data(), static_cast<int>(cribList.size()), language };
    options.found = pageFound;
    foundShown = 0;
    langAlphabet = options.language->letters;
    lastLanguage = options.language;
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
            PageLanguage* loaded = pageLanguage(language->code);
            status = runSolve(&options, &piece, 1, &lastResult, loaded != nullptr ? &loaded->data : nullptr);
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
        // the words the solve weighs: the built-in model's
        RunOptions options = {};
        options.dir = lastDir.c_str();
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
