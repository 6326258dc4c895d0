/*
 * Feeds a line to the program on standard input, with no arguments, and checks the banner, prompt
 * and pattern it prints, its status 0, and that it writes nothing into the scratch directory.
 */
#include "harness.h"

#include <gtest/gtest.h>

namespace {

class Interactive : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeScratch();
    }
    void TearDown() override
    {
        // interactive mode writes no file
        EXPECT_TRUE(listFiles(dir).empty());
        removeScratch(dir);
    }
    std::string dir;
};

TEST_F(Interactive, PrintsThePatternOfTheTypedWord)
{
    struct Case {
        std::string input;
        std::string pattern;
    };
    // The pattern is the word's length, then a number for each letter, counting each new letter in
    // turn. For hello that is h1 e2 l3 l3 o4, so 5-12334. Past 9 the numbers run on as letters, so
    // the 26th new letter is Q.
    const Case cases[] = {
        { "hello\n", "5-12334" },
        { "hello", "5-12334" },
        { "O'Neil\r\n", "5-12345" },
        { "\n", "0-" },
        { "", "0-" },
        { "Mississippi\nsecond line\n", "11-12332332442" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", "26-123456789ABCDEFGHIJKLMNOPQ" },
        // only the first 254 characters are read
        { std::string(300, 'a') + "\n", "254-" + std::string(254, '1') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        RunResult run = runOrvane(dir, {}, { .input = c.input });
        EXPECT_EQ(run.out, BANNER + "Enter word: Pattern: " + c.pattern + "\n\n");
        EXPECT_EQ(run.status, 0);
    }
}

} // namespace
