#include "least.h"
#include "model.h"
#include "model_data.h"
#include "rank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// THE CAT SAT: a trigram, bigrams of their own, and words only as unigrams.
const std::vector<TestGram> SMALL = {
    { { "<s>" }, 99000, -500 },
    { { "</s>" }, 3000 },
    { { "THE" }, 2000, -300 },
    { { "CAT" }, 6000, -200 },
    { { "SAT" }, 7000, -100 },
    { { "IT'S" }, 5000 },
    { { "ITS" }, 5500 },
    { { "<s>", "THE" }, 1000, -700 },
    { { "THE", "CAT" }, 4000, -600 },
    { { "<s>", "THE", "CAT" }, 2500 },
};

class Model : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = modelData(SMALL);
        ASSERT_TRUE(lmLoadData(&model, "test", data.data(), data.size()));
    }

    Cost cost(const char* word, const char* before1, const char* before2)
    {
        auto number = [this](const char* w) { return w == nullptr ? LM_UNKNOWN : lmWord(&model, w, std::strlen(w)); };
        return lmCost(&model, number(word), number(before1), number(before2));
    }

    std::string data;
    LanguageModel model;
};

TEST_F(Model, FindsItsWordsAsSpelled)
{
    EXPECT_EQ(lmWord(&model, "CAT", 3), lmWord(&model, "CATS", 3));
    EXPECT_NE(lmWord(&model, "IT'S", 4), lmWord(&model, "ITS", 3));
    EXPECT_EQ(lmWord(&model, "DOG", 3), LM_UNKNOWN);
    EXPECT_EQ(lmWord(&model, "CA", 2), LM_UNKNOWN);
    EXPECT_EQ(model.start, lmWord(&model, "<s>", 3));
    // a word the model lacks: rarer than its rarest (SAT; <s> is never a next word)
    EXPECT_GT(model.unknown, 7000);
}

TEST(ModelData, TellsWhatEachWordIsMadeOf)
{
    std::string data = modelData({ { { "<s>" }, 99000 }, { { "</s>" }, 3000 }, { { "<unk>" }, 9000 },
        { { "CAT" }, 6000 }, { { "IT'S" }, 5000 }, { { "B52" }, 8000 }, { { "CO-OP" }, 8000 }, { { "'TIS" }, 8000 } });
    LanguageModel model;
    ASSERT_TRUE(lmLoadData(&model, "test", data.data(), data.size()));
    struct Case {
        const char* word;
        LmSpelling spelling;
    };
    const Case cases[] = { { "<s>", LM_MARK }, { "</s>", LM_MARK }, { "<unk>", LM_MARK }, { "CAT", LM_LETTERS },
        { "IT'S", LM_APOSTROPHES }, { "'TIS", LM_APOSTROPHES }, { "B52", LM_OTHER }, { "CO-OP", LM_OTHER } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        int32_t w = lmWord(&model, c.word, std::strlen(c.word));
        ASSERT_NE(w, LM_UNKNOWN);
        const char* text = nullptr;
        size_t size = 0;
        EXPECT_EQ(lmSpelling(&model, static_cast<uint32_t>(w), &text, &size), c.spelling);
        EXPECT_EQ(std::string(text, size), c.word);
    }
}

TEST_F(Model, BacksOffToShorterContexts)
{
    struct Case {
        const char* name;
        const char* word;
        const char* before1;
        const char* before2;
        Cost cost;
    };
    const Case cases[] = {
        { "a trigram", "CAT", "THE", "<s>", 2500 },
        { "a bigram after a history without the trigram", "CAT", "THE", "SAT", 4000 },
        { "a bigram under the backoff of its history", "SAT", "THE", "<s>", 700 + 300 + 7000 },
        { "a bigram as the first word", "THE", "<s>", nullptr, 1000 },
        { "a unigram under its context's backoff", "SAT", "CAT", nullptr, 200 + 7000 },
        { "a unigram after an unknown word", "SAT", nullptr, "THE", 7000 },
        { "an unknown word", nullptr, "THE", "<s>", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cost(c.word, c.before1, c.before2), c.word == nullptr ? model.unknown : c.cost);
    }
}

TEST_F(Model, CostsATextAsItsKeyDecipersIt)
{
    // the cipher is the plain text moved on by one letter
    auto costOf = [this](const char* cipher, const char* plain) {
        CipherText text;
        EXPECT_TRUE(textAdd(&text, cipher, std::strlen(cipher)));
        Key key;
        keyClear(&key);
        for (size_t i = 0; plain[i] != '\0'; ++i) {
            if (plain[i] >= 'A' && plain[i] <= 'Z' && key.plainOf[cipher[i] - 'A'] == 0) {
                key.plainOf[cipher[i] - 'A'] = plain[i];
            }
        }
        return rankText(&model, nullptr, &text, &key);
    };
    // </s> backs off from THE CAT and from CAT
    EXPECT_EQ(costOf("UIF DBU", "THE CAT"), 1000 + 2500 + 600 + 200 + 3000);
    // the apostrophe's form where the cipher has one
    EXPECT_EQ(costOf("JU'T", "IT'S"), 500 + 5000 + 3000);
    EXPECT_EQ(costOf("JUT", "ITS"), 500 + 5500 + 3000);
    // each sentence between its own marks
    EXPECT_EQ(costOf("UIF. DBU!", "THE. CAT!"), 1000 + (700 + 300 + 3000) + (500 + 6000) + (200 + 3000));
    // an 's the model lacks is its stem's, dearer
    EXPECT_EQ(costOf("DBU'T", "CAT'S"), 500 + 6000 + POSSESSIVE_COST + 200 + 3000);
}

TEST(ModelData, ADamagedModelIsRefused)
{
    std::string data = modelData(SMALL);
    LanguageModel model;
    struct Case {
        const char* name;
        std::string data;
    };
    std::string badIndex = data;
    // the first word's end offset, after the header and the levels
    badIndex[8 + 16 + 640 * 4 + 4] = 100;
    const Case cases[] = {
        { "empty", "" },
        { "not a model", std::string(64, 'x') },
        { "cut short", data.substr(0, data.size() - 8) },
        { "a word index out of order", badIndex },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(lmLoadData(&model, "test", c.data.data(), c.data.size()));
    }
}

// The least a word costs after any words of two sets is never more than
// it costs after any two of them, whatever n-grams and backoffs (those that
// raise a cost and those that lower it) the model has; in batches past 64,
// and with more words in a batch than its first table of them holds.
// Once the word before is known, lmLeastAfter bounds it after any word of
// the second set, and never below the least.
TEST(ModelLeast, NeverExceedsACostAfterWordsOfTheSets)
{
    struct Case {
        unsigned seeds;
        char last; // words AA to last's, or every two of A to last
        int pairs;
        unsigned bigramOdds, trigramOdds; // an n-gram is kept one time in so many
    };
    const Case cases[] = { { 40, 'L', 0, 2, 3 }, { 4, 'K', 1, 8, 40 } };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= c.seeds; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (c.pairs ? ", every two letters" : ""));
            std::mt19937 random(seed);
            auto between = [&random](int from, int to) {
                return Cost { 100 } * (from + static_cast<int>(random() % static_cast<unsigned>(to - from + 1)));
            };
            std::vector<std::string> words = { "<s>", "</s>" };
            for (char x = 'A'; x <= c.last; ++x) {
                for (char y = c.pairs ? 'A' : x; y <= (c.pairs ? c.last : x); ++y) {
                    words.push_back(std::string { x, y });
                }
            }
            std::vector<TestGram> grams;
            for (const std::string& a : words) {
                grams.push_back({ { a }, between(10, 90), between(-20, 10) });
            }
            for (const std::string& a : words) {
                for (const std::string& b : words) {
                    if (a == "</s>" || b == "<s>" || random() % c.bigramOdds != 0) {
                        continue;
                    }
                    grams.push_back({ { a, b }, between(1, 90), between(-20, 10) });
                    for (const std::string& w : words) {
                        if (w != "<s>" && b != "</s>" && random() % c.trigramOdds == 0) {
                            grams.push_back({ { a, b, w }, between(1, 90) });
                        }
                    }
                }
            }
            std::string data = modelData(grams);
            LanguageModel model;
            ASSERT_TRUE(lmLoadData(&model, "test", data.data(), data.size()));
            auto randomSet = [&random, &model]() {
                LmSet set;
                for (int32_t w = 0; w < static_cast<int32_t>(model.words); ++w) {
                    if (random() % 4 == 0) {
                        set.words.push_back(w);
                    }
                }
                if (set.words.empty() || random() % 3 == 0) {
                    set.words.push_back(LM_UNKNOWN);
                }
                return set;
            };
            constexpr size_t ITEMS = 70;
            std::vector<LmSet> ones(ITEMS);
            std::vector<LmSet> twos(ITEMS);
            std::vector<std::vector<int32_t>> owned(ITEMS);
            std::vector<std::vector<Cost>> least(ITEMS);
            std::vector<std::vector<Cost>> trigramLeast(ITEMS);
            std::vector<std::vector<int32_t>> boosts(ITEMS);
            std::vector<LmBound> bounds;
            for (size_t j = 0; j < ITEMS; ++j) {
                ones[j] = randomSet();
                twos[j] = randomSet();
                owned[j] = randomSet().words;
                least[j].resize(owned[j].size());
                trigramLeast[j].resize(owned[j].size());
                boosts[j].resize(ones[j].words.size());
                bounds.push_back({ owned[j].data(), owned[j].size(), &ones[j], &twos[j], least[j].data(),
                    trigramLeast[j].data(), boosts[j].data() });
            }
            LmLeastWork work;
            lmLeast(&model, bounds.data(), bounds.size(), &work);
            for (size_t j = 0; j < ITEMS; ++j) {
                for (size_t i = 0; i < owned[j].size(); ++i) {
                    Cost best = INT64_MAX;
                    for (size_t o = 0; o < ones[j].words.size(); ++o) {
                        int32_t v = ones[j].words[o];
                        Cost bestAfter = INT64_MAX;
                        for (int32_t u : twos[j].words) {
                            bestAfter = std::min(bestAfter, lmCost(&model, owned[j][i], v, u));
                        }
                        best = std::min(best, bestAfter);
                        Cost after = lmLeastAfter(&model, owned[j][i], v, trigramLeast[j][i], boosts[j][o]);
                        EXPECT_LE(after, bestAfter) << "item " << j << ", word " << owned[j][i] << " after " << v;
                        EXPECT_GE(after, least[j][i]) << "item " << j << ", word " << owned[j][i] << " after " << v;
                    }
                    EXPECT_LE(least[j][i], best) << "item " << j << ", word " << owned[j][i];
                }
            }
        }
    }
}

TEST(ModelData, TheBuiltInModelKnowsEnglish)
{
    LanguageModel model;
    ASSERT_TRUE(lmLoadBuiltin(&model));
    EXPECT_GT(model.words, 60000u);
    EXPECT_GT(model.bigrams, 1000000u);
    auto word = [&model](const char* w) { return lmWord(&model, w, std::strlen(w)); };
    for (const char* w : { "THE", "DON'T", "IT'S", "ITS", "GROUCHO" }) {
        EXPECT_NE(word(w), LM_UNKNOWN) << w;
    }
    // choices that only a neighbour decides: I AM, not I AN; AN APPLE, not
    // AN AMPLE
    EXPECT_LT(lmCost(&model, word("AM"), word("I"), model.start), lmCost(&model, word("AN"), word("I"), model.start));
    EXPECT_LT(
        lmCost(&model, word("APPLE"), word("AN"), LM_UNKNOWN), lmCost(&model, word("AMPLE"), word("AN"), LM_UNKNOWN));
}

// What a phrase costs, word after word from the start of a sentence.
Cost phraseCost(const LanguageModel* model, const std::vector<const char*>& words)
{
    Cost cost = 0;
    int32_t before1 = model->start;
    int32_t before2 = LM_UNKNOWN;
    for (const char* w : words) {
        int32_t word = lmWord(model, w, std::strlen(w));
        cost += lmCost(model, word, before1, before2);
        before2 = before1;
        before1 = word;
    }
    return cost;
}

TEST(ModelData, EachLanguagesModelWeighsWordsByTheirNeighbours)
{
    // choices that the neighbours decide, where the words alone cannot:
    // sayings and their word salad (Ñ is the byte after Z)
    struct Case {
        const char* lang;
        std::vector<const char*> right;
        std::vector<const char*> wrong;
    };
    const Case cases[] = {
        { "es", { "EL", "NI[O", "JUEGA", "CON", "EL", "PERRO" }, { "EL", "NI[O", "CUEVA", "SON", "EL", "PERRO" } },
        { "de", { "ICH", "WASCHE", "MIR", "DIE", "HAENDE" }, { "ICH", "TASCHE", "MIR", "DIE", "HAENDE" } },
        { "fr", { "IL", "Y", "A", "UN", "PROBLEME" }, { "IL", "Y", "A", "UNE", "PROBLEME" } },
        { "it", { "NON", "LO", "SO" }, { "NON", "LA", "SO" } },
        { "pt", { "EU", "NAO", "SEI" }, { "EU", "NAO", "SEU" } },
        { "nl", { "IN", "DE", "WINTER" }, { "IN", "JE", "WINTER" } },
    };
    for (const Case& c : cases) {
        const Language* lang = langNamed(c.lang);
        langAlphabet = lang->letters;
        LanguageModel model;
        ASSERT_TRUE(lmLoadLanguage(&model, lang)) << c.lang;
        EXPECT_GT(model.words, 10000u) << c.lang;
        EXPECT_LT(phraseCost(&model, c.right), phraseCost(&model, c.wrong)) << c.lang;
    }
    langAlphabet = 26;
}

} // namespace
