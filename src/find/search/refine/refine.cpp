#include "refine.h"

#include "rank.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Gives the cipher letters of word the plain letters of plain, each plain
// letter's former cipher letter taking the one it displaces. Returns 0 where
// a known letter would change.
int place(Key* key, const Key* known, const CipherWord& word, const char* plain)
{
    for (size_t i = 0; i < word.letters.size(); ++i) {
        int c = word.letters[i] - 'A';
        char p = plain[i];
        if (key->plainOf[c] == p) {
            continue;
        }
        if (known->plainOf[c] != 0) {
            return 0;
        }
        for (int other = 0; other < langAlphabet; ++other) {
            if (key->plainOf[other] == p) {
                if (known->plainOf[other] != 0) {
                    return 0;
                }
                key->plainOf[other] = key->plainOf[c];
                break;
            }
        }
        key->plainOf[c] = p;
    }
    key->taken = 0;
    for (int c = 0; c < langAlphabet; ++c) {
        if (key->plainOf[c] != 0) {
            key->taken |= uint32_t { 1 } << (key->plainOf[c] - 'A');
        }
    }
    return 1;
}

struct Climb {
    const Puzzle* puzzle;
    const LanguageModel* model;
    const LetterModel* letters;
    int modelWords; // a word may become one of the model's that the lists lack
    std::string kinds; // by word of the text
    std::string spelled;
    std::chrono::steady_clock::time_point deadline;
};

// The model's cost of the text under key, with each word's kind by what it
// spells (a word left outside stays so, unless it spells a candidate), or
// NO_COST where a word that was no outside one spells no candidate, or, in
// English, a word of the model that it was not.
Cost weigh(Climb* climb, const Key* key, const std::string& seed, std::string* wordKinds)
{
    const Puzzle* puzzle = climb->puzzle;
    wordKinds->assign(puzzle->words.size(), WORD_LISTED);
    for (size_t w = 0; w < puzzle->words.size(); ++w) {
        const CipherWord& word = puzzle->words[w];
        if (word.initial) {
            continue;
        }
        climb->spelled.clear();
        for (char c : word.letters) {
            climb->spelled += key->plainOf[c - 'A'];
        }
        const Candidates& group = puzzle->groups[static_cast<size_t>(word.group)];
        int found = puzzleCandidateOf(&group, climb->spelled.c_str());
        if (found < 0) {
            if (seed[w] != WORD_OUTSIDE) {
                return NO_COST;
            }
            (*wordKinds)[w] = WORD_OUTSIDE;
        } else if (group.fromModel[static_cast<size_t>(found)] != 0) {
            // in English a word of the model that the lists lack is a
            // name: the search's to place, not the climb's
            if (climb->modelWords == 0 && seed[w] != WORD_MODEL) {
                return NO_COST;
            }
            (*wordKinds)[w] = WORD_MODEL;
        }
    }
    if (puzzle->noSelf) {
        for (int c = 0; c < langAlphabet; ++c) {
            if (key->plainOf[c] == 'A' + c) {
                return NO_COST;
            }
        }
    }
    puzzleTextKinds(puzzle, *wordKinds, &climb->kinds);
    return rankText(climb->model, climb->letters, &puzzle->text, key, climb->kinds.data());
}

// Climbs the solution by words while a move makes the text likelier.
void climbSolution(Climb* climb, Solution* solution)
{
    const Puzzle* puzzle = climb->puzzle;
    std::string outside = solution->kinds;
    std::string wordKinds;
    Cost cost = weigh(climb, &solution->key, outside, &wordKinds);
    if (cost == NO_COST) {
        return;
    }
    for (int round = 0; round < REFINE_ROUNDS && std::chrono::steady_clock::now() < climb->deadline; ++round) {
        Key best = solution->key;
        Cost bestCost = cost;
        std::string bestKinds;
        for (const CipherWord& word : puzzle->words) {
            const Candidates& group = puzzle->groups[static_cast<size_t>(word.group)];
            if (word.initial || outside[static_cast<size_t>(&word - puzzle->words.data())] == WORD_OUTSIDE) {
                continue;
            }
            size_t n = static_cast<size_t>(group.n);
            size_t count = std::min<size_t>(group.costs.size(), REFINE_CANDIDATES);
            for (size_t k = 0; k < count; ++k) {
                Key key = solution->key;
                if (!place(&key, &puzzle->known, word, group.plain.data() + k * n)) {
                    continue;
                }
                Cost moved = weigh(climb, &key, outside, &wordKinds);
                if (moved < bestCost) {
                    best = key;
                    bestCost = moved;
                    bestKinds = wordKinds;
                }
            }
        }
        if (bestCost >= cost) {
            break;
        }
        solution->key = best;
        solution->kinds = bestKinds;
        cost = bestCost;
    }
    // the letters that only words left outside hold are guessed
    uint32_t listed = 0;
    uint32_t outsideLetters = 0;
    for (size_t w = 0; w < puzzle->words.size(); ++w) {
        (solution->kinds[w] == WORD_OUTSIDE ? outsideLetters : listed) |= puzzle->words[w].letterBits;
    }
    solution->guessed = outsideLetters & ~listed;
    solution->cost = cost;
    textShow(&puzzle->text, &solution->key, &solution->line, solution->guessed);
}

// The solution's line with every letter in upper case, whatever it guessed:
// two solutions that differ in no letter are one.
std::string plainLine(const Puzzle* puzzle, const Solution& solution)
{
    std::string line;
    textShow(&puzzle->text, &solution.key, &line);
    return line;
}

} // namespace

void refineRanked(const Puzzle* puzzle, const LanguageModel* model, const LetterModel* letters,
    std::chrono::steady_clock::time_point deadline, std::vector<Solution>* ranked)
{
    Climb climb
        = { puzzle, model, letters, modelWordCost(puzzle->text.lang) == 0, std::string(), std::string(), deadline };
    std::unordered_set<std::string> lines;
    for (const Solution& solution : *ranked) {
        lines.insert(plainLine(puzzle, solution));
    }
    size_t starts = std::min<size_t>(ranked->size(), REFINE_STARTS);
    for (size_t i = 0; i < starts; ++i) {
        Solution climbed = (*ranked)[i];
        climbSolution(&climb, &climbed);
        if (lines.insert(plainLine(puzzle, climbed)).second) {
            climbed.engine = ENGINE_CLIMB;
            ranked->push_back(climbed);
        }
    }
}
