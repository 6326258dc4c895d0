/*
 * Builds a binary language model from a list of n-grams, and reads whole files into memory.
 * modelData numbers the unigrams in the byte order of their words and gathers bigrams and trigrams
 * by those numbers. It turns their costs and backoffs into exact level tables. It then writes, in
 * order: a header, the levels, the word index, the unigram arrays, the bigram table, the trigram
 * entries and the word text. Zero padding follows the 16-bit sections, the trigrams and the text.
 */
#include "model_data.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace {

// Appends the raw bytes of the value in the host's byte order, with no size or tag.
template <typename T> void put(std::string* data, T value)
{
    data->append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Zero-fills to the next multiple of four: at size 10 it adds (4 - 2) % 4 = 2 bytes, and at size
// 12 the outer % 4 turns 4 into 0.
void pad(std::string* data)
{
    data->append((4 - data->size() % 4) % 4, '\0');
}

// The distinct values, padded to count levels.
std::vector<int32_t> levelsOf(const std::set<Cost>& values, size_t count)
{
    std::vector<int32_t> levels(values.begin(), values.end());
    // With no values at all, a single level of 0 still fills the table, so resize below has a
    // back() to copy.
    if (levels.empty()) {
        levels.push_back(0);
    }
    if (levels.size() > count) {
        throw std::length_error("too many different values for exact levels");
    }
    // Repeats the largest value, so {300, 700} padded to four levels gives 300, 700, 700, 700.
    levels.resize(count, levels.back());
    return levels;
}

uint32_t levelOf(const std::vector<int32_t>& levels, Cost value)
{
    // Every value looked up came from the set that built the levels, so lower_bound finds its
    // first copy: 700 in 300, 700, 700 gives 1.
    return static_cast<uint32_t>(std::lower_bound(levels.begin(), levels.end(), value) - levels.begin());
}

} // namespace

std::string modelData(const std::vector<TestGram>& grams)
{
    // Only unigrams create ids; a word in a longer n-gram without its own unigram makes ids.at
    // below throw std::out_of_range.
    std::map<std::string, uint32_t> ids;
    for (const TestGram& gram : grams) {
        if (gram.words.size() == 1) {
            ids[gram.words[0]] = 0;
        }
    }
    uint32_t next = 0;
    // Map order is the byte order of the words, so the ids, the offsets and the text section all
    // follow it.
    for (auto& [word, id] : ids) {
        id = next++;
    }
    std::vector<Cost> unigramCosts(ids.size(), 0);
    std::vector<Cost> unigramBackoffs(ids.size(), 0);
    std::map<std::pair<uint32_t, uint32_t>, std::pair<Cost, Cost>> bigrams;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, Cost> trigrams;
    std::set<Cost> bigramCosts;
    std::set<Cost> backoffs;
    std::set<Cost> trigramCosts;
    // A repeated n-gram keeps its last cost and backoff, and any n-gram of three or more words is
    // stored by its first three.
    for (const TestGram& gram : grams) {
        std::vector<uint32_t> w;
        for (const std::string& word : gram.words) {
            w.push_back(ids.at(word));
        }
        if (w.size() == 1) {
            unigramCosts[w[0]] = gram.cost;
            unigramBackoffs[w[0]] = gram.backoff;
        } else if (w.size() == 2) {
            bigrams[{ w[0], w[1] }] = { gram.cost, gram.backoff };
            bigramCosts.insert(gram.cost);
            backoffs.insert(gram.backoff);
        } else {
            trigrams[{ w[0], w[1], w[2] }] = gram.cost;
            trigramCosts.insert(gram.cost);
        }
    }
    // Bigram and trigram costs get 256 levels each, an 8-bit index, and backoffs get 128, a 7-bit
    // index, to fit the fields packed below.
    std::vector<int32_t> bigramLevels = levelsOf(bigramCosts, 256);
    std::vector<int32_t> backoffLevels = levelsOf(backoffs, 128);
    std::vector<int32_t> trigramLevels = levelsOf(trigramCosts, 256);
    std::string text;
    for (const auto& [word, id] : ids) {
        text += word;
    }
    // An eight-byte tag, then the counts of words, bigrams, trigrams and text bytes.
    std::string data("ORVLM\1\0\0", 8);
    put<uint32_t>(&data, static_cast<uint32_t>(ids.size()));
    put<uint32_t>(&data, static_cast<uint32_t>(bigrams.size()));
    put<uint32_t>(&data, static_cast<uint32_t>(trigrams.size()));
    put<uint32_t>(&data, static_cast<uint32_t>(text.size()));
    for (const auto* levels : { &bigramLevels, &backoffLevels, &trigramLevels }) {
        for (int32_t level : *levels) {
            put<int32_t>(&data, level);
        }
    }
    // Each word's end offset in the text, after a leading 0, so word i spans entries i to i + 1:
    // CAT then SAT gives 0, 3, 6.
    uint32_t offset = 0;
    put<uint32_t>(&data, offset);
    for (const auto& [word, id] : ids) {
        offset += static_cast<uint32_t>(word.size());
        put<uint32_t>(&data, offset);
    }
    for (Cost cost : unigramCosts) {
        put<uint16_t>(&data, static_cast<uint16_t>(cost));
    }
    pad(&data);
    for (Cost backoff : unigramBackoffs) {
        put<int16_t>(&data, static_cast<int16_t>(backoff));
    }
    pad(&data);
    // Counting bigrams per first word at index first + 1 and then summing gives each word's start
    // in the bigram table: three words with bigrams (0,1), (0,2) and (2,0) give 0, 2, 2, 3.
    std::vector<uint32_t> starts(ids.size() + 1, 0);
    for (const auto& [pair, value] : bigrams) {
        ++starts[pair.first + 1];
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        starts[i + 1] += starts[i];
    }
    for (uint32_t start : starts) {
        put<uint32_t>(&data, start);
    }
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> bigramNumber;
    for (const auto& [pair, value] : bigrams) {
        // Since C++17 the right side is evaluated before operator[] inserts, so bigrams are
        // numbered 0, 1, 2 and so on in map order, the same order in which they are written.
        bigramNumber[pair] = static_cast<uint32_t>(bigramNumber.size());
        // Second word above bit 15, cost level in bits 7 to 14, backoff level in bits 0 to 6.
        put<uint32_t>(
            &data, pair.second << 15 | levelOf(bigramLevels, value.first) << 7 | levelOf(backoffLevels, value.second));
    }
    std::vector<uint64_t> packed;
    for (const auto& [triple, cost] : trigrams) {
        // Throws std::out_of_range if a trigram lacks the bigram of its first two words.
        uint64_t history = bigramNumber.at({ std::get<0>(triple), std::get<1>(triple) });
        // Bigram number from bit 25, third word from bit 8, cost level in the low 8 bits, so
        // sorting orders trigrams by history, then by word.
        packed.push_back(history << 25 | uint64_t { std::get<2>(triple) } << 8 | levelOf(trigramLevels, cost));
    }
    std::sort(packed.begin(), packed.end());
    for (uint64_t entry : packed) {
        // Writes the first six bytes of each entry in memory, which on a little-endian host are
        // its low 48 bits.
        data.append(reinterpret_cast<const char*>(&entry), 6);
    }
    pad(&data);
    data += text;
    pad(&data);
    return data;
}

// A file that cannot be opened gives an empty string; reading stops when fread returns 0.
std::string readFile(const std::string& path)
{
    std::string data;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return data;
    }
    char buffer[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        data.append(buffer, n);
    }
    std::fclose(file);
    return data;
}
