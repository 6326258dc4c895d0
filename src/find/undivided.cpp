#include "undivided.h"

#include "climb.h"
#include "split.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Keys whose texts are split into words and weighed by the word model.
constexpr size_t SPLIT_KEYS = 12;
// Above the cost of any split: the keys that are not split come after.
constexpr Cost NO_SPLIT_COST = Cost { 1 } << 40;

struct Reading {
    Cost cost;
    std::string line;
    const ClimbedKey* key;
};

// The plain text in the cipher text's own layout: each letter replaced.
std::string inPlace(const std::string& shown, const Key* key)
{
    std::string line = shown;
    for (char& c : line) {
        char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper >= 'A' && upper <= 'Z') {
            c = key->plainOf[upper - 'A'] != 0 ? key->plainOf[upper - 'A'] : '?';
        }
    }
    return line;
}

// The key as cipher clubs write it: the plain alphabet over the cipher
// letter of each, '-' for a letter the text lacks.
void printKey(const Key* key)
{
    char cipherOf[27] = {};
    for (int p = 0; p < 26; ++p) {
        cipherOf[p] = '-';
    }
    for (int c = 0; c < 26; ++c) {
        if (key->plainOf[c] != 0) {
            cipherOf[key->plainOf[c] - 'A'] = static_cast<char>('A' + c);
        }
    }
    std::fprintf(stderr, "orvane-find: plain  abcdefghijklmnopqrstuvwxyz\norvane-find: cipher %s\n", cipherOf);
}

} // namespace

int solveUndivided(const RunOptions* options, const std::string& shown, const std::string& cipherLetters,
    const RunningText* running, const LanguageModel* model, const LetterModel* letters)
{
    std::vector<unsigned char> cipher;
    for (char c : cipherLetters) {
        cipher.push_back(static_cast<unsigned char>(c - 'A'));
    }
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    ClimbOptions climb = { options->seconds, options->known, options->noSelf,
        static_cast<unsigned>(cores > 0 ? cores : 1) };
    std::vector<ClimbedKey> keys;
    int timedOut = 0;
    size_t keep = std::max(SPLIT_KEYS, static_cast<size_t>(std::min(options->limit, 1000L)));
    climbKeys(running, cipher.data(), cipher.size(), &climb, keep, &keys, &timedOut);
    std::vector<Reading> readings;
    for (const ClimbedKey& key : keys) {
        Reading reading = { 0, std::string(), &key };
        if (model != nullptr && readings.size() < SPLIT_KEYS) {
            reading.cost = splitWords(model, letters, key.plain.data(), key.plain.size(), &reading.line);
        } else {
            // past the keys weighed by words, or without a word model: by
            // the letter statistics, after them
            reading.cost = NO_SPLIT_COST + static_cast<Cost>(-key.score * COST_SCALE);
            reading.line = model != nullptr ? key.plain : inPlace(shown, &key.key);
        }
        readings.push_back(reading);
    }
    std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
        return a.cost < b.cost || (a.cost == b.cost && a.line < b.line);
    });
    long printed = 0;
    for (size_t i = 0; i < readings.size() && printed < options->limit; ++i) {
        if (i > 0 && readings[i].line == readings[i - 1].line) {
            continue;
        }
        std::printf("%s\n", readings[i].line.c_str());
        ++printed;
    }
    std::fflush(stdout);
    if (printed > 0 && options->verbose) {
        printKey(&readings.front().key->key);
    }
    if (timedOut) {
        std::fprintf(stderr, "orvane-find: %sstopped at the time limit (-t %g): these are the best keys found\n",
            options->where != nullptr ? options->where : "", options->seconds);
    }
    return printed > 0 ? FIND_MATCH : FIND_NO_MATCH;
}
