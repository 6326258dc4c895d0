/*
 * Tests how textAdd splits text into words while keeping the shown text as given, and how textShow
 * deciphers it under a key. Each test fills a fresh CipherText through textAdd and checks its
 * shown string and its words: letters, apostrophe suffix, initial and sentence-end flags. A
 * refused text is checked by the message captured from standard error. textShow needs a key that
 * keyClear emptied and keyParse then filled.
 */
#include "text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pieces go to textAdd in order; shown and words are what the whole text must end as.
struct TextCase {
    std::string name;
    std::vector<std::string> pieces;
    std::string shown;
    std::vector<std::string> words; // letters, and "'N" for a suffix of N
};

// Appends an apostrophe and the suffix length when it is above zero, so "DONT" with suffix 1
// becomes "DONT'1" and a word without one keeps its letters only.
std::vector<std::string> wordsOf(const CipherText& text)
{
    std::vector<std::string> words;
    for (const TextWord& word : text.words) {
        words.push_back(word.letters + (word.suffix > 0 ? "'" + std::to_string(word.suffix) : ""));
    }
    return words;
}

TEST(Text, SplitsAtSpacesHyphensAndDashesAndKeepsTheRest)
{
    const TextCase cases[] = {
        { "white space as one space", { "  ab \t cd\n\nef  " }, "ab cd ef", { "AB", "CD", "EF" } },
        { "pieces joined by a space", { "ab", " cd ", "ef" }, "ab cd ef", { "AB", "CD", "EF" } },
        { "hyphens split words", { "self-made co-op" }, "self-made co-op", { "SELF", "MADE", "CO", "OP" } },
        { "dashes too, ASCII and Unicode",
            { "a -- b\xE2\x80\x94"
              "c\xE2\x80\x93"
              "d" },
            "a -- b\xE2\x80\x94"
            "c\xE2\x80\x93"
            "d",
            { "A", "B", "C", "D" } },
        { "punctuation stays, apart from the letters", { "\"Hi,\" (me)." }, "\"Hi,\" (me).", { "HI", "ME" } },
        { "a clitic after an apostrophe", { "don't we'll o'brien 'tis" }, "don't we'll o'brien 'tis",
            { "DONT'1", "WELL'2", "OBRIEN", "TIS" } },
        { "a typographic apostrophe", { "it\xE2\x80\x99s" }, "it\xE2\x80\x99s", { "ITS'1" } },
        { "pieces without letters", { "1 -- 2 ..." }, "1 -- 2 ...", {} },
    };
    // A new CipherText per case keeps one case's words out of the next.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CipherText text;
        for (const std::string& piece : c.pieces) {
            ASSERT_TRUE(textAdd(&text, piece.data(), piece.size()));
        }
        EXPECT_EQ(text.shown, c.shown);
        EXPECT_EQ(wordsOf(text), c.words);
    }
}

TEST(Text, ALoneLetterAndAPeriodIsAnInitialAndEndsNoSentence)
{
    std::string source = "said W. S. Gilbert. At 9 a.m. (J.) X.";
    CipherText text;
    ASSERT_TRUE(textAdd(&text, source.data(), source.size()));
    // Each word's letters, then "=initial" and "=end" where set, then a space: "9" gives no word,
    // and "a.m." is one word AM.
    std::string kinds;
    for (const TextWord& word : text.words) {
        kinds += word.letters + (word.initial ? "=initial" : "") + (word.endsSentence ? "=end" : "") + " ";
    }
    EXPECT_EQ(kinds, "SAID W=initial S=initial GILBERT=end AT AM=end J=initial X=initial ");
}

TEST(Text, RefusesAWordLongerThanAnyList)
{
    CipherText text;
    std::string longWord = "ab " + std::string(300, 'z');
    // The message is compared whole, so its wording and the limit of 254 are part of the test.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(textAdd(&text, longWord.data(), longWord.size()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "orvane-find: a word of 300 letters is longer than any in the lists (254 at most)\n");
}

TEST(Text, ShowsEachLetterDecipheredOrAsAQuestionMark)
{
    CipherText text;
    std::string source = "\"Qeb'y yhss,\" mh xrvq-Z.";
    ASSERT_TRUE(textAdd(&text, source.data(), source.size()));
    Key key;
    // Letters the key leaves out stay unknown and show as '?', as the Z of "xrvq-Z" does;
    // punctuation passes through.
    keyClear(&key);
    ASSERT_TRUE(keyParse(&key, "q=d,e=o,b=n,y=t,h=e,s=l,m=h,x=s,r=a,v=i"));
    std::string line;
    textShow(&text, &key, &line);
    EXPECT_EQ(line, "\"DON'T TELL,\" HE SAID-?.");
}

} // namespace
