#include "climb.h"
#include "letters.h"
#include "model.h"
#include "running.h"
#include "split.h"
#include "wordclimb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> codesOf(const std::string& text)
{
    std::vector<unsigned char> codes;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            codes.push_back(static_cast<unsigned char>(c - 'A'));
        }
    }
    return codes;
}

// Sentences of our own, run together.
const std::string PLAIN = "WHENTHEWINDCAMEUPINTHEEVENINGWEWALKEDDOWNTOTHEHARBOURTOWATCHTHEBOATSCOMEHOMEBEFORETHE"
                          "STORMANDTHEOLDMENONTHEPIERTOLDUSSTORIESOFTHESEA";

class Undivided : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        model = new LanguageModel;
        ASSERT_TRUE(lmLoadBuiltin(model));
        running = new RunningText;
        runningBuild(running, model);
        letters = new LetterModel;
        lettersBuild(letters, model);
    }
    static void TearDownTestSuite()
    {
        delete model;
        delete running;
        delete letters;
    }
    static LanguageModel* model;
    static RunningText* running;
    static LetterModel* letters;
};

LanguageModel* Undivided::model = nullptr;
RunningText* Undivided::running = nullptr;
LetterModel* Undivided::letters = nullptr;

TEST_F(Undivided, TextInTheLanguageScoresBetterThanItsLettersShuffled)
{
    std::vector<unsigned char> codes = codesOf(PLAIN);
    double english = runningScore(running, codes.data(), codes.size());
    std::mt19937 random(1);
    for (int i = 0; i < 20; ++i) {
        std::vector<unsigned char> shuffled = codes;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        EXPECT_LT(runningScore(running, shuffled.data(), shuffled.size()), english);
    }
}

TEST_F(Undivided, ALongTextComesBackExactlyAndKnownLettersHold)
{
    // every letter moved on by seven
    std::vector<unsigned char> cipher = codesOf(PLAIN);
    for (unsigned char& c : cipher) {
        c = static_cast<unsigned char>((c + 7) % 26);
    }
    ClimbOptions options = { 60, {}, 0, 2 };
    keyClear(&options.known);
    std::vector<ClimbedKey> best;
    int timedOut = 0;
    climbKeys(running, cipher.data(), cipher.size(), &options, 5, &best, &timedOut);
    ASSERT_FALSE(best.empty());
    EXPECT_EQ(best.front().plain, PLAIN);
    EXPECT_EQ(timedOut, 0);
    // the same on one core, restarts being shared out by number
    options.threads = 1;
    std::vector<ClimbedKey> alone;
    climbKeys(running, cipher.data(), cipher.size(), &options, 5, &alone, &timedOut);
    ASSERT_EQ(alone.size(), best.size());
    for (size_t i = 0; i < best.size(); ++i) {
        EXPECT_EQ(alone[i].plain, best[i].plain);
    }
    // a known letter, even a wrong one, holds in every key
    ASSERT_TRUE(keyParse(&options.known, "h=q"));
    climbKeys(running, cipher.data(), cipher.size(), &options, 5, &best, &timedOut);
    for (const ClimbedKey& key : best) {
        EXPECT_EQ(key.key.plainOf['H' - 'A'], 'Q');
    }
    // and no letter stands for itself under noSelf
    keyClear(&options.known);
    options.noSelf = 1;
    climbKeys(running, cipher.data(), cipher.size(), &options, 5, &best, &timedOut);
    for (const ClimbedKey& key : best) {
        for (int c = 0; c < 26; ++c) {
            EXPECT_NE(key.key.plainOf[c], 'A' + c);
        }
    }
}

TEST_F(Undivided, ARunOfLettersComesBackAsItsWords)
{
    struct Case {
        std::string run;
        std::string words;
    };
    const Case cases[] = {
        { "THEQUICKBROWNFOXJUMPSOVERTHELAZYDOG", "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG" },
        { "WHENTHEWINDCAMEUPWEWALKEDHOME", "WHEN THE WIND CAME UP WE WALKED HOME" },
        // a name the model lacks stays one piece
        { "ITWASWRITTENBYKROPOTKIN", "IT WAS WRITTEN BY KROPOTKIN" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        std::string words;
        uint32_t doubtful = 0;
        splitWords(model, letters, c.run.data(), c.run.size(), &words, &doubtful);
        EXPECT_EQ(words, c.words);
    }
}

TEST_F(Undivided, WordsCostLessThanTheirLettersShuffled)
{
    WordTrie trie;
    wordTrieBuild(&trie, model);
    std::mt19937 random(2);
    for (const char* text : { "THEOLDMANWALKEDHOMEACROSSTHEFIELDS", "SHEKEPTHERPROMISE", "WEWILLMEETAGAINTOMORROW" }) {
        SCOPED_TRACE(text);
        std::vector<unsigned char> codes = codesOf(text);
        double words = wordSplitCost(&trie, codes.data(), codes.size());
        for (int i = 0; i < 10; ++i) {
            std::vector<unsigned char> shuffled = codes;
            std::shuffle(shuffled.begin(), shuffled.end(), random);
            EXPECT_LT(words, wordSplitCost(&trie, shuffled.data(), shuffled.size()));
        }
    }
    // nothing to split costs nothing
    EXPECT_EQ(wordSplitCost(&trie, nullptr, 0), 0);
}

TEST_F(Undivided, AShortTextIsClimbedToItsWords)
{
    // a sentence of our own, every letter moved on by eleven: too short for
    // the letter statistics to tell it from others
    const std::string plain = "THEOLDMANWALKEDHOMEACROSSTHEFIELDSATNIGHT";
    std::vector<unsigned char> cipher = codesOf(plain);
    for (unsigned char& c : cipher) {
        c = static_cast<unsigned char>((c + 11) % 26);
    }
    WordTrie trie;
    wordTrieBuild(&trie, model);
    ClimbOptions options = { 60, {}, 0, 2 };
    keyClear(&options.known);
    options.most = 1024;
    std::vector<ClimbedKey> starts;
    int timedOut = 0;
    climbKeys(running, cipher.data(), cipher.size(), &options, 10, &starts, &timedOut);
    ASSERT_FALSE(starts.empty());
    // the letter statistics' best is another text
    EXPECT_NE(starts.front().plain, plain);
    std::vector<ClimbedKey> best;
    wordClimb(running, &trie, cipher.data(), cipher.size(), &options, starts, 0, 10, &best, &timedOut);
    ASSERT_FALSE(best.empty());
    EXPECT_EQ(best.front().plain, plain);
    EXPECT_EQ(timedOut, 0);
    // the same on one core as on two, from the letter climb's keys or from
    // random ones: each start is seeded by its number
    struct Run {
        std::vector<ClimbedKey> from;
        int randoms;
    };
    for (const Run& run : { Run { starts, 0 }, Run { {}, 4 } }) {
        std::vector<ClimbedKey> two;
        std::vector<ClimbedKey> one;
        options.threads = 2;
        wordClimb(running, &trie, cipher.data(), cipher.size(), &options, run.from, run.randoms, 10, &two, &timedOut);
        options.threads = 1;
        wordClimb(running, &trie, cipher.data(), cipher.size(), &options, run.from, run.randoms, 10, &one, &timedOut);
        ASSERT_FALSE(two.empty());
        ASSERT_EQ(one.size(), two.size());
        for (size_t i = 0; i < two.size(); ++i) {
            EXPECT_EQ(one[i].plain, two[i].plain);
            EXPECT_EQ(one[i].restarts, two[i].restarts);
        }
    }
    // out of time, the keys reached so far, and it says so
    options.seconds = 0;
    wordClimb(running, &trie, cipher.data(), cipher.size(), &options, starts, 0, 10, &best, &timedOut);
    EXPECT_FALSE(best.empty());
    EXPECT_EQ(timedOut, 1);
    options.seconds = 60;
    // no letter for itself under noSelf, from random keys too, even when
    // the time bound leaves no annealing
    options.noSelf = 1;
    for (double seconds : { 60.0, 0.0 }) {
        options.seconds = seconds;
        wordClimb(running, &trie, cipher.data(), cipher.size(), &options, {}, 8, 20, &best, &timedOut);
        ASSERT_FALSE(best.empty());
        for (const ClimbedKey& key : best) {
            for (int c = 0; c < 26; ++c) {
                EXPECT_NE(key.key.plainOf[c], 'A' + c) << key.plain;
            }
        }
    }
    options.noSelf = 0;
    options.seconds = 60;
    // a known letter, even a wrong one, holds in every key
    ASSERT_TRUE(keyParse(&options.known, "e=q"));
    wordClimb(running, &trie, cipher.data(), cipher.size(), &options, starts, 0, 10, &best, &timedOut);
    for (const ClimbedKey& key : best) {
        EXPECT_EQ(key.key.plainOf['E' - 'A'], 'Q');
    }
}

} // namespace
