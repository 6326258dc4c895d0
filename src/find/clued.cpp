#include "clued.h"

#include "crib.h"
#include "lists.h"
#include "say.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

int placeCribs(const RunOptions* options, const CipherText* text, const std::vector<unsigned char>* cipher,
    std::vector<Key>* keys, int* status)
{
    std::vector<std::vector<Key>> places;
    *status = FIND_ERROR;
    for (int i = 0; i < options->cribCount; ++i) {
        const char* crib = options->cribs[i];
        std::vector<std::string> words = cribWords(crib);
        if (words.empty()) {
            runSay(options, "the crib '%s' has no letter\n", crib);
            *status = FIND_ERROR;
            return 0;
        }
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
    each.lines = &lines;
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
    std::stable_sort(lines.begin(), lines.end(), [](const SolvedLine& a, const SolvedLine& b) {
        return a.cost < b.cost || (a.cost == b.cost && a.line < b.line);
    });
    for (size_t i = 0; i < lines.size(); ++i) {
        if (result->printed == options->limit) {
            result->more = 1;
            break;
        }
        if (i > 0 && lines[i].line == lines[i - 1].line) {
            continue;
        }
        if (result->printed == 0) {
            result->firstKey = lines[i].key;
            result->firstGuessed = lines[i].guessed;
        }
        errno = 0;
        std::fprintf(options->out, "%s\n", lines[i].line.c_str());
        if ((std::fflush(options->out) != 0 || std::ferror(options->out)) && result->writeError == 0) {
            result->writeError = errno != 0 ? errno : EIO;
        }
        ++result->printed;
    }
    // each place's own order is proven at most: theirs together not
    result->proven = 0;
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
    if (model == nullptr && !lmLoadBuiltin(&builtin)) {
        return 0;
    }
    std::vector<std::string> words;
    listsEveryWord(options->dir, KEYWORD_LEAST, KEYWORD_MOST, &words);
    bookBuild(book, model != nullptr ? model : &builtin, words);
    return 1;
}

void nameKeyword(const RunOptions* options, const KeywordBook* book, const Key* key, uint32_t guessed)
{
    Key fixed;
    keyClear(&fixed);
    for (int c = 0; c < 26; ++c) {
        if (key->plainOf[c] != 0 && (guessed >> c & 1u) == 0) {
            fixed.plainOf[c] = key->plainOf[c];
            fixed.taken |= 1u << (key->plainOf[c] - 'A');
        }
    }
    KeyedAlphabet alphabet;
    if (keyedRead(&fixed, book, options->keyed != KEYED_NONE ? options->keyed : KEYED_ANY, &alphabet)) {
        runSay(options, "%s\n", keyedDescribe(&alphabet).c_str());
    }
}

Cost weighKeyed(const void* data, Key* key, uint32_t* guessed)
{
    const KeyedWeighing* weighing = static_cast<const KeyedWeighing*>(data);
    Key fixed = *key;
    for (int c = 0; c < 26; ++c) {
        if ((*guessed >> c & 1u) != 0 && fixed.plainOf[c] != 0) {
            fixed.taken &= ~(1u << (fixed.plainOf[c] - 'A'));
            fixed.plainOf[c] = 0;
        }
    }
    KeyedAlphabet alphabet;
    int kind = weighing->kind == KEYED_ANY ? KEYED_ANY_ONE : weighing->kind;
    if (!keyedRead(&fixed, weighing->book, kind, &alphabet)) {
        return 0;
    }
    if (*guessed != 0) {
        Key full;
        keyedKey(&alphabet, &full);
        for (int c = 0; c < 26; ++c) {
            if ((*guessed >> c & 1u) != 0) {
                key->plainOf[c] = full.plainOf[c];
            }
        }
        key->taken = 0;
        for (char p : key->plainOf) {
            key->taken |= p != 0 ? 1u << (p - 'A') : 0;
        }
        *guessed = 0;
    }
    return KEYED_BONUS;
}
