#include "run.h"

#include "clued.h"
#include "context.h"
#include "folded.h"
#include "frequencies.h"
#include "keyword.h"
#include "letters.h"
#include "lists.h"
#include "model.h"
#include "ranking.h"
#include "say.h"
#include "tables.h"
#include "text.h"
#include "undivided.h"

#include "pattern.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <pthread.h>

// The page's WebAssembly build has no threads.
#ifdef __EMSCRIPTEN__
#define ORVANE_THREADS 0
#else
#define ORVANE_THREADS 1
#endif

namespace {

// Whether the byte has no place in a cryptogram: a control byte other
// than white space.
int isControl(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') || c == 0x7f;
}

// Whether the text is one a cryptogram may be: not too long, and without
// control bytes; says what is wrong.
int checkText(const RunOptions* options, const std::string* pieces, int count)
{
    // the pieces and a space between each two
    size_t size = count > 0 ? static_cast<size_t>(count - 1) : 0;
    for (int i = 0; i < count; ++i) {
        size += pieces[i].size();
    }
    if (size > MOST_TEXT) {
        runSay(options, "the text is longer than %zu KiB; a cryptogram is a few lines\n", MOST_TEXT >> 10);
        return 0;
    }
    // offsets in the text as solved: the pieces and a space between each two
    size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        for (size_t j = 0; j < pieces[i].size(); ++j) {
            auto c = static_cast<unsigned char>(pieces[i][j]);
            if (isControl(c)) {
                runSay(options,
                    "the text has a control byte (0x%02x) at byte %zu; a cryptogram is letters, "
                    "punctuation and white space\n",
                    c, offset + j);
                return 0;
            }
        }
        offset += pieces[i].size() + 1;
    }
    return 1;
}

// The pieces folded to the letters of the language; says what is wrong.
int foldPieces(const RunOptions* options, const std::string* pieces, int count, std::vector<std::string>* folded)
{
    // the offsets in messages are of the text as solved: the pieces and a
    // space between each two
    size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        folded->emplace_back();
        if (!foldInput(options, pieces[i], &folded->back(), offset)) {
            return 0;
        }
        offset += pieces[i].size() + 1;
    }
    return 1;
}

int readText(Puzzle* puzzle, const RunOptions* options, const std::string* pieces, int count)
{
    std::vector<std::string> folded;
    if (!checkText(options, pieces, count) || !foldPieces(options, pieces, count, &folded)) {
        return 0;
    }
    puzzle->text.lang = options->language;
    for (int i = 0; i < count; ++i) {
        if (!textAdd(
                &puzzle->text, folded[i].data(), folded[i].size(), options->where != nullptr ? options->where : "")) {
            return 0;
        }
    }
    if (puzzle->text.words.empty()) {
        runSay(options, "the text has no word to solve\n");
        return 0;
    }
    return 1;
}

// The words of the model, of letters only, of each group's pattern, in
// byte order (the model's own), by group; a group with an apostrophe has none.
std::vector<std::string> modelWordsOf(const Puzzle* puzzle, const LanguageModel* model)
{
    std::vector<std::string> words(puzzle->groups.size());
    // the groups by length: most of the model's words have a length that no
    // group has, and need no pattern
    std::vector<std::vector<size_t>> ofLength(MAX_WORD + 1);
    int any = 0;
    for (size_t g = 0; g < puzzle->groups.size(); ++g) {
        const Candidates& group = puzzle->groups[g];
        if (group.suffix == 0 && !group.initial) {
            ofLength[static_cast<size_t>(group.n)].push_back(g);
            any = 1;
        }
    }
    char pattern[PATTERN_SIZE];
    for (uint32_t w = 0; w < model->words && any; ++w) {
        // by length first, from the index alone: most words need no more
        size_t length = model->wordOffsets[w + 1] - model->wordOffsets[w];
        const char* word = nullptr;
        size_t size = 0;
        if (length > MAX_WORD || ofLength[length].empty() || lmSpelling(model, w, &word, &size) != LM_LETTERS) {
            continue;
        }
        patternOfLength(word, static_cast<int>(size), pattern);
        for (size_t g : ofLength[size]) {
            if (puzzle->groups[g].pattern == pattern) {
                words[g].append(word, size);
            }
        }
    }
    return words;
}

// The words of more that words lacks, both n letters each in byte order.
std::string missingFrom(const std::string& words, const std::string& more, size_t n)
{
    std::string missing;
    size_t at = 0;
    for (size_t i = 0; i < more.size(); i += n) {
        while (at < words.size() && words.compare(at, n, more, i, n) < 0) {
            at += n;
        }
        if (at >= words.size() || words.compare(at, n, more, i, n) != 0) {
            missing.append(more, i, n);
        }
    }
    return missing;
}

// Gives each group of the puzzle its candidates from the lists of dir and,
// where there is a model and the search is not strict, its words that the
// lists lack; but for initials, which setInitials gives theirs. A length
// without a list has none, but for a directory without any list.
int readCandidates(Puzzle* puzzle, const RunOptions* options, const FrequencyTable* table, const LanguageModel* model)
{
    ListSet lists;
    listsStart(&lists, options->dir, listsLongest(options->dir) > 0, options->language);
    std::vector<std::string> modelWords
        = model != nullptr && !options->strict ? modelWordsOf(puzzle, model) : std::vector<std::string>();
    modelWords.resize(puzzle->groups.size());
    int read = 1;
    for (size_t g = 0; g < puzzle->groups.size(); ++g) {
        Candidates& group = puzzle->groups[g];
        if (group.initial) {
            continue;
        }
        std::string words;
        read = read && listsFind(&lists, group.n, group.pattern.c_str(), &words);
        puzzleSetCandidates(&group, words, missingFrom(words, modelWords[g], static_cast<size_t>(group.n)), table);
    }
    listsClose(&lists);
    return read;
}

void setInitials(Puzzle* puzzle, const LetterModel* letters)
{
    for (Candidates& group : puzzle->groups) {
        if (group.initial) {
            puzzleSetInitials(&group, letters);
        }
    }
}

// The making of a letter model: of the word model's words, or of the table's.
struct LetterBuild {
    LetterModel* letters;
    const LanguageModel* model; // null: of the table
    const FrequencyTable* table;
};

void* buildLetters(void* argument)
{
    const LetterBuild* build = static_cast<const LetterBuild*>(argument);
    if (build->model != nullptr) {
        lettersBuild(build->letters, build->model);
    } else {
        lettersOfTable(build->letters, build->table);
    }
    return nullptr;
}

// The text's letters as one run, upper case, and the text as shown.
int readLetters(
    const RunOptions* options, const std::string* pieces, int count, std::string* shown, std::string* letters)
{
    std::vector<std::string> folded;
    if (!checkText(options, pieces, count) || !foldPieces(options, pieces, count, &folded)) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        *shown += (i > 0 ? " " : "") + folded[i];
        *letters += foldedLetters(options->language, folded[i]);
    }
    if (letters->empty()) {
        runSay(options, "the text has no letter to solve\n");
        return 0;
    }
    return 1;
}

// Published cryptograms without word divisions come in groups of five, the
// last one shorter at times: a text of ten or more such groups is likely one.
void noteGroupsOfFive(const RunOptions* options, const CipherText* text)
{
    size_t fives = 0;
    for (const TextWord& word : text->words) {
        fives += word.letters.size() == 5 && word.suffix == 0;
    }
    size_t count = text->words.size();
    if (count >= 10 && fives + 1 >= count && text->words.back().letters.size() <= 5) {
        runSay(options,
            "every word but the last has five letters: if the letters run on in groups of five, "
            "--undivided reads them as one run\n");
    }
}

// Solves the letters as one run, by the letter statistics of running text
// of the word model, or of the table; from each place of the cribs.
int undivided(const RunOptions* options, const std::string& shown, const std::string& cipherLetters,
    const LanguageModel* model, RunData* data, std::chrono::steady_clock::time_point began, SolveResult* result)
{
    const FrequencyTable* table = &data->table;
    std::vector<Key> starts = { options->known };
    std::vector<unsigned char> cipher;
    for (char c : cipherLetters) {
        cipher.push_back(static_cast<unsigned char>(c - 'A'));
    }
    int status = FIND_MATCH;
    if (options->cribCount > 0 && !placeCribs(options, nullptr, &cipher, &starts, &status)) {
        return status;
    }
    KeywordBook book;
    if (!keywordBook(options, model, &book)) {
        return FIND_ERROR;
    }
    if (!data->runningMade) {
        if (model != nullptr) {
            runningBuild(&data->running, model);
        } else {
            runningOfTable(&data->running, table);
        }
        data->runningMade = 1;
    }
    if (!data->lettersMade) {
        LetterBuild build = { &data->letters, model, table };
        buildLetters(&build);
        data->lettersMade = 1;
    }
    return solveUndivided(options, shown, cipherLetters, starts, &data->running, model, &data->letters,
        book.words.empty() ? nullptr : &book, began, result);
}

// Says in one line what the first solution rests on: the engine that found
// it, and whether the searches ended by themselves (the order proven) or
// at a bound or a budget, the model ordering the best found. Only a bound
// that left no solution is said without -v: an answer within the bound is
// what a run is for.
void reportBasis(const SolveResult* result, const RunOptions* options)
{
    // the bound that stopped the search, as the user can change it or not
    char reason[64];
    if (result->stopped == 1) {
        std::snprintf(reason, sizeof reason, "the time limit (-t %g)", options->seconds);
    } else {
        std::snprintf(reason, sizeof reason, "the memory bound (100 MiB)");
    }
    if (result->printed == 0) {
        if (result->stopped != 0) {
            runSay(options, "no solution found before %s\n", reason);
        }
        return;
    }
    if (!options->verbose) {
        return;
    }
    const char* engine = result->engine == ENGINE_CONTEXT ? "the search in context"
        : result->engine == ENGINE_CLIMB                  ? "the climb by words in context"
                                                          : "the search by each word's own cost";
    if (result->stopped != 0) {
        char proven[64] = "";
        if (result->proven > 0) {
            std::snprintf(proven, sizeof proven, ", the first %ld proven", result->proven);
        }
        runSay(options,
            "the first solution comes from %s; the search stopped at %s: these are the best solutions found%s\n",
            engine, reason, result->proven > 0 ? proven : ", not proven best");
    } else if (result->ranked > 0) {
        runSay(options,
            "the first solution comes from %s; the language model ordered the search's best %ld solutions; "
            "the order is not proven\n",
            engine, result->ranked);
    } else {
        runSay(options, "the first solution comes from %s, which finished: the order is proven\n", engine);
    }
}

} // namespace

int runSolve(const RunOptions* options, const std::string* pieces, int count, SolveResult* result, RunData* data)
{
    langAlphabet = options->language->letters;
    // the time bound counts from here: reading the lists and weighing the
    // candidates in context are part of a solve's time
    auto started = std::chrono::steady_clock::now();
    SolveResult own = {};
    if (result == nullptr) {
        result = &own;
    }
    *result = {};
    Puzzle puzzle;
    puzzle.known = options->known;
    puzzle.noSelf = options->noSelf;
    for (int c = 0; c < MOST_LETTERS && options->noSelf; ++c) {
        if (options->known.plainOf[c] == 'A' + c) {
            std::string letter;
            langAppend(&letter, static_cast<char>('A' + c));
            runSay(options, "-k gives %s for itself, which --no-self rules out\n", letter.c_str());
            return FIND_ERROR;
        }
    }
    std::string shown;
    std::string cipherLetters;
    if (options->undivided) {
        if (!readLetters(options, pieces, count, &shown, &cipherLetters)) {
            return FIND_ERROR;
        }
    } else if (!readText(&puzzle, options, pieces, count)) {
        return FIND_ERROR;
    }
    // the language model orders the solutions; the word counts, or the
    // model's own words, steer the search
    RunData ownData;
    if (data == nullptr) {
        data = &ownData;
    }
    if (!data->loaded && !rankingLoad(options, &data->model, &data->modelData, &data->table)) {
        return FIND_ERROR;
    }
    data->loaded = 1;
    BuiltTables tables;
    if (!data->lettersMade && rankingBuiltin(options)) {
        if (!tablesBuiltin(&tables, options->language)) {
            return FIND_ERROR;
        }
        tablesLetters(&tables, &data->letters);
        tablesRunning(&tables, &data->running);
        data->lettersMade = 1;
        data->runningMade = 1;
    }
    const LanguageModel& model = data->model;
    const FrequencyTable& table = data->table;
    // English has a word model but under -f; the others always have one,
    // of their counts but under -m
    const LanguageModel* wordModel
        = options->frequencies == nullptr || options->language != langEnglish() ? &model : nullptr;
    if (options->undivided) {
        return undivided(options, shown, cipherLetters, wordModel, data, started, result);
    }
    noteGroupsOfFive(options, &puzzle.text);
    std::vector<Key> places;
    int placed = FIND_MATCH;
    if (options->cribCount > 0 && !placeCribs(options, &puzzle.text, nullptr, &places, &placed)) {
        return placed;
    }
    if (places.size() == 1) {
        puzzle.known = places.front();
    }
    puzzleFromText(&puzzle, &table);
    if (puzzle.words.size() > MOST_WORDS) {
        runSay(
            options, "the text has %zu different words; at most %zu can be solved\n", puzzle.words.size(), MOST_WORDS);
        return FIND_ERROR;
    }
    // the letter model is made on a core of its own while the lists are
    // read, where threads can be had: it takes about as long
    LetterModel& letters = data->letters;
    LetterBuild build = { &letters, wordModel, &table };
    pthread_t builder = {};
    int apart = 0;
    if (!data->lettersMade) {
        apart = ORVANE_THREADS && pthread_create(&builder, nullptr, buildLetters, &build) == 0;
        if (!apart) {
            buildLetters(&build);
        }
    }
    int read = readCandidates(&puzzle, options, &table, wordModel);
    if (apart) {
        pthread_join(builder, nullptr);
    }
    data->lettersMade = 1;
    if (!read) {
        return FIND_ERROR;
    }
    setInitials(&puzzle, &letters);
    // with --prove the model weighs the words in the search, where their
    // candidates in context fit in memory; else, in a text short enough
    // that the counts' best may all miss, it steers a search of its own on
    // a copy first, and then orders the searches' best
    Context context;
    int inContext = wordModel != nullptr && contextFits(&puzzle);
    int steers = inContext && !options->prove && puzzle.text.words.size() <= STEER_WORDS;
    int proves = inContext && options->prove;
    Puzzle steered;
    if (steers) {
        steered = puzzle;
        contextStart(&context, &steered, wordModel, ORVANE_THREADS ? 2 : 1);
    } else if (proves) {
        contextStart(&context, &puzzle, wordModel, ORVANE_THREADS ? 2 : 1);
    }
    // keywords are named under -v and weighed under --keyed
    KeywordBook book;
    if (!keywordBook(options, wordModel, &book)) {
        return FIND_ERROR;
    }
    KeyedWeighing weighing = { &book, options->keyed };
    int weighs = !book.words.empty() && options->keyed != KEYED_NONE;
    SolveOptions solveOptions = { options->limit, options->seconds, options->strict, stdout, wordModel, &letters,
        proves ? &context : nullptr, options->nodes, weighs ? weighKeyed : nullptr, &weighing, nullptr };
    if (steers) {
        solveOptions.steering = &context;
        solveOptions.steered = &steered;
    }
    solveOptions.found = options->found;
    for (int pass = 0; pass < 2; ++pass) {
        // what is left of the bound, but a tenth of it at least: time for
        // a first answer
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
        solveOptions.seconds = std::max(options->seconds / 10, options->seconds - spent.count());
        if (places.size() > 1) {
            solveAtPlaces(&puzzle, &solveOptions, places, result);
        } else {
            puzzleSolve(&puzzle, &solveOptions, result);
        }
        // a text of more words than the lists hold than a solution may
        // leave outside them: every word may then be, its letters spelled
        // by the letter model, rather than no answer
        if (result->printed > 0 || result->stopped != 0 || options->strict
            || puzzle.words.size() <= puzzleOutsideLimit(&puzzle)) {
            break;
        }
        solveOptions.outsideMost = puzzle.words.size();
    }
    if (result->writeError != 0) {
        // a full disk must not pass for a run that printed its answer
        runSay(options, "cannot write the output: %s\n", std::strerror(result->writeError));
        return FIND_ERROR;
    }
    if (result->printed > 0 && options->verbose) {
        nameKeyword(options, &book, &result->firstKey, result->firstGuessed);
    }
    reportBasis(result, options);
    // what the user must know goes out always, the rest under -v
    if (result->more && options->verbose) {
        runSay(options, "stopped after %ld solution%s; there are more (-n sets how many)\n", result->printed,
            result->printed == 1 ? "" : "s");
    }
    if (result->printed == 0 && result->stopped == 0) {
        // proven: not a word of the search was left untried
        runSay(options, "no solution fits the text with these lists%s\n",
            puzzle.known.taken != 0 || options->noSelf ? options->cribCount > 0 ? " and cribs" : " and known letters"
                                                       : "");
    }
    return result->printed > 0 ? FIND_MATCH : FIND_NO_MATCH;
}
