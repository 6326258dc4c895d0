/*
 * Builds a puzzle's distinct cipher words and their candidate groups, then fills each group with
 * plain words ordered by cost. puzzleFromText merges repeated words by letters, suffix and initial
 * flag, and files each new word under a group keyed by pattern and kind. puzzleSetCandidates
 * merges list and model words, scores them and hands them to setScored, which fills the parallel
 * per-candidate fields and the byWord index. puzzleRescore reorders those fields after new costs.
 * puzzleCandidateOf binary-searches byWord, so every step must leave byWord listing candidates in
 * byte order of their plain letters.
 */
#include "puzzle.h"

#include "pattern.h"

#include <algorithm>
#include <cstring>
#include <map>

void puzzleFromText(Puzzle* puzzle, const FrequencyTable* table)
{
    std::map<std::string, size_t> seen;
    std::map<std::string, size_t> groups;
    for (const TextWord& textWord : puzzle->text.words) {
        // The kind folds suffix and initial flag into the key, e.g. suffix 2 on an initial gives
        // "'2.", so the same letters with another suffix become a separate word.
        std::string kind = '\'' + std::to_string(textWord.suffix) + (textWord.initial ? "." : "");
        std::string name = textWord.letters + kind;
        auto known = seen.find(name);
        // A repeat adds no CipherWord; it only counts once more and maps this text word to the
        // earlier one.
        if (known != seen.end()) {
            ++puzzle->words[known->second].occurrences;
            ++puzzle->words[known->second].times;
            puzzle->wordOf.push_back(static_cast<int>(known->second));
            continue;
        }
        puzzle->wordOf.push_back(static_cast<int>(puzzle->words.size()));
        seen.emplace(name, puzzle->words.size());
        CipherWord word;
        word.letters = textWord.letters;
        word.suffix = textWord.suffix;
        word.initial = textWord.initial;
        word.letterBits = 0;
        // Distinct letters keep first-appearance order, and letterBits sets bit letter - 'A' once
        // per letter.
        for (char letter : word.letters) {
            if (word.distinct.find(letter) == std::string::npos) {
                word.distinct += letter;
                word.letterBits |= 1u << (letter - 'A');
            }
        }
        word.occurrences = 1;
        word.times = 1;
        int n = static_cast<int>(word.letters.size());
        word.outside = scoreOutside(table, n);
        char pattern[PATTERN_SIZE];
        patternOfLength(word.letters.data(), n, pattern);
        // With noSelf the cipher letters join the group name, so each distinct cipher word gets a
        // group of its own even when another shares its pattern and kind.
        std::string groupName = std::string(pattern) + kind + (puzzle->noSelf ? "|" + word.letters : "");
        auto group = groups.find(groupName);
        if (group == groups.end()) {
            group = groups.emplace(groupName, puzzle->groups.size()).first;
            Candidates candidates;
            candidates.n = n;
            candidates.suffix = word.suffix;
            candidates.initial = word.initial;
            candidates.cipher = puzzle->noSelf ? word.letters : std::string();
            candidates.pattern = pattern;
            puzzle->groups.push_back(candidates);
        }
        word.group = static_cast<int>(group->second);
        puzzle->words.push_back(word);
    }
}

namespace {

// Whether the word, of the group's length, has a letter of the group's
// cipher word at its place (with noSelf).
int hasSelf(const Candidates* group, const char* word)
{
    // Without noSelf, cipher is empty and this always returns 0; otherwise word must have at least
    // cipher.size() letters.
    for (size_t i = 0; i < group->cipher.size(); ++i) {
        if (word[i] == group->cipher[i]) {
            return 1;
        }
    }
    return 0;
}

// Whether the words, n letters each end to end, are in byte order, each
// once.
bool inByteOrder(const std::string& words, size_t n)
{
    // The test is strict: a repeated word gives false, and an empty or one-word list gives true.
    for (size_t at = n; at < words.size(); at += n) {
        if (std::memcmp(words.data() + at - n, words.data() + at, n) >= 0) {
            return false;
        }
    }
    return true;
}

// Sets the group's candidates: the words of n letters each end to end, and
// their costs.
void setScored(
    Candidates* group, const std::string& listWords, const std::vector<Cost>& costs, const std::string& fromModel)
{
    size_t n = static_cast<size_t>(group->n);
    // n must be nonzero; any trailing partial word is ignored by the division.
    size_t count = listWords.size() / n;
    std::vector<int> order(count);
    for (size_t i = 0; i < count; ++i) {
        order[i] = static_cast<int>(i);
    }
    auto inBytes = [&listWords, n](int a, int b) {
        return std::memcmp(
                   listWords.data() + static_cast<size_t>(a) * n, listWords.data() + static_cast<size_t>(b) * n, n)
            < 0;
    };
    // words in byte order already, as lists give them, keep it among equal
    // costs without a comparison of their letters
    bool sorted = inByteOrder(listWords, n);
    // When the input is already in byte order, stable_sort keeps equal costs in input order, which
    // is byte order, so no letter comparison is needed.
    std::stable_sort(order.begin(), order.end(), [&costs, &inBytes, sorted](int a, int b) {
        Cost ca = costs[static_cast<size_t>(a)];
        Cost cb = costs[static_cast<size_t>(b)];
        return ca < cb || (ca == cb && !sorted && inBytes(a, b));
    });
    // where each distinct letter of the pattern first stands
    std::vector<size_t> places;
    const char* symbols = group->pattern.data() + patternLength(group->n) - group->n;
    // places holds the first index of each distinct pattern symbol: symbols "abca" give places 0,
    // 1, 2, so each candidate adds three letters to shapes.
    for (size_t i = 0; i < n; ++i) {
        if (std::memchr(symbols, symbols[i], i) == nullptr) {
            places.push_back(i);
        }
    }
    for (int from : order) {
        const char* plain = listWords.data() + static_cast<size_t>(from) * n;
        group->plain.append(plain, n);
        uint32_t mask = 0;
        for (size_t place : places) {
            group->shapes += plain[place];
            mask |= 1u << (plain[place] - 'A');
        }
        group->masks.push_back(mask);
        group->costs.push_back(costs[static_cast<size_t>(from)]);
        group->fromModel += fromModel[static_cast<size_t>(from)];
    }
    group->byWord.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Input index equals byte rank when sorted, so byWord[order[i]] = i inverts the order
        // directly. Example: inputs AB, CD, EF with costs 5, 1, 5 give order 1, 0, 2 and byWord 1,
        // 0, 2: AB is candidate 1, CD candidate 0.
        group->byWord[sorted ? static_cast<size_t>(order[i]) : i] = static_cast<int>(i);
    }
    if (sorted) {
        return;
    }
    // Unsorted input falls back to sorting candidate numbers by their stored letters.
    std::sort(group->byWord.begin(), group->byWord.end(), [group, n](int a, int b) {
        return std::memcmp(group->plain.data() + static_cast<size_t>(a) * n,
                   group->plain.data() + static_cast<size_t>(b) * n, n)
            < 0;
    });
}

} // namespace

void puzzleSetCandidates(
    Candidates* group, const std::string& listWords, const std::string& modelWords, const FrequencyTable* table)
{
    size_t n = static_cast<size_t>(group->n);
    // the list's words and the model's, each in byte order, merged
    std::string all;
    std::string modelOf;
    all.reserve(listWords.size() + modelWords.size());
    // Both inputs must be in byte order; on equal words the list's comes first, since a model word
    // is taken only when strictly smaller, and both copies are kept.
    for (size_t a = 0, b = 0; a < listWords.size() || b < modelWords.size();) {
        int model = a == listWords.size()
            || (b < modelWords.size() && std::memcmp(modelWords.data() + b, listWords.data() + a, n) < 0);
        all.append(model ? modelWords : listWords, model ? b : a, n);
        modelOf += static_cast<char>(model);
        (model ? b : a) += n;
    }
    std::string words;
    std::vector<Cost> costs;
    std::string fromModel;
    for (size_t at = 0; at < all.size(); at += n) {
        const char* word = all.data() + at;
        if (hasSelf(group, word)) {
            continue;
        }
        Cost cost = scoreWord(table, word, group->n, group->suffix);
        int model = modelOf[at / n];
        // A model word costs at least scoreRare plus modelWordCost, so it never undercuts a list
        // word the table lacks.
        costs.push_back(model ? std::max(cost, scoreRare(table)) + modelWordCost(table->lang) : cost);
        fromModel += static_cast<char>(model);
        words.append(word, n);
    }
    setScored(group, words, costs, fromModel);
}

void puzzleSetInitials(Candidates* group, const LetterModel* letters)
{
    std::string letterWords;
    std::vector<Cost> costs;
    // Each letter is a one-letter word, so hasSelf compares only its first letter with the group's
    // cipher letter, and setScored sees a list already in byte order.
    for (char plain = 'A'; plain < 'A' + langAlphabet; ++plain) {
        if (!hasSelf(group, &plain)) {
            letterWords += plain;
            costs.push_back(scoreInitial(letters, plain));
        }
    }
    setScored(group, letterWords, costs, std::string(costs.size(), 0));
}

void puzzleRescore(Candidates* group, const std::vector<Cost>& costs, std::vector<int>* order)
{
    // ties in byte order, as setScored has them
    size_t count = group->costs.size();
    // inBytes inverts byWord, giving each candidate its rank in byte order, so ties break exactly
    // as setScored breaks them; no two ranks are equal, so std::sort needs no stability.
    std::vector<int> inBytes(count);
    for (size_t i = 0; i < count; ++i) {
        inBytes[static_cast<size_t>(group->byWord[i])] = static_cast<int>(i);
    }
    order->resize(count);
    for (size_t i = 0; i < count; ++i) {
        (*order)[i] = static_cast<int>(i);
    }
    std::sort(order->begin(), order->end(), [&costs, &inBytes](int a, int b) {
        Cost ca = costs[static_cast<size_t>(a)];
        Cost cb = costs[static_cast<size_t>(b)];
        return ca < cb || (ca == cb && inBytes[static_cast<size_t>(a)] < inBytes[static_cast<size_t>(b)]);
    });
    Candidates old = std::move(*group);
    size_t n = static_cast<size_t>(old.n);
    // Each candidate holds the same number of shape letters, recovered from the total; an empty
    // group is guarded against division by zero.
    size_t places = count > 0 ? old.shapes.size() / count : 0;
    group->n = old.n;
    group->suffix = old.suffix;
    group->initial = old.initial;
    group->cipher = std::move(old.cipher);
    group->pattern = std::move(old.pattern);
    group->plain.clear();
    group->shapes.clear();
    group->masks.clear();
    group->costs.clear();
    group->fromModel.clear();
    group->byWord.resize(count);
    for (size_t i = 0; i < count; ++i) {
        size_t from = static_cast<size_t>((*order)[i]);
        group->plain.append(old.plain, from * n, n);
        group->shapes.append(old.shapes, from * places, places);
        group->masks.push_back(old.masks[from]);
        group->costs.push_back(costs[from]);
        group->fromModel += old.fromModel[from];
        // The candidate with byte rank inBytes[from] is now number i, which keeps byWord in byte
        // order.
        group->byWord[static_cast<size_t>(inBytes[from])] = static_cast<int>(i);
    }
}

int puzzleCandidateOf(const Candidates* group, const char* word)
{
    size_t n = static_cast<size_t>(group->n);
    // byWord is in byte order of the letters, so lower_bound finds the first candidate not below
    // word; only an exact match of n letters is returned.
    auto at
        = std::lower_bound(group->byWord.begin(), group->byWord.end(), word, [group, n](int candidate, const char* w) {
              return std::memcmp(group->plain.data() + static_cast<size_t>(candidate) * n, w, n) < 0;
          });
    return at != group->byWord.end() && std::memcmp(group->plain.data() + static_cast<size_t>(*at) * n, word, n) == 0
        ? *at
        : -1;
}

// Here byWord holds one kind per distinct word, and wordOf spreads these kinds over the text's
// words in order.
void puzzleTextKinds(const Puzzle* puzzle, const std::string& byWord, std::string* kinds)
{
    kinds->clear();
    for (int w : puzzle->wordOf) {
        *kinds += byWord[static_cast<size_t>(w)];
    }
}

int puzzleHasCandidate(const Candidates* group, const std::string& word)
{
    // The length check comes first, so puzzleCandidateOf never reads past a shorter word.
    return word.size() == static_cast<size_t>(group->n) && puzzleCandidateOf(group, word.data()) >= 0;
}
