/*
 * Tests batch runs of the orvane command. Each case builds a scratch directory from a map of
 * files, runs the program over word files, and then compares three things: the console text after
 * the banner, the exit status and the whole resulting directory listing. Sort scripts placed first
 * on PATH make sorting fail, pick out one bucket, interrupt themselves or run forever. These check
 * that words stay in their raw bucket files when a step fails, and that an interrupt ends every
 * running sort. Most tests go through the fixture's check; a few drive the run directly for a size
 * limit, several sorts at once, or a signal sent to the process group.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Repeats word as count lines, each ended by a line feed. An empty word gives count blank lines,
// which the dot-count test uses as lines that hold no word.
std::string wordLines(const std::string& word, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += word + "\n";
    }
    return text;
}

// A sort that writes part of its input and fails.
const std::string FAILING_SORT = "#!/bin/sh\nhead -c 3\nexit 1\n";
// A sort that fails for the bucket of two-letter words alone.
const std::string CHOOSY_SORT = "#!/bin/sh\ninput=$(cat)\ncase \"$input\" in 2-*) exit 1 ;; esac\n"
                                "[ -z \"$input\" ] || printf '%s\\n' \"$input\" | /usr/bin/sort\n";
// A sort that the user interrupts.
const std::string INTERRUPTED_SORT = "#!/bin/sh\nhead -c 3\nkill -INT $$\n";
// A sort that marks its start with a file named by its length, then runs
// until something ends it.
const std::string ENDLESS_SORT = "#!/bin/sh\nread -r first\ntouch \"started-${first%%-*}\"\nexec sleep 60\n";

// Whether no process holds the lock of dir any more: every sort of a run
// inherits it, so a sort left running would still hold it.
bool lockIsFree(const std::string& dir)
{
    // Tries the lock without blocking, on a descriptor of its own. A failed open counts as not
    // free. The descriptor is closed either way, which drops any lock this probe took, so the
    // check leaves the directory as it found it.
    int directory = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    bool free = directory >= 0 && flock(directory, LOCK_EX | LOCK_NB) == 0;
    if (directory >= 0) {
        close(directory);
    }
    return free;
}

// Waits until the file exists; false after a minute without it.
bool awaitFile(const std::string& path)
{
    // Polls every 10 ms up to 6000 times, so 6000 × 10 ms gives the minute. The final exists call
    // decides the result, so a file that appears on the last poll still counts.
    for (int i = 0; i < 6000 && !fs::exists(path); ++i) {
        usleep(10000);
    }
    return fs::exists(path);
}

// One row of a table test: the entries to create, the program arguments, the expected console
// text, and the full listing the directory must have after the run. options is passed on to
// runOrvane.
struct BatchCase {
    std::string name;
    Files before;
    std::vector<std::string> args;
    std::string out; // between the banner and the closing line feed
    Files after;
    RunOptions options = {};
};

class Batch : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeScratch();
    }
    void TearDown() override
    {
        removeScratch(dir);
    }

    // status is the expected exit status. The closing line feed is added to the expected text only
    // when status is 0, because an interrupted run ends without one.
    void check(const BatchCase& c, int status = 0)
    {
        SCOPED_TRACE(c.name);
        // Removes and re-creates the directory for every case. Several cases share one fixture
        // directory, so a file left by the previous case would otherwise show up in the next
        // case's listing.
        removeScratch(dir);
        fs::create_directories(dir);
        makeEntries(dir, c.before);
        RunOptions options = c.options;
        // A relative prefix such as bin is made absolute under the scratch directory, so a row can
        // name its fake sort's folder without knowing where the scratch lives. An empty prefix
        // stays empty.
        if (!options.pathPrefix.empty()) {
            options.pathPrefix = dir + "/" + options.pathPrefix;
        }
        RunResult run = runOrvane(dir, c.args, options);
        // a run stopped by a signal prints no closing line feed
        EXPECT_EQ(run.out, BANNER + c.out + (status == 0 ? "\n" : ""));
        EXPECT_EQ(run.status, status);
        // Compares the whole directory, so both stray files and missing files fail the case, not
        // just wrong list contents.
        EXPECT_EQ(listFiles(dir), c.after);
    }

    std::string dir;
};

// Words are upper-cased and filed by length under a pattern that numbers letters by first
// appearance. For example NOON gives 1221 and THAT gives 1231, so DEED and NOON share a group.
// Repeats such as deed, deed and hello, HELLO appear once.
TEST_F(Batch, FilesEveryWordOnceUnderItsPattern)
{
    const std::string words = "hello\nHELLO\nworld\nnoon\ndeed\nthat\ndeed\n";
    const Files lists
        = { { "4.wl", "4-1221\nDEED\nNOON\n4-1231\nTHAT\n" }, { "5.wl", "5-12334\nHELLO\n5-12345\nWORLD\n" } };
    // The sorting phase prints two dots per length from 1 up to the longest word. With at most
    // five letters that gives dots(10), with four letters dots(8), and a file with no word prints
    // none. Arguments that are missing or are directories get an error line and the run goes on. A
    // CR before the line feed is not part of the word. The rows also require that stale lists,
    // leftover .tmp files and link targets are not written through, that old raw buckets are
    // merged, and that malformed sorted lines are reported in sorted order and dropped.
    const BatchCase cases[] = {
        { "one file", { { "w.txt", words } }, { "w.txt" }, "w.txt .\nSorting " + dots(10) + "\n",
            join({ { { "w.txt", words } }, emptyLists(3), lists, emptyBuckets(6) }) },
        { "the same file twice, and CR LF lines", { { "w.txt", words }, { "dos.txt", "Noon\r\n\r\nWorld\r\nZ\r\n" } },
            { "w.txt", "dos.txt", "w.txt" }, "w.txt .\ndos.txt .\nw.txt .\nSorting " + dots(10) + "\n",
            join({ { { "w.txt", words }, { "dos.txt", "Noon\r\n\r\nWorld\r\nZ\r\n" } }, emptyLists(5), lists,
                { { "1.wl", "1-1\nZ\n" } }, emptyBuckets(6) }) },
        { "a last line without a line feed", { { "w.txt", "noon\ndeed" } }, { "w.txt" },
            "w.txt .\nSorting " + dots(8) + "\n",
            join({ { { "w.txt", "noon\ndeed" } }, emptyLists(3), { { "4.wl", "4-1221\nDEED\nNOON\n" } },
                emptyBuckets(5) }) },
        { "a missing file and a directory among the arguments", { { "w.txt", "ab\n" }, { "sub", "<dir>" } },
            { "missing.txt", "sub", "w.txt" },
            "missing.txt \nERROR: Failed to open 'missing.txt' for reading\n\n"
            "sub \nERROR: Failed to read 'sub'\n\n"
            "w.txt .\nSorting ....\n",
            join({ { { "w.txt", "ab\n" }, { "sub", "<dir>" } }, emptyLists(1), { { "2.wl", "2-12\nAB\n" } },
                emptyBuckets(3) }) },
        { "no words at all", { { "w.txt", "\n123\n--\n" } }, { "w.txt" }, "w.txt \nSorting \n",
            join({ { { "w.txt", "\n123\n--\n" } }, emptyBuckets(1) }) },
        { "a symbolic link named as a pattern list file is replaced, not written through",
            { { "w.txt", "ab\n" }, { "2.wl", "-> /dev/full" } }, { "w.txt" }, "w.txt .\nSorting ....\n",
            join({ { { "w.txt", "ab\n" }, { "1.wl", "" }, { "2.wl", "2-12\nAB\n" } }, emptyBuckets(3) }) },
        { "temporary lists left by a killed run are removed",
            { { "w.txt", "ab\n" }, { "2.wl.tmp", "2-12\nA" }, { "40.wl.tmp", "" } }, { "w.txt" },
            "w.txt .\nSorting ....\n",
            join({ { { "w.txt", "ab\n" }, { "1.wl", "" }, { "2.wl", "2-12\nAB\n" } }, emptyBuckets(3) }) },
        { "an earlier pattern list file is replaced",
            { { "w.txt", "aa\n" }, { "1.wl", "1-1\nQ\n" }, { "2.wl", "stale\n" } }, { "w.txt" },
            "w.txt .\nSorting ....\n",
            join({ { { "w.txt", "aa\n" }, { "1.wl", "" }, { "2.wl", "2-11\nAA\n" } }, emptyBuckets(3) }) },
        { "raw bucket files left by an earlier run are merged too",
            { { "w.txt", "noon\n" }, { "4.rwl", "4-1231 THAT\n4-1221 NOON\n" }, { "7.rwl", "7-1234567 ABCDEFG\n" } },
            { "w.txt" }, "w.txt .\nSorting " + dots(8) + "\n",
            join({ { { "w.txt", "noon\n" }, { "4.wl", "4-1221\nNOON\n4-1231\nTHAT\n" } }, emptyLists(3),
                emptyBuckets(5), { { "7.rwl", "7-1234567 ABCDEFG\n" } } }) },
        { "a record cut off by an interrupted run is ended, reported and skipped",
            { { "w.txt", "noon\n" }, { "4.rwl", "4-1231 THAT\n4-1221 NO" } }, { "w.txt" },
            "w.txt .\nSorting ......."
            "\nERROR: Malformed line '4-1221 NO\n' in sorted file\n.\n",
            join({ { { "w.txt", "noon\n" }, { "4.wl", "4-1221\nNOON\n4-1231\nTHAT\n" } }, emptyLists(3),
                emptyBuckets(5) }) },
        { "sorted lines that are no records of their length",
            { { "w.txt", "noon\n" }, { "4.rwl", "junk\n4-1234 NOON\n5-12345 ABCDE\n4-1221 N0ON\n5-1221 NOON\n" } },
            { "w.txt" },
            "w.txt .\nSorting ......."
            "\nERROR: Malformed line '4-1221 N0ON\n' in sorted file\n"
            "\nERROR: Malformed line '4-1234 NOON\n' in sorted file\n"
            "\nERROR: Malformed line '5-1221 NOON\n' in sorted file\n"
            "\nERROR: Malformed line '5-12345 ABCDE\n' in sorted file\n"
            "\nERROR: Malformed line 'junk\n' in sorted file\n.\n",
            join({ { { "w.txt", "noon\n" }, { "4.wl", "4-1221\nNOON\n" } }, emptyLists(3), emptyBuckets(5) }) },
    };
    // Every row runs through check, and SCOPED_TRACE in check names the row on failure.
    for (const BatchCase& c : cases) {
        check(c);
    }
}

TEST_F(Batch, LongWordsAndLongLinesAreFiledWhole)
{
    // The pattern's digits run 1 to 9 and then A to Q, covering 26 distinct letters. The closing
    // abcde repeats letters 1 to 5, so it maps back to 12345.
    const std::string word31 = "abcdefghijklmnopqrstuvwxyzabcde";
    const std::string pattern31 = "31-123456789ABCDEFGHIJKLMNOPQ12345";
    // 200 letters: its record is longer than one bounded read
    const std::string word200 = std::string(100, 'a') + std::string(100, 'b');
    // Only two distinct letters appear, so the pattern is 100 ones followed by 100 twos.
    const std::string pattern200 = "200-" + std::string(100, '1') + std::string(100, '2');
    const std::string upper200 = std::string(100, 'A') + std::string(100, 'B');
    // a line of 300 characters is read as words of 254 and 46 letters
    const std::string line300 = std::string(300, 'z');
    Files after = join({ emptyLists(29), emptyBuckets(30) });
    after["31.wl"] = pattern31 + "\nABCDEFGHIJKLMNOPQRSTUVWXYZABCDE\n";
    after["46.wl"] = "46-" + std::string(46, '1') + "\n" + std::string(46, 'Z') + "\n";
    after["200.wl"] = pattern200 + "\n" + upper200 + "\n";
    after["254.wl"] = "254-" + std::string(254, '1') + "\n" + std::string(254, 'Z') + "\n";
    // word31 and word200 each appear twice, and the last word31 has no line feed. Each is still
    // filed only once, and 300 z's are split into the 254 and 46 lists.
    const std::string words = word31 + "\n" + word200 + "\n" + line300 + "\n" + word200 + "\n" + word31;
    after["w.txt"] = words;
    // lengths 1 to 29, then 31, 46, 200 and 254, two dots each
    const BatchCase longWords
        = { "long words", { { "w.txt", words } }, { "w.txt" }, "w.txt .\nSorting " + dots(66) + "\n", after, {} };
    check(longWords);
}

// Blank lines are not words. 500 words spread around 100 blank lines give one dot, and 501 words
// start a second block, so they give two. Lengths 1 to 3 give six sorting dots.
TEST_F(Batch, PrintsADotPerStartedBlockOfFiveHundredWords)
{
    const std::string blanks = wordLines("", 100);
    const BatchCase cases[] = {
        { "500 words and 100 blank lines", { { "w.txt", wordLines("abc", 250) + blanks + wordLines("abc", 250) } },
            { "w.txt" }, "w.txt .\nSorting ......\n", {} },
        { "501 words", { { "w.txt", wordLines("abc", 501) } }, { "w.txt" }, "w.txt ..\nSorting ......\n", {} },
    };
    for (const BatchCase& c : cases) {
        // Both rows leave the same lists, so after is built from each row's own input instead of
        // being repeated in the table.
        BatchCase full = c;
        full.after = join({ c.before, emptyLists(2), { { "3.wl", "3-123\nABC\n" } }, emptyBuckets(4) });
        check(full);
    }
}

TEST_F(Batch, KeepsEveryWordWhenAStepFails)
{
    // When a list cannot be written, the raw bucket (.rwl) and its sorted copy (.swl) stay, and
    // the other lengths are still filed. When a sort fails or cannot be found, the raw bucket
    // stays and that length gets no list. A raw bucket that cannot be opened stops filing before
    // any sort, so no list is written.
    const BatchCase cases[] = {
        { "a pattern list file that cannot be replaced", { { "w.txt", "ab\nabc\n" }, { "2.wl", "<dir>" } }, { "w.txt" },
            "w.txt .\nSorting ...\nERROR: Failed to write to '2.wl'\n..\n",
            join({ { { "w.txt", "ab\nabc\n" }, { "2.wl", "<dir>" } }, { { "1.wl", "" }, { "3.wl", "3-123\nABC\n" } },
                { { "2.rwl", "2-12 AB\n" }, { "2.swl", "2-12 AB\n" } }, emptyBuckets(4) }) },
        { "a temporary list that cannot be opened", { { "w.txt", "ab\n" }, { "2.wl.tmp", "<dir>" } }, { "w.txt" },
            "w.txt .\nSorting ...\nERROR: Failed to open '2.wl' for writing\n\n",
            join({ { { "w.txt", "ab\n" }, { "2.wl.tmp", "<dir>" }, { "1.wl", "" } },
                { { "2.rwl", "2-12 AB\n" }, { "2.swl", "2-12 AB\n" } }, emptyBuckets(3) }) },
        { "a failing sort", { { "w.txt", "ab\nabc\n" }, { "bin", "<dir>" }, { "bin/sort", FAILING_SORT } }, { "w.txt" },
            "w.txt .\nSorting "
            ".\nERROR: Failed to sort '1.rwl'\n"
            ".\nERROR: Failed to sort '2.rwl'\n"
            ".\nERROR: Failed to sort '3.rwl'\n\n",
            join({ emptyBuckets(1), { { "w.txt", "ab\nabc\n" }, { "bin", "<dir>" } },
                { { "2.rwl", "2-12 AB\n" }, { "3.rwl", "3-123 ABC\n" } } }),
            { .pathPrefix = "bin" } },
        // the sort of 3 runs while 2 is reported, and is merged after it
        { "one sort of several fails", { { "w.txt", "a\nab\nabc\n" }, { "bin", "<dir>" }, { "bin/sort", CHOOSY_SORT } },
            { "w.txt" }, "w.txt .\nSorting ...\nERROR: Failed to sort '2.rwl'\n..\n",
            join({ emptyBuckets(4), { { "w.txt", "a\nab\nabc\n" }, { "bin", "<dir>" } },
                { { "1.wl", "1-1\nA\n" }, { "2.rwl", "2-12 AB\n" }, { "3.wl", "3-123\nABC\n" } } }),
            { .pathPrefix = "bin" } },
        { "a sort that cannot be found", { { "w.txt", "a\n" }, { "bin", "<dir>" } }, { "w.txt" },
            "w.txt .\nSorting .\nERROR: Failed to sort '1.rwl'\n\n",
            join({ { { "w.txt", "a\n" }, { "bin", "<dir>" }, { "1.rwl", "1-1 A\n" } }, emptyBuckets(2) }),
            { .pathPrefix = "bin", .pathOnly = true } },
        { "a raw bucket file that cannot be opened", { { "w.txt", "ab\n" }, { "3.rwl", "<dir>" } }, { "w.txt" },
            "w.txt \nERROR: Failed to open '3.rwl' for appending\n\nSorting \n",
            { { "w.txt", "ab\n" }, { "3.rwl", "<dir>" }, { "1.rwl", "" }, { "2.rwl", "" } } },
    };
    for (const BatchCase& c : cases) {
        check(c);
    }
}

TEST_F(Batch, AnInterruptedSortStopsTheRunAndKeepsTheWords)
{
    // SIGINT stops the run at the first sort: no line feed closes the output, the sort of length 2
    // never starts, and both raw buckets keep their words.
    const BatchCase interrupted = {
        "an interrupted sort",
        { { "w.txt", "a\nab\n" }, { "bin", "<dir>" }, { "bin/sort", INTERRUPTED_SORT } },
        { "w.txt" },
        "w.txt .\nSorting .\nERROR: Failed to sort '1.rwl'\n",
        join({ emptyBuckets(3), { { "w.txt", "a\nab\n" }, { "bin", "<dir>" } },
            { { "1.rwl", "1-1 A\n" }, { "2.rwl", "2-12 AB\n" } } }),
        { .pathPrefix = "bin" },
    };
    // 128 plus the signal number is the shell convention for a process ended by that signal.
    check(interrupted, 128 + SIGINT);
}

TEST_F(Batch, ASortStartedWithTheInterruptIgnoredIgnoresItToo)
{
    // as system() leaves them: a run in the background of a script ignores
    // the user's interrupt, and so do its sorts
    const std::string sortThatInterruptsItself = "#!/bin/sh\nkill -INT $$\nexec /usr/bin/sort\n";
    // The wrapper shell marks INT as ignored and then execs the run. An ignored signal stays
    // ignored across exec, so the sort script's self-sent SIGINT does nothing and the script goes
    // on to the real sort, giving both lists.
    const BatchCase ignored = {
        "a run that ignores the interrupt",
        { { "w.txt", "a\nab\n" }, { "bin", "<dir>" }, { "bin/sort", sortThatInterruptsItself } },
        { "w.txt" },
        "w.txt .\nSorting ....\n",
        join({ emptyBuckets(3), { { "w.txt", "a\nab\n" }, { "bin", "<dir>" } },
            { { "1.wl", "1-1\nA\n" }, { "2.wl", "2-12\nAB\n" } } }),
        { .wrapper = { "/bin/sh", "-c", "trap '' INT; exec \"$@\"", "sh" }, .pathPrefix = "bin" },
    };
    check(ignored);
}

TEST_F(Batch, ReadsAWordListOnlyAsFarAsItWasWhenItsPassBegan)
{
    // raw buckets named as word lists grow while they are read, through a
    // bucket kept open or one opened per long word: each pass ends at the
    // file's first size, and the words are filed once. The files are larger
    // than one read, else the first read would reach their end anyway.
    const std::string longPattern = "31-" + std::string(31, '1');
    const std::string longWord(31, 'X');
    // Each pass reads 100000 lines of 14 bytes (1.4 MB) and 5000 lines of 67 bytes (335000 bytes),
    // well over one read. At a dot per 500 words that gives 200 and 10 dots. The 30 lengths from 1
    // to 29 and 31 give 60 sorting dots.
    const Files before = { { "5.rwl", wordLines("5-12345 ABCDE", 100000) },
        { "31.rwl", wordLines(longPattern + " " + longWord, 5000) } };
    const BatchCase own = {
        "raw bucket files as the word lists",
        before,
        { "5.rwl", "31.rwl" },
        "5.rwl " + dots(200) + "\n31.rwl " + dots(10) + "\nSorting " + dots(60) + "\n",
        join({ emptyLists(29), { { "5.wl", "5-12345\nABCDE\n" }, { "31.wl", longPattern + "\n" + longWord + "\n" } } }),
        {},
    };
    check(own);
}

TEST_F(Batch, ReportsARawBucketFileThatCannotBeWrittenOnce)
{
    // 200 records of 14 bytes against a limit of 71 records per file
    const std::string words = wordLines("abcde", 200);
    const std::string console = "w.txt .\nERROR: Failed to write to '5.rwl'\n\nSorting " + dots(10) + "\n";
    removeScratch(dir);
    fs::create_directories(dir);
    writeFile(dir + "/w.txt", words);
    // Each "5-12345 ABCDE\n" record is 14 bytes, so the limit lets 71 of the 200 records fit. The
    // write error must still be printed only once, and the run goes on to sort all five lengths.
    RunResult run = runOrvane(dir, { "w.txt" }, { .fileSizeLimit = 71 * 14 });
    EXPECT_EQ(run.out, BANNER + console + "\n");
    // what did fit is merged
    EXPECT_EQ(readFile(dir + "/5.wl"), "5-12345\nABCDE\n");
}

TEST_F(Batch, SortsSideBySideLeaveWhatOneAtATimeLeaves)
{
    // words of 1 to 24 letters, some lengths sorted slowly so that later
    // ones end first, and two whose sort fails
    std::string words;
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    // Each length adds four words: a prefix from a, one from c, a run of q, and the first prefix
    // again. The repeat is kept in the raw bucket, so bucket 9 holds 4 records of 2+9+1+9+1 = 22
    // bytes.
    for (int length = 1; length <= 24; ++length) {
        words
            += alphabet.substr(0, length) + "\n" + alphabet.substr(2, length) + "\n" + std::string(length, 'q') + "\n";
        words += alphabet.substr(0, length) + "\n";
    }
    // Lengths 1, 3 and 7 are held back by 0.3 s so that later lengths can finish first, and 4 and
    // 9 fail. Any other length passes its first line and the rest of its input to the real sort.
    const std::string unevenSort = "#!/bin/sh\nread -r first\ncase \"$first\" in\n"
                                   "1-*|3-*|7-*) sleep 0.3 ;;\n4-*|9-*) exit 1 ;;\nesac\n"
                                   "{ [ -z \"$first\" ] || printf '%s\\n' \"$first\"; cat; } | /usr/bin/sort\n";
    const Files before = { { "w.txt", words }, { "bin", "<dir>" }, { "bin/sort", unevenSort } };
    RunResult alone;
    Files aloneFiles;
    // The run with one sort at a time is the reference. Runs with 2 and 5 sorts at once must match
    // its console text, status and files exactly, despite finishing out of order.
    for (const char* sorts : { "1", "2", "5" }) {
        SCOPED_TRACE(std::string(sorts) + " sorts at once");
        removeScratch(dir);
        fs::create_directories(dir);
        makeEntries(dir, before);
        RunResult run
            = runOrvane(dir, { "w.txt" }, { .pathPrefix = dir + "/bin", .environment = { { "ORVANE_SORTS", sorts } } });
        Files files = listFiles(dir);
        if (std::string(sorts) == "1") {
            alone = run;
            aloneFiles = files;
            // the failed lengths keep their words, in length order
            EXPECT_NE(run.out.find("..\nERROR: Failed to sort '4.rwl'\n....."), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("\nERROR: Failed to sort '9.rwl'\n"), std::string::npos) << run.out;
            EXPECT_EQ(files["9.rwl"].size(), 4u * 22u);
            // The q run maps to 24 ones. The words from a and from c share the 24-letter pattern
            // and are listed together in sorted order.
            EXPECT_EQ(files["24.wl"],
                "24-" + std::string(24, '1') + "\n" + std::string(24, 'Q') + "\n24-123456789ABCDEFGHIJKLMNO\n"
                    + "ABCDEFGHIJKLMNOPQRSTUVWX\nCDEFGHIJKLMNOPQRSTUVWXYZ\n");
            continue;
        }
        EXPECT_EQ(run.out, alone.out);
        EXPECT_EQ(run.status, alone.status);
        EXPECT_EQ(files, aloneFiles);
    }
}

TEST_F(Batch, AnInterruptedSortEndsTheSortsBesideIt)
{
    // the sort of one-letter words is interrupted while the next one runs,
    // which no signal of the user's reaches: the run must end it
    const std::string sort = "#!/bin/sh\nread -r first\ncase \"$first\" in\n"
                             "1-*) while [ ! -e started-2 ]; do sleep 0.01; done; kill -INT $$ ;;\n"
                             "*) touch started-2; sleep 60; touch ended-2 ;;\nesac\n";
    const BatchCase interrupted = {
        "an interrupted sort beside a running one",
        { { "w.txt", "a\nab\n" }, { "bin", "<dir>" }, { "bin/sort", sort } },
        { "w.txt" },
        "w.txt .\nSorting .\nERROR: Failed to sort '1.rwl'\n",
        join({ emptyBuckets(3), { { "w.txt", "a\nab\n" }, { "bin", "<dir>" }, { "started-2", "" } },
            { { "1.rwl", "1-1 A\n" }, { "2.rwl", "2-12 AB\n" } } }),
        { .pathPrefix = "bin", .environment = { { "ORVANE_SORTS", "2" } } },
    };
    check(interrupted, 128 + SIGINT);
    // Every sort inherits the run's lock, so a free lock means no sort outlived the run.
    EXPECT_TRUE(lockIsFree(dir)) << "a sort is still running";
}

TEST_F(Batch, ACtrlCWhileTwoSortsRunEndsThemAllAndKeepsTheWords)
{
    // Each endless sort touches started-1, started-2 and so on, named by the length prefix of its
    // first record, and then sleeps.
    const Files before = { { "w.txt", "a\nab\nabc\n" }, { "bin", "<dir>" }, { "bin/sort", ENDLESS_SORT } };
    makeEntries(dir, before);
    const char* path = std::getenv("PATH");
    // The fake sort's folder is put first on PATH. If PATH is unset, /usr/bin:/bin follows it.
    StartedRun run = startOrvane(dir, { "w.txt" },
        { .environment = { { "ORVANE_SORTS", "2" }, { "PATH", dir + "/bin:" + (path ? path : "/usr/bin:/bin") } } });
    // Both sorts must be running before the signal is sent; otherwise the test could pass while
    // only one sort was ever started.
    ASSERT_TRUE(awaitFile(dir + "/started-1") && awaitFile(dir + "/started-2"));
    // as the terminal sends it: to the whole group
    killpg(run.pid, SIGINT);
    RunResult end = finishRun(&run);
    EXPECT_EQ(end.out, BANNER + "w.txt .\nSorting .\nERROR: Failed to sort '1.rwl'\n");
    EXPECT_EQ(end.status, 128 + SIGINT);
    EXPECT_TRUE(lockIsFree(dir)) << "a sort is still running";
    // Only two sorts run at once, so length 3 is never sorted. Its raw bucket stays with the other
    // two.
    EXPECT_EQ(listFiles(dir),
        join({ emptyBuckets(4),
            { { "w.txt", "a\nab\nabc\n" }, { "bin", "<dir>" }, { "started-1", "" }, { "started-2", "" } },
            { { "1.rwl", "1-1 A\n" }, { "2.rwl", "2-12 AB\n" }, { "3.rwl", "3-123 ABC\n" } } }));
}

} // namespace
