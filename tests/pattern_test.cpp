#include "pattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct PatternCase {
    std::string line; // as read, line feed included where there is one
    std::string word;
    std::string pattern;
};

std::string patternOf(std::string line, std::string* word)
{
    std::vector<char> buffer(line.begin(), line.end());
    buffer.resize(256, '\0');
    normaliseWord(buffer.data());
    *word = buffer.data();
    char pattern[PATTERN_SIZE];
    int n = wordPattern(buffer.data(), pattern);
    EXPECT_EQ(n, static_cast<int>(word->size()));
    return pattern;
}

TEST(WordPattern, MatchesTheTableOfCases)
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string longLine(254, 'x');
    const std::string longPattern = "254-" + std::string(254, '1');
    const PatternCase cases[] = {
        { "hello\n", "HELLO", "5-12334" },
        { "Hello", "HELLO", "5-12334" },
        { "HELLO\r\n", "HELLO", "5-12334" },
        { "a\n", "A", "1-1" },
        { "\n", "", "0-" },
        { "", "", "0-" },
        { "12345 !?\n", "", "0-" },
        { "Mississippi\n", "MISSISSIPPI", "11-12332332442" },
        { "banana", "BANANA", "6-123232" },
        { "co-op\n", "COOP", "4-1223" },
        { "don't\n", "DONT", "4-1234" },
        { "O'Neil", "ONEIL", "5-12345" },
        { "two words\n", "TWOWORDS", "8-12323456" },
        { "NOON", "NOON", "4-1221" },
        { "deed", "DEED", "4-1221" },
        { "caf\xc3\xa9\n", "CAF", "3-123" },
        { "\xe0\xff"
          "ab\x80",
            "AB", "2-12" },
        { "\tz z\r\n", "ZZ", "2-11" },
        { letters.substr(0, 25), "ABCDEFGHIJKLMNOPQRSTUVWXY", "25-123456789ABCDEFGHIJKLMNOP" },
        { letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "26-123456789ABCDEFGHIJKLMNOPQ" },
        { letters + "zyx", "ABCDEFGHIJKLMNOPQRSTUVWXYZZYX", "29-123456789ABCDEFGHIJKLMNOPQQPO" },
        { longLine, std::string(254, 'X'), longPattern },
        // one other byte among the letters of a short line, anywhere in it
        { "o'clock", "OCLOCK", "6-123124" },
        { "'tis", "TIS", "3-123" },
        { "cats'", "CATS", "4-1234" },
        { "rock'n'roll", "ROCKNROLL", "9-123451266" },
        { "abcdefghijklmnop", "ABCDEFGHIJKLMNOP", "16-123456789ABCDEFG" },
        { "abcdefghijklmno\n", "ABCDEFGHIJKLMNO", "15-123456789ABCDEF" },
        { "abcdefghijklmnopq", "ABCDEFGHIJKLMNOPQ", "17-123456789ABCDEFGH" },
        { "Mississippi's", "MISSISSIPPIS", "12-123323324423" },
        { "ponmlkjihgfedcbaa", "PONMLKJIHGFEDCBAA", "17-123456789ABCDEFGG" },
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::string word;
        EXPECT_EQ(patternOf(c.line, &word), c.pattern);
        EXPECT_EQ(word, c.word);
        // as batch mode normalises a line of known size: the bytes after it
        // come back as they were
        std::string sized = c.line + std::string(LINE_SLACK, '\xAB');
        int n = normaliseSized(sized.data(), c.line.size());
        EXPECT_EQ(sized.substr(0, static_cast<size_t>(n)), c.word);
        EXPECT_EQ(sized.substr(c.line.size()), std::string(LINE_SLACK, '\xAB'));
        char pattern[PATTERN_SIZE];
        EXPECT_EQ(patternSized(sized.data(), n, pattern), n);
        EXPECT_EQ(pattern, c.pattern);
    }
}

// The word at a known size, with the line's other bytes and the slack after
// it, as batch mode gives it: the same pattern as the plain function, on
// words of every length around the vector's with few and many letters.
TEST(WordPattern, SizedAgreesWithPlainOnRandomWords)
{
    std::mt19937 random(12);
    for (int trial = 0; trial < 20000; ++trial) {
        int n = static_cast<int>(random() % 21);
        int alphabet = 1 + static_cast<int>(random() % 26);
        std::string buffer(static_cast<size_t>(n + LINE_SLACK), '\0');
        for (char& byte : buffer) {
            byte = static_cast<char>(random());
        }
        for (int i = 0; i < n; ++i) {
            buffer[static_cast<size_t>(i)] = static_cast<char>('A' + random() % static_cast<unsigned>(alphabet));
        }
        char sized[PATTERN_SIZE];
        char plain[PATTERN_SIZE];
        patternSized(buffer.data(), n, sized);
        patternOfLength(buffer.data(), n, plain);
        ASSERT_STREQ(sized, plain) << buffer.substr(0, static_cast<size_t>(n));
    }
}

TEST(WordPattern, ZeroByteEndsTheWord)
{
    char line[] = "ab\0cd\n";
    normaliseWord(line);
    EXPECT_STREQ(line, "AB");
    char sized[6 + LINE_SLACK] = "ab\0cd\n";
    EXPECT_EQ(normaliseSized(sized, 6), 2);
    // also where it is the line's only byte that is no letter
    char lone[5 + LINE_SLACK] = "ab\0cd";
    EXPECT_EQ(normaliseSized(lone, 5), 2);
}

TEST(WordPattern, EqualExactlyWhenTheSameLettersRepeat)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        { "NOON", "SEES", true },
        { "THAT", "EDGE", true },
        { "ABC", "XYZ", true },
        { "NOON", "NOSE", false },
        { "ABBA", "ABAB", false },
        { "AB", "ABC", false },
    };
    for (const Case& c : cases) {
        char a[PATTERN_SIZE];
        char b[PATTERN_SIZE];
        wordPattern(c.a, a);
        wordPattern(c.b, b);
        EXPECT_EQ(std::string(a) == b, c.same) << c.a << " " << c.b;
    }
}

TEST(WordPattern, LongestPatternFitsItsBuffer)
{
    // every letter new up to the 26th, then repeats: the widest symbols
    char word[MAX_WORD + 1];
    for (int i = 0; i < MAX_WORD; ++i) {
        word[i] = static_cast<char>('A' + i % 26);
    }
    word[MAX_WORD] = '\0';
    char pattern[PATTERN_SIZE + 1];
    std::memset(pattern, '#', sizeof pattern);
    EXPECT_EQ(wordPattern(word, pattern), MAX_WORD);
    EXPECT_EQ(std::strlen(pattern), static_cast<size_t>(PATTERN_SIZE - 1));
    EXPECT_EQ(pattern[PATTERN_SIZE], '#');
    EXPECT_EQ(std::string(pattern).find('0', 4), std::string::npos);
}

} // namespace
