#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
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

    // The case's output and status; returns what it wrote on standard error.
    std::string checkOutput(const FindCase& c)
    {
        SCOPED_TRACE(c.name);
        RunResult run = runFind(dir, c.args, { .input = c.input });
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
        return run.err;
    }

    void check(const FindCase& c)
    {
        EXPECT_EQ(checkOutput(c), "") << c.name;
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
        { "known letters with blanks around the pairs", { "-k", " x = s,  y=e ", "xyyx" }, "SEES\n", 0 },
        // D is Q's, so X cannot be D
        { "a known plain letter rules out a candidate", { "-k", "q=d", "xyyx" }, "NOON\nPEEP\nSEES\n", 0 },
        { "a word clue", { "-k", "XY=se", "xyyx" }, "SEES\n", 0 },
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

TEST_F(Find, StrictlySolvesACryptogramWithEverySolution)
{
    // ABC CBA: a word and its reverse, which only DOG and GOD are here
    const FindCase cases[] = {
        { "every solution", { "--strict", "--solve", "abc cba" }, "GOD DOG\nDOG GOD\n", 0 },
        { "text in several arguments, with non-letters", { "--strict", "--solve", "a.b,c", "  c.b.a  " },
            "G.O,D D.O.G\n"
            "D.O,G G.O.D\n",
            0 },
        // GOD is the commoner, and counts twice
        { "a repeated cipher word repeats its plain word", { "--strict", "--solve", "abc cba abc" },
            "GOD DOG GOD\nDOG GOD DOG\n", 0 },
        { "known letters", { "-k", "a=g", "--strict", "--solve", "abc cba" }, "GOD DOG\n", 0 },
        { "a word clue beside a pair", { "-k", "c=g,CBA=god", "--strict", "--solve", "abc cba" }, "DOG GOD\n", 0 },
        { "text from standard input, one line per solution", { "--strict", "--solve" }, "GOD DOG\nDOG GOD\n", 0,
            "abc\n  cba\n" },
        // one-to-one: THE and TEA share T, so X and Q cannot both be T
        // and so not CAT CAT or DOG DOG
        { "two cipher letters never share a plain letter", { "--strict", "--solve", "abc dbc" }, "EAT CAT\nCAT EAT\n",
            0 },
        { "a longer text", { "--strict", "--solve", "xyzx xyw wzx zxw xwz" }, "THAT THE EAT ATE TEA\n", 0 },
    };
    for (const FindCase& c : cases) {
        check(c);
    }
}

TEST_F(Find, SaysSoWhenNoSolutionFits)
{
    const std::string none = "orvane-find: no solution fits the text with these lists\n";
    const FindCase cases[] = {
        { "no solution", { "--strict", "--solve", "abc abd" }, "", 1 },
        { "a word with no candidate", { "--strict", "--solve", "aab cba" }, "", 1 },
        { "a length without a list", { "--strict", "--solve", "abc abcdefgh" }, "", 1 },
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(checkOutput(c), none) << c.name;
    }
    // more words outside the lists than a solution may leave: each is then
    // spelled by the letter model, in lower case, rather than no answer
    RunResult spelled = runFind(dir, { "-n", "1", "--solve", "qqqqq wwwww eeeee" });
    EXPECT_EQ(spelled.status, 0) << spelled.err;
    ASSERT_EQ(spelled.out.size(), 18u) << spelled.out;
    for (size_t i = 0; i < 17; ++i) {
        EXPECT_TRUE(i % 6 == 5 ? spelled.out[i] == ' ' : std::islower(static_cast<unsigned char>(spelled.out[i])))
            << spelled.out;
    }
    // known letters that rule out every candidate
    const FindCase known = { "contradictory known letters", { "-k", "a=z", "--strict", "--solve", "abc cba" }, "", 1 };
    EXPECT_EQ(checkOutput(known), "orvane-find: no solution fits the text with these lists and known letters\n");
}

// Counts of the fixture's words, most common first.
const std::string COUNTS = "the 100\nand 80\nthat 60\nthis 55\ncat 50\ndog 40\ngod 30\neat 20\ntea 10\n"
                           "hello 9\nnoon 8\nworld 7\ndeed 6\nate 5\nsees 4\nact 2\npeep 1\n";

TEST_F(Find, NoLetterStandsForItselfWithNoSelf)
{
    // DGO OGD: DOG GOD keeps D for D, GOD DOG moves every letter
    check({ "both", { "--strict", "--solve", "dgo ogd" }, "GOD DOG\nDOG GOD\n", 0 });
    check({ "no self", { "--strict", "--no-self", "--solve", "dgo ogd" }, "GOD DOG\n", 0 });
}

TEST_F(Find, SaysOnStandardErrorOnlyWhatTheUserMustKnowUnlessVerbose)
{
    // more solutions than printed, ordered by the model: quiet unless asked
    EXPECT_EQ(checkOutput({ "quiet", { "-n", "1", "--solve", "abc cba" }, "GOD DOG\n", 0 }), "");
    EXPECT_EQ(checkOutput({ "verbose", { "-v", "-n", "1", "--solve", "abc cba" }, "GOD DOG\n", 0 }),
        "orvane-find: the first solution comes from the search in context, which finished: the order is proven\n"
        "orvane-find: stopped after 1 solution; there are more (-n sets how many)\n");
}

// The model weighs the words in a search of its own before the search by
// the counts: a text that the counts alone rank far down comes first, and
// -v says which engine found it and whether the order is proven.
TEST(FindProve, PutsTheModelsLikeliestTextFirstAndSaysWhatItRestsOn)
{
    // A FULL BELLY MAKES A DULL BRAIN, each letter moved on by one: the
    // counts alone put I FALL TELLS VIDEO I CALL THING and 49 more before it
    if (access(ORVANE_LISTS_DIR "/5.wl", R_OK) != 0) {
        GTEST_SKIP() << "no lists made of american-english";
    }
    std::string dir = makeScratch();
    const char* cipher = "B GVMM CFMMZ NBLFT B EVMM CSBJO.";
    // --prove: the search in context alone, to the end
    for (const char* option : { "-v", "--prove" }) {
        RunResult run = runFind(dir, { "-d", ORVANE_LISTS_DIR, "-n", "1", "-v", option, "--solve", cipher });
        EXPECT_EQ(run.out, "A FULL BELLY MAKES A DULL BRAIN.\n") << run.err;
        EXPECT_EQ(run.err,
            "orvane-find: the first solution comes from the search in context, which finished: the order is proven\n"
            "orvane-find: stopped after 1 solution; there are more (-n sets how many)\n");
        EXPECT_EQ(run.status, 0);
    }
    removeScratch(dir);
}

TEST_F(Find, SolvesEachLineOnItsOwnWithLines)
{
    // each puzzle's solutions and an empty line; a blank line has none; a
    // line that fails is named and the rest go on; the worst status
    const std::string input = "abc cba\n\nqqqqq wwwww eeeee\nx\x01y\nabc\n";
    FindCase c = { "lines", { "-n", "1", "--strict", "--solve", "--lines" }, "GOD DOG\n\n\n\n\nAND\n\n", 2, input };
    EXPECT_EQ(checkOutput(c),
        "orvane-find: line 3: no solution fits the text with these lists\n"
        "orvane-find: line 4: the text has a control byte (0x01) at byte 1; a cryptogram is letters, punctuation "
        "and white space\n");
    c = { "all solved", { "-n", "1", "--strict", "--solve", "--lines" }, "GOD DOG\n\nAND\n\n", 0, "abc cba\nabc" };
    check(c);
}

TEST_F(Find, AFailedWriteOfTheOutputIsAnError)
{
    RunOptions full = { .wrapper = { "/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full" } };
    writeFile(dir + "/counts.txt", COUNTS);
    const std::vector<std::vector<std::string>> runs = {
        { "--solve", "abc cba" },
        { "-f", "counts.txt", "--solve", "abc cba" },
        { "xyyx" },
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[0]);
        RunResult run = runFind(dir, args, full);
        EXPECT_EQ(run.err, "orvane-find: cannot write the output: No space left on device\n");
        EXPECT_EQ(run.status, 2);
    }
}

// Not under valgrind: its climb of keys would run into the time bound.
class FindUndivided : public Find { };

TEST_F(FindUndivided, SolvesACryptogramWithoutWordDivisions)
{
    // sentences of our own, every letter moved on by seven, in groups of five
    const std::string plain = "WHENTHEWINDCAMEUPINTHEEVENINGWEWALKEDDOWNTOTHEHARBOURTOWATCHTHEBOATSCOMEHOME";
    std::string cipher;
    for (size_t i = 0; i < plain.size(); ++i) {
        cipher += std::string(i > 0 && i % 5 == 0 ? " " : "") + static_cast<char>('A' + (plain[i] - 'A' + 7) % 26);
    }
    const std::string words = "WHEN THE WIND CAME UP IN THE EVENING WE WALKED DOWN TO THE HARBOUR TO WATCH THE "
                              "BOATS COME HOME\n";
    // a time bound that a sanitizer build cannot meet: the search ends by itself
    RunResult run = runFind(dir, { "-t", "100", "-n", "1", "--undivided", "--solve", cipher });
    EXPECT_EQ(run.out, words);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    // the same input, the same output; -v adds the key as cipher clubs write it
    RunResult again = runFind(dir, { "-t", "100", "-v", "-n", "1", "--undivided", "--solve", cipher });
    EXPECT_EQ(again.out, words);
    EXPECT_EQ(again.err.substr(0, again.err.find("orvane-find: the first text is ")),
        "orvane-find: plain  abcdefghijklmnopqrstuvwxyz\n"
        "orvane-find: cipher HIJKL-NOP-RSTUVW-YZABCD---\n");
    // and how far ahead of the next reading the first is
    EXPECT_NE(again.err.find(" nats likelier than the next found\n"), std::string::npos) << again.err;
    // a text too short to read one way only says so instead
    RunResult shortText = runFind(dir, { "-t", "100", "-v", "-n", "1", "--undivided", "--solve", "UXGNP ZMUXQ PBCGX" });
    EXPECT_NE(shortText.err.find("orvane-find: a text of 15 letters may read several ways: weigh the lines yourself\n"),
        std::string::npos)
        << shortText.err;
    // a time bound that ends everything at once still leaves an answer, in
    // words, and says that it ended the search
    for (const char* keyed : { "--undivided", "--keyed" }) {
        RunResult rushed = runFind(dir, { "-t", "0.000001", "-n", "1", "--undivided", keyed, "--solve", cipher });
        EXPECT_EQ(std::count(rushed.out.begin(), rushed.out.end(), '\n'), 1) << rushed.out;
        EXPECT_NE(rushed.err.find("stopped at the time limit (-t 1e-06)"), std::string::npos) << rushed.err;
        EXPECT_EQ(rushed.status, 0);
    }
    // without --undivided, groups of five are worth a note
    RunResult divided = runFind(dir, { "-t", "1", "-n", "1", "--solve", cipher });
    EXPECT_NE(divided.err.find(
                  "every word but the last has five letters: if the letters run on in groups of five, --undivided "
                  "reads them as one run\n"),
        std::string::npos)
        << divided.err;
}

TEST_F(FindUndivided, AWordOfTheListsThatTheModelLacksStaysWhole)
{
    // every letter known: only the split into words is left to do
    std::string known;
    for (char c = 'a'; c <= 'z'; ++c) {
        known += std::string(known.empty() ? "" : ",") + static_cast<char>(c - 'a' + 'A') + "=" + c;
    }
    const std::string run = "PROUDHONSAIDPROPERTYISTHEFT";
    struct Case {
        std::string words;
        std::string out;
    };
    const Case cases[] = {
        { "proudhon\nsaid\nproperty\n", "PROUDHON SAID PROPERTY IS THEFT\n" },
        // without it in the lists, two words of the model are likelier than
        // letters that no word has
        { "said\nproperty\n", "PROUD HON SAID PROPERTY IS THEFT\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        std::string lists = makeScratch();
        writeFile(lists + "/words", c.words);
        ASSERT_EQ(runOrvane(lists, { "words" }).status, 0);
        RunResult solved = runFind(lists, { "-d", lists, "-k", known, "-n", "1", "--undivided", "--solve", run });
        EXPECT_EQ(solved.out, c.out);
        EXPECT_EQ(solved.status, 0);
    }
}

TEST_F(Find, ALookupLongerThanEveryListFindsNoWord)
{
    RunResult run = runFind(dir, { "abcdefghijklmnopqrstuvw" });
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "orvane-find: no list word has 23 letters; the longest in . have 5\n");
    EXPECT_EQ(run.status, 1);
}

TEST_F(Find, RanksSolutionsByTheWordCountsLikeliestFirst)
{
    writeFile(dir + "/counts.txt", COUNTS);
    // as `sort | uniq -c` writes them: the count first
    std::string uniq;
    for (size_t at = 0; at < COUNTS.size();) {
        size_t space = COUNTS.find(' ', at);
        size_t feed = COUNTS.find('\n', space);
        uniq += "     " + COUNTS.substr(space + 1, feed - space - 1) + " " + COUNTS.substr(at, space - at) + "\n";
        at = feed + 1;
    }
    writeFile(dir + "/uniq.txt", uniq);
    const std::string byCount = "THE\nAND\nCAT\nDOG\nGOD\nEAT\nTEA\nATE\nACT\n";
    const FindCase cases[] = {
        { "a common word before a rare one", { "-f", "counts.txt", "--strict", "--solve", "xyz" }, byCount, 0 },
        { "counts before the words", { "--frequencies=uniq.txt", "--strict", "--solve", "xyz" }, byCount, 0 },
        { "a word the table lacks comes last", { "-f", "counts.txt", "--strict", "--solve", "abca" }, "THAT\n", 0 },
        { "the likeliest first, and -n keeps its meaning", { "-f", "counts.txt", "-n", "2", "--solve", "xyyx" },
            "NOON\nDEED\n", 0 },
        // equal costs go in byte order
        { "ties in byte order", { "-f", "counts.txt", "--strict", "--solve", "abc cba" }, "DOG GOD\nGOD DOG\n", 0 },
    };
    // solving without --strict says on standard error that there are more
    for (const FindCase& c : cases) {
        checkOutput(c);
    }
}

// A model in the ARPA format in which the pair `first second` is likely.
std::string pairModel(const std::string& first, const std::string& second, const std::string& unknown = "")
{
    return "\\data\\\nngram 1=" + std::string(unknown.empty() ? "4" : "5")
        + "\nngram 2=2\n\n\\1-grams:\n-1.0 <s> -0.5\n-1.0 </s>\n" + "-2.0 dog -0.3\n-2.0 god -0.3\n"
        + (unknown.empty() ? "" : unknown + " <unk>\n") + "\n\\2-grams:\n-0.5 <s> " + first + "\n-0.2 " + first + " "
        + second + "\n\n\\end\\\n";
}

TEST_F(Find, RanksByALanguageModelOfOnesOwn)
{
    writeFile(dir + "/dog-god.arpa", pairModel("dog", "god"));
    writeFile(dir + "/god-dog.arpa", pairModel("god", "dog"));
    // a list word the model lacks costs what <unk> does
    writeFile(dir + "/cheap-unk.arpa", pairModel("dog", "god", "-0.1"));
    writeFile(dir + "/dear-unk.arpa", pairModel("dog", "god", "-9.0"));
    const FindCase cases[] = {
        { "a pair decides what single words cannot", { "-m", "dog-god.arpa", "--strict", "--solve", "abc cba" },
            "DOG GOD\nGOD DOG\n", 0 },
        { "and the reverse model reverses it", { "--model=god-dog.arpa", "--strict", "--solve", "abc cba" },
            "GOD DOG\nDOG GOD\n", 0 },
        { "a cheap <unk> puts the words the model lacks first",
            { "-m", "cheap-unk.arpa", "-n", "2", "--strict", "--solve", "xyz" }, "ACT\nAND\n", 0 },
        { "a dear one last", { "-m", "dear-unk.arpa", "-n", "2", "--strict", "--solve", "xyz" }, "DOG\nGOD\n", 0 },
    };
    for (const FindCase& c : cases) {
        checkOutput(c);
    }
}

TEST_F(Find, RefusesAMalformedModel)
{
    struct ModelCase {
        std::string name;
        std::string text;
        std::string err;
    };
    const std::string start = "\\data\\\nngram 1=2\n\n\\1-grams:\n";
    const ModelCase cases[] = {
        { "an empty file", "", "an empty file, no model" },
        { "no model", "just text\n", "no \\data\\ section: not a model in the ARPA format" },
        { "a count that disagrees", start + "-1 <s>\n\\end\\\n",
            "\\data\\ counts 2 1-grams, the section before this line has 1" },
        { "a probability that is no number", start + "-1 <s>\nlikely dog\n\\end\\\n",
            "a probability or backoff weight that is not a number" },
        { "an n-gram of the wrong order", start + "-1 <s>\n-1 dog god\n\\end\\\n",
            "not a 1-gram: a probability, 1 word" },
        { "no end", start + "-1 <s>\n-1 dog\n", "\\end\\ expected here" },
        { "no word", start + "-1 <s>\n-1 </s>\n\\end\\\n", "the model has no word with a letter" },
        { "an order above three", "\\data\\\nngram 1=1\nngram 2=1\nngram 3=1\nngram 4=1\n",
            "a count of 4-grams: the orders must run 1, 2, 3 at most" },
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name == "an empty file" ? "empty" : "bad.arpa";
        writeFile(dir + "/" + name, c.text);
        RunResult run = runFind(dir, { "-m", name, "--solve", "abc" });
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("orvane-find: " + name + ":", 0), 0u) << run.err;
        EXPECT_EQ(run.status, 2);
    }
    const FindCase both = { "-f and -m", { "-f", "x", "-m", "y", "--solve", "abc" }, "", 2 };
    EXPECT_EQ(checkOutput(both), "orvane-find: -f and -m each set the whole ranking; give one of them\n");
    const FindCase missing = { "a missing model", { "-m", "nowhere.arpa", "--solve", "abc" }, "", 2 };
    EXPECT_EQ(checkOutput(missing), "orvane-find: cannot open nowhere.arpa: No such file or directory\n");
    const FindCase lookup = { "-m without --solve", { "-m", "x", "abc" }, "", 2 };
    EXPECT_EQ(checkOutput(lookup), "orvane-find: -m sets the language model of --solve\n");
}

TEST_F(Find, ShowsTheTextAsItWasWritten)
{
    // each letter moved on by one: "Hello world" -- that dog-god, and the cat!
    const FindCase cases[] = {
        { "punctuation, dashes and hyphens kept",
            { "-n", "1", "--solve", "\"Ifmmp xpsme\" -- uibu eph-hpe, boe uif dbu!" },
            "\"HELLO WORLD\" -- THAT DOG-GOD, AND THE CAT!\n", 0 },
        { "a multi-line text on one line", { "-n", "1", "--solve" }, "HELLO WORLD, THAT DOG.\n", 0,
            "  Ifmmp\n\n xpsme,\tuibu\n eph.\n" },
    };
    // solving without --strict says on standard error that there are more
    for (const FindCase& c : cases) {
        checkOutput(c);
    }
}

TEST(FindOutside, LeavesANameOutsideRatherThanTakeAStringOfRareWords)
{
    // HELLO WORLD JOHN, each letter moved on by one. JOHN is no list word;
    // MOHR fits it only if WORLD is WOXLD: two words that the counts lack.
    // The counts' own words spell the name's open letters, in lower case.
    std::string dir = makeScratch();
    writeFile(dir + "/words.txt", "hello\nworld\nwoxld\nmohr\n");
    writeFile(dir + "/counts.txt", "hello 100\nworld 50\njohn 1\njohns 1\n");
    ASSERT_EQ(runOrvane(dir, { "words.txt" }).status, 0);
    RunResult best = runFind(dir, { "-f", "counts.txt", "-n", "1", "--solve", "IFMMP XPSME KPIO" });
    EXPECT_EQ(best.out, "HELLO WORLD jOHn\n");
    EXPECT_EQ(best.status, 0);
    RunResult strict = runFind(dir, { "-f", "counts.txt", "--strict", "--solve", "IFMMP XPSME KPIO" });
    EXPECT_EQ(strict.out, "HELLO WOXLD MOHR\n");
    EXPECT_EQ(strict.err, "");
    // a length without a list is a word outside the lists
    RunResult longer = runFind(dir, { "-f", "counts.txt", "-n", "1", "--solve", "IFMMP XPSME KPIOTPO" });
    EXPECT_EQ(longer.out, "HELLO WORLD jOHnsOn\n");
    EXPECT_EQ(longer.status, 0);
    removeScratch(dir);
}

TEST(FindOutside, SpellsEveryLetterOfANameInLowerCaseWhereNoListWordFixesIt)
{
    // each letter moved on by one; KROPOTKIN is in no list and not among
    // the built-in model's words, and only it has K, P, I and N
    std::string dir = makeScratch();
    writeFile(dir + "/words.txt", "print\nit\nto\nme\nsaid\nhe\nread\ngot\nthe\nbook\nfrom\na\ni\n");
    ASSERT_EQ(runOrvane(dir, { "words.txt" }).status, 0);
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    const std::string name = "IF HPU UIF CPPL GSPN LSPQPULJO";
    const std::string initials = "IF TBJE UP NF: X. T. HJMCFSU";
    const Case cases[] = {
        // the K that BOOK gives, the rest by the letter model, one to one
        { "guessed in lower case", { "--solve", name }, "HE GOT THE BOOK FROM KROlOTKin\n", 0 },
        { "a known letter is no guess", { "-k", "q=p", "--solve", name }, "HE GOT THE BOOK FROM KROPOTKin\n", 0 },
        { "strict spells nothing", { "--strict", "--solve", name }, "", 1 },
        // a lone letter and a period is an initial, not the list word A or
        // I, nor the end of a sentence; GILBERT is the model's
        { "initials", { "--solve", initials }, "HE SAID TO ME: C. S. GILBERT\n", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = { "-n", "1" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult run = runFind(dir, args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, c.status);
    }
    removeScratch(dir);
}

TEST(FindOutside, TakesAnApostropheForTheContractionItMarks)
{
    std::string dir = makeScratch();
    writeFile(dir + "/words.txt", "don't\nwhat\ntell\nhe\nsaid\n");
    writeFile(dir + "/counts.txt", "what 100\ndont 10\ntell 10\nhe 10\nsaid 10\n");
    ASSERT_EQ(runOrvane(dir, { "words.txt" }).status, 0);
    RunResult run = runFind(dir, { "-f", "counts.txt", "-n", "1", "--solve", "\"QEB'Y YHSS,\" MH XRVQ." });
    EXPECT_EQ(run.out, "\"DON'T TELL,\" HE SAID.\n");
    EXPECT_EQ(run.status, 0);
    removeScratch(dir);
}

TEST_F(Find, ReportsBadInputOnStandardErrorWithStatusTwo)
{
    struct ErrorCase {
        std::string name;
        std::vector<std::string> args;
        std::string err;
    };
    const std::string tryHelp = "Try 'orvane-find --help' for more information.\n";
    const std::string usage = "Usage: orvane-find [--lang LANG] [-d DIR] [-k KNOWN] WORD\n"
                              "       orvane-find [-d DIR] [-k KNOWN] [-n LIMIT] [-f FILE | -m FILE]\n"
                              "                   [-t SECONDS] [--strict] [--no-self] [--undivided] [--prove]\n"
                              "                   [--keyed[=KIND]] [--crib WORDS]... [-v] --solve [TEXT...]\n"
                              "       orvane-find ... --solve --lines\n"
                              "       orvane-find --encipher --keyed=KIND --keyword WORD[,WORD] [--slide N]\n"
                              "                   [--undivided] [TEXT...]\n";
    makeEntries(dir, { { "bad", "<dir>" }, { "empty", "<dir>" }, { "bad.txt", "the 3\nthe\n" }, { "none.txt", "\n" } });
    writeFile(dir + "/bad/4.wl", "4-1221\nDEED\n4-12 34\nNOON\n");
    makeEntries(dir, { { "wrong", "<dir>" }, { "wrong/4.wl", "4-1221\nDEED\nDEAD\nNOON\n4-1231\nTHAT\n" } });
    makeEntries(dir, { { "gap", "<dir>" }, { "gap/3.wl", "3-123\nTHE\n" }, { "gap/5.wl", "5-12345\nWORLD\n" } });
    const ErrorCase cases[] = {
        { "a missing list below the longest", { "-d", "gap", "abcd" },
            "orvane-find: no list gap/4.wl; 'orvane WORDLIST' run in gap makes it\n" },
        { "a directory without lists when solving", { "-d", "empty", "--solve", "abc abcdefghi" },
            "orvane-find: no list empty/3.wl; 'orvane WORDLIST' run in empty makes it\n" },
        { "a missing frequency file", { "-f", "nowhere.txt", "--solve", "abc" },
            "orvane-find: cannot open nowhere.txt: No such file or directory\n" },
        { "a malformed line in the frequency file", { "-f", "bad.txt", "--solve", "abc" },
            "orvane-find: bad.txt:2: not a word and its count\n" },
        { "a frequency file without counts", { "-f", "none.txt", "--solve", "abc" },
            "orvane-find: none.txt has no word with a count above 0\n" },
        { "a time limit that is no number", { "-t", "soon", "--solve", "abc" },
            "orvane-find: the time limit 'soon' is not a number of seconds above 0\n" },
        { "a time limit of 0", { "--time-limit=0", "--solve", "abc" },
            "orvane-find: the time limit '0' is not a number of seconds above 0\n" },
        { "a time limit without end", { "-t", "inf", "--solve", "abc" },
            "orvane-find: the time limit 'inf' is not a number of seconds above 0\n" },
        { "a time limit without --solve", { "-t", "3", "abc" }, "orvane-find: -t bounds the time of --solve\n" },
        { "a frequency file without --solve", { "-f", "words.txt", "abc" },
            "orvane-find: -f sets the word counts of --solve\n" },
        { "--strict without --solve", { "--strict", "abc" },
            "orvane-find: --strict restricts the solutions of --solve\n" },
        { "a missing directory", { "-d", "nowhere", "abc" },
            "orvane-find: cannot read the directory nowhere: No such file or directory\n" },
        { "a file as the directory", { "-d", "words.txt", "abc" },
            "orvane-find: cannot read the directory words.txt: Not a directory\n" },
        { "a line that is no line of the list", { "-d", "bad", "abcd" },
            "orvane-find: bad/4.wl: the line holding byte 12 is neither a pattern nor a word of 4 letters\n" },
        // DEAD among the words of DEED would end the group unnoticed
        { "a word in the group of another pattern", { "-d", "wrong", "abba" },
            "orvane-find: wrong/4.wl: the word on the line at byte 12 is not of its group's pattern 4-1221\n" },
        { "a limit too large", { "-n", "99999999999999999999", "--solve", "abc" },
            "orvane-find: the limit '99999999999999999999' is too large; at most 9223372036854775807\n" },
        { "a word longer than any list's", { std::string(255, 'a') },
            "orvane-find: '" + std::string(255, 'a') + "' has more than 254 letters\n" },
        { "a word longer than any list's when solving", { "--solve", "ab " + std::string(300, 'z') },
            "orvane-find: a word of 300 letters is longer than any in the lists (254 at most)\n" },
        { "a word without letters", { "--", "-42" }, "orvane-find: '-42' has no letters\n" },
        { "a text without words", { "--solve", "1 2 3" }, "orvane-find: the text has no word to solve\n" },
        { "a control byte in the text", { "--solve", std::string("LIBE\x01RTIES TIME") },
            "orvane-find: the text has a control byte (0x01) at byte 4; a cryptogram is letters, punctuation and "
            "white space\n" },
        { "a letter for itself with --no-self", { "-k", "x=x", "--no-self", "--solve", "xyyx" },
            "orvane-find: -k gives X for itself, which --no-self rules out\n" },
        { "--no-self without --solve", { "--no-self", "abc" },
            "orvane-find: --no-self restricts the solutions of --solve\n" },
        { "--lines with a text", { "--solve", "--lines", "abc" },
            "orvane-find: --lines reads the cryptograms from standard input, not from TEXT\n" },
        { "a known pair without a plain letter", { "-k", "q=", "abc" },
            "orvane-find: 'q=' in 'q=' is no pair of letters like q=e (a cipher letter, '=', its plain letter) or clue "
            "like QWBYQ=racer\n" },
        { "a known pair that is no pair", { "-k", "q=e,xt", "abc" },
            "orvane-find: 'xt' in 'q=e,xt' is no pair of letters like q=e (a cipher letter, '=', its plain letter) or "
            "clue like QWBYQ=racer\n" },
        { "a trailing comma", { "-k", "q=e,", "abc" },
            "orvane-find: '' in 'q=e,' is no pair of letters like q=e (a cipher letter, '=', its plain letter) or clue "
            "like QWBYQ=racer\n" },
        { "a digit as a letter", { "-k", "1=e", "abc" },
            "orvane-find: '1=e' in '1=e' is no pair of letters like q=e (a cipher letter, '=', its plain letter) or "
            "clue like QWBYQ=racer\n" },
        { "one cipher letter twice", { "-k", "q=e,Q=f", "abc" },
            "orvane-find: cipher letter Q is given as both E and F\n" },
        { "one plain letter twice", { "-k", "q=e", "-k", "x=E", "abc" },
            "orvane-find: plain letter E is given for both Q and X\n" },
        { "a clue whose sides differ in length", { "-k", "q=e, QWBYQ=race", "abc" },
            "orvane-find: the clue 'QWBYQ=race' has 5 cipher letters and 4 plain letters; a word clue pairs them one "
            "by one\n" },
        { "a clue that contradicts itself", { "-k", "QWBYQ=racex", "abc" },
            "orvane-find: cipher letter Q is given as both R and X (the clue 'QWBYQ=racex')\n" },
        { "a clue that gives a plain letter twice", { "-k", "ab=ee", "abc" },
            "orvane-find: plain letter E is given for both A and B (the clue 'ab=ee')\n" },
        { "a clue that contradicts a pair", { "-k", "q=e,QWBYQ=racer", "abc" },
            "orvane-find: cipher letter Q is given as both E and R (the clue 'QWBYQ=racer')\n" },
        { "a clue longer than any word", { "-k", std::string(300, 'q') + "=" + std::string(300, 'e'), "abc" },
            "orvane-find: the clue '" + std::string(100, 'q') + "...' is longer than a word can be (254 letters)\n" },
        { "an unknown option", { "--frobnicate", "abc" }, "orvane-find: unknown option '--frobnicate'\n" + tryHelp },
        { "an unknown short option", { "-z", "abc" }, "orvane-find: unknown option '-z'\n" + tryHelp },
        // a dialogue puzzle starts with a dash: the message says where it goes
        { "a text that starts with a dash", { "--solve", "- Qbqà, qfsdiè?" },
            "orvane-find: unknown option '- '\norvane-find: a TEXT that starts with '-' goes after '--': orvane-find "
            "--solve -- '- ...'\n"
                + tryHelp },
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

TEST_F(Find, RefusesATextTooLongToBeACryptogram)
{
    RunResult run = runFind(dir, { "--solve" }, { .input = std::string(1100000, 'a') });
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "orvane-find: the text is longer than 1024 KiB; a cryptogram is a few lines\n");
    EXPECT_EQ(run.status, 2);
    // a word of every two letters and of every three, less one
    std::string words;
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            words += std::string { a, b } + " " + std::string { a, b, 'q' } + " ";
        }
    }
    run = runFind(dir, { "--solve" }, { .input = words.substr(3) });
    EXPECT_EQ(run.err, "orvane-find: the text has 1351 different words; at most 500 can be solved\n");
    EXPECT_EQ(run.status, 2);
}

TEST_F(Find, ATextTypedAtATerminalEndsAtTheFirstEndOfFile)
{
    int terminal = -1;
    pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.c_str()) == 0) {
            execl(ORVANE_FIND_PATH, "orvane-find", "--strict", "--solve", static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    // the line, then one Ctrl-D at the start of the next
    std::string typed = "abc cba\n";
    ASSERT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    usleep(100 * 1000);
    ASSERT_EQ(write(terminal, "\x04", 1), 1);
    std::string shown;
    char buffer[256];
    pollfd ready = { terminal, POLLIN, 0 };
    // a run that waits for a second end of file shows nothing more
    while (poll(&ready, 1, 10000) > 0) {
        ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        shown.append(buffer, static_cast<size_t>(got));
    }
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 500 && ended == 0; ++i) {
        ended = waitpid(pid, &status, WNOHANG);
        usleep(ended == 0 ? 10000 : 0);
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(terminal);
    EXPECT_EQ(ended, pid) << "still reading after the first end of file";
    EXPECT_NE(shown.find("GOD DOG\r\nDOG GOD\r\n"), std::string::npos) << shown;
    // at a terminal it says what to type, where a pipe gets no such line
    EXPECT_NE(shown.find("orvane-find: type the cryptogram, then Ctrl-D\r\n"), std::string::npos) << shown;
}

TEST_F(Find, AnswersHelpAndVersion)
{
    RunResult help = runFind(dir, { "--help" });
    EXPECT_EQ(help.out.rfind("Usage: orvane-find [--lang LANG] [-d DIR] [-k KNOWN] WORD\n", 0), 0u) << help.out;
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

TEST(FindSearch, AHugeSearchEndsAtItsTimeLimitOrAtAnInterrupt)
{
    std::string dir = makeScratch();
    writeFile(dir + "/words.txt", manyWords());
    writeFile(dir + "/counts.txt", "the 1\n");
    ASSERT_EQ(runOrvane(dir, { "words.txt" }).status, 0);
    // billions of solutions of one cost, to be put in byte order (by the
    // counts alone, as the model's ordering stops collecting on its own)
    const std::vector<std::string> huge = { "-f", "counts.txt", "--solve", "abcde fghij klmno pqrst uvwxy" };
    std::vector<std::string> bounded = { "-t", "0.3", "-v", "-n", "3" };
    bounded.insert(bounded.end(), huge.begin(), huge.end());
    RunResult run = runFind(dir, bounded);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
    EXPECT_EQ(run.err,
        "orvane-find: the first solution comes from the search by each word's own cost; the search stopped at the time "
        "limit (-t 0.3): these are the best solutions found, not proven best\n");
    // an answer within the bound is what a run is for: said under -v only
    bounded.erase(bounded.begin() + 2);
    EXPECT_EQ(runFind(dir, bounded).err, "");
    // ordered by the model, the search stops collecting on its own once it
    // has the solutions asked for: after so many nodes, not so long, so the
    // same lines each time
    const std::vector<std::string> collect = { "-n", "3", "-v", "--solve", "abcde fghij klmno pqrst uvwxy" };
    RunResult collected = runFind(dir, collect);
    EXPECT_EQ(collected.status, 0);
    EXPECT_EQ(std::count(collected.out.begin(), collected.out.end(), '\n'), 3) << collected.out;
    EXPECT_NE(collected.err.find("the order is not proven"), std::string::npos) << collected.err;
    EXPECT_EQ(collected.err.find("time limit"), std::string::npos) << collected.err;
    EXPECT_EQ(runFind(dir, collect).out, collected.out);
    // and Ctrl-C stops it at once
    std::vector<std::string> endless = { "-t", "1000", "-n", "1000000000" };
    endless.insert(endless.end(), huge.begin(), huge.end());
    StartedRun started = startFind(dir, endless);
    usleep(300 * 1000);
    kill(started.pid, SIGINT);
    RunResult result = finishRun(&started);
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
