/*
 * Turns a run's clues into keys and solutions. placeCribs folds each crib, gathers the places
 * where it fits, in the word-divided text or in the run of cipher letters, and combines them into
 * at most MOST_PLACES keys. solveAtPlaces solves the puzzle once per key and merges the lines by
 * cost. keywordBook builds the word book that keyedLine, nameKeyword and weighKeyed use to read a
 * key as a keyed alphabet; weighKeyed is the weighing hook that --keyed installs.
 */
#include "clued.h"

#include "crib.h"
#include "folded.h"
#include "lists.h"
#include "say.h"

#include <algorithm>
#include <cstdio>

int placeCribs(const RunOptions* options, const CipherText* text, const std::vector<unsigned char>* cipher,
    std::vector<Key>* keys, int* status)
{
    std::vector<std::vector<Key>> places;
    *status = FIND_ERROR;
    for (int i = 0; i < options->cribCount; ++i) {
        const char* crib = options->cribs[i];
        // in the language's letters, each a byte, as the text's words are
        std::string folded;
        if (!foldInput(options, crib, &folded)) {
            return 0;
        }
        std::vector<std::string> words = cribWords(foldedLetters(options->language, folded, 1).c_str());
        if (words.empty()) {
            runSay(options, "the crib '%s' has no letter\n", crib);
            *status = FIND_ERROR;
            return 0;
        }
        // One list of places per crib, in crib order, for cribCombine to join.
        places.emplace_back();
        if (cipher != nullptr) {
            cribOffsets(*cipher, words, &options->known, options->noSelf, &places.back());
        } else {
            cribPlaces(text, words, &options->known, options->noSelf, &places.back());
        }
        *status = FIND_NO_MATCH;
        if (places.back().empty()) {
            runSay(options, "the crib '%s' fits no place of the text%s\n", crib,
                cipher != nullptr ? "" : " (a run of its words whose letters repeat alike)");
            return 0;
        }
    }
    int more = 0;
    // Keeps at most MOST_PLACES combined keys and sets more when others were left out, which picks
    // the note below.
    cribCombine(places, MOST_PLACES, keys, &more);
    if (keys->empty()) {
        runSay(options, "the cribs fit no places together\n");
        return 0;
    }
    if (more) {
        runSay(options, "the crib%s fit%s more than %zu places; the first %zu are tried\n",
            places.size() > 1 ? "s" : "", places.size() > 1 ? " together" : "s", MOST_PLACES, MOST_PLACES);
    } else if (options->verbose && keys->size() > 1) {
        runSay(options, "the crib%s fit%s %zu places; each is tried\n", places.size() > 1 ? "s" : "",
            places.size() > 1 ? "" : "s", keys->size());
    }
    return 1;
}

void solveAtPlaces(Puzzle* puzzle, const SolveOptions* options, const std::vector<Key>& places, SolveResult* result)
{
    std::vector<SolvedLine> lines;
    SolveOptions each = *options;
    // Every place appends its lines to one shared vector, so that they can be ranked together
    // below.
    each.lines = &lines;
    // Each place gets an equal share of the time: 64 places under a 0.05 s bound get about 0.00078
    // s each.
    each.seconds = options->seconds / static_cast<double>(places.size());
    *result = {};
    for (const Key& place : places) {
        puzzle->known = place;
        SolveResult one;
        puzzleSolve(puzzle, &each, &one);
        result->stopped = std::max(result->stopped, one.stopped);
        result->more = result->more || one.more;
        result->ranked += one.ranked;
    }
    // Cheapest first, with ties broken by the line's text, so that the same line found from two
    // places lands next to its copy and the check below skips it.
    std::stable_sort(lines.begin(), lines.end(), [](const SolvedLine& a, const SolvedLine& b) {
        return a.cost < b.cost || (a.cost == b.cost && a.line < b.line);
    });
    for (size_t i = 0; i < lines.size(); ++i) {
        // Checked before printing, so reaching the limit with lines left sets more: with a limit
        // of 3 and 5 distinct lines, 3 are printed and more is set.
        if (result->printed == options->limit) {
            result->more = 1;
            break;
        }
        if (i > 0 && lines[i].line == lines[i - 1].line) {
            continue;
        }
        // The first line printed, the cheapest, supplies the key, guessed letters and engine
        // reported for the whole result.
        if (result->printed == 0) {
            result->firstKey = lines[i].key;
            result->firstGuessed = lines[i].guessed;
            result->engine = lines[i].engine;
        }
        solveWriteLine(options->out, lines[i].line, result);
        ++result->printed;
    }
    // each place's own order is proven at most: theirs together not
    result->proven = 0;
    // When no place ranked its lines and none was stopped, the number of gathered lines,
    // duplicates included, is taken as ranked.
    if (result->ranked == 0 && result->stopped == 0 && result->printed > 0) {
        result->ranked = static_cast<long>(lines.size());
    }
}

int keywordBook(const RunOptions* options, const LanguageModel* model, KeywordBook* book)
{
    if (!options->verbose && options->keyed == KEYED_NONE) {
        return 1;
    }
    LanguageModel builtin;
    // The built-in model is loaded only when the caller passes none; failing to load it is the
    // only way this returns 0.
    if (model == nullptr && !lmLoadBuiltin(&builtin)) {
        return 0;
    }
    std::vector<std::string> words;
    listsEveryWord(options->dir, KEYWORD_LEAST, KEYWORD_MOST, &words);
    bookBuild(book, model != nullptr ? model : &builtin, words);
    return 1;
}

std::string keyedLine(const KeywordBook* book, int kind, const Key* key, uint32_t guessed)
{
    Key fixed = keyWithout(key, guessed);
    KeyedAlphabet alphabet;
    return keyedRead(&fixed, book, kind, &alphabet) ? keyedDescribe(&alphabet) : std::string();
}

void nameKeyword(const RunOptions* options, const KeywordBook* book, const Key* key, uint32_t guessed)
{
    // Without a --keyed kind (only -v asked), any kind is read.
    std::string line = keyedLine(book, options->keyed != KEYED_NONE ? options->keyed : KEYED_ANY, key, guessed);
    if (!line.empty()) {
        runSay(options, "%s\n", line.c_str());
    }
}

Cost weighKeyed(const void* data, Key* key, uint32_t* guessed)
{
    const KeyedWeighing* weighing = static_cast<const KeyedWeighing*>(data);
    Key fixed = keyWithout(key, *guessed);
    KeyedAlphabet alphabet;
    // Weighing runs on every candidate key, so KEYED_ANY is narrowed to KEYED_ANY_ONE here, while
    // nameKeyword still reads with KEYED_ANY.
    int kind = weighing->kind == KEYED_ANY ? KEYED_ANY_ONE : weighing->kind;
    // A key whose fixed letters read as no keyed alphabet costs 0 and is left as it was.
    if (!keyedRead(&fixed, weighing->book, kind, &alphabet)) {
        return 0;
    }
    // With guessed bit 4 set, letter E is added with full.plainOf[4], and the key is written back
    // with nothing left guessed.
    if (*guessed != 0) {
        // the alphabet agrees with the fixed letters: it spells the rest
        Key full;
        keyedKey(&alphabet, &full);
        for (int c = 0; c < MOST_LETTERS; ++c) {
            if ((*guessed >> c & 1u) != 0) {
                keyAdd(&fixed, static_cast<char>('A' + c), full.plainOf[c]);
            }
        }
        *key = fixed;
        *guessed = 0;
    }
    // The same bonus is given for every kind of keyed alphabet.
    return KEYED_BONUS;
}
