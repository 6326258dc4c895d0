#include "pattern.h"

#include <cstring>

const char* patternDigits = "0123456789ABCDEFGHIJKLMNOP";

namespace {

// The 26th distinct letter falls just past P, where patternDigits ends; Q keeps
// every pattern one symbol per letter and never 0, which marks an unseen letter.
constexpr char LAST_SYMBOL = 'Q';

struct LetterTable {
    unsigned char upper[256];
};

// Byte to upper-case letter, or 0 for anything that is not an ASCII letter.
constexpr LetterTable makeLetterTable()
{
    LetterTable table {};
    for (int c = 'A'; c <= 'Z'; ++c) {
        table.upper[c] = static_cast<unsigned char>(c);
        table.upper[c - 'A' + 'a'] = static_cast<unsigned char>(c);
    }
    return table;
}

constexpr LetterTable letters = makeLetterTable();

// Writes n (0 or more) in decimal, as "%d" would, and returns the position
// after it; snprintf costs more than the rest of the pattern together.
char* putLength(char* out, int n)
{
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

} // namespace

void normaliseWord(char* line)
{
    int write = 0;
    for (int read = 0; line[read] != '\0'; ++read) {
        unsigned char letter = letters.upper[static_cast<unsigned char>(line[read])];
        // store unconditionally and advance only for letters: no branch per byte
        line[write] = static_cast<char>(letter);
        write += letter != 0;
    }
    line[write] = '\0';
}

int wordPattern(const char* word, char* pattern)
{
    char symbolOf[26];
    std::memset(symbolOf, 0, sizeof symbolOf);
    int distinct = 0;

    int n = static_cast<int>(std::strlen(word));
    char* out = putLength(pattern, n);
    *out++ = '-';
    for (int i = 0; i < n; ++i) {
        char& symbol = symbolOf[word[i] - 'A'];
        if (symbol == 0) {
            ++distinct;
            symbol = distinct < 26 ? patternDigits[distinct] : LAST_SYMBOL;
        }
        out[i] = symbol;
    }
    out[n] = '\0';
    return n;
}
