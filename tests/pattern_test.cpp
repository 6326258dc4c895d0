#include "pattern.h"

#include <gtest/gtest.h>

#include <cstring>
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
    }
}

TEST(WordPattern, ZeroByteEndsTheWord)
{
    char line[] = "ab\0cd\n";
    normaliseWord(line);
    EXPECT_STREQ(line, "AB");
    char sized[6 + LINE_SLACK] = "ab\0cd\n";
    EXPECT_EQ(normaliseSized(sized, 6), 2);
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
