#include "frequencies.h"
#include "score.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Counted {
    std::string word;
    double count;
};

struct TableCase {
    std::string name;
    std::string text;
    std::vector<Counted> counts;
    double total;
};

TEST(Frequencies, ReadsAWordAndItsCountInEitherOrder)
{
    const TableCase cases[] = {
        { "word then count", "the 10\nand 5\n", { { "THE", 10 }, { "AND", 5 } }, 15 },
        { "count then word, as uniq -c writes it", "     10 the\n      5 and\n", { { "THE", 10 }, { "AND", 5 } }, 15 },
        { "tabs, CR LF and no last line feed", "the\t10\r\n5\tand", { { "THE", 10 }, { "AND", 5 } }, 15 },
        { "words normalised as orvane does, and added up", "Don't 3\ndont 4\nDON'T 1\n", { { "DONT", 8 } }, 8 },
        { "a decimal count", "the 2.5\n", { { "THE", 2.5 } }, 2.5 },
        { "a long fraction", "the 8" + std::string(54, '0') + "." + std::string(300, '0') + "1\n", { { "THE", 8e54 } },
            8e54 },
        // uniq -c counts the empty lines between two non-letters
        { "blank lines and counts of no word are skipped", "\n  3 \n   \nthe 1\n7 '\n", { { "THE", 1 } }, 1 },
        { "a count of 0 is no count", "the 0\nand 2\n", { { "THE", 0 }, { "AND", 2 } }, 2 },
        { "a word the table lacks", "the 1\n", { { "THEE", 0 }, { "TH", 0 }, { "", 0 } }, 1 },
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrequencyTable table;
        ASSERT_TRUE(freqLoadText(&table, "test", c.text.data(), c.text.size()));
        for (const Counted& counted : c.counts) {
            EXPECT_EQ(freqCount(&table, counted.word.data(), counted.word.size()), counted.count) << counted.word;
        }
        EXPECT_EQ(table.total, c.total);
    }
}

TEST(Frequencies, ReportsAMalformedLineWithItsNumber)
{
    struct BadCase {
        std::string text;
        std::string err;
    };
    const BadCase cases[] = {
        { "the 1\nthe\n", "orvane-find: test:2: not a word and its count\n" },
        { "the 1 2\n", "orvane-find: test:1: not a word and its count\n" },
        { "the and\n", "orvane-find: test:1: not a word and its count\n" },
        { "the 1e5\n", "orvane-find: test:1: not a word and its count\n" },
        { "the 1.2.3\n", "orvane-find: test:1: not a word and its count\n" },
        { "the -3\n", "orvane-find: test:1: not a word and its count\n" },
        { "the 1\nand 2\n" + std::string(5000, 'x') + " 3\n", "orvane-find: test:3: not a word and its count\n" },
        { "", "orvane-find: test has no word with a count above 0\n" },
        { "3 ...\nthe 0\n", "orvane-find: test has no word with a count above 0\n" },
        { "the 1" + std::string(308, '0') + "\nand 1" + std::string(308, '0') + "\n",
            "orvane-find: test: the counts add up to more than a number can hold\n" },
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        FrequencyTable table;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(freqLoadText(&table, "test", c.text.data(), c.text.size()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    }
}

TEST(Frequencies, ReadsAFileAsItReadsText)
{
    char name[] = "/tmp/orvane-frequencies-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    std::string text = "      2 hello\n      1 \n     40 the\nworld 3";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    FrequencyTable table;
    ASSERT_TRUE(freqLoadFile(&table, name));
    EXPECT_EQ(freqCount(&table, "HELLO", 5), 2);
    EXPECT_EQ(freqCount(&table, "WORLD", 5), 3);
    EXPECT_EQ(table.total, 45);
    std::remove(name);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(freqLoadFile(&table, name));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "orvane-find: cannot open " + std::string(name) + ": No such file or directory\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(freqLoadFile(&table, "/tmp"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "orvane-find: cannot read /tmp: Is a directory\n");
}

TEST(Frequencies, TheBuiltInTableCountsCommonContractionsAsCommonWords)
{
    FrequencyTable table;
    ASSERT_TRUE(freqLoadBuiltin(&table));
    EXPECT_GT(table.total, 49e6);
    auto count = [&table](const std::string& word) { return freqCount(&table, word.data(), word.size()); };
    EXPECT_GT(count("THE"), 1e6);
    // words the table lacks: before its first, past its last, and between
    // lines of the same first letters; an apostrophe no line has
    for (const char* word : { "ZZZZQ", "AAAAAA", "ZZZZZZZZ", "QX", "XQ", "ZYMURGYS", "ZYMURG", "I'M", "A'", "DON'T" }) {
        EXPECT_EQ(count(word), 0) << word;
    }
    // as common as the words they are made of, where the counts split them
    for (const char* word : { "DONT", "ISNT", "YOUVE", "IM", "CANT", "THATS", "YOURE" }) {
        EXPECT_GT(count(word), count("WORLD")) << word;
    }
    // every word of the table is found with its count, the first and the
    // last too
    const char* text = table.sorted;
    for (size_t at = 0; at < table.sortedSize;) {
        size_t space = at;
        while (text[space] != ' ') {
            ++space;
        }
        ASSERT_EQ(freqCount(&table, text + at, space - at), std::strtod(text + space + 1, nullptr))
            << std::string(text + at, space - at);
        at = static_cast<size_t>(static_cast<const char*>(std::memchr(text + at, '\n', table.sortedSize - at)) - text)
            + 1;
    }
}

TEST(Score, RanksWordsByTheirCounts)
{
    FrequencyTable table;
    std::string text = "the 1000\nthy 10\ndont 100\ndon 50\ndogs 1\ndog 400\nthis 900\nwant 800\nhe 700\n";
    ASSERT_TRUE(freqLoadText(&table, "test", text.data(), text.size()));
    EXPECT_LT(scoreWord(&table, "THE", 3, 0), scoreWord(&table, "THY", 3, 0));
    // a word the table lacks costs more than one it counts once
    EXPECT_GT(scoreWord(&table, "TWO", 3, 0), scoreWord(&table, "DOGS", 4, 0));
    EXPECT_EQ(scoreWord(&table, "TWO", 3, 0), scoreWord(&table, "ZZZ", 3, 0));
    // DON'T as the contraction it is; DOG'S as the possessive of DOG
    EXPECT_EQ(scoreWord(&table, "DONT", 4, 1), scoreWord(&table, "DONT", 4, 0));
    EXPECT_LT(scoreWord(&table, "DOGS", 4, 1), scoreWord(&table, "DOGS", 4, 0));
    // no clitic ends THEY: "THE'Y" is unlikely
    EXPECT_GT(scoreWord(&table, "THEY", 4, 1), scoreWord(&table, "THEY", 4, 0));
    // nor is a clitic after no word, or an n't that is no contraction, as
    // common as the letters without the apostrophe: THI'S, WAN'T, THI'D
    EXPECT_GE(scoreWord(&table, "THIS", 4, 1), scoreWord(&table, "ZZZZ", 4, 0));
    EXPECT_GE(scoreWord(&table, "THID", 4, 1), scoreWord(&table, "ZZZZ", 4, 0));
    EXPECT_GT(scoreWord(&table, "WANT", 4, 1), scoreWord(&table, "ZZZZ", 4, 0));
    // but HE'D follows a word, and costs what HED does
    EXPECT_EQ(scoreWord(&table, "HED", 3, 1), scoreWord(&table, "HED", 3, 0));
    // outside the lists: dearer than a common word, cheaper than two rare ones
    EXPECT_GT(scoreOutside(&table, 3), scoreWord(&table, "THY", 3, 0));
    EXPECT_LT(scoreOutside(&table, 8), 2 * scoreWord(&table, "TWO", 3, 0));
    // no cost below 0, whatever the table
    FrequencyTable tiny;
    ASSERT_TRUE(freqLoadText(&tiny, "tiny", "a 0.25\n", 7));
    EXPECT_EQ(scoreWord(&tiny, "B", 1, 0), 0);
    EXPECT_EQ(scoreOutside(&tiny, 1), 0);
}

} // namespace
