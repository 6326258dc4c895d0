#include "pattern.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#include <utility>
#endif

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

// Writes "n-" to pattern; returns where the symbols go.
char* writePrefix(int n, char* pattern)
{
    std::memcpy(pattern, prefixes.text[n], 4);
    return pattern + (patternLength(n) - n);
}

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

#if defined(__x86_64__)

constexpr int VECTOR = 16;

__m128i positions()
{
    return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// Sixteen set bytes then sixteen clear ones, and the other way round: masks
// of the first or of all but the first k places, loaded at 16 - k.
alignas(64) constexpr unsigned char setThenClear[32] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
alignas(64) constexpr unsigned char clearThenSet[32] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };

// The first k places set, 0 to 16.
__m128i firstPlaces(size_t k)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(setThenClear + VECTOR - k));
}

// The places from k on set, 0 to 16.
__m128i placesFrom(size_t k)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(clearThenSet + VECTOR - k));
}

// A line of at most 16 bytes in one vector, when it is letters and at most
// one other byte ("o'clock", "don't"), as nearly all words are; -1 for any
// other line. The bytes after the line are written back as they were.
int normaliseShort(char* line, size_t size)
{
    __m128i* at = reinterpret_cast<__m128i*>(line);
    __m128i block = _mm_loadu_si128(at);
    __m128i inLine = firstPlaces(size);
    // bytes of 128 and more are negative, below 'a' even with the case bit
    __m128i folded = _mm_or_si128(block, _mm_set1_epi8(0x20));
    __m128i isLetter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
        _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
    unsigned others = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(isLetter, inLine)));
    // a zero byte ends the word, as it ends a terminated line
    unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
    if ((others & (others - 1)) != 0 || (others & zeros) != 0) {
        return -1;
    }
    __m128i caseBits = _mm_and_si128(_mm_and_si128(isLetter, inLine), _mm_set1_epi8(0x20));
    __m128i word = _mm_andnot_si128(caseBits, block);
    // the letters after the other byte move down one place, within the line;
    // with none, no place is after it: words with and without an apostrophe
    // alternate too often for a branch
    size_t other = static_cast<size_t>(__builtin_ctz(others | (1u << VECTOR)));
    __m128i after = _mm_and_si128(inLine, placesFrom(other));
    word = _mm_or_si128(_mm_and_si128(after, _mm_srli_si128(word, 1)), _mm_andnot_si128(after, word));
    int n = static_cast<int>(size) - (others != 0);
    _mm_storeu_si128(at, word);
    return n;
}

// Whether each place holds the same letter as the place k back, as k, else 0.
template <int K>
__attribute__((target("ssse3"))) __m128i sameAsBack(__m128i bytes)
{
    return _mm_and_si128(_mm_set1_epi8(K), _mm_cmpeq_epi8(bytes, _mm_slli_si128(bytes, K)));
}

// For each place, how many places back the first occurrence of its letter
// stands (0 for a first occurrence): the farthest of the places 1 to 15 back
// that hold the same letter. Four chains of maxima, so that they overlap.
template <int... K>
__attribute__((target("ssse3"))) __m128i placesBack(__m128i bytes, std::integer_sequence<int, K...>)
{
    __m128i chains[4] = { _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128() };
    ((chains[K % 4] = _mm_max_epu8(chains[K % 4], sameAsBack<K + 1>(bytes))), ...);
    return _mm_max_epu8(_mm_max_epu8(chains[0], chains[1]), _mm_max_epu8(chains[2], chains[3]));
}

// Writes the symbols of a word of at most 16 letters, with its whole vector
// readable, as 16 bytes to symbols: one per letter, then zeros. A letter's
// symbol counts the first occurrences up to its own first occurrence.
__attribute__((target("ssse3"))) void writeShortSymbols(const char* word, int n, char* symbols)
{
    // the bytes past the word, of the line or its slack, need no clearing: a
    // place is compared with the places before it only, and the zeros
    // shifted in match no letter
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(word));
    __m128i back = placesBack(bytes, std::make_integer_sequence<int, VECTOR - 1> {});
    // first occurrences before each place, then taken at the first
    // occurrence: the symbol's position, 0 for 1
    __m128i count = _mm_slli_si128(_mm_and_si128(_mm_cmpeq_epi8(back, _mm_setzero_si128()), _mm_set1_epi8(1)), 1);
    count = _mm_add_epi8(count, _mm_slli_si128(count, 1));
    count = _mm_add_epi8(count, _mm_slli_si128(count, 2));
    count = _mm_add_epi8(count, _mm_slli_si128(count, 4));
    count = _mm_add_epi8(count, _mm_slli_si128(count, 8));
    __m128i rank = _mm_shuffle_epi8(count, _mm_sub_epi8(positions(), back));
    __m128i symbol = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(symbolOfCount + 1)), rank);
    // terminated within the vector: a later read of it then finds it in a
    // single write
    _mm_storeu_si128(reinterpret_cast<__m128i*>(symbols), _mm_and_si128(symbol, firstPlaces(static_cast<size_t>(n))));
}

const bool shortSymbols = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}();

#endif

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
#if defined(__x86_64__)
    if (size <= VECTOR) {
        int n = normaliseShort(line, size);
        if (n >= 0) {
            return n;
        }
    }
#endif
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
    char* out = writePrefix(n, pattern);
    writeSymbols(word, out, n);
    out[n] = '\0';
    return n;
}

int patternSized(const char* word, int n, char* pattern)
{
#if defined(__x86_64__)
    if (n <= VECTOR && shortSymbols) {
        char* out = writePrefix(n, pattern);
        writeShortSymbols(word, n, out);
        // a word of 16 letters ends past the vector
        out[VECTOR] = '\0';
        return n;
    }
#endif
    return patternOfLength(word, n, pattern);
}
