#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const STRACE = "/usr/bin/strace";

// Random words of lengths 1 to maxLength over the letters from..to, one per
// line, some repeated and some in lower case.
std::string randomWords(unsigned seed, int count, int maxLength, char from, char to)
{
    std::mt19937 random(seed);
    std::vector<std::string> distinct;
    for (int i = 0; i < count / 3 + 1; ++i) {
        std::string word;
        int length = 1 + static_cast<int>(random() % static_cast<unsigned>(maxLength));
        for (int j = 0; j < length; ++j) {
            word += static_cast<char>(from + random() % static_cast<unsigned>(to - from + 1));
        }
        distinct.push_back(word);
    }
    std::string list;
    for (int i = 0; i < count; ++i) {
        list += distinct[random() % distinct.size()] + "\n";
    }
    return list;
}

class Durability : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(STRACE)) {
            GTEST_SKIP() << "strace is not installed";
        }
        dir = makeScratch();
        logDir = makeScratch();
    }
    void TearDown() override
    {
        removeScratch(dir);
        removeScratch(logDir);
    }

    // orvane under strace, which writes the calls it traces to the log,
    // with the paths of file descriptors, and injects what extra asks
    RunOptions traced(const std::vector<std::string>& extra = {})
    {
        RunOptions options;
        // in a sanitizer build: LeakSanitizer cannot check a traced process
        options.wrapper
            = { "/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", STRACE, "-f", "-y", "-qq", "-o", logDir + "/trace" };
        options.wrapper.insert(options.wrapper.end(), extra.begin(), extra.end());
        return options;
    }

    std::string dir;
    std::string logDir;
};

// One traced call as "name argument...": paths relative to the directory of
// the run, "." for the directory itself, file descriptors by their path.
std::vector<std::string> fileEvents(const std::string& trace, const std::string& dir)
{
    static const std::regex call(R"(^\d+ +(\w+)\((.*)\) += (-?\d+))");
    static const std::regex descriptor(R"(\d+<([^>]*)>)");
    static const std::regex quoted(R"("([^"]*)\")");
    static const std::regex resumed(R"(^(\d+) +<\.\.\. \w+ resumed>)");
    const std::string unfinished = " <unfinished ...>";
    // a call that another process interrupts is told in two lines, joined here
    std::map<std::string, std::string> pending;
    std::vector<std::string> events;
    size_t start = 0;
    while (start < trace.size()) {
        size_t end = trace.find('\n', start);
        std::string line = trace.substr(start, end - start);
        start = end == std::string::npos ? trace.size() : end + 1;
        std::string pid = line.substr(0, line.find(' '));
        if (line.size() > unfinished.size() && line.substr(line.size() - unfinished.size()) == unfinished) {
            pending[pid] = line.substr(0, line.size() - unfinished.size());
            continue;
        }
        std::smatch part;
        if (std::regex_search(line, part, resumed)) {
            line = pending[pid] + part.suffix().str();
        }
        std::smatch match;
        if (!std::regex_search(line, match, call) || match[3] == "-1") {
            continue;
        }
        std::string name = match[1];
        std::string args = match[2];
        std::string event;
        if (name == "openat" || name == "open") {
            bool writes = args.find("O_WRONLY") != std::string::npos || args.find("O_RDWR") != std::string::npos;
            std::smatch path;
            if (!writes || !std::regex_search(args, path, quoted)) {
                continue;
            }
            event = "write " + path[1].str();
        } else if (name == "fsync" || name == "fdatasync") {
            std::smatch path;
            std::regex_search(args, path, descriptor);
            std::string target = path[1];
            event = "fsync " + (target == dir ? "." : fs::path(target).filename().string());
        } else if (name.rfind("rename", 0) == 0 || name.rfind("unlink", 0) == 0) {
            event = name.substr(0, 6);
            for (std::sregex_iterator it(args.begin(), args.end(), quoted), last; it != last; ++it) {
                event += " " + (*it)[1].str();
            }
        } else {
            continue;
        }
        events.push_back(event);
    }
    return events;
}

TEST_F(Durability, EachListIsSyncedAndRenamedIntoPlaceBeforeItsBucketsGo)
{
    const std::string longWord(31, 'q');
    const std::string words = "a\nab\nabc\nnoon\nhello\n" + longWord + "\n";
    makeEntries(dir, { { "w.txt", words }, { "4.wl", "4-1221\nDEED\n" } });
    RunResult run = runOrvane(dir, { "w.txt" }, traced());
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> events = fileEvents(readFile(logDir + "/trace"), fs::canonical(dir).string());
    for (int length : { 1, 2, 3, 4, 5, 31 }) {
        std::string n = std::to_string(length);
        SCOPED_TRACE("length " + n);
        const std::vector<std::string> order = { "write " + n + ".wl.tmp", "fsync " + n + ".wl.tmp",
            "rename " + n + ".wl.tmp " + n + ".wl", "fsync .", "unlink " + n + ".rwl", "unlink " + n + ".swl" };
        // each step is the next of its kind after the step before
        std::vector<size_t> at;
        for (const std::string& step : order) {
            size_t from = at.empty() ? 0 : at.back() + 1;
            at.push_back(static_cast<size_t>(std::find(events.begin() + from, events.end(), step) - events.begin()));
            EXPECT_LT(at.back(), events.size()) << "no " << step << " in its place";
        }
        // and the buckets go only then
        for (const std::string& bucket : { n + ".rwl", n + ".swl" }) {
            EXPECT_GT(std::find(events.begin(), events.end(), "unlink " + bucket) - events.begin(), at[3]) << bucket;
        }
        EXPECT_EQ(std::count(events.begin(), events.end(), "write " + n + ".wl"), 0) << "a list written in place";
    }
    EXPECT_EQ(readFile(dir + "/4.wl"), "4-1221\nNOON\n");
}

TEST_F(Durability, AListThatCannotBeMadeDurableKeepsItsWordsInTheBuckets)
{
    struct Case {
        std::string name;
        std::vector<std::string> inject;
        std::string list; // 1.wl afterwards
        std::string out;
    };
    const std::string failed = "w.txt .\nSorting .\nERROR: Failed to write to '1.wl'\n..\n";
    const Case cases[] = {
        { "the sync of the list fails", { "-e", "inject=fsync:error=EIO:when=1" }, "1-1\nB\n", failed },
        { "the rename fails", { "-e", "inject=rename:error=EIO:when=1" }, "1-1\nB\n", failed },
        // the list is in place, but perhaps not on disk: its words stay
        { "the sync of the directory fails", { "-e", "inject=fsync:error=EIO:when=2" }, "1-1\nA\n", failed },
        { "a write of the list fails", { "-P", "{dir}/1.wl.tmp", "-e", "inject=write:error=ENOSPC" }, "1-1\nB\n",
            failed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeScratch(dir);
        fs::create_directories(dir);
        makeEntries(dir, { { "w.txt", "a\nab\n" }, { "1.wl", "1-1\nB\n" } });
        std::vector<std::string> inject = c.inject;
        for (std::string& arg : inject) {
            if (arg.rfind("{dir}", 0) == 0) {
                arg = fs::canonical(dir).string() + arg.substr(5);
            }
        }
        RunResult run = runOrvane(dir, { "w.txt" }, traced(inject));
        EXPECT_EQ(run.out, BANNER + c.out + "\n");
        // the old list or the new one whole, no temporary file, the words kept
        EXPECT_EQ(listFiles(dir),
            join({ { { "w.txt", "a\nab\n" }, { "1.wl", c.list }, { "2.wl", "2-12\nAB\n" } },
                { { "1.rwl", "1-1 A\n" }, { "1.swl", "1-1 A\n" } }, emptyBuckets(3) }));
    }
}

TEST_F(Durability, WithoutLocksARunSaysSoAndGoesOn)
{
    makeEntries(dir, { { "w.txt", "ab\n" } });
    RunResult run = runOrvane(dir, { "w.txt" }, traced({ "-e", "inject=flock:error=ENOLCK" }));
    EXPECT_EQ(
        run.out, BANNER + "Going on without a lock on this directory: No locks available\nw.txt .\nSorting ....\n\n");
    EXPECT_EQ(
        listFiles(dir), join({ { { "w.txt", "ab\n" }, { "1.wl", "" }, { "2.wl", "2-12\nAB\n" } }, emptyBuckets(3) }));
}

// Two runs started together in one directory leave exactly what the same
// runs one after the other leave, in the order in which they got the lock.
class TwoRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeScratch();
    }
    void TearDown() override
    {
        removeScratch(dir);
    }

    // the files and the console of the runs a, then b
    std::pair<Files, std::vector<std::string>> oneAfterTheOther(
        const Files& inputs, const std::string& a, const std::string& b)
    {
        std::string sequential = makeScratch();
        makeEntries(sequential, inputs);
        std::vector<std::string> outs = { runOrvane(sequential, { a }).out, runOrvane(sequential, { b }).out };
        Files files = listFiles(sequential);
        removeScratch(sequential);
        return { files, outs };
    }

    void check(const Files& inputs)
    {
        auto [aThenB, outs] = oneAfterTheOther(inputs, "a.txt", "b.txt");
        auto [bThenA, unused] = oneAfterTheOther(inputs, "b.txt", "a.txt");
        const std::string waiting = "Waiting for another run in this directory to finish\n";
        int waits = 0;
        // b starts at every dot of a: while a reads, sorts and merges
        int total = static_cast<int>(std::count(outs[0].begin(), outs[0].end(), '.'));
        for (int startAt = 0; startAt <= total; ++startAt) {
            SCOPED_TRACE("b started after " + std::to_string(startAt) + " dots of a");
            removeScratch(dir);
            fs::create_directories(dir);
            makeEntries(dir, inputs);
            StartedRun a = startOrvane(dir, { "a.txt" });
            readDots(&a, startAt);
            StartedRun b = startOrvane(dir, { "b.txt" });
            RunResult bRun = finishRun(&b);
            RunResult aRun = finishRun(&a);
            bool bFirst = aRun.out.find(waiting) != std::string::npos;
            bool aFirst = bRun.out.find(waiting) != std::string::npos;
            EXPECT_FALSE(aFirst && bFirst);
            waits += aFirst || bFirst;
            // each console as alone, but for the line that says it waited
            EXPECT_EQ(aRun.out, bFirst ? BANNER + waiting + outs[0].substr(BANNER.size()) : outs[0]);
            EXPECT_EQ(bRun.out, aFirst ? BANNER + waiting + outs[1].substr(BANNER.size()) : outs[1]);
            EXPECT_EQ(aRun.status, 0);
            EXPECT_EQ(bRun.status, 0);
            EXPECT_EQ(listFiles(dir), bFirst ? bThenA : aThenB);
            if (HasFailure()) {
                return;
            }
        }
        // most starts really met the other run at work
        EXPECT_GT(waits, total / 2);
    }

    std::string dir;
};

TEST_F(TwoRuns, OnOverlappingListsLeaveWhatTheyLeaveOneAfterTheOther)
{
    // b's words are a's first ones, with some of their own, and shorter
    std::string a = randomWords(1, 3000, 12, 'a', 'z');
    std::string b = a.substr(0, a.find('\n', 600) + 1) + randomWords(2, 200, 7, 'a', 'z');
    check({ { "a.txt", a }, { "b.txt", b } });
}

TEST_F(TwoRuns, OnDisjointListsLeaveWhatTheyLeaveOneAfterTheOther)
{
    check({ { "a.txt", randomWords(3, 3000, 9, 'a', 'm') }, { "b.txt", randomWords(4, 300, 14, 'n', 'z') } });
}

} // namespace
