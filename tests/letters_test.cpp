#include "letters.h"
#include "model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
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
    lettersClear(&letters);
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

// The letter model as its definition has it, counted in maps and worked out
// symbol by symbol: interpolated Witten-Bell from order 1 up, a context
// never followed by anything ending the climb.
struct Counted {
    std::map<std::string, double> events; // a sequence, its last symbol after the others
    std::map<std::string, double> totals; // a context: the counts of the events after it
    std::map<std::string, double> followers; // a context: the different symbols after it
};

Counted countedOf(const std::vector<std::string>& words)
{
    Counted counted;
    for (const std::string& word : words) {
        std::string symbols = "_" + word + "_"; // _ the boundary
        for (size_t i = 1; i < symbols.size(); ++i) {
            for (size_t k = 0; k < LETTER_ORDER && k <= i; ++k) {
                counted.events[symbols.substr(i - k, k + 1)] += 1;
            }
        }
    }
    for (const auto& [event, count] : counted.events) {
        counted.totals[event.substr(0, event.size() - 1)] += count;
        counted.followers[event.substr(0, event.size() - 1)] += 1;
    }
    return counted;
}

double directNats(const Counted& counted, const std::string& word)
{
    std::string symbols = "_" + word + "_";
    double nats = 0;
    for (size_t i = 1; i < symbols.size(); ++i) {
        double p = 1.0 / (langAlphabet + 1);
        for (size_t k = 0; k < LETTER_ORDER && k <= i; ++k) {
            std::string context = symbols.substr(i - k, k);
            auto total = counted.totals.find(context);
            if (total == counted.totals.end()) {
                break;
            }
            auto event = counted.events.find(context + symbols[i]);
            double count = event != counted.events.end() ? event->second : 0;
            double followers = counted.followers.at(context);
            p = (count + followers * p) / (total->second + followers);
        }
        nats -= std::log(p);
    }
    return nats;
}

TEST(Letters, EveryCostIsTheDefinitionsWorkedOutSymbolBySymbol)
{
    // small random models, so that many contexts are never seen, and words
    // that share their letters, so that many are
    std::mt19937 random(31);
    for (int round = 0; round < 20; ++round) {
        std::string alphabet = round % 2 == 0 ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "AEIRST";
        auto wordOf = [&](size_t most) {
            std::string word;
            size_t n = 1 + random() % most;
            for (size_t i = 0; i < n; ++i) {
                word += alphabet[random() % alphabet.size()];
            }
            return word;
        };
        std::vector<std::string> words;
        for (int i = 0, n = 1 + static_cast<int>(random() % 60); i < n; ++i) {
            words.push_back(wordOf(9));
        }
        LetterModel letters = modelOf(words);
        Counted counted = countedOf(words);
        for (int i = 0; i < 50; ++i) {
            std::string word = i < 10 ? words[static_cast<size_t>(i) % words.size()] : wordOf(14);
            SCOPED_TRACE(word);
            // each symbol's cost is kept in thousandths of a nat: half of
            // one apart at most, the word's end too
            EXPECT_NEAR(costOf(letters, word.c_str()), directNats(counted, word) * COST_SCALE,
                0.5 * static_cast<double>(word.size() + 1) + 1e-6);
        }
    }
}

TEST(Letters, AModelWithoutWordsWeighsEveryLetterAlike)
{
    LetterModel none = modelOf({});
    EXPECT_EQ(costOf(none, "ABC"), costOf(none, "XQZ"));
    EXPECT_GT(costOf(none, "ABC"), 0);
}

} // namespace
