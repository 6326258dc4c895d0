#include "alphabet.h"
#include "crib.h"
#include "keyword.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Keyed, RowsAreTheKeywordThenTheRestInOrder)
{
    struct Case {
        const char* keyword;
        const char* row;
    } cases[] = {
        { "CONSTELLATION", "CONSTELAIBDFGHJKMPQRUVWXYZ" },
        { "keyboard", "KEYBOARDCFGHIJLMNPQSTUVWXZ" },
        { "zebra", "ZEBRACDFGHIJKLMNOPQSTUVWXY" },
        { "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ" },
        { "don't-2x", "DONTXABCEFGHIJKLMPQRSUVWYZ" },
    };
    for (const Case& c : cases) {
        char row[MOST_LETTERS + 1];
        keyedRow(c.keyword, row);
        EXPECT_STREQ(row, c.row) << c.keyword;
    }
}

// The cipher text of "abcdefghijklmnopqrstuvwxyz", which shows the key
// as clubs print it: the cipher letter under each plain letter.
std::string cipherAlphabet(const KeyedAlphabet* alphabet)
{
    return keyedEncipher(alphabet, "abcdefghijklmnopqrstuvwxyz", 0);
}

TEST(Keyed, TheFourKindsMakeTheKeysWorkedOutByHand)
{
    struct Case {
        int kind;
        const char* keyword;
        const char* second;
        int slide;
        const char* cipher; // under a to z
    } cases[] = {
        // V under a: VWXZKEYBOA...
        { KEYED_K2, "KEYBOARD", "", 22, "VWXZKEYBOARDCFGHIJLMNPQSTU" },
        // plain row KEYBOARDCF... over A-Z slid 3: K (place 0) is D, E is E
        { KEYED_K1, "KEYBOARD", "", 3, "IGLKEMNOPQDRSTHUVJWXYZABFC" },
        // KEYBOARDCF... over itself slid 1: K is E, E is Y, ... Z is K
        { KEYED_K3, "KEYBOARD", "", 1, "ROFCYGHIJLEMNPAQSDTUVWXZBK" },
        { KEYED_K4, "KEYBOARD", "CONSTELLATION", 2, "AEDBSFGHJKNMPQLRUIVWXYZCTO" },
    };
    for (const Case& c : cases) {
        KeyedAlphabet alphabet;
        keyedMake(&alphabet, c.kind, c.keyword, c.second, c.slide);
        EXPECT_EQ(cipherAlphabet(&alphabet), c.cipher) << keyedKindName(c.kind);
        // the key deciphers what the alphabet enciphers
        Key key;
        keyedKey(&alphabet, &key);
        std::string plain;
        for (char c2 : std::string(c.cipher)) {
            plain += key.plainOf[c2 - 'A'];
        }
        EXPECT_EQ(plain, "ABCDEFGHIJKLMNOPQRSTUVWXYZ") << keyedKindName(c.kind);
    }
}

TEST(Keyed, TheLeastSlideMovesEveryLetter)
{
    KeyedAlphabet alphabet;
    // KEYBOARD's row ends in Z, as A-Z does: slid 0 Z stands for itself;
    // slid 1 to 6, W (6: V) does
    keyedMake(&alphabet, KEYED_K2, "KEYBOARD", "", 0);
    EXPECT_EQ(keyedLeastSlide(&alphabet), 7);
    // slid 0 every letter stands for itself
    keyedMake(&alphabet, KEYED_K3, "KEYBOARD", "", 0);
    EXPECT_EQ(keyedLeastSlide(&alphabet), 1);
}

TEST(Keyed, EncipheringInGroupsOfFiveKeepsOnlyTheLetters)
{
    KeyedAlphabet alphabet;
    keyedMake(&alphabet, KEYED_K2, "KEYBOARD", "", 22);
    EXPECT_EQ(keyedEncipher(&alphabet, "Bad cafe!", 0), "WVZ XVEK!");
    EXPECT_EQ(keyedEncipher(&alphabet, "Bad cafe, a bad", 1), "WVZXV EKVWV Z");
}

const char* const WORDS[] = { "THE", "KEYBOARD", "CONSTELLATION", "CONSTELAI", "ZEBRA", "PIANO", "MAGIC" };

KeywordBook smallBook()
{
    KeywordBook book;
    bookOfWords(&book, WORDS, sizeof WORDS / sizeof WORDS[0]);
    return book;
}

// The key of the alphabet, but for the cipher letters of lacking (of the
// plain letters a text would lack).
Key keyLacking(const KeyedAlphabet* alphabet, const char* lacking)
{
    Key key;
    keyedKey(alphabet, &key);
    for (const char* p = lacking; *p != '\0'; ++p) {
        for (int c = 0; c < 26; ++c) {
            if (key.plainOf[c] == *p) {
                key.plainOf[c] = 0;
                key.taken &= ~(1u << (*p - 'A'));
            }
        }
    }
    return key;
}

TEST(Keyed, ReadsTheKindKeywordsAndSlideOfASolvedKey)
{
    KeywordBook book = smallBook();
    struct Case {
        const char* name;
        int kind;
        const char* keyword;
        const char* second;
        int slide;
        const char* lacking; // plain letters the text lacks
        const char* named; // keyedDescribe's line
    } cases[] = {
        { "K2, every letter", KEYED_K2, "KEYBOARD", "", 22, "", "K2 alphabet, keyword KEYBOARD, slid 22" },
        { "K1", KEYED_K1, "PIANO", "", 5, "", "K1 alphabet, keyword PIANO, slid 5" },
        { "K3", KEYED_K3, "MAGIC", "", 7, "", "K3 alphabet, keyword MAGIC, slid 7" },
        { "K4", KEYED_K4, "PIANO", "KEYBOARD", 4, "", "K4 alphabet, keywords PIANO and KEYBOARD, slid 4" },
        // the word, not the letters as keyed, nor another word of the row
        { "a keyword with repeated letters", KEYED_K2, "CONSTELAI", "", 3, "",
            "K2 alphabet, keyword CONSTELLATION, slid 3" },
        { "a keyword whose letters the text lacks in part", KEYED_K2, "KEYBOARD", "", 9, "KYJQXZ",
            "K2 alphabet, keyword KEYBOARD, slid 9" },
        { "a keyword no word of the book holds", KEYED_K2, "QUARTZ", "", 2, "", "K2 alphabet, keyword QUARTZ, slid 2" },
        { "the same, K1", KEYED_K1, "WYVERN", "", 11, "", "K1 alphabet, keyword WYVERN, slid 11" },
    };
    for (const Case& c : cases) {
        KeyedAlphabet made;
        keyedMake(&made, c.kind, c.keyword, c.second, c.slide);
        Key key = keyLacking(&made, c.lacking);
        KeyedAlphabet read;
        ASSERT_TRUE(keyedRead(&key, &book, KEYED_ANY, &read)) << c.name;
        EXPECT_EQ(keyedDescribe(&read), c.named) << c.name;
        // the alphabet read makes the same key
        Key again;
        keyedKey(&read, &again);
        for (int l = 0; l < 26; ++l) {
            if (key.plainOf[l] != 0) {
                EXPECT_EQ(again.plainOf[l], key.plainOf[l]) << c.name;
            }
        }
    }
}

TEST(Keyed, ReadsNoKeywordInAKeyThatHasNone)
{
    KeywordBook book = smallBook();
    struct Case {
        const char* name;
        const char* cipher; // under a to z; '-' for a letter the text lacks
        int kind;
    } cases[] = {
        { "a random key", "MXQAHTRZKBWFNEYCUOLIVSJDPG", KEYED_ANY },
        // DFGHJKL and XCVBNM would be a long keyword's row
        { "a key with runs in order", "QWERTYUIOPASDFGHJKLZXCVBNM", KEYED_ANY },
        { "too few letters to tell", "VWXZKEY-------------------", KEYED_ANY },
        // a shift: THE keys a row that agrees where the text lacks T, H, E
        { "a shift of the alphabet", "HIJKL-NOP-RSTUVW-YZABCD---", KEYED_ANY },
        // KEYBOARD's K2 read as K1 only
        { "a kind that the key is not", "VWXZKEYBOARDCFGHIJLMNPQSTU", KEYED_K1 },
    };
    for (const Case& c : cases) {
        Key key;
        keyClear(&key);
        for (int p = 0; p < 26; ++p) {
            if (c.cipher[p] != '-') {
                key.plainOf[c.cipher[p] - 'A'] = static_cast<char>('A' + p);
                key.taken |= 1u << p;
            }
        }
        KeyedAlphabet read;
        EXPECT_FALSE(keyedRead(&key, &book, c.kind, &read)) << c.name << ": " << keyedDescribe(&read);
    }
}

} // namespace

namespace {

std::string plainOf(const Key& key)
{
    std::string pairs;
    for (int c = 0; c < 26; ++c) {
        if (key.plainOf[c] != 0) {
            pairs += std::string(1, static_cast<char>('A' + c)) + "=" + key.plainOf[c] + " ";
        }
    }
    return pairs;
}

TEST(Crib, FitsWhereTheLettersRepeatAsItsOwnDo)
{
    CipherText text;
    ASSERT_TRUE(textAdd(&text, "XYZ QRRQ ABCA QRRQ WXYZ", 23));
    Key none;
    keyClear(&none);
    Key known;
    keyClear(&known);
    ASSERT_TRUE(keyParse(&known, "Q=n"));
    struct Case {
        const char* name;
        const char* crib;
        const Key* known;
        int noSelf;
        std::vector<std::string> places;
    } cases[] = {
        // QRRQ twice in the text is one place
        { "a word at every place of its pattern", "noon", &none, 0, { "Q=N R=O " } },
        { "words of its length whose letters repeat otherwise fit not", "that", &none, 0, { "A=T B=H C=A " } },
        { "a known letter rules out a place", "deed", &known, 0, {} },
        { "a phrase: a run of words", "that noon", &none, 0, { "A=T B=H C=A Q=N R=O " } },
        // with --no-self, QRRQ cannot be QUIQ... nor NOON where N is Q: no matter here
        { "no letter for itself", "xyz", &none, 1, {} },
        { "the same without --no-self", "xyz", &none, 0, { "X=X Y=Y Z=Z " } },
    };
    for (const Case& c : cases) {
        std::vector<Key> keys;
        cribPlaces(&text, cribWords(c.crib), c.known, c.noSelf, &keys);
        std::vector<std::string> got;
        for (const Key& key : keys) {
            Key added = key;
            for (int l = 0; l < 26; ++l) {
                if (c.known->plainOf[l] != 0) {
                    added.plainOf[l] = 0;
                }
            }
            got.push_back(plainOf(added));
        }
        EXPECT_EQ(got, c.places) << c.name;
    }
}

TEST(Crib, SlidesAlongLettersThatRunTogether)
{
    // ABCAB: THE at 0, 1 and 2 (ABC, BCA, CAB); TOOT nowhere
    std::vector<unsigned char> cipher = { 0, 1, 2, 0, 1 };
    Key none;
    keyClear(&none);
    std::vector<Key> keys;
    cribOffsets(cipher, cribWords("the"), &none, 0, &keys);
    EXPECT_EQ(keys.size(), 3u);
    cribOffsets(cipher, cribWords("toot"), &none, 0, &keys);
    EXPECT_TRUE(keys.empty());
    // both cribs: only places that agree
    std::vector<std::vector<Key>> places(2);
    cribOffsets(cipher, cribWords("the"), &none, 0, &places[0]);
    cribOffsets(cipher, cribWords("et"), &none, 0, &places[1]);
    std::vector<Key> both;
    int more = 0;
    cribCombine(places, 64, &both, &more);
    // each THE has the ET that follows it in ABCAB: ABC with CA, BCA with
    // AB, CAB with BC; THE at ABC and ET at AB disagree on A
    ASSERT_EQ(both.size(), 3u);
    EXPECT_EQ(plainOf(both[0]), "A=T B=H C=E ");
    EXPECT_EQ(plainOf(both[1]), "A=E B=T C=H ");
    EXPECT_EQ(more, 0);
    cribCombine(places, 2, &both, &more);
    EXPECT_EQ(both.size(), 2u);
    EXPECT_EQ(more, 1);
}

} // namespace
