#include "harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The fixture's lists, made by orvane from these words.
const std::string WORDS = "noon\ndeed\nsees\npeep\nthat\nthis\nhello\nworld\n"
                          "cat\nact\ndog\ngod\nthe\ntea\neat\nate\nand\n";

struct FindCase {
    std::string name;
    std::vector<std::string> args;
    std::string out;
    int status;
    std::string input = {};
};

class Find : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeScratch();
        writeFile(dir + "/words.txt", WORDS);
        ASSERT_EQ(runOrvane(dir, { "words.txt" }).status, 0);
    }
    void TearDown() override
    {
        removeScratch(dir);
    }

    void check(const FindCase& c)
    {
        SCOPED_TRACE(c.name);
        RunResult run = runFind(dir, c.args, { .input = c.input });
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, "");
    }

    std::string dir;
};

TEST_F(Find, LooksUpTheWordsOfACipherWordsPattern)
{
    const FindCase cases[] = {
        { "all words of the pattern, in byte order", { "xyyx" }, "DEED\nNOON\nPEEP\nSEES\n", 0 },
        { "only letters count, in either case", { "X'y-Y.x" }, "DEED\nNOON\nPEEP\nSEES\n", 0 },
        { "a known letter", { "-k", "x=d", "xyyx" }, "DEED\n", 0 },
        { "known letters in upper case, long form", { "--known=Y=E,X=S", "xyyx" }, "SEES\n", 0 },
        // D is Q's, so X cannot be D
        { "a known plain letter rules out a candidate", { "-k", "q=d", "xyyx" }, "NOON\nPEEP\nSEES\n", 0 },
        { "the lists of another directory", { "-d", ".", "abca" }, "THAT\n", 0 },
        { "a pattern that no word has", { "aaaaa" }, "", 1 },
        { "known letters that no word fits", { "-k", "x=z", "xyyx" }, "", 1 },
    };
    for (const FindCase& c : cases) {
        check(c);
    }
}

TEST_F(Find, LooksUpInTheDirectoryItIsGiven)
{
    std::string other = makeScratch();
    RunResult run = runFind(other, { "-d", dir, "wxyz" });
    EXPECT_EQ(run.out, "THIS\n");
    EXPECT_EQ(run.status, 0);
    removeScratch(other);
}

TEST_F(Find, SolvesACryptogramWithEverySolution)
{
    // ABC CBA: a word and its reverse, which only DOG and GOD are here
    const FindCase cases[] = {
        { "every solution", { "--solve", "abc cba" }, "DOG GOD\nGOD DOG\n", 0 },
        { "text in several arguments, with non-letters", { "--solve", "a.b,c", "  c-b-a  " }, "DOG GOD\nGOD DOG\n", 0 },
        { "a repeated cipher word repeats its plain word", { "--solve", "abc cba abc" }, "DOG GOD DOG\nGOD DOG GOD\n",
            0 },
        { "known letters", { "-k", "a=g", "--solve", "abc cba" }, "GOD DOG\n", 0 },
        { "text from standard input", { "--solve" }, "DOG GOD\nGOD DOG\n", 0, "abc\ncba\n" },
        // one-to-one: THE and TEA share T, so X and Q cannot both be T
        // and so not CAT CAT or DOG DOG
        { "two cipher letters never share a plain letter", { "--solve", "abc dbc" }, "CAT EAT\nEAT CAT\n", 0 },
        { "a longer text", { "--solve", "xyzx xyw wzx zxw xwz" }, "THAT THE EAT ATE TEA\n", 0 },
        { "no solution", { "--solve", "abc abd" }, "", 1 },
        { "a word with no candidate", { "--solve", "aab cba" }, "", 1 },
    };
    for (const FindCase& c : cases) {
        check(c);
    }
}

TEST_F(Find, PrintsAtMostTheLimitAndSaysWhenThereAreMore)
{
    struct LimitCase {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    const std::string more = "orvane-find: stopped after 1 solutions; there are more (-n sets how many)\n";
    const LimitCase cases[] = {
        { { "-n", "1", "--solve", "abc cba" }, "DOG GOD\n", more },
        { { "--limit=2", "--solve", "abc cba" }, "DOG GOD\nGOD DOG\n", "" },
        { { "-n", "5", "--solve", "abc cba" }, "DOG GOD\nGOD DOG\n", "" },
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.args[1]);
        RunResult run = runFind(dir, c.args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 0);
    }
}

TEST_F(Find, ReportsBadInputOnStandardErrorWithStatusTwo)
{
    struct ErrorCase {
        std::string name;
        std::vector<std::string> args;
        std::string err;
    };
    const std::string tryHelp = "Try 'orvane-find --help' for more information.\n";
    const std::string usage = "Usage: orvane-find [-d DIR] [-k KNOWN] WORD\n"
                              "       orvane-find [-d DIR] [-k KNOWN] [-n LIMIT] --solve [TEXT...]\n";
    makeEntries(dir, { { "bad", "<dir>" } });
    writeFile(dir + "/bad/4.wl", "4-1221\nDEED\n4-12 34\nNOON\n");
    const ErrorCase cases[] = {
        { "a missing list", { "abcdefghi" }, "orvane-find: no list ./9.wl; 'orvane WORDLIST' run in . makes it\n" },
        { "a missing list when solving", { "--solve", "abc abcdefghi" },
            "orvane-find: no list ./9.wl; 'orvane WORDLIST' run in . makes it\n" },
        { "a missing directory", { "-d", "nowhere", "abc" },
            "orvane-find: cannot read the directory nowhere: No such file or directory\n" },
        { "a file as the directory", { "-d", "words.txt", "abc" },
            "orvane-find: cannot read the directory words.txt: Not a directory\n" },
        { "a line that is no line of the list", { "-d", "bad", "abcd" },
            "orvane-find: bad/4.wl: the line holding byte 12 is neither a pattern nor a word of 4 letters\n" },
        { "a word longer than any list's", { std::string(255, 'a') },
            "orvane-find: '" + std::string(255, 'a') + "' has more than 254 letters\n" },
        { "a word longer than any list's when solving", { "--solve", "ab " + std::string(300, 'z') },
            "orvane-find: a word of 300 letters is longer than any in the lists (254 at most)\n" },
        { "a word without letters", { "--", "-42" }, "orvane-find: '-42' has no letters\n" },
        { "a text without words", { "--solve", "1 2 3" }, "orvane-find: the text has no word to solve\n" },
        { "a known pair without a plain letter", { "-k", "q=", "abc" },
            "orvane-find: 'q=' in 'q=' is not a pair CIPHER=PLAIN of two letters\n" },
        { "a known pair that is no pair", { "-k", "q=e,xt", "abc" },
            "orvane-find: 'xt' in 'q=e,xt' is not a pair CIPHER=PLAIN of two letters\n" },
        { "a trailing comma", { "-k", "q=e,", "abc" },
            "orvane-find: '' in 'q=e,' is not a pair CIPHER=PLAIN of two letters\n" },
        { "a digit as a letter", { "-k", "1=e", "abc" },
            "orvane-find: '1=e' in '1=e' is not a pair CIPHER=PLAIN of two letters\n" },
        { "one cipher letter twice", { "-k", "q=e,Q=f", "abc" },
            "orvane-find: cipher letter Q is given as both E and F\n" },
        { "one plain letter twice", { "-k", "q=e", "-k", "x=E", "abc" },
            "orvane-find: plain letter E is given for both Q and X\n" },
        { "an unknown option", { "--frobnicate", "abc" }, "orvane-find: unknown option '--frobnicate'\n" + tryHelp },
        { "an unknown short option", { "-z", "abc" }, "orvane-find: unknown option '-z'\n" + tryHelp },
        { "an option without its value", { "abc", "-k" }, "orvane-find: option '-k' needs a value\n" + tryHelp },
        { "a long option without its value", { "abc", "--dir" },
            "orvane-find: option '--dir' needs a value\n" + tryHelp },
        { "no word", {}, "orvane-find: no WORD given\n" + usage + tryHelp },
        { "two words", { "abc", "def" }, "orvane-find: one WORD at a time\n" + usage + tryHelp },
        { "a limit that is no number", { "-n", "ten", "--solve", "abc" },
            "orvane-find: the limit 'ten' is not a whole number of 1 or more\n" },
        { "a limit of 0", { "-n", "0", "--solve", "abc" },
            "orvane-find: the limit '0' is not a whole number of 1 or more\n" },
        { "a limit without --solve", { "-n", "3", "abc" }, "orvane-find: -n limits the solutions of --solve\n" },
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult run = runFind(dir, c.args);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 2);
    }
}

TEST_F(Find, AnswersHelpAndVersion)
{
    RunResult help = runFind(dir, { "--help" });
    EXPECT_EQ(help.out.rfind("Usage: orvane-find [-d DIR] [-k KNOWN] WORD\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Exit status: 0 when something was printed"), std::string::npos);
    EXPECT_EQ(help.status, 0);
    RunResult version = runFind(dir, { "--version" });
    EXPECT_EQ(version.out, "orvane-find " ORVANE_VERSION "\n");
    EXPECT_EQ(version.status, 0);
}

// Five cipher words of five letters, none shared: every way to give them
// five of the list's many words without a common letter is a solution.
std::string manyWords()
{
    std::string list;
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < 3000; ++i) {
        std::string word;
        unsigned seed = static_cast<unsigned>(i) * 2654435761u;
        std::string pool = letters;
        for (int j = 0; j < 5; ++j) {
            seed = seed * 1103515245u + 12345u;
            size_t at = (seed >> 8) % pool.size();
            word += pool[at];
            pool.erase(at, 1);
        }
        list += word + "\n";
    }
    return list;
}

TEST(FindSearch, StreamsSolutionsOfAHugeSearchAndStopsAtAnInterrupt)
{
    std::string dir = makeScratch();
    writeFile(dir + "/words.txt", manyWords());
    ASSERT_EQ(runOrvane(dir, { "words.txt" }).status, 0);
    StartedRun run = startFind(dir, { "-n", "1000000000", "--solve", "abcde fghij klmno pqrst uvwxy" });
    // the first solutions come while the search goes on
    char c = 0;
    int lines = 0;
    while (lines < 3 && read(run.outFd, &c, 1) == 1) {
        lines += c == '\n';
    }
    EXPECT_EQ(lines, 3);
    kill(run.pid, SIGINT);
    RunResult result = finishRun(&run);
    EXPECT_EQ(result.status, 128 + SIGINT);
    removeScratch(dir);
}

TEST(FindSearch, ALookupWhileOrvaneReplacesTheListsSeesAWholeList)
{
    std::string dir = makeScratch();
    writeFile(dir + "/words.txt", manyWords());
    ASSERT_EQ(runOrvane(dir, { "words.txt" }).status, 0);
    std::string expected = runFind(dir, { "abcde" }).out;
    StartedRun batch = startOrvane(dir, { "words.txt", "words.txt", "words.txt" });
    for (int i = 0; i < 30; ++i) {
        RunResult lookup = runFind(dir, { "abcde" });
        EXPECT_EQ(lookup.out, expected);
        EXPECT_EQ(lookup.status, 0);
    }
    EXPECT_EQ(finishRun(&batch).status, 0);
    removeScratch(dir);
}

} // namespace
