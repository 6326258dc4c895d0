/*
 * Tests the search of a word list filed by pattern. randomGroups draws random words and groups
 * them by their reference pattern, and referenceList writes those groups as a list file. The
 * fixture puts such files in a fresh temporary directory and removes them afterwards. Each test
 * opens the list with listOpen, looks patterns up through find and closes it. The tests check the
 * words found against the groups, how few bytes a search reads, and every edge of a small list.
 */
#include "lists.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unistd.h>

namespace {

PatternGroups randomGroups(unsigned seed, int count, int length, int alphabet)
{
    std::mt19937 random(seed);
    PatternGroups groups;
    for (int i = 0; i < count; ++i) {
        std::string word;
        for (int j = 0; j < length; ++j) {
            // With nine letters over seven places, letters repeat often, so 40000 words fall into
            // fewer, larger groups.
            word += static_cast<char>('A' + random() % static_cast<unsigned>(alphabet));
        }
        groups[referencePattern(word)].insert(word);
    }
    return groups;
}

class ListFind : public ::testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/orvane-lists-XXXXXX";
        // mkdtemp replaces the XXXXXX in templ itself and returns null on failure.
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override
    {
        // rmdir succeeds only on an empty directory, so every file written must be recorded in
        // made.
        for (const std::string& name : made) {
            std::remove(name.c_str());
        }
        rmdir(dir.c_str());
    }

    void writeList(int length, const std::string& text)
    {
        std::string name = dir + "/" + std::to_string(length) + ".wl";
        FILE* file = std::fopen(name.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        // A set, because the edge cases write 3.wl again and again under one name.
        made.insert(name);
    }

    // the words that listFind gives for pattern, one per line
    std::string find(ListFile* list, const std::string& pattern, int* ok)
    {
        std::string words;
        *ok = listFind(list, pattern.c_str(), &words);
        std::string lines;
        // The words come back run together, list->length bytes each. ABCXYZ from a list of length
        // 3 becomes ABC and XYZ, each on its own line.
        size_t n = static_cast<size_t>(list->length);
        for (size_t at = 0; at < words.size(); at += n) {
            lines += words.substr(at, n) + "\n";
        }
        return lines;
    }

    std::string dir;
    std::set<std::string> made;
};

TEST_F(ListFind, FindsEveryGroupOfALargeListAndOnlyThose)
{
    // about 300 KB: the search halves it many times before it reads on
    const int length = 7;
    PatternGroups groups = randomGroups(7, 40000, length, 9);
    writeList(length, referenceList(groups));
    ListFile list;
    ASSERT_TRUE(listOpen(&list, dir.c_str(), length));
    // every group, and patterns between and around them that no word has
    std::set<std::string> patterns;
    for (const auto& [pattern, words] : groups) {
        patterns.insert(pattern);
    }
    // Patterns of words drawn from all 26 letters that no nine-letter group has must give no
    // words.
    for (const auto& [pattern, words] : randomGroups(8, 2000, length, 26)) {
        patterns.insert(pattern);
    }
    for (const std::string& pattern : patterns) {
        SCOPED_TRACE(pattern);
        std::string expected;
        auto group = groups.find(pattern);
        if (group != groups.end()) {
            for (const std::string& word : group->second) {
                expected += word + "\n";
            }
        }
        int ok = 0;
        EXPECT_EQ(find(&list, pattern, &ok), expected);
        EXPECT_TRUE(ok);
        // One failing pattern stops the loop, rather than repeating the failure for thousands
        // more.
        if (HasFailure()) {
            break;
        }
    }
    listClose(&list);
}

TEST_F(ListFind, ReadsAFewStepsAndTheGroupNotTheWholeList)
{
    const int length = 9;
    PatternGroups groups = randomGroups(9, 100000, length, 26);
    std::string text = referenceList(groups);
    writeList(length, text);
    ListFile list;
    ASSERT_TRUE(listOpen(&list, dir.c_str(), length));
    int ok = 0;
    // a pattern of few words: what is read is the search, not the group
    std::string pattern;
    // Takes the last group, in the map's order, that holds one word.
    for (const auto& [candidate, words] : groups) {
        if (words.size() == 1) {
            pattern = candidate;
        }
    }
    find(&list, pattern, &ok);
    EXPECT_TRUE(ok);
    // A few halving steps plus a one-word group cost little. Reading the whole list, about a
    // megabyte, would pass this bound many times over.
    EXPECT_LT(list.bytesRead, 20000u) << "of " << text.size();
    listClose(&list);
}

TEST_F(ListFind, HandlesTheEdgesOfAList)
{
    struct Case {
        std::string name;
        std::string text;
        std::string pattern;
        std::string words;
    };
    const Case cases[] = {
        { "an empty list", "", "3-123", "" },
        { "the only group", "3-123\nABC\nXYZ\n", "3-123", "ABC\nXYZ\n" },
        { "a last line without a line feed", "3-112\nAAB\n3-123\nABC\nXYZ", "3-123", "ABC\nXYZ\n" },
        { "the first of two", "3-112\nAAB\n3-123\nABC\n", "3-112", "AAB\n" },
        { "before the first", "3-121\nABA\n", "3-112", "" },
        { "after the last", "3-112\nAAB\n", "3-123", "" },
        { "in the middle", "3-111\nAAA\n3-112\nAAB\nBBA\n3-121\nABA\n3-122\nABB\n3-123\nABC\n", "3-121", "ABA\n" },
    };
    for (const Case& c : cases) {
        writeList(3, c.text);
        // halving down to every span, line by line from every span
        for (long span = 0; span <= static_cast<long>(c.text.size()); ++span) {
            SCOPED_TRACE(c.name + ", span " + std::to_string(span));
            ListFile list;
            ASSERT_TRUE(listOpen(&list, dir.c_str(), 3));
            // Set after listOpen, for each span from 0 to the file's size; each span gets a fresh
            // open.
            list.scanSpan = span;
            int ok = 0;
            EXPECT_EQ(find(&list, c.pattern, &ok), c.words);
            EXPECT_TRUE(ok);
            listClose(&list);
        }
    }
}

} // namespace
