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

// The lines end to end, as the reader's block holds them.
struct Block {
    std::string text;
    std::vector<std::pair<size_t, size_t>> lines; // offset, size
};

Block sampleBlock()
{
    Block block;
    for (const std::string& line : sampleLines()) {
        block.lines.emplace_back(block.text.size(), line.size());
        block.text += line;
    }
    return block;
}

void normaliseAndPattern(benchmark::State& state)
{
    const Block block = sampleBlock();
    char line[256];
    char pattern[PATTERN_SIZE];
    size_t next = 0;
    for (auto _ : state) {
        auto [offset, size] = block.lines[next];
        next = next + 1 == block.lines.size() ? 0 : next + 1;
        // as the reader does: the line is copied into the buffer it rewrites
        std::memcpy(line, block.text.data() + offset, size);
        line[size] = '\0';
        normaliseWord(line);
        benchmark::DoNotOptimize(wordPattern(line, pattern));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

BENCHMARK(normaliseAndPattern);

} // namespace
