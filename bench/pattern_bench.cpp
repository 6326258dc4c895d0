// normaliseWord followed by wordPattern over lines as they come in word lists.

#include "pattern.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A dictionary when the machine has one, else made-up words of the same
// shape; either way with the case, apostrophes and line ends of real lists.
std::vector<std::string> sampleLines()
{
    std::vector<std::string> words;
    if (FILE* dict = std::fopen("/usr/share/dict/american-english", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, dict) != nullptr) {
            words.emplace_back(line);
        }
        std::fclose(dict);
    }
    std::mt19937 random(2026);
    if (words.empty()) {
        for (int i = 0; i < 100000; ++i) {
            std::string word;
            int length = 2 + static_cast<int>(random() % 12);
            for (int j = 0; j < length; ++j) {
                word += static_cast<char>('a' + random() % 26);
            }
            if (random() % 5 == 0) {
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            }
            if (random() % 10 == 0) {
                word += "'s";
            }
            words.push_back(word + (random() % 20 == 0 ? "\r\n" : "\n"));
        }
    }
    std::shuffle(words.begin(), words.end(), random);
    return words;
}

// The lines end to end, each with its line feed and a terminator, as a
// bounded read leaves them.
struct Block {
    std::string text;
    std::vector<size_t> offsets;
};

Block sampleBlock()
{
    Block block;
    for (const std::string& line : sampleLines()) {
        block.offsets.push_back(block.text.size());
        block.text += line;
        block.text += '\0';
    }
    return block;
}

void normaliseAndPattern(benchmark::State& state)
{
    const Block pristine = sampleBlock();
    std::string lines = pristine.text;
    char pattern[PATTERN_SIZE];
    for (auto _ : state) {
        // the words are normalised in place: put the lines back, untimed
        state.PauseTiming();
        std::memcpy(lines.data(), pristine.text.data(), lines.size());
        state.ResumeTiming();
        for (size_t offset : pristine.offsets) {
            char* line = lines.data() + offset;
            normaliseWord(line);
            benchmark::DoNotOptimize(wordPattern(line, pattern));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pristine.offsets.size()));
}

BENCHMARK(normaliseAndPattern);

// As batch mode calls them: the lines end to end in a block with their line
// feeds, their sizes known from the line reader, each word normalised in
// place and its pattern written.
void distributionWords(benchmark::State& state)
{
    std::string pristine;
    std::vector<size_t> offsets;
    for (const std::string& line : sampleLines()) {
        offsets.push_back(pristine.size());
        pristine += line;
    }
    offsets.push_back(pristine.size());
    pristine.append(LINE_SLACK, '\0');
    std::string lines = pristine;
    char pattern[PATTERN_SIZE];
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(lines.data(), pristine.data(), lines.size());
        state.ResumeTiming();
        for (size_t i = 0; i + 1 < offsets.size(); ++i) {
            char* line = lines.data() + offsets[i];
            int n = normaliseSized(line, offsets[i + 1] - offsets[i] - 1);
            benchmark::DoNotOptimize(patternSized(line, n, pattern));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (offsets.size() - 1)));
}

BENCHMARK(distributionWords);

} // namespace
