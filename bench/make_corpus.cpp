// Makes a benchmark corpus from a word list, the same on every machine.
//
//   make_corpus text|distinct LINES WORDLIST >corpus
//
// text: words drawn as they occur in running text, by a Zipf law of
// exponent 1 over the list in a shuffled order, with their case and
// apostrophes. distinct: every line a different word, each word of the list
// with a two-letter ending (aa, ab, ...), as many endings as LINES needs,
// shuffled.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// splitmix64: a small generator whose output does not depend on the library
uint64_t nextRandom(uint64_t* state)
{
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A number from 0 to bound - 1 (bound far below 2^64: the bias is nil).
uint64_t below(uint64_t* state, uint64_t bound)
{
    return nextRandom(state) % bound;
}

template <typename T> void shuffle(std::vector<T>* items, uint64_t* state)
{
    for (size_t i = items->size(); i > 1; --i) {
        std::swap((*items)[i - 1], (*items)[below(state, i)]);
    }
}

std::vector<std::string> readWords(const char* path)
{
    std::vector<std::string> words;
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        std::perror(path);
        std::exit(1);
    }
    char line[1024];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        line[std::strcspn(line, "\n")] = '\0';
        words.emplace_back(line);
    }
    std::fclose(file);
    return words;
}

void writeText(std::vector<std::string> words, long lines, uint64_t* state)
{
    shuffle(&words, state);
    // the rank r is drawn with weight 1 / r
    std::vector<double> cumulative(words.size());
    double sum = 0;
    for (size_t r = 0; r < words.size(); ++r) {
        sum += 1.0 / static_cast<double>(r + 1);
        cumulative[r] = sum;
    }
    for (long i = 0; i < lines; ++i) {
        double u = static_cast<double>(nextRandom(state) >> 11) / 9007199254740992.0 * sum;
        size_t r = static_cast<size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin());
        std::printf("%s\n", words[std::min(r, words.size() - 1)].c_str());
    }
}

void writeDistinct(const std::vector<std::string>& words, long lines, uint64_t* state)
{
    size_t endings = (static_cast<size_t>(lines) + words.size() - 1) / words.size();
    if (endings > 26 * 26) {
        std::fprintf(stderr, "make_corpus: too many lines for distinct words\n");
        std::exit(1);
    }
    std::vector<uint32_t> picks(endings * words.size());
    for (size_t i = 0; i < picks.size(); ++i) {
        picks[i] = static_cast<uint32_t>(i);
    }
    shuffle(&picks, state);
    for (long i = 0; i < lines; ++i) {
        size_t pick = picks[static_cast<size_t>(i)];
        size_t ending = pick / words.size();
        std::printf("%s%c%c\n", words[pick % words.size()].c_str(), static_cast<char>('a' + ending / 26),
            static_cast<char>('a' + ending % 26));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "text") != 0 && std::strcmp(argv[1], "distinct") != 0)) {
        std::fprintf(stderr, "usage: make_corpus text|distinct LINES WORDLIST\n");
        return 2;
    }
    long lines = std::atol(argv[2]);
    std::vector<std::string> words = readWords(argv[3]);
    uint64_t state = 2026;
    if (std::strcmp(argv[1], "text") == 0) {
        writeText(words, lines, &state);
    } else {
        writeDistinct(words, lines, &state);
    }
    return 0;
}
