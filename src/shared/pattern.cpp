#include "pattern.h"

#include <cstdint>
#include <cstring>

#define PATTERN_DIGITS "0123456789ABCDEFGHIJKLMNOP"

const char* patternDigits = PATTERN_DIGITS;

namespace {

// The symbol of the k-th distinct letter: patternDigits by position, then Q
// for a 26th letter, just past P where patternDigits ends, so that every
// pattern keeps one symbol per letter, none of them 0 or a terminator.
// The padding up to 32 only keeps a word that is not all letters in bounds.
constexpr char symbolOfCount[] = PATTERN_DIGITS "QQQQQQQ";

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

// "%d-" of every length a word can have, padded to 4 bytes, so that the
// prefix is one store instead of a division per digit.
struct PrefixTable {
    char text[MAX_WORD + 1][4];
};

constexpr PrefixTable makePrefixTable()
{
    PrefixTable table {};
    for (int n = 0; n <= MAX_WORD; ++n) {
        int width = 0;
        if (n >= 100) {
            table.text[n][width++] = static_cast<char>('0' + n / 100);
        }
        if (n >= 10) {
            table.text[n][width++] = static_cast<char>('0' + n / 10 % 10);
        }
        table.text[n][width++] = static_cast<char>('0' + n % 10);
        table.text[n][width] = '-';
    }
    return table;
}

constexpr PrefixTable prefixes = makePrefixTable();

// Writes the symbols of the n letters of word to symbols.
// The letters seen are bits of a register, so the count of distinct letters
// never waits for memory; the table holds each letter's symbol for repeats.
void writeSymbols(const char* word, char* symbols, int n)
{
    // by letter & 31, so A to Z are 1 to 26: the symbol of each letter seen
    char symbolOf[32];
    std::memset(symbolOf, 0, sizeof symbolOf);
    uint32_t seen = 0;
    int distinct = 0;
    for (int i = 0; i < n; ++i) {
        unsigned letter = static_cast<unsigned char>(word[i]) & 31u;
        uint32_t bit = 1u << letter;
        unsigned isNew = (seen & bit) == 0;
        seen |= bit;
        distinct += static_cast<int>(isNew);
        // read before this letter's store, and chosen without a branch: new
        // and repeated letters alternate unpredictably
        unsigned old = static_cast<unsigned char>(symbolOf[letter]);
        unsigned fresh = static_cast<unsigned char>(symbolOfCount[distinct]);
        char symbol = static_cast<char>(old ^ ((old ^ fresh) & (0u - isNew)));
        symbolOf[letter] = symbol;
        symbols[i] = symbol;
    }
}

} // namespace

void normaliseWord(char* line)
{
    normalisedLength(line);
}

int normalisedLength(char* line)
{
    // most lines are a word and a line feed: upper-case the run of letters
    // in place, with no write position to carry
    unsigned char* read = reinterpret_cast<unsigned char*>(line);
    unsigned char letter = 0;
    while ((letter = letters.upper[*read]) != 0) {
        *read++ = letter;
    }
    unsigned char* write = read;
    for (; *read != '\0'; ++read) {
        letter = letters.upper[*read];
        // store unconditionally and advance only for letters: no branch per byte
        *write = letter;
        write += letter != 0;
    }
    *write = '\0';
    return static_cast<int>(write - reinterpret_cast<unsigned char*>(line));
}

int normaliseSized(char* line, size_t size)
{
    constexpr uint64_t HIGH = 0x8080808080808080ull;
    size_t i = 0;
    // eight bytes at a time while they are all letters, as words mostly are
    while (i < size) {
        uint64_t block = 0;
        std::memcpy(&block, line + i, 8);
        size_t left = size - i;
        uint64_t inLine = left >= 8 ? ~0ull : (1ull << (8 * left)) - 1;
        // per byte, the high bit: ASCII, and at least 'a' and below '{' once
        // folded to lower case, with bit 7 cleared so that no sum carries
        uint64_t folded = (block & ~HIGH) | 0x2020202020202020ull;
        uint64_t isLetter = ~block & (folded + 0x1F1F1F1F1F1F1F1Full) & ~(folded + 0x0505050505050505ull) & HIGH;
        if ((isLetter & inLine) != (HIGH & inLine)) {
            break;
        }
        // lower case loses its 0x20; bytes past the line go back as they were
        block &= ~((isLetter & inLine) >> 2);
        std::memcpy(line + i, &block, 8);
        i += 8;
    }
    if (i >= size) {
        return static_cast<int>(size);
    }
    // from the block with a non-letter on, one byte at a time; a zero byte
    // ends the word, as it ends a terminated line
    unsigned char* read = reinterpret_cast<unsigned char*>(line) + i;
    unsigned char* end = reinterpret_cast<unsigned char*>(line) + size;
    unsigned char* write = read;
    for (; read < end && *read != '\0'; ++read) {
        unsigned char letter = letters.upper[*read];
        *write = letter;
        write += letter != 0;
    }
    return static_cast<int>(write - reinterpret_cast<unsigned char*>(line));
}

int wordPattern(const char* word, char* pattern)
{
    // a longer word comes from no line; only its first letters fit the buffer
    return patternOfLength(word, static_cast<int>(strnlen(word, MAX_WORD)), pattern);
}

int patternOfLength(const char* word, int n, char* pattern)
{
    std::memcpy(pattern, prefixes.text[n], 4);
    char* out = pattern + (patternLength(n) - n);
    writeSymbols(word, out, n);
    out[n] = '\0';
    return n;
}
