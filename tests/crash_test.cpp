#include "harness.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A word list with repeats, mixed case, punctuation and a few long words;
// returns it and fills words with what it holds, normalised.
std::string makeWordList(std::set<std::string>* words)
{
    std::mt19937 random(2026);
    std::vector<std::string> distinct;
    for (int i = 0; i < 1500; ++i) {
        // a few long words, whose bucket is opened for each of them
        int length = i % 100 == 0 ? 30 + static_cast<int>(random() % 2) : 1 + static_cast<int>(random() % 12);
        std::string word;
        for (int j = 0; j < length; ++j) {
            word += static_cast<char>('a' + random() % 26);
        }
        distinct.push_back(word);
    }
    std::string list;
    for (int i = 0; i < 4000; ++i) {
        std::string word = distinct[random() % distinct.size()];
        std::string upper = word;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        words->insert(upper);
        switch (random() % 4) {
        case 0:
            word[0] = static_cast<char>(::toupper(word[0]));
            break;
        case 1:
            word += "'\r";
            break;
        default:
            break;
        }
        list += word + "\n";
    }
    return list;
}

// Every word of the pattern list files, once each under its own pattern;
// anything else there is reported.
std::multiset<std::string> listedWords(const std::string& dir)
{
    std::multiset<std::string> words;
    for (const auto& [name, content] : listFiles(dir)) {
        if (name.size() < 4 || name.substr(name.size() - 3) != ".wl") {
            continue;
        }
        std::string pattern;
        size_t start = 0;
        while (start < content.size()) {
            size_t end = content.find('\n', start);
            EXPECT_NE(end, std::string::npos) << name << ": last line without a line feed";
            if (end == std::string::npos) {
                break;
            }
            std::string line = content.substr(start, end - start);
            start = end + 1;
            if (line.find('-') != std::string::npos) {
                EXPECT_NE(line, pattern) << name << ": pattern twice in a row";
                pattern = line;
                continue;
            }
            EXPECT_EQ(referencePattern(line), pattern) << name << ": " << line;
            EXPECT_EQ(name, std::to_string(line.size()) + ".wl") << line;
            words.insert(line);
        }
    }
    return words;
}

// The pattern list files that the words make, by file name.
std::map<std::string, std::string> expectedLists(const std::set<std::string>& words)
{
    std::map<std::string, PatternGroups> groups;
    for (const std::string& word : words) {
        groups[std::to_string(word.size()) + ".wl"][referencePattern(word)].insert(word);
    }
    std::map<std::string, std::string> lists;
    for (const auto& [name, byPattern] : groups) {
        lists[name] = referenceList(byPattern);
    }
    return lists;
}

// Kills a run at many points, during the distribution, during a sort and
// during a merge. Every list it left must be complete; run again with the
// same word list, every word must be in a pattern list file, once, under its
// pattern, and nothing else.
TEST(CrashSafety, ARunKilledAnywhereLosesNoWordWhenRunAgain)
{
    std::set<std::string> expected;
    const std::string list = makeWordList(&expected);
    std::map<std::string, std::string> lists = expectedLists(expected);
    // 4000 words print 8 dots while they are read, then two per length up to
    // 31, one as its sort has ended and one as its merge has, while the
    // sorts of the next lengths run; the delays move the kill into them. The dots of the words come out at
    // most every 50 ms, so the first shows at once and the others with the
    // first sort: kills at growing delays after the first dot fall in the
    // distribution.
    const int delays[] = { 0, 300, 1500 };
    struct Kill {
        int dots;
        int delay;
    };
    std::vector<Kill> kills;
    for (int delay : { 50, 100, 200, 400, 700, 1000 }) {
        kills.push_back({ 1, delay });
    }
    for (int dots = 0; dots < 8 + 2 * 31; ++dots) {
        kills.push_back({ dots, delays[dots % 3] });
    }
    int killedRuns = 0;
    int killedDistributing = 0;
    for (const auto& [dots, delay] : kills) {
        SCOPED_TRACE("killed after " + std::to_string(dots) + " dots and " + std::to_string(delay) + " us");
        std::string dir = makeScratch();
        writeFile(dir + "/words.txt", list);
        // two sorts at once, whatever the machine, so that kills land
        // while both run
        bool killed
            = runOrvaneKilled(dir, { "words.txt" }, dots, delay, { .environment = { { "ORVANE_SORTS", "2" } } });
        killedRuns += killed;
        // before any sorted file: killed while the words were distributed
        bool sortedAny = false;
        for (const auto& [name, content] : listFiles(dir)) {
            sortedAny = sortedAny || name.find(".swl") != std::string::npos || name.find(".wl") != std::string::npos;
        }
        killedDistributing += killed && !sortedAny;
        // a list that a killed run left is complete: what a reader sees
        for (const auto& [name, content] : listFiles(dir)) {
            if (name.size() > 3 && name.substr(name.size() - 3) == ".wl") {
                EXPECT_EQ(content, lists[name]) << name << " after the kill";
            }
        }
        RunResult again = runOrvane(dir, { "words.txt" });
        EXPECT_EQ(again.status, 0);
        std::multiset<std::string> listed = listedWords(dir);
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
        EXPECT_EQ(listed.size(), expected.size()) << "a word is listed twice";
        // nothing waits to be merged any more
        for (const auto& [name, content] : listFiles(dir)) {
            EXPECT_FALSE(name.find(".swl") != std::string::npos) << name;
            EXPECT_FALSE(name.find(".tmp") != std::string::npos) << name;
            EXPECT_FALSE(name.find(".rwl") != std::string::npos && !content.empty()) << name;
        }
        removeScratch(dir);
        if (HasFailure()) {
            return;
        }
    }
    // most points really cut a run short, some of them before any sort
    EXPECT_GT(killedRuns, 50);
    EXPECT_GT(killedDistributing, 0);
}

} // namespace
