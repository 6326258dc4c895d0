#pragma once

#include "frequencies.h"
#include "key.h"
#include "score.h"
#include "text.h"

#include <cstdint>
#include <string>
#include <vector>

// The list words that the cipher words of one pattern and one suffix may
// stand for, cheapest first (ties in byte order of the words).
struct Candidates {
    int n; // letters of each
    int suffix; // as TextWord's
    int initial; // as TextWord's: the letters of the alphabet, by how often words begin with each
    std::string cipher; // with the puzzle's noSelf, the one cipher word of the group,
                        // whose letters no candidate has at their places
    std::string pattern;
    std::string plain; // n letters each
    std::string shapes; // per candidate, its letters at the first places of its pattern's symbols
    std::vector<uint32_t> masks; // per candidate, its letters as bits
    std::vector<Cost> costs; // per candidate, scoreWord's
    std::string fromModel; // per candidate, 1 for a word of the model that no list holds
    std::vector<int> byWord; // candidate numbers in byte order of their words
};

// One distinct word of a cipher text: its letters and suffix. The same
// letters with another suffix make another word, which the key must map alike.
struct CipherWord {
    std::string letters;
    int suffix;
    std::string distinct; // its distinct letters, in order of first appearance
    uint32_t letterBits; // the same as bits
    int initial; // as TextWord's: never outside the lists
    int group; // its Candidates in the puzzle
    int occurrences; // in the text; each costs the solution its word's cost
    int times; // how many times a candidate's cost counts: occurrences, or
               // 1 where its group is its own and the costs are for them all
    Cost outside; // the least that leaving it outside the lists costs, per
                  // occurrence: its spelling may add to it (outsidePremium)
};

struct Puzzle {
    CipherText text;
    std::vector<CipherWord> words;
    std::vector<int> wordOf; // by word of the text: its CipherWord
    int noSelf = 0; // no plain letter equals its cipher letter: a group per cipher word
    std::vector<Candidates> groups;
    Key known;
};

// Makes the distinct words of the text and a group for each pattern and
// suffix (for each word, with noSelf), the table setting the cost of leaving a word outside the lists;
// the groups are left without candidates.
void puzzleFromText(Puzzle* puzzle, const FrequencyTable* table);

// Sets a group's candidates from the words of the lists with its pattern,
// given as listFind gives them, scored by the table; and from modelWords,
// words of the language model in the same form that the lists lack (names
// above all), modelWordCost dearer than a list word that the table
// lacks, at least: the lists come first, and the model's words stand in
// for names that would be left outside. With the group's cipher word, a
// word with a letter of it at its place is no candidate.
void puzzleSetCandidates(
    Candidates* group, const std::string& listWords, const std::string& modelWords, const FrequencyTable* table);

// How much dearer a word of the model that no list holds is than a list
// word, in the search and in the model's ranking: in English, whose lists
// hold its words, such a word is a name; the other languages' lists lack
// many forms of their words (Debian's Spanish list has no JUEGA), and
// their models are counted from running text, so that a word of the model
// is a word of the language like any other.
constexpr Cost MODEL_WORD_COST = 2 * COST_SCALE;
inline Cost modelWordCost(const Language* lang)
{
    return lang == langEnglish() ? MODEL_WORD_COST : 0;
}

// Gives the group's candidates new costs, by candidate, and orders them
// again cheapest first; (*order)[k] is the old number of candidate k.
void puzzleRescore(Candidates* group, const std::vector<Cost>& costs, std::vector<int>* order);

// Whether the group holds the word, of its n letters.
int puzzleHasCandidate(const Candidates* group, const std::string& word);

// The number of the group's candidate spelled by the n letters at word, or
// -1.
int puzzleCandidateOf(const Candidates* group, const char* word);

// Sets kinds to byWord's kind (one a distinct word) for each word of the
// text, as rankText takes them.
void puzzleTextKinds(const Puzzle* puzzle, const std::string& byWord, std::string* kinds);

// Sets the candidates of a group of initials: the alphabet's letters (but its
// cipher letter with noSelf), scored by scoreInitial (the letter model may
// be null).
void puzzleSetInitials(Candidates* group, const LetterModel* letters);
