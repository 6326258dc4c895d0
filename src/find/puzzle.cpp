/*
 * Builds a puzzle's distinct cipher words and its candidate groups, then fills a group with ranked
 * candidates. puzzleFromText merges repeats of a word with the same letters and suffix into one
 * word with an occurrence count. It gives each distinct pattern-and-suffix one Candidates group,
 * so words of one shape share a list. puzzleSetCandidates ranks a group's list words by cost and
 * records, for each, its plain letters, its letters at the pattern's first places, a mask of them,
 * its cost, and an index of them in byte order.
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
        // The apostrophe keeps the letters apart from the suffix number, e.g. "THE'0".
        std::string name = textWord.letters + '\'' + std::to_string(textWord.suffix);
        auto known = seen.find(name);
        if (known != seen.end()) {
            ++puzzle->words[known->second].occurrences;
            continue;
        }
        seen.emplace(name, puzzle->words.size());
        CipherWord word;
        word.letters = textWord.letters;
        word.suffix = textWord.suffix;
        word.letterBits = 0;
        for (char letter : word.letters) {
            if (word.distinct.find(letter) == std::string::npos) {
                word.distinct += letter;
                // One bit per distinct letter counted from 'A': ABA gives distinct "AB" and bits
                // 0b11.
                word.letterBits |= 1u << (letter - 'A');
            }
        }
        word.occurrences = 1;
        int n = static_cast<int>(word.letters.size());
        word.outside = scoreOutside(table, n);
        char pattern[PATTERN_SIZE];
        patternOfLength(word.letters.data(), n, pattern);
        // Words with the same repetition pattern and suffix, such as any of shape ABA with suffix
        // 0, share one group.
        std::string groupName = std::string(pattern) + '\'' + std::to_string(word.suffix);
        auto group = groups.find(groupName);
        if (group == groups.end()) {
            // The index is taken before push_back, so it is the new group's place in
            // puzzle->groups.
            group = groups.emplace(groupName, puzzle->groups.size()).first;
            Candidates candidates;
            candidates.n = n;
            candidates.suffix = word.suffix;
            candidates.pattern = pattern;
            puzzle->groups.push_back(candidates);
        }
        word.group = static_cast<int>(group->second);
        puzzle->words.push_back(word);
    }
}

void puzzleSetCandidates(Candidates* group, const std::string& listWords, const FrequencyTable* table)
{
    size_t n = static_cast<size_t>(group->n);
    // listWords holds words of n letters end to end; any partial word left over at its end is
    // dropped by this division.
    size_t count = listWords.size() / n;
    std::vector<Cost> costs(count);
    std::vector<int> order(count);
    for (size_t i = 0; i < count; ++i) {
        costs[i] = scoreWord(table, listWords.data() + i * n, group->n, group->suffix);
        order[i] = static_cast<int>(i);
    }
    auto inBytes = [&listWords, n](int a, int b) {
        return std::memcmp(
                   listWords.data() + static_cast<size_t>(a) * n, listWords.data() + static_cast<size_t>(b) * n, n)
            < 0;
    };
    // Cheapest first, with ties in byte order, so the ranking does not depend on the list's order.
    std::stable_sort(order.begin(), order.end(), [&costs, &inBytes](int a, int b) {
        Cost ca = costs[static_cast<size_t>(a)];
        Cost cb = costs[static_cast<size_t>(b)];
        return ca < cb || (ca == cb && inBytes(a, b));
    });
    // where each distinct letter of the pattern first stands
    std::vector<size_t> places;
    // The pattern's last n bytes are its symbols, one for each letter.
    const char* symbols = group->pattern.data() + patternLength(group->n) - group->n;
    for (size_t i = 0; i < n; ++i) {
        // A symbol counts only at its first place: for ABA the places are 0 and 1.
        if (std::memchr(symbols, symbols[i], i) == nullptr) {
            places.push_back(i);
        }
    }
    for (int from : order) {
        const char* plain = listWords.data() + static_cast<size_t>(from) * n;
        group->plain.append(plain, n);
        uint32_t mask = 0;
        for (size_t place : places) {
            // Each candidate adds places.size() letters, so its shape starts at its rank times
            // that.
            group->shapes += plain[place];
            mask |= 1u << (plain[place] - 'A');
        }
        group->masks.push_back(mask);
        group->costs.push_back(costs[static_cast<size_t>(from)]);
    }
    group->byWord.resize(count);
    for (size_t i = 0; i < count; ++i) {
        group->byWord[i] = static_cast<int>(i);
    }
    // byWord lists ranks in byte order of their plain words, so a word's rank can be found by
    // binary search over plain.
    std::sort(group->byWord.begin(), group->byWord.end(), [group, n](int a, int b) {
        return std::memcmp(group->plain.data() + static_cast<size_t>(a) * n,
                   group->plain.data() + static_cast<size_t>(b) * n, n)
            < 0;
    });
}
