#include "undivided.h"

#include "climb.h"
#include "enumerate.h"
#include "listed.h"
#include "solve.h"
#include "split.h"
#include "text.h"
#include "wordclimb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Keys whose texts are split into words and weighed by the word model.
constexpr size_t SPLIT_KEYS = 40;
// Above the cost of any split: the keys that are not split come after.
constexpr Cost NO_SPLIT_COST = Cost { 1 } << 40;

// Swaps tried in a round of refining a key by words, the likeliest by the
// letter statistics, and the rounds at most.
constexpr size_t REFINE_SWAPS = 32;
constexpr int REFINE_ROUNDS = 4;
// Under -v, how far ahead of the next (in nats: e^3, twenty to one) the
// first text must be not to be called close, and the length below which a
// text is too short to say.
constexpr double CLOSE_NATS = 3;
constexpr size_t SHORT_TEXT = 25;
// Restarts of the climb beside the keyed alphabets of --keyed.
constexpr int KEYED_CLIMB = 512;
// How many of the best texts are refined.
constexpr size_t REFINED = 3;
// Below this many letters, the letter climb's best WORD_CLIMB_STARTS keys
// are climbed again by words (wordClimb): letter statistics alone seldom
// find a short text. On the quotations of 30 to 100 letters that put 50
// of 64 right where 40 were; of 100 to 150, 32 of 34 where 31 (the median
// of those some 0.2 s longer); a longer text's letters suffice, and its
// words would take longer to weigh. The letter climb then ends after
// WORD_CLIMB_LETTER_RESTARTS restarts, where it would take up to 4,096
// more without agreeing: on the quotations of 30 to 100 letters, 1,024
// left as many right as 20,000 and the median 1.1 s where it was 1.5 s.
constexpr size_t WORD_CLIMB_BELOW = 160;
constexpr size_t WORD_CLIMB_STARTS = 10;
constexpr size_t WORD_CLIMB_PLACE_STARTS = 2;
constexpr int WORD_CLIMB_LETTER_RESTARTS = 1024;

// A line of plain letters (from) as the language writes them: Ñ in UTF-8.
std::string lettersShown(const std::string& line, int fromLetters)
{
    return !fromLetters || langAlphabet < MOST_LETTERS ? line : langWritten(line);
}

struct Reading {
    Cost cost;
    std::string line;
    ClimbedKey key;
};

// The key with plain letters a and b swapped, unless -k gives either (to a
// cipher letter of the text or not) or the swap gives a letter for itself
// under --no-self; its text in *plain.
int swapPlain(const RunOptions* options, const Key* key, char a, char b, Key* swapped, std::string* plain,
    const std::string& cipher)
{
    if ((options->known.taken >> (a - 'A') & 1u) != 0 || (options->known.taken >> (b - 'A') & 1u) != 0) {
        return 0;
    }
    *swapped = *key;
    for (int c = 0; c < MOST_LETTERS; ++c) {
        char p = key->plainOf[c];
        if (p != a && p != b) {
            continue;
        }
        swapped->plainOf[c] = p == a ? b : a;
        if (options->noSelf && swapped->plainOf[c] == 'A' + c) {
            return 0;
        }
    }
    swapped->taken = 0;
    for (int c = 0; c < MOST_LETTERS; ++c) {
        swapped->taken |= swapped->plainOf[c] != 0 ? 1u << (swapped->plainOf[c] - 'A') : 0;
    }
    plain->clear();
    for (char c : cipher) {
        *plain += swapped->plainOf[c - 'A'];
    }
    return 1;
}

// A key refined by words: the letters of the pieces that the split finds
// doubtful are swapped with others, the swaps that the letter
// statistics like best weighed by the split, while one makes it cheaper.
// The letter statistics alone cannot tell MUST from MOST; a word model can.
void refine(const RunOptions* options, const RunningText* running, const LanguageModel* model,
    const LetterModel* letters, const WordTrie* trie, const std::string& cipher, Reading* reading, SplitMemo* memo)
{
    for (int round = 0; round < REFINE_ROUNDS; ++round) {
        uint32_t outside = 0;
        std::string words;
        splitWords(model, letters, reading->key.plain.data(), reading->key.plain.size(), &words, &outside, memo);
        struct Swap {
            double score;
            Key key;
            std::string plain;
        };
        std::vector<Swap> swaps;
        for (char a = 'A'; a < 'A' + langAlphabet; ++a) {
            for (char b = 'A'; b < 'A' + langAlphabet; ++b) {
                // a doubtful letter, with any other once; in a short text,
                // where a letter that occurs once makes a word no less
                // plausible, any two
                int either = trie != nullptr
                    ? a < b
                    : (outside >> (a - 'A') & 1u) != 0 && ((outside >> (b - 'A') & 1u) == 0 || a < b);
                if (!either) {
                    continue;
                }
                Swap swap = { 0, {}, std::string() };
                if (!swapPlain(options, &reading->key.key, a, b, &swap.key, &swap.plain, cipher)) {
                    continue;
                }
                std::vector<unsigned char> codes(swap.plain.begin(), swap.plain.end());
                for (unsigned char& code : codes) {
                    code = static_cast<unsigned char>(code - 'A');
                }
                swap.score = trie != nullptr ? -wordCost(running, trie, codes.data(), codes.size())
                                             : runningScore(running, codes.data(), codes.size());
                swaps.push_back(swap);
            }
        }
        std::sort(swaps.begin(), swaps.end(), [](const Swap& x, const Swap& y) {
            return x.score > y.score || (x.score == y.score && x.plain < y.plain);
        });
        swaps.resize(std::min(swaps.size(), REFINE_SWAPS));
        int better = 0;
        for (const Swap& swap : swaps) {
            std::string line;
            Cost cost = splitWords(model, letters, swap.plain.data(), swap.plain.size(), &line, nullptr, memo);
            if (cost < reading->cost) {
                reading->cost = cost;
                reading->line = line;
                reading->key.key = swap.key;
                reading->key.plain = swap.plain;
                reading->key.score = swap.score;
                better = 1;
            }
        }
        if (!better) {
            break;
        }
    }
}

// The key as cipher clubs write it: the plain alphabet over the cipher
// letter of each, '-' for a letter the text lacks.
void printKey(const Key* key)
{
    std::string plain;
    std::string cipher;
    keyedRows(key, &plain, &cipher);
    std::fprintf(stderr, "orvane-find: plain  %s\norvane-find: cipher %s\n", plain.c_str(), cipher.c_str());
}

// How far the first text is ahead of the next, for a user to know whether
// to trust it: a short text may read several ways that letter statistics
// and words alike find plausible.
void sayHowSure(const RunOptions* options, const std::vector<Reading>& readings, size_t letters)
{
    const char* where = options->where != nullptr ? options->where : "";
    if (letters < SHORT_TEXT) {
        std::fprintf(stderr, "orvane-find: %sa text of %zu letters may read several ways: weigh the lines yourself\n",
            where, letters);
        return;
    }
    size_t next = 1;
    while (next < readings.size() && readings[next].line == readings[0].line) {
        ++next;
    }
    // a text the words did not weigh costs NO_SPLIT_COST more: no measure
    if (next == readings.size() || readings[next].cost >= NO_SPLIT_COST || readings[0].cost >= NO_SPLIT_COST) {
        return;
    }
    double ahead = static_cast<double>(readings[next].cost - readings[0].cost) / COST_SCALE;
    // far ahead is no proof: a letter that occurs once may still be wrong
    std::fprintf(stderr, "orvane-find: %sthe first text is %.1f nats likelier than the next found%s\n", where, ahead,
        ahead < CLOSE_NATS ? ": close, weigh the next lines too" : "");
}

} // namespace

int solveUndivided(const RunOptions* options, const std::string& shown, const std::string& cipherLetters,
    const std::vector<Key>& starts, const RunningText* running, const LanguageModel* model, const LetterModel* letters,
    const KeywordBook* book, std::chrono::steady_clock::time_point began, SolveResult* result)
{
    std::vector<unsigned char> cipher;
    for (char c : cipherLetters) {
        cipher.push_back(static_cast<unsigned char>(c - 'A'));
    }
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    ClimbOptions climb = { options->seconds / static_cast<double>(starts.size()), options->known, options->noSelf,
        static_cast<unsigned>(cores > 0 ? cores : 1) };
    std::vector<ClimbedKey> keys;
    int timedOut = 0;
    size_t keep = std::max(SPLIT_KEYS, static_cast<size_t>(std::min(options->limit, 1000L)));
    size_t keyed = 0;
    auto bound = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(options->seconds));
    if (book != nullptr && options->keyed != KEYED_NONE) {
        // half the time bound at most, each place of the cribs its share
        for (size_t s = 0; s < starts.size(); ++s) {
            std::vector<ClimbedKey> more;
            auto deadline = began + bound * (s + 1) / (2 * starts.size());
            timedOut = keyedTexts(running, cipher.data(), cipher.size(), book, options->keyed, &starts[s],
                           options->noSelf, keep, climb.threads, deadline, &more)
                || timedOut;
            keys.insert(keys.end(), more.begin(), more.end());
        }
        climbKeepBest(&keys, keep);
        keyed = keys.size();
        // the climb is only for a keyword that no word gives
        climb.most = KEYED_CLIMB;
    }
    // a short text's letter climb seldom agrees on its best: it gives the
    // word climb its starts, and that its time
    int wordy = model != nullptr && cipher.size() < WORD_CLIMB_BELOW && keyed == 0;
    if (wordy) {
        climb.most = WORD_CLIMB_LETTER_RESTARTS;
    }
    WordTrie trie;
    if (wordy) {
        wordTrieBuild(&trie, model);
    }
    // each place of the cribs its share of the word climb's starts
    size_t perStart = std::max(WORD_CLIMB_PLACE_STARTS, WORD_CLIMB_STARTS / starts.size());
    std::vector<ClimbedKey> worded;
    for (size_t s = 0; s < starts.size(); ++s) {
        std::vector<ClimbedKey> climbed;
        int stopped = 0;
        climb.known = starts[s];
        // this place's share of the bound, or what is left of it
        std::chrono::duration<double> used = std::chrono::steady_clock::now() - began;
        double share = options->seconds / static_cast<double>(starts.size());
        climb.seconds = std::max(0.0, std::min(share, share * static_cast<double>(s + 1) - used.count()));
        climb.firstRound = keys.empty();
        climbKeys(running, cipher.data(), cipher.size(), &climb, keep, &climbed, &stopped);
        timedOut = timedOut || stopped;
        keys.insert(keys.end(), climbed.begin(), climbed.end());
        if (!wordy || climbed.empty()) {
            continue;
        }
        std::vector<ClimbedKey> wordStarts(
            climbed.begin(), climbed.begin() + static_cast<long>(std::min(climbed.size(), perStart)));
        ClimbOptions wordOptions = climb;
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
        wordOptions.seconds = std::max(
            0.0, options->seconds * static_cast<double>(s + 1) / static_cast<double>(starts.size()) - spent.count());
        // random keys where the letter climb found fewer texts
        int randoms = static_cast<int>(perStart - wordStarts.size());
        std::vector<ClimbedKey> more;
        wordClimb(running, &trie, cipher.data(), cipher.size(), &wordOptions, wordStarts, randoms,
            std::min(perStart, SPLIT_KEYS), &more, &stopped);
        timedOut = timedOut || stopped;
        worded.insert(worded.end(), more.begin(), more.end());
    }
    // the keyed first, best first, then those climbed by words, then the
    // climbed, best first
    std::vector<ClimbedKey> climbed(keys.begin() + static_cast<long>(keyed), keys.end());
    keys.resize(keyed);
    climbKeepBest(&climbed, keep);
    climbKeepBest(&worded, worded.size());
    size_t byWords = worded.size();
    keys.insert(keys.end(), worded.begin(), worded.end());
    keys.insert(keys.end(), climbed.begin(), climbed.end());
    std::vector<Reading> readings;
    SplitMemo memo;
    ListedWords listed;
    listedStart(&listed, options->dir, options->language);
    memo.listed
        = [](void* data, const char* piece, size_t n) { return listedHas(static_cast<ListedWords*>(data), piece, n); };
    memo.listedData = &listed;
    size_t weighed = 0;
    for (size_t k = 0; k < keys.size(); ++k) {
        const ClimbedKey& key = keys[k];
        Reading reading = { 0, std::string(), key };
        // the keyed as many as the climbed: the truth is among the best of either
        int front = k < keyed + byWords;
        // past the time bound, the first alone: an answer in words
        int inTime = k == 0 || std::chrono::steady_clock::now() < began + bound;
        if (model != nullptr && inTime && (k < keyed ? k < SPLIT_KEYS : front || weighed < SPLIT_KEYS)) {
            reading.cost
                = splitWords(model, letters, key.plain.data(), key.plain.size(), &reading.line, nullptr, &memo);
            reading.cost -= k < keyed ? KEYED_BONUS : 0;
            weighed += !front;
        } else {
            // past the keys weighed by words, or without a word model: by
            // the letter statistics, after them
            reading.cost = NO_SPLIT_COST + static_cast<Cost>(-key.score * COST_SCALE);
            if (model != nullptr) {
                reading.line = key.plain;
            } else {
                textShowWritten(shown, &key.key, &reading.line, 0, options->language);
            }
        }
        readings.push_back(reading);
    }
    auto cheaper
        = [](const Reading& a, const Reading& b) { return a.cost < b.cost || (a.cost == b.cost && a.line < b.line); };
    std::stable_sort(readings.begin(), readings.end(), cheaper);
    // the best few refined: the truth may be a swap away from the second;
    // a keyed key is what it is
    for (size_t i = 0; model != nullptr && keyed == 0 && i < std::min(readings.size(), REFINED)
         && (i == 0 || std::chrono::steady_clock::now() < began + bound);
         ++i) {
        refine(options, running, model, letters, wordy ? &trie : nullptr, cipherLetters, &readings[i], &memo);
    }
    std::stable_sort(readings.begin(), readings.end(), cheaper);
    listedClose(&listed);
    long printed = 0;
    for (size_t i = 0; i < readings.size() && printed < options->limit; ++i) {
        if (i > 0 && readings[i].line == readings[i - 1].line) {
            continue;
        }
        std::printf("%s\n", lettersShown(readings[i].line, model != nullptr).c_str());
        ++printed;
    }
    std::fflush(stdout);
    if (result != nullptr && printed > 0) {
        result->printed = printed;
        result->firstKey = readings.front().key.key;
        result->stopped = timedOut;
    }
    if (printed > 0 && options->verbose) {
        printKey(&readings.front().key.key);
        KeyedAlphabet alphabet;
        int kind = options->keyed != KEYED_NONE ? options->keyed : KEYED_ANY;
        if (book != nullptr && keyedRead(&readings.front().key.key, book, kind, &alphabet)) {
            std::fprintf(stderr, "orvane-find: %s%s\n", options->where != nullptr ? options->where : "",
                keyedDescribe(&alphabet).c_str());
        }
        sayHowSure(options, readings, cipherLetters.size());
    }
    if (timedOut) {
        std::fprintf(stderr, "orvane-find: %sstopped at the time limit (-t %g): these are the best keys found\n",
            options->where != nullptr ? options->where : "", options->seconds);
    }
    return printed > 0 ? FIND_MATCH : FIND_NO_MATCH;
}
