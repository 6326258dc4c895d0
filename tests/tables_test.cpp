#include "builtin.h"
#include "frequencies.h"
#include "language.h"
#include "letters.h"
#include "model.h"
#include "model_data.h"
#include "running.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string countsFile(const Language* lang)
{
    return std::string(ORVANE_DATA_DIR) + "/" + (lang == langEnglish() ? "english" : lang->code) + ".freq";
}

// The built-in tables of every language are what a run would make of the
// built-in data: the same counts, letter costs and running-text table, to
// the bit, so that reading them instead changes no line.
TEST(BuiltInTables, AreWhatTheLanguagesDataMakes)
{
    for (int i = 0; i < LANGUAGE_COUNT; ++i) {
        const Language* lang = &LANGUAGES[i];
        SCOPED_TRACE(lang->code);
        langAlphabet = lang->letters;
        LanguageModel model;
        ASSERT_TRUE(lmLoadLanguage(&model, lang));
        BuiltTables tables;
        ASSERT_TRUE(tablesBuiltin(&tables, lang));

        // every word of the counts, folded as a -f file of them is, with its count
        std::string text = readFile(countsFile(lang));
        ASSERT_FALSE(text.empty());
        FrequencyTable made;
        ASSERT_TRUE(freqLoadText(&made, "counts", text.data(), text.size(), lang));
        FrequencyTable built;
        ASSERT_TRUE(freqLoadBuiltin(&built, lang));
        EXPECT_EQ(built.total, made.total);
        for (const FrequencyEntry& entry : made.entries) {
            const char* word = made.words.data() + entry.offset;
            ASSERT_EQ(freqCount(&built, word, entry.length), entry.count) << std::string(word, entry.length);
        }
        for (const char* absent : { "QQQQZ", "A'", "ZZZZZZZZZZZZ" }) {
            EXPECT_EQ(freqCount(&built, absent, std::strlen(absent)), 0) << absent;
        }

        // every word of the model, and a few it lacks, costs the same
        LetterModel letters;
        lettersBuild(&letters, &model);
        LetterModel read;
        tablesLetters(&tables, &read);
        char word[64];
        for (uint32_t w = 0; w < model.words; w += 7) {
            size_t n = lmLettersOf(&model, w, word, sizeof word);
            ASSERT_EQ(lettersCost(&read, word, n), lettersCost(&letters, word, n)) << std::string(word, n);
        }
        for (const char* odd : { "QXZQXZ", "A?B", "[[[" }) {
            EXPECT_EQ(lettersCost(&read, odd, std::strlen(odd)), lettersCost(&letters, odd, std::strlen(odd))) << odd;
        }
        EXPECT_EQ(lettersFirstCost(&read, 'Q'), lettersFirstCost(&letters, 'Q'));

        RunningText running;
        runningBuild(&running, &model);
        RunningText viewed;
        tablesRunning(&tables, &viewed);
        ASSERT_EQ(viewed.letters, running.letters);
        EXPECT_EQ(std::memcmp(runningTable(&viewed), runningTable(&running), running.costs.size() * 2), 0);
    }
    langAlphabet = 26;
}

// Tables that are damaged or of another form are refused with a message,
// never read past their end.
TEST(BuiltInTables, DamagedTablesAreRefused)
{
    size_t size = 0;
    const void* english = languageTables("en", &size);
    ASSERT_NE(english, nullptr);
    std::vector<uint64_t> copy((size + 7) / 8);
    auto reset = [&]() { std::memcpy(copy.data(), english, size); };
    auto bytes = [&]() { return reinterpret_cast<char*>(copy.data()); };
    struct Case {
        const char* what;
        size_t size; // of the data given: SIZE_MAX for all of it
        size_t at; // a byte overwritten, or SIZE_MAX
        unsigned char value;
        const char* message;
    };
    // after the mark and the header: the counts' line starts, then the
    // letter model's row numbers
    size_t prefixStart = 8 + 24;
    size_t firstRow = prefixStart + (((FREQ_PREFIX_KEYS + 1) * 4 + 7) & ~size_t { 7 });
    const Case cases[] = {
        { "empty", 0, SIZE_MAX, 0, "they do not start as such" },
        { "another mark", SIZE_MAX, 0, 'X', "they do not start as such" },
        { "a header cut short", 20, SIZE_MAX, 0, "they are cut short" },
        { "cut short", 0x10000, SIZE_MAX, 0, "they are cut short" },
        { "the counts' size past the end", SIZE_MAX, 11, 0x7f, "they are cut short" },
        { "a row past the rows", SIZE_MAX, firstRow + 3, 0x7f, "a row number is out of bounds" },
        { "a line start past the counts", SIZE_MAX, prefixStart + 4 * 5 + 3, 0x7f, "a line start is out of bounds" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        if (c.at != SIZE_MAX) {
            bytes()[c.at] = static_cast<char>(c.value);
        }
        BuiltTables tables;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(tablesView(&tables, "test", copy.data(), std::min(c.size, size)));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("orvane-find: the tables test are damaged: ") + c.message + "\n");
    }
    reset();
    BuiltTables tables;
    EXPECT_TRUE(tablesView(&tables, "test", copy.data(), size));
}

} // namespace
