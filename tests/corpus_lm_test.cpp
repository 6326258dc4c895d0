// data/corpus_lm.py, run on a small corpus of our own: the model it writes
// loads, spells its words as the solver folds them, weighs words by their
// neighbours, and comes out the same byte for byte when made again.

#include "model.h"
#include "model_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Spanish of our own, with accents, Ñ, a repeated long line and a line that
// is not UTF-8.
const char* const SAMPLE = "El perro come carne.\n"
                           "El perro come pan. El gato duerme mucho.\n"
                           "El gato duerme en la cama del niño.\n"
                           "¿Dónde está la canción del niño?\n"
                           "El niño pequeño juega con el perro de su abuela.\n"
                           "El niño pequeño juega con el perro de su abuela.\n"
                           "El niño pequeño juega con el perro de su abuela.\n"
                           "La abuela come pan y el perro come carne.\n"
                           "Caf\xe9 sin acento\n"
                           "El gato come poco, el perro come mucho.\n";

class CorpusModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("command -v python3 >/dev/null && command -v xz >/dev/null") != 0) {
            GTEST_SKIP() << "python3 and xz are needed";
        }
        char templ[] = "/tmp/corpus_lm_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        ASSERT_EQ(std::system(("mkdir -p " + dir + "/es " + dir + "/again").c_str()), 0);
        std::FILE* sample = std::fopen((dir + "/es/sample.txt").c_str(), "w");
        ASSERT_NE(sample, nullptr);
        std::fputs(SAMPLE, sample);
        std::fclose(sample);
        ASSERT_EQ(std::system(("xz " + dir + "/es/sample.txt").c_str()), 0);
    }

    void TearDown() override
    {
        if (!dir.empty()) {
            std::system(("rm -rf " + dir).c_str());
        }
    }

    int make(const std::string& out)
    {
        std::string command = std::string("python3 ") + CORPUS_LM_SCRIPT + " --words " + CORPUS_WORDS_PATH
            + " --corpora " + dir + " --out " + out + " --langs es --files sample --floors 1,1,1 2>/dev/null";
        return std::system(command.c_str());
    }

    std::string dir;
};

TEST_F(CorpusModel, WeighsWordsByTheirNeighboursAndIsMadeAlikeAgain)
{
    ASSERT_EQ(make(dir), 0);
    ASSERT_EQ(make(dir + "/again"), 0);
    std::string data = readFile(dir + "/es.lm");
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data, readFile(dir + "/again/es.lm"));

    LanguageModel model;
    langAlphabet = langNamed("es")->letters;
    ASSERT_TRUE(lmLoadData(&model, "sample", data.data(), data.size()));
    auto word = [&model](const char* w) { return lmWord(&model, w, std::strlen(w)); };
    // folded as the solver reads Spanish: accents gone, Ñ its own letter
    // (the byte after Z); the line that is not UTF-8 is not counted
    for (const char* w : { "PERRO", "NI[O", "CANCION", "DONDE", "PEQUE[O" }) {
        EXPECT_NE(word(w), LM_UNKNOWN) << w;
    }
    for (const char* w : { "NINO", "SIN", "ACENTO", "DÓNDE" }) {
        EXPECT_EQ(word(w), LM_UNKNOWN) << w;
    }
    // the neighbours decide: EL PERRO COME, EL GATO DUERME
    EXPECT_LT(lmCost(&model, word("COME"), word("PERRO"), word("EL")),
        lmCost(&model, word("DUERME"), word("PERRO"), word("EL")));
    EXPECT_LT(lmCost(&model, word("DUERME"), word("GATO"), word("EL")),
        lmCost(&model, word("CARNE"), word("GATO"), word("EL")));
    // a sentence starts with EL, and ends where its period is
    EXPECT_LT(
        lmCost(&model, word("EL"), model.start, LM_UNKNOWN), lmCost(&model, word("PAN"), model.start, LM_UNKNOWN));
    EXPECT_LT(lmCost(&model, model.end, word("PAN"), word("COME")), lmCost(&model, model.end, word("EL"), word("PAN")));
    langAlphabet = 26;
}

} // namespace
