/*
 * Tests the clue options of orvane-find: enciphering with keyed alphabets K1 to K4, the checks on
 * kind, keyword and slide, and solving with cribs, word clues and text in groups of five. Each
 * ClueCase row gives arguments and the exact standard output, error text and status expected.
 * checkCases runs the rows in turn in one scratch directory. The FindClues tests first encipher a
 * sentence with the command itself, then require --solve to give it back and, with -v, to name the
 * key. Bad usage ends with status 2 and a crib that fits nowhere with status 1.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

// Keyed alphabets, word clues and cribs, as the command takes them.

namespace {

// One run of orvane-find: arguments, then the exact stdout, stderr and exit status expected.
struct ClueCase {
    std::string name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
};

// The checks are non-fatal EXPECTs, so every row runs and each mismatch is reported under the
// row's name.
void checkCases(const std::string& dir, const std::vector<ClueCase>& cases)
{
    for (const ClueCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult run = runFind(dir, c.args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, c.status);
    }
}

TEST(FindEncipher, EnciphersWithAKeyedAlphabet)
{
    std::string dir = makeScratch();
    // With --undivided, letters are printed in groups of five. Bad cafe, a bad has 11 letters,
    // giving 5, 5 and 1. Rows that misuse an option expect status 2, nothing on stdout and one
    // message naming what is wrong.
    const std::vector<ClueCase> cases = {
        // KEYBOARDCFGHIJ...: V under a, as a club prints it
        { "K2 slid 22", { "--encipher", "--keyed=K2", "--keyword", "KEYBOARD", "--slide", "22", "Bad cafe!" },
            "WVZ XVEK!\n", "", 0 },
        // slid 0 to 6 some letter stands for itself (Z, then W, ...)
        { "the least slide that moves every letter",
            { "--encipher", "--keyed=k2", "--keyword", "keyboard", "-v", "abc" }, "DCF\n",
            "orvane-find: K2 alphabet, keyword KEYBOARD, slid 7\n", 0 },
        { "in groups of five",
            { "--encipher", "--undivided", "--keyed=K2", "--keyword", "KEYBOARD", "--slide", "22", "Bad cafe,",
                "a bad" },
            "WVZXV EKVWV Z\n", "", 0 },
        { "K4's two keywords",
            { "--encipher", "--keyed=K4", "--keyword", "KEYBOARD,CONSTELLATION", "--slide", "2",
                "abcdefghijklmnopqrstuvwxyz" },
            "AEDBSFGHJKNMPQLRUIVWXYZCTO\n", "", 0 },
        { "K4's keywords as two options",
            { "--encipher", "--keyed=K4", "--keyword", "KEYBOARD", "--keyword", "CONSTELLATION", "--slide", "2",
                "abc" },
            "AED\n", "", 0 },
        { "no kind", { "--encipher", "--keyword", "KEYBOARD", "abc" }, "",
            "orvane-find: --encipher needs the kind of alphabet: --keyed=K1 to --keyed=K4\n", 2 },
        { "a kind that is none", { "--encipher", "--keyed=K5", "--keyword", "KEYBOARD", "abc" }, "",
            "orvane-find: 'K5' is no kind of keyed alphabet: K1, K2, K3 or K4\n", 2 },
        { "K4 with one keyword", { "--encipher", "--keyed=K4", "--keyword", "KEYBOARD", "abc" }, "",
            "orvane-find: a K4 alphabet takes two keywords: --keyword PLAIN,CIPHER\n", 2 },
        { "K2 with two", { "--encipher", "--keyed=K2", "--keyword", "KEY,BOARD", "abc" }, "",
            "orvane-find: a K2 alphabet takes one keyword: --keyword WORD\n", 2 },
        { "a keyword of no letters", { "--encipher", "--keyed=K2", "--keyword", "42", "abc" }, "",
            "orvane-find: the keyword '42' is not a word of letters\n", 2 },
        { "a slide out of range", { "--encipher", "--keyed=K2", "--keyword", "KEY", "--slide", "26", "abc" }, "",
            "orvane-find: the slide '26' is not a whole number from 0 to 25\n", 2 },
        { "a text without letters", { "--encipher", "--keyed=K2", "--keyword", "KEY", "1 2 3" }, "",
            "orvane-find: the text has no letter to encipher\n", 2 },
        { "--keyword without --encipher", { "--keyword", "KEY", "abc" }, "",
            "orvane-find: --keyword keys the alphabet of --encipher\n", 2 },
        { "--encipher and --solve", { "--encipher", "--solve", "--keyed=K2", "--keyword", "KEY", "abc" }, "",
            "orvane-find: --encipher and --solve are two jobs; give one of them\n", 2 },
        { "--crib without --solve", { "--crib", "the", "abc" }, "",
            "orvane-find: --crib places words in the solutions of --solve\n", 2 },
    };
    checkCases(dir, cases);
    removeScratch(dir);
}

// Builds --encipher, then the options, then the text, and drops the last character of stdout, the
// closing line feed. A nonzero status is reported with the command's error text.
std::string encipher(const std::string& dir, const std::vector<std::string>& how, const std::string& text)
{
    std::vector<std::string> args = { "--encipher" };
    args.insert(args.end(), how.begin(), how.end());
    args.push_back(text);
    RunResult run = runFind(dir, args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out.substr(0, run.out.size() - 1);
}

// Sentences of our own, enciphered by the command itself.
class FindClues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skips before making a scratch directory, which leaves dir empty. TearDown then removes
        // nothing.
        if (access(ORVANE_LISTS_DIR "/5.wl", R_OK) != 0) {
            GTEST_SKIP() << "no lists made of american-english";
        }
        dir = makeScratch();
    }
    void TearDown() override
    {
        if (!dir.empty()) {
            removeScratch(dir);
        }
    }
    std::string dir;
};

TEST_F(FindClues, NamesTheKindKeywordsAndSlideOfAKeyedKey)
{
    const std::string plain = "EVERY GOOD PLAN NEEDS A MAP, AND A MAP NEEDS A PATIENT HAND";
    struct Case {
        std::vector<std::string> how;
        std::string named;
    } cases[] = {
        { { "--keyed=K1", "--keyword", "PIANO", "--slide", "4" }, "K1 alphabet, keyword PIANO, slid 4" },
        { { "--keyed=K2", "--keyword", "KEYBOARD" }, "K2 alphabet, keyword KEYBOARD, slid 7" },
        // named as the word, not as its letters keyed (CONSTELAI)
        { { "--keyed=K3", "--keyword", "CONSTELLATION", "--slide", "3" },
            "K3 alphabet, keyword CONSTELLATION, slid 3" },
        { { "--keyed=K4", "--keyword", "MOUNTAIN,SILVER", "--slide", "5" },
            "K4 alphabet, keywords MOUNTAIN and SILVER, slid 5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::string cipher = encipher(dir, c.how, plain);
        // With -n 1 only the best solution is printed. -v adds the key's description to stderr,
        // which the test looks for.
        RunResult run = runFind(dir, { "-d", ORVANE_LISTS_DIR, "-n", "1", "-v", "--solve", cipher });
        EXPECT_EQ(run.out, plain + "\n");
        EXPECT_NE(run.err.find("orvane-find: " + c.named + "\n"), std::string::npos) << run.err;
        EXPECT_EQ(run.status, 0);
    }
    // a random key names none
    RunResult random = runFind(dir,
        { "-d", ORVANE_LISTS_DIR, "-n", "1", "-v", "--solve",
            "MXMBH NJJA VQFE EMMAS F YFV, FEA F YFV EMMAS F VFPLMEP OFEA" });
    EXPECT_EQ(random.out, plain + "\n");
    // A ciphertext from a random key must still solve, but its stderr must name no keyed alphabet.
    EXPECT_EQ(random.err.find("alphabet, keyword"), std::string::npos) << random.err;
}

TEST_F(FindClues, ACribOrAWordClueSolvesAShortText)
{
    // too short for the lists alone: BRING THE COWS HOME comes out WOULD THE BANK HAVE
    std::string cipher = encipher(dir, { "--keyed=K2", "--keyword", "KEYBOARD" }, "Bring the cows home");
    // ASSERT stops the test if the cipher differs, because every row below searches this exact
    // text and would fail for an unrelated reason.
    ASSERT_EQ(cipher, "CXMTJ KLH FUBZ LUSH");
    const std::vector<std::string> solve = { "-d", ORVANE_LISTS_DIR, "-n", "1" };
    const std::string truth = "BRING THE COWS HOME\n";
    // Puts the shared options first, then the row's clues, and always puts --solve and the cipher
    // last.
    auto with = [&solve, &cipher](std::vector<std::string> more) {
        std::vector<std::string> args = solve;
        args.insert(args.end(), more.begin(), more.end());
        args.push_back("--solve");
        args.push_back(cipher);
        return args;
    };
    // cows fits both FUBZ and LUSH, since each has four distinct letters. F=x rules out FUBZ and
    // L=y rules out LUSH, so the crib then fits nowhere. A crib of no letters is bad usage (status
    // 2), even after a valid crib. A crib or pair of cribs that fits nowhere gives status 1.
    const std::vector<ClueCase> cases = {
        { "a crib at its only place", with({ "--crib", "cows" }), truth, "", 0 },
        { "a crib of two words", with({ "--crib", "the cows" }), truth, "", 0 },
        // FUBZ and LUSH
        { "a crib that fits two places", with({ "-v", "--crib", "cows" }), truth,
            "orvane-find: the crib fits 2 places; each is tried\n"
            "orvane-find: K2 alphabet, keyword KEYBOARD, slid 7\n"
            "orvane-find: the first solution comes from the search in context; the language model ordered the "
            "search's best 2 solutions; the order is not proven\n"
            "orvane-find: stopped after 1 solution; there are more (-n sets how many)\n",
            0 },
        { "a word clue", with({ "-k", "FUBZ=cows" }), truth, "", 0 },
        { "a crib at no place", with({ "--crib", "deeds" }), "",
            "orvane-find: the crib 'deeds' fits no place of the text (a run of its words whose letters repeat alike)\n",
            1 },
        { "a crib against a known letter", with({ "-k", "F=x,L=y", "--crib", "cows" }), "",
            "orvane-find: the crib 'cows' fits no place of the text (a run of its words whose letters repeat alike)\n",
            1 },
        { "two cribs that fit no places together", with({ "--crib", "cows", "--crib", "mows" }), "",
            "orvane-find: the cribs fit no places together\n", 1 },
        { "a crib of no letters", with({ "--crib", "--" }), "", "orvane-find: the crib '--' has no letter\n", 2 },
        { "a crib of no letters after one that fits", with({ "--crib", "cows", "--crib", "42" }), "",
            "orvane-find: the crib '42' has no letter\n", 2 },
    };
    checkCases(dir, cases);
}

TEST_F(FindClues, SolvesAShortTextWithoutWordDivisions)
{
    const std::string plain = "THE ONLY THING WE HAVE TO FEAR IS FEAR ITSELF AND NOTHING MORE";
    // keyed: every keyword and slide weighed
    std::string keyed = encipher(dir, { "--undivided", "--keyed=K3", "--keyword", "MOUNTAIN" }, plain);
    EXPECT_EQ(keyed, "AJFUT PZAJB THXFJ IWFAU GFISB VGFIS BAVFP GITET UAJBT HOUSF");
    // --keyed is given without a kind, and the test expects the K3 key with keyword MOUNTAIN and
    // slide 1 to be named.
    RunResult run = runFind(dir, { "-n", "1", "-v", "--keyed", "--undivided", "--solve", keyed });
    EXPECT_EQ(run.out, plain + "\n");
    EXPECT_NE(run.err.find("orvane-find: K3 alphabet, keyword MOUNTAIN, slid 1\n"), std::string::npos) << run.err;
    // a random key and a crib: the crib climbed from wherever it fits
    const std::string random = "UXGNP ZMUXQ PBCGX LEGUN IGLVQ OIGLV QUOGZ ILPHP NUXQP BDNVG";
    // With a random key only the crib helps. The test checks that the end of the sentence appears
    // in the solution, not the whole output.
    RunResult cribbed = runFind(dir, { "-n", "1", "--crib", "itself", "--undivided", "--solve", random });
    EXPECT_NE(cribbed.out.find("FEAR IS FEAR ITSELF AND NOTHING MORE"), std::string::npos) << cribbed.out;
    RunResult nowhere = runFind(dir, { "-n", "1", "--crib", "zzz", "--undivided", "--solve", random });
    // For undivided text the message lacks the remark about runs of words that the divided-text
    // message carries.
    EXPECT_EQ(nowhere.err, "orvane-find: the crib 'zzz' fits no place of the text\n");
    EXPECT_EQ(nowhere.status, 1);
}

} // namespace
