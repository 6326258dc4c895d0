#include "fill.h"
#include "frequencies.h"
#include "key.h"
#include "language.h"
#include "letters.h"
#include "model.h"
#include "puzzle.h"
#include "text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The built-in model's letter model, made once for every case.
const LetterModel& english()
{
    static LetterModel letters;
    static int made = 0;
    if (!made) {
        static LanguageModel model;
        EXPECT_TRUE(lmLoadBuiltin(&model));
        lettersBuild(&letters, &model);
        made = 1;
    }
    return letters;
}

// The puzzle of text, its every word outside the lists (no candidates).
void outsidePuzzle(const std::string& text, Puzzle* puzzle, FrequencyTable* table)
{
    std::string counts = "THE 5\n";
    ASSERT_TRUE(freqLoadText(table, "test", counts.data(), counts.size()));
    ASSERT_TRUE(textAdd(&puzzle->text, text.data(), text.size()));
    keyClear(&puzzle->known);
    puzzleFromText(puzzle, table);
    for (Candidates& group : puzzle->groups) {
        puzzleSetCandidates(&group, "", "", table);
    }
}

std::string spelled(const std::string& cipher, const Key& key)
{
    std::string plain;
    for (char c : cipher) {
        plain += key.plainOf[c - 'A'];
    }
    return plain;
}

// The cheapest spelling of four different letters, tried one and all.
Cost cheapestOfFour()
{
    Cost best = -1;
    char word[4];
    for (word[0] = 'A'; word[0] <= 'Z'; ++word[0]) {
        for (word[1] = 'A'; word[1] <= 'Z'; ++word[1]) {
            for (word[2] = 'A'; word[2] <= 'Z'; ++word[2]) {
                for (word[3] = 'A'; word[3] <= 'Z'; ++word[3]) {
                    if (word[0] == word[1] || word[0] == word[2] || word[0] == word[3] || word[1] == word[2]
                        || word[1] == word[3] || word[2] == word[3]) {
                        continue;
                    }
                    Cost cost = lettersCost(&english(), word, 4);
                    best = best < 0 || cost < best ? cost : best;
                }
            }
        }
    }
    return best;
}

TEST(Fill, AWordOfOpenLettersReadsAsTheLanguagesBestSpelling)
{
    // cipher words whose letters occur nowhere else, so that every letter
    // is the fill's to choose: as good as the best of all their spellings
    Puzzle puzzle;
    FrequencyTable table;
    outsidePuzzle("QZXJ", &puzzle, &table);
    Key key = puzzle.known;
    uint32_t guessed = 0;
    fillOutside(&puzzle, &english(), std::string(1, 1), &key, &guessed);
    EXPECT_EQ(guessed, (1u << ('Q' - 'A')) | (1u << ('Z' - 'A')) | (1u << ('X' - 'A')) | (1u << ('J' - 'A')));
    std::string word = spelled("QZXJ", key);
    EXPECT_EQ(lettersCost(&english(), word.data(), word.size()), cheapestOfFour()) << word;
}

TEST(Fill, LongWordsOfOpenLettersReadAsEnglish)
{
    // chosen together the letters read as a word does (COMPARTING: 1.3
    // nats a symbol); chosen one at a time they read worse (STANDERICK: 1.7)
    struct Case {
        const char* text;
        const char* word;
        double most; // nats a symbol, the word's end too
    };
    const Case cases[] = {
        { "QZXJVKWY", "QZXJVKWY", 1.45 }, // eight different letters, all open
        { "ABCDEFGHIJ", "ABCDEFGHIJ", 1.45 }, // ten
        { "ABCDE FGHIJ", "ABCDE", 1.5 }, // two words sharing none
        { "ABCCDE-FGHIJA", "FGHIJA", 1.7 }, // a hyphenated word, sharing A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Puzzle puzzle;
        FrequencyTable table;
        outsidePuzzle(c.text, &puzzle, &table);
        Key key = puzzle.known;
        uint32_t guessed = 0;
        fillOutside(&puzzle, &english(), std::string(puzzle.words.size(), 1), &key, &guessed);
        std::string word = spelled(c.word, key);
        double nats = static_cast<double>(lettersCost(&english(), word.data(), word.size())) / COST_SCALE;
        EXPECT_LT(nats / static_cast<double>(word.size() + 1), c.most) << word;
    }
}

TEST(Fill, AnOpenLetterMayBeTheSpanishEnye)
{
    // the cipher of ESPAÑA with all but Ñ's letter known: the letter model
    // of a few Spanish words reads it as Ñ, the alphabet's 27th letter
    langAlphabet = 27;
    LetterModel spanish;
    lettersClear(&spanish);
    for (std::string word : { "ESPA[A", "A[O", "NI[O", "SE[OR", "MA[ANA", "PE[A" }) {
        lettersAdd(&spanish, word.data(), word.size());
    }
    lettersFinish(&spanish);
    Puzzle puzzle;
    FrequencyTable table;
    outsidePuzzle("BCDEFE", &puzzle, &table);
    Key key = puzzle.known;
    for (std::string pair : { "BE", "CS", "DP", "EA" }) {
        key.plainOf[pair[0] - 'A'] = pair[1];
        key.taken |= 1u << (pair[1] - 'A');
    }
    uint32_t guessed = 0;
    fillOutside(&puzzle, &spanish, std::string(1, 1), &key, &guessed);
    EXPECT_EQ(spelled("BCDEFE", key), std::string("ESPA") + LANG_ENYE + "A");
    EXPECT_EQ(guessed, 1u << ('F' - 'A'));
    langAlphabet = 26;
}

} // namespace
