/*
 * Unit tests of the language table. langFold turns each language's accented letters into the plain
 * forms puzzles use. On a letter the language lacks, or on bytes that are not UTF-8, it stops and
 * gives the byte where it stopped. langWordLetters reduces a word-list line in place to capitals,
 * with Ñ stored as '['. The last tests check the language names and how cipher texts handle Ñ and
 * elided words.
 */
#include "language.h"
#include "text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct FoldCase {
    const char* lang;
    std::string text;
    std::string folded; // on success
    LangFold result;
    // The byte where folding stopped. German año fails at 1, where ñ begins, and folded keeps only
    // the a before it.
    size_t offset = 0; // of a failure
};

TEST(Language, FoldsEachLanguagesLettersAsPuzzlesWriteThem)
{
    const FoldCase cases[] = {
        { "es", "El Niño, ¿qué?", "El Niño, ¿que?", LANG_FOLDED },
        { "es", "pingüino ÁRBOL", "pinguino ARBOL", LANG_FOLDED },
        { "de", "Größe Äpfel über", "Groesse AEpfel ueber", LANG_FOLDED },
        { "fr", "Cœur ça Œuvre été", "Coeur ca OEuvre ete", LANG_FOLDED },
        { "it", "perche' città", "perche' citta", LANG_FOLDED }, { "nl", "ĳs café", "ijs cafe", LANG_FOLDED },
        { "pt", "ação «São»", "acao «Sao»", LANG_FOLDED },
        // English folds nothing: a byte of 128 or more is no letter there
        { "en", "café Ж", "café Ж", LANG_FOLDED }, { "de", "año", "a", LANG_OUTSIDE, 1 },
        { "es", "ab Жc", "ab ", LANG_OUTSIDE, 3 }, { "fr", "ab\xff", "ab", LANG_INVALID, 2 },
        { "es", "a\xc3", "a", LANG_INVALID, 1 }, // cut short
        { "es", "\xc0\x80", "", LANG_INVALID, 0 }, // overlong
        { "es", "\xed\xa0\x80", "", LANG_INVALID, 0 }, // a surrogate
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + ": " + c.text);
        std::string out;
        // Preset so that a failure which leaves the offset untouched cannot pass.
        size_t offset = 99;
        EXPECT_EQ(langFold(langNamed(c.lang), c.text.data(), c.text.size(), &out, &offset), c.result);
        EXPECT_EQ(out, c.folded);
        if (c.result != LANG_FOLDED) {
            EXPECT_EQ(offset, c.offset);
        }
    }
}

TEST(Language, WordListLinesGiveTheLanguagesLettersAndNoMore)
{
    struct Case {
        const char* lang;
        std::string line;
        std::string word;
    } cases[] = {
        { "es", "año\n", "A[O" },
        { "es", "Ñandú\r\n", "[ANDU" },
        { "de", "Straße", "STRASSE" },
        { "de", "Señor", "SENOR" }, // a letter German lacks, as its base
        { "fr", "aujourd'hui", "AUJOURDHUI" },
        { "it",
            "abc\xff"
            "d",
            "ABCD" }, // a byte of no letter goes
        { "es", "ab\0cd", "AB" }, // a zero byte ends the word
        { "en", "café", "CAF" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        // langWordLetters writes the letters over the line's own bytes and returns how many, so it
        // gets a copy of the case.
        int n = langWordLetters(langNamed(c.lang), line.data(), line.size());
        EXPECT_EQ(line.substr(0, static_cast<size_t>(n)), c.word);
    }
}

TEST(Language, NamesTheLanguagesAndTheirAlphabets)
{
    EXPECT_EQ(langCodes(), "en, es, de, fr, it, pt, nl");
    EXPECT_EQ(langNamed("xx"), nullptr);
    EXPECT_EQ(langNamed("en"), langEnglish());
    EXPECT_EQ(langNamed("es")->letters, MOST_LETTERS);
    EXPECT_EQ(langNamed("de")->letters, 26);
    std::string shown;
    langAppend(&shown, LANG_ENYE);
    // A third argument of 1 gives the small letter, as the ñ and q of Ññq show.
    langAppend(&shown, LANG_ENYE, 1);
    langAppend(&shown, 'Q', 1);
    EXPECT_EQ(shown, "Ññq");
}

TEST(Language, TextWordsTakeEnyeAsOneLetterAndElidedWordsApart)
{
    CipherText spanish;
    spanish.lang = langNamed("es");
    std::string text = "ÑXQ bñ";
    ASSERT_TRUE(textAdd(&spanish, text.data(), text.size()));
    ASSERT_EQ(spanish.words.size(), 2u);
    EXPECT_EQ(spanish.words[0].letters, "[XQ");
    EXPECT_EQ(spanish.words[1].letters, "B[");
    CipherText italian;
    italian.lang = langNamed("it");
    text = "l'uomo perche' un'altra";
    ASSERT_TRUE(textAdd(&italian, text.data(), text.size()));
    std::string words;
    for (const TextWord& word : italian.words) {
        words += word.letters + "/" + std::to_string(word.suffix) + " ";
    }
    // l' and un' stand apart from the words they elide, and the apostrophe of perche' is dropped.
    EXPECT_EQ(words, "L/0 UOMO/0 PERCHE/0 UN/0 ALTRA/0 ");
    Key key;
    keyClear(&key);
    key.plainOf['X' - 'A'] = LANG_ENYE;
    key.plainOf[LANG_ENYE - 'A'] = 'A';
    std::string line;
    // The mask sets Ñ's bit, index 26 counted from A. Plain Ñ shows in capitals, while the a
    // deciphered from cipher Ñ stays small. Q and B are unknown, so they show as ?.
    textShow(&spanish, &key, &line, 1u << (LANG_ENYE - 'A'));
    EXPECT_EQ(line, "aÑ? ?a");
}

} // namespace
