#include "context.h"
#include "fill.h"
#include "frequencies.h"
#include "letters.h"
#include "model_data.h"
#include "pattern.h"
#include "rank.h"
#include "score.h"
#include "solve.h"
#include "text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

struct Ranked {
    Cost cost;
    std::string line;
    Key key;
    std::string outside; // by word of the text
    bool operator<(const Ranked& other) const
    {
        return cost < other.cost || (cost == other.cost && line < other.line);
    }
};

// Every solution of the puzzle by brute force, best first: each word takes
// each candidate of its group or, unless strict or an initial, stays
// outside, as many as may, the letters only they have filled by the letter
// model (when there is one) at the cost of their spelling.
std::vector<Ranked> modelSolutions(const Puzzle& puzzle, int strict, const LetterModel* letters = nullptr)
{
    std::vector<Ranked> all;
    size_t count = puzzle.words.size();
    std::vector<size_t> choice(count, 0); // 0: outside; i + 1: candidate i
    for (;;) {
        Key key = puzzle.known;
        size_t outside = static_cast<size_t>(std::count(choice.begin(), choice.end(), 0));
        bool fits = outside <= puzzleOutsideLimit(&puzzle);
        Cost cost = 0;
        for (size_t w = 0; w < count && fits; ++w) {
            const CipherWord& word = puzzle.words[w];
            const Candidates& group = puzzle.groups[static_cast<size_t>(word.group)];
            if (choice[w] == 0) {
                fits = !strict && !word.initial;
                cost += word.outside * word.occurrences;
                continue;
            }
            size_t n = word.letters.size();
            const char* plain = group.plain.data() + (choice[w] - 1) * n;
            fits = keyFits(&key, word.letters.data(), plain, static_cast<int>(n));
            if (fits) {
                keyAssign(&key, word.letters.data(), plain, static_cast<int>(n));
                cost += group.costs[choice[w] - 1] * word.occurrences;
            }
        }
        // a word outside that the others spell whole as a candidate
        for (size_t w = 0; w < count && fits; ++w) {
            const CipherWord& word = puzzle.words[w];
            const Candidates& group = puzzle.groups[static_cast<size_t>(word.group)];
            std::string spelled;
            for (char c : word.letters) {
                spelled += key.plainOf[c - 'A'] != 0 ? key.plainOf[c - 'A'] : '?';
            }
            for (size_t i = 0; choice[w] == 0 && i < group.costs.size(); ++i) {
                fits = fits && group.plain.compare(i * spelled.size(), spelled.size(), spelled) != 0;
            }
        }
        if (fits) {
            std::string outsideWords(count, 0);
            for (size_t w = 0; w < count; ++w) {
                outsideWords[w] = choice[w] == 0;
            }
            uint32_t guessed = 0;
            cost += fillOutside(&puzzle, letters, outsideWords, &key, &guessed);
            Ranked solution = { cost, std::string(), key, std::string() };
            for (int w : puzzle.wordOf) {
                solution.outside += outsideWords[static_cast<size_t>(w)];
            }
            textShow(&puzzle.text, &key, &solution.line, guessed);
            all.push_back(solution);
        }
        size_t w = 0;
        while (w < count && ++choice[w] > puzzle.groups[static_cast<size_t>(puzzle.words[w].group)].costs.size()) {
            choice[w++] = 0;
        }
        if (w == count) {
            break;
        }
    }
    std::sort(all.begin(), all.end());
    return all;
}

std::string solveToText(const Puzzle& puzzle, long limit, int strict, SolveResult* result, double seconds = 100,
    const LanguageModel* model = nullptr, const LetterModel* letters = nullptr, const Context* context = nullptr,
    long nodes = 0)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    SolveOptions options = { limit, seconds, strict, out, model, letters, context, nodes, nullptr, nullptr, nullptr };
    puzzleSolve(&puzzle, &options, result);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

std::string randomWord(std::mt19937* random, size_t length, int alphabet)
{
    std::string word;
    for (size_t i = 0; i < length; ++i) {
        word += static_cast<char>('A' + (*random)() % static_cast<unsigned>(alphabet));
    }
    return word;
}

// A puzzle of a few words from a small list over few letters, so that
// patterns are shared and keys collide, enciphered by a random key; some
// of its words are in no list, one may be an initial, and some letters may
// be known. For odd seeds, letters is set to a model of the list's words
// and others, which spells the words outside; for even ones, it is left
// empty and null is to be used.
void randomPuzzle(unsigned seed, Puzzle* puzzle, FrequencyTable* table, LetterModel* letters = nullptr)
{
    std::mt19937 random(seed);
    std::set<std::string> list;
    std::string counts;
    for (int i = 0; i < 40; ++i) {
        std::string word = randomWord(&random, 2 + random() % 3, 6);
        list.insert(word);
        // some list words are missing from the table, and take its floor
        if (random() % 4 != 0) {
            counts += word + " " + std::to_string(1 + random() % 50) + "\n";
        }
    }
    ASSERT_TRUE(freqLoadText(table, "test", counts.data(), counts.size()));
    std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::shuffle(alphabet.begin(), alphabet.end(), random);
    std::vector<std::string> words(list.begin(), list.end());
    std::string text;
    size_t count = 2 + random() % 3;
    for (size_t i = 0; i < count; ++i) {
        std::string plain = random() % 5 == 0 ? randomWord(&random, 3, 26) : words[random() % words.size()];
        for (char& c : plain) {
            c = alphabet[static_cast<size_t>(c - 'A')];
        }
        text += (i > 0 ? (random() % 2 ? " " : "-") : "") + plain;
    }
    if (random() % 4 == 0) {
        text += std::string(" ") + alphabet[random() % 6] + ".";
    }
    ASSERT_TRUE(textAdd(&puzzle->text, text.data(), text.size()));
    keyClear(&puzzle->known);
    if (random() % 3 == 0) {
        char cipher = puzzle->text.words[0].letters[0];
        char plain = static_cast<char>('A' + (std::find(alphabet.begin(), alphabet.end(), cipher) - alphabet.begin()));
        std::string pair = std::string(1, cipher) + "=" + plain;
        ASSERT_TRUE(keyParse(&puzzle->known, pair.c_str()));
    }
    puzzleFromText(puzzle, table);
    const LetterModel* spelling = nullptr;
    if (letters != nullptr && seed % 2 == 1) {
        lettersClear(letters);
        for (const std::string& word : list) {
            lettersAdd(letters, word.data(), word.size());
        }
        for (int i = 0; i < 10; ++i) {
            std::string word = randomWord(&random, 2 + random() % 4, 26);
            lettersAdd(letters, word.data(), word.size());
        }
        lettersFinish(letters);
        spelling = letters;
    }
    for (Candidates& group : puzzle->groups) {
        if (group.initial) {
            puzzleSetInitials(&group, spelling);
            continue;
        }
        std::string groupWords;
        for (const std::string& word : list) {
            char pattern[PATTERN_SIZE];
            if (static_cast<int>(word.size()) == group.n
                && (patternOfLength(word.data(), group.n, pattern), group.pattern == pattern)) {
                groupWords += word;
            }
        }
        puzzleSetCandidates(&group, groupWords, "", table);
    }
}

TEST(Solve, GivesEverySolutionBestFirstAsABruteForceModelDoes)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        for (int strict = 0; strict <= 1; ++strict) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (strict ? " strict" : ""));
            Puzzle puzzle;
            FrequencyTable table;
            LetterModel letterModel;
            randomPuzzle(seed, &puzzle, &table, &letterModel);
            const LetterModel* letters = seed % 2 == 1 ? &letterModel : nullptr;
            std::vector<Ranked> model = modelSolutions(puzzle, strict, letters);
            std::string expected;
            for (const Ranked& solution : model) {
                expected += solution.line + "\n";
            }
            SolveResult result;
            EXPECT_EQ(solveToText(puzzle, 100000, strict, &result, 100, nullptr, letters), expected)
                << puzzle.text.shown;
            EXPECT_EQ(result.printed, static_cast<long>(model.size()));
            EXPECT_EQ(result.proven, result.printed);
            EXPECT_EQ(result.more, 0);
            EXPECT_EQ(result.stopped, 0);
            // a limit cuts the same order short, and says there is more
            if (model.size() > 2) {
                std::string firstTwo = model[0].line + "\n" + model[1].line + "\n";
                EXPECT_EQ(solveToText(puzzle, 2, strict, &result, 100, nullptr, letters), firstTwo);
                EXPECT_EQ(result.more, 1);
            }
        }
    }
}

// A model of random costs over the words of the puzzle's groups: each word
// a unigram, some pairs bigrams and some of those trigrams, in whole
// hundreds so that the levels keep them exactly.
std::string randomModel(unsigned seed, const Puzzle& puzzle)
{
    std::mt19937 random(seed);
    auto hundreds = [&random](int from, int to) {
        return Cost { 100 } * (from + static_cast<int>(random() % static_cast<unsigned>(to - from + 1)));
    };
    std::set<std::string> words = { "<s>", "</s>" };
    for (const Candidates& group : puzzle.groups) {
        for (size_t at = 0; at < group.plain.size(); at += static_cast<size_t>(group.n)) {
            words.insert(group.plain.substr(at, static_cast<size_t>(group.n)));
        }
    }
    std::vector<TestGram> grams;
    std::vector<std::string> list(words.begin(), words.end());
    for (const std::string& word : list) {
        grams.push_back({ { word }, hundreds(10, 90), hundreds(-20, 10) });
    }
    for (const std::string& a : list) {
        for (const std::string& b : list) {
            if (a == "</s>" || b == "<s>" || random() % 3 != 0) {
                continue;
            }
            grams.push_back({ { a, b }, hundreds(1, 90), hundreds(-20, 10) });
            const std::string& c = list[random() % list.size()];
            if (b != "</s>" && c != "<s>" && random() % 2 == 0) {
                grams.push_back({ { a, b, c }, hundreds(1, 90) });
            }
        }
    }
    return modelData(grams);
}

// A random puzzle with a random model, and every one of its solutions by
// brute force as lines in the model's order.
struct ModelCase {
    Puzzle puzzle;
    FrequencyTable table;
    LetterModel letterModel;
    const LetterModel* letters;
    std::string data;
    LanguageModel model;
    std::vector<Ranked> all;
    std::string expected;
};

void makeModelCase(unsigned seed, ModelCase* c)
{
    randomPuzzle(seed, &c->puzzle, &c->table, &c->letterModel);
    c->letters = seed % 2 == 1 ? &c->letterModel : nullptr;
    c->data = randomModel(seed, c->puzzle);
    ASSERT_TRUE(lmLoadData(&c->model, "test", c->data.data(), c->data.size()));
    c->all = modelSolutions(c->puzzle, 0, c->letters);
    for (Ranked& solution : c->all) {
        solution.cost = rankText(&c->model, c->letters, &c->puzzle.text, &solution.key, solution.outside.data());
    }
    std::sort(c->all.begin(), c->all.end());
    for (const Ranked& solution : c->all) {
        c->expected += solution.line + "\n";
    }
}

TEST(Solve, WithAModelGivesEverySolutionInTheModelsOrder)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ModelCase c;
        makeModelCase(seed, &c);
        SolveResult result;
        EXPECT_EQ(solveToText(c.puzzle, 100000, 0, &result, 100, &c.model, c.letters), c.expected)
            << c.puzzle.text.shown;
        EXPECT_EQ(result.proven, static_cast<long>(c.all.size()));
        EXPECT_EQ(result.ranked, 0);
        // the best first under a limit too, while the model orders them all
        if (c.all.size() > 2 && c.all.size() <= static_cast<size_t>(RANK_COUNT)) {
            std::string firstTwo = c.all[0].line + "\n" + c.all[1].line + "\n";
            EXPECT_EQ(solveToText(c.puzzle, 2, 0, &result, 100, &c.model, c.letters), firstTwo);
            EXPECT_EQ(result.more, 1);
            EXPECT_EQ(result.proven, 2);
        }
    }
}

// In context the search counts each word's least after any words its
// neighbours may be, and the rest once they are placed: the same solutions
// come in the same order, proven, with no cap on how many the model sees.
TEST(Solve, WithTheModelInTheSearchGivesEverySolutionInItsOrderProven)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ModelCase c;
        makeModelCase(seed, &c);
        Context context;
        contextStart(&context, &c.puzzle, &c.model, seed % 2 + 1);
        SolveResult result;
        EXPECT_EQ(solveToText(c.puzzle, 100000, 0, &result, 100, &c.model, c.letters, &context), c.expected)
            << c.puzzle.text.shown;
        EXPECT_EQ(result.proven, static_cast<long>(c.all.size()));
        EXPECT_EQ(result.ranked, 0);
        if (c.all.size() > 2) {
            std::string firstTwo = c.all[0].line + "\n" + c.all[1].line + "\n";
            EXPECT_EQ(solveToText(c.puzzle, 2, 0, &result, 100, &c.model, c.letters, &context), firstTwo);
            EXPECT_EQ(result.more, 1);
            EXPECT_EQ(result.proven, 2);
        }
    }
}

TEST(Solve, CandidatesComeByCostThenInByteOrderHoweverTheListHasThem)
{
    // words the counts lack cost alike, and the model's words more: each
    // set the same, in byte order among equal costs, from a list in order
    // (merged with the model's words) or out of it
    FrequencyTable table;
    std::string counts = "THE 50\nTOE 5\n";
    ASSERT_TRUE(freqLoadText(&table, "test", counts.data(), counts.size()));
    struct Case {
        const char* name;
        std::string list;
        std::string model;
    };
    const Case cases[] = {
        { "in order", "ACEBIGTHETOEZAP", "BAGDOGFOX" },
        { "out of order", "ZAPTOEACETHEBIG", "BAGDOGFOX" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Puzzle puzzle;
        std::string text = "XYZ";
        ASSERT_TRUE(textAdd(&puzzle.text, text.data(), text.size()));
        keyClear(&puzzle.known);
        puzzleFromText(&puzzle, &table);
        Candidates& group = puzzle.groups[0];
        puzzleSetCandidates(&group, c.list, c.model, &table);
        EXPECT_EQ(group.plain, "THETOEACEBIGZAPBAGDOGFOX");
        EXPECT_EQ(group.fromModel, std::string("\0\0\0\0\0\1\1\1", 8));
        const std::vector<int> byWord = { 2, 5, 3, 6, 7, 0, 1, 4 }; // ACE BAG BIG DOG FOX THE TOE ZAP
        EXPECT_EQ(group.byWord, byWord);
    }
}

TEST(Solve, StopsAtItsTimeBoundOrItsNodeBoundWithTheBestFound)
{
    // thirteen two-letter words of 26 letters, each pair of them reversed:
    // a puzzle without a good answer, which a tiny bound cuts short
    std::string text = "AB CD EF GH IJ KL MN OP QR ST UV WX YZ BA DC FE HG JI LK NM PO RQ TS VU XW ZY";
    std::string list;
    for (char a = 'A'; a <= 'Z'; ++a) {
        for (char b = 'A'; b <= 'Z'; ++b) {
            list += a != b ? std::string { a, b } : "";
        }
    }
    FrequencyTable table;
    std::string counts = "AB 5\n";
    ASSERT_TRUE(freqLoadText(&table, "test", counts.data(), counts.size()));
    Puzzle puzzle;
    ASSERT_TRUE(textAdd(&puzzle.text, text.data(), text.size()));
    keyClear(&puzzle.known);
    puzzleFromText(&puzzle, &table);
    puzzleSetCandidates(&puzzle.groups[0], list, "", &table);
    SolveResult result;
    solveToText(puzzle, 5, 0, &result, 0.05);
    // what it prints is the best it found, none of it proven
    EXPECT_EQ(result.stopped, 1);
    EXPECT_LE(result.printed, 5);
    EXPECT_EQ(result.proven, 0);
    // a bound on the nodes ends it the same way, and alike each time
    SolveResult first;
    SolveResult again;
    std::string lines = solveToText(puzzle, 5, 0, &first, 100, nullptr, nullptr, nullptr, 20000);
    EXPECT_EQ(first.stopped, 1);
    EXPECT_EQ(first.proven, 0);
    EXPECT_EQ(solveToText(puzzle, 5, 0, &again, 100, nullptr, nullptr, nullptr, 20000), lines);
}

} // namespace
