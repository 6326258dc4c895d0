/*
 * Builds Spanish word lists for each test and runs the finder against them in that language's
 * letters. SetUp writes a small Spanish list, runs the program with --lang es to file it by length
 * in the scratch directory, and adds a counts file. Each test then passes -d . so the finder reads
 * those lists. The cases cover how Ñ is filed and patterned, look-up, solving with cribs, strict
 * mode and counts, keyed alphabets of 27 letters, and refusals that exit with status 2.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Spanish words of the fixture's lists, as a Debian list spells them.
const std::string SPANISH = "año\nniño\nniña\nel\nla\ndel\nmañana\ncafé\nÑandú\npequeño\njuega\nperro\n"
                            "casa\nsu\nabuela\ncon\n";

class FindLang : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeScratch();
        writeFile(dir + "/spanish.txt", SPANISH);
        // Asserted, because every case below reads the lists this run writes.
        ASSERT_EQ(runOrvane(dir, { "--lang", "es", "spanish.txt" }).status, 0);
        // NIÑA outweighs NIÑO a thousand to one here, which is why the -f case solves NP AOHK as
        // EL NIÑA.
        writeFile(dir + "/counts.txt", "el 100\nla 1\nniña 1000\nniño 1\n");
    }
    void TearDown() override
    {
        removeScratch(dir);
    }
    std::string dir;
};

TEST_F(FindLang, OrvaneFilesEnyeAsALetterOfItsOwnInUtf8)
{
    // AÑO has three letters, with Ñ counted as one; EL, LA and SU have two letters and are not in
    // this list.
    EXPECT_EQ(readFile(dir + "/3.wl"), "3-123\nAÑO\nCON\nDEL\n");
    EXPECT_NE(readFile(dir + "/5.wl").find("ÑANDU\n"), std::string::npos);
    EXPECT_EQ(readFile(dir + "/orvane.lang"), "es\n");
    // Ñ and N are two letters: NIÑA repeats none; accents go
    EXPECT_EQ(readFile(dir + "/4.wl"), "4-1232\nCASA\n4-1234\nCAFE\nNIÑA\nNIÑO\n");
    // With --lang=es, NIÑO has four different letters, so its pattern is 4-1234.
    EXPECT_EQ(runOrvane(dir, { "--lang=es" }, { .input = "niño\n" }).out, BANNER + "Enter word: Pattern: 4-1234\n\n");
    // without --lang, as always: the Ñ is no letter
    EXPECT_EQ(runOrvane(dir, {}, { .input = "niño\n" }).out, BANNER + "Enter word: Pattern: 3-123\n\n");
}

TEST_F(FindLang, LooksUpAndSolvesInTheLanguagesLetters)
{
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        { { "--lang", "es", "-d", ".", "xyz" }, "AÑO\nCON\nDEL\n" },
        { { "--lang", "es", "-d", ".", "-k", "q=ñ", "qyzwv" }, "ÑANDU\n" },
        // each letter of the text enciphered, Ñ among them, and Ñ for a letter
        { { "--lang", "es", "-d", ".", "-n", "1", "--solve", "HY XÑKA GHQRHKA TRHOJ VAX HY GHWWA" },
            "EL NIÑO PEQUEÑO JUEGA CON EL PERRO\n" },
        { { "--lang", "es", "-d", ".", "-n", "1", "--crib", "el niño", "--solve", "NP AOHK" }, "EL NIÑO\n" },
        // a dialogue, after --; of the lists alone, as the model in context
        // likes EL GATO RESPETO better
        { { "--lang", "es", "-d", ".", "-n", "1", "--strict", "--solve", "--", "- HY XÑKA GHQRHKA" },
            "- EL NIÑO PEQUEÑO\n" },
        // counts of one's own, in the language's letters
        { { "--lang", "es", "-d", ".", "-n", "1", "-f", "counts.txt", "--solve", "NP AOHK" }, "EL NIÑA\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // -d . reads the lists SetUp made. With -k q=ñ, ÑANDU is the only five-letter word that
        // fits qyzwv with Q as Ñ.
        RunResult run = runFind(dir, c.args);
        EXPECT_EQ(run.out, c.out) << run.err;
        EXPECT_EQ(run.status, 0);
    }
}

TEST_F(FindLang, KeyedAlphabetsOfTwentySevenLettersRunEnyeAfterN)
{
    // SEÑORITA keys the row SEÑORITABCDFGHJKLMNPQUVWXYZ: N's place and Ñ's are the alphabet's own
    RunResult made = runFind(dir,
        { "--lang", "es", "--encipher", "--keyed=K2", "--keyword", "señorita", "El niño pequeño juega con el perro" });
    EXPECT_EQ(made.out, "IG JCKL MINVIKL DVIAE OLJ IG MIPPL\n") << made.err;
    // The enciphered line is solved as it was printed; -v sends the alphabet that was read to
    // standard error.
    RunResult solved = runFind(dir, { "--lang", "es", "-d", ".", "-n", "1", "-v", "--keyed", "--solve", made.out });
    EXPECT_EQ(solved.out, "EL NIÑO PEQUEÑO JUEGA CON EL PERRO\n");
    EXPECT_NE(solved.err.find("K2 alphabet, keyword SEÑORITA, slid 1\n"), std::string::npos) << solved.err;
    EXPECT_EQ(solved.status, 0);
}

TEST_F(FindLang, RefusesWhatTheLanguageDoesNotWriteWithStatusTwo)
{
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        { { "--lang", "xx", "abc" },
            "orvane-find: unknown language 'xx'; --lang takes one of en, es, de, fr, it, pt, nl\n" },
        { { "--lang", "es", "-d", ".", "--solve", "ab Жc" },
            "orvane-find: the text has a letter that Spanish does not write (Ж) at byte 3\n" },
        { { "--lang", "es", "-d", ".", "--solve", "ab", "c\xff" }, "orvane-find: the text is not UTF-8 at byte 4\n" },
        { { "--lang", "de", "-d", ".", "--solve", "año" },
            "orvane-find: the lists in . are of Spanish, not German: give --lang es, or make lists of German with "
            "orvane --lang de\n" },
        { { "-d", ".", "abc" },
            "orvane-find: the lists in . are of Spanish, not English: give --lang es, or make lists of English with "
            "orvane --lang en\n" },
        { { "--lang", "de", "-d", "empty", "--solve", "abc" },
            "orvane-find: no list empty/3.wl; 'orvane --lang de WORDLIST' run in empty makes it\n" },
        { { "--lang", "es", "--encipher", "--keyed=K2", "--keyword", "señ1", "x" },
            "orvane-find: the keyword 'señ1' is not a word of letters\n" },
    };
    // The -d empty case needs a directory that holds no lists.
    makeEntries(dir, { { "empty", "<dir>" } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // In the not-UTF-8 case, byte 4 counts the two text words as joined by one byte: a is 0, b
        // is 1, c is 3 and 0xff is 4.
        RunResult run = runFind(dir, c.args);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 2);
    }
    // The list builder refuses an unknown language with the same status and prints nothing.
    RunResult run = runOrvane(dir, { "--lang", "xx", "spanish.txt" });
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
}

} // namespace
