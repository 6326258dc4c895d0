#include "letters.h"
#include "model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

Cost costOf(const LetterModel& letters, const char* word)
{
    return lettersCost(&letters, word, std::strlen(word));
}

LetterModel modelOf(const std::vector<std::string>& words)
{
    LetterModel letters;
    lettersClear(&letters, words.size());
    for (const std::string& word : words) {
        lettersAdd(&letters, word.data(), word.size());
    }
    lettersFinish(&letters);
    return letters;
}

class BuiltInLetters : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lmLoadBuiltin(&model));
        ASSERT_TRUE(lettersBuild(&letters, &model));
    }
    LanguageModel model;
    LetterModel letters;
};

TEST_F(BuiltInLetters, ACommonSpellingCostsLessThanAnOddOne)
{
    struct Case {
        const char* likely;
        const char* odd;
    };
    const Case cases[] = {
        { "SURTEES", "QURTEEQ" },
        { "ROCHEFOUCAULD", "ROCHEQOXCAXLD" },
        { "KROPOTKIN", "KROPOTKIJ" },
        { "GRAEBER", "GRAEBZQ" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.likely);
        // far less: a name against letters no name has there
        EXPECT_LT(costOf(letters, c.likely) + 3 * COST_SCALE, costOf(letters, c.odd));
    }
}

TEST_F(BuiltInLetters, EverySequenceHasAFiniteCost)
{
    for (const char* word :
        { "QQQQQQ", "XZXZXZXZ", "A", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ" }) {
        SCOPED_TRACE(word);
        Cost cost = costOf(letters, word);
        EXPECT_GT(cost, 0);
        // no symbol costs more than one that no word has at all, ln 27 and
        // the odds of a never-seen symbol at order 1
        EXPECT_LT(cost, static_cast<Cost>(std::strlen(word) + 1) * 20 * COST_SCALE);
    }
}

TEST_F(BuiltInLetters, AnOpenLetterCostsNothingAndCutsTheContext)
{
    // the letters known cost at least what they cost whole, less the open one
    Cost whole = costOf(letters, "SURTEES");
    Cost open = costOf(letters, "SUR?EES");
    EXPECT_LT(open, whole);
    EXPECT_GT(open, 0);
    // after an open letter, the next is weighed as if a word started there
    // without its boundary: the same whatever came before
    // (each cost rounded to a thousandth on its own)
    EXPECT_NEAR(
        costOf(letters, "XQ?EES") - costOf(letters, "XQ?"), costOf(letters, "AB?EES") - costOf(letters, "AB?"), 2);
}

TEST_F(BuiltInLetters, WordsBeginMoreOftenWithSomeLetters)
{
    EXPECT_LT(lettersFirstCost(&letters, 'S'), lettersFirstCost(&letters, 'X'));
    EXPECT_LT(lettersFirstCost(&letters, 'M'), lettersFirstCost(&letters, 'Q'));
}

TEST(Letters, AModelOfAnotherLanguagesWordsPrefersItsOwnSpellings)
{
    // Finnish-like words: doubled vowels, words ending in vowels, no C
    LetterModel finnish = modelOf({ "KAUPPA", "TALO", "MAA", "KIRJA", "PUU", "KATU", "TUULI", "VAPAA", "SAARI", "JOKI",
        "LAULU", "KOULU", "PAPERI", "KUKKA", "KALA", "HAUKKA", "TUOLI", "VESI", "KIVI", "METSA" });
    LetterModel english = modelOf({ "CHURCH", "THROUGH", "STRENGTH", "WATCH", "NIGHT", "SCHOOL", "THOUGHT", "CATCH",
        "WHICH", "STRETCH", "FIGHT", "CHILD", "TEACH", "SIGHT", "BRIGHT", "CHECK", "WITCH", "LIGHT", "MATCH", "RICH" });
    // a word of neither list costs less under the model of its own language
    EXPECT_LT(costOf(finnish, "KAUKAA"), costOf(finnish, "CHIGHT"));
    EXPECT_LT(costOf(english, "CHIGHT"), costOf(english, "KAUKAA"));
}

TEST(Letters, AModelWithoutWordsWeighsEveryLetterAlike)
{
    LetterModel none = modelOf({});
    EXPECT_EQ(costOf(none, "ABC"), costOf(none, "XQZ"));
    EXPECT_GT(costOf(none, "ABC"), 0);
}

} // namespace
