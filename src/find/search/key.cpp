#include "key.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char BLANKS[] = " \t";
// the longest word clue: as long as a word of the lists
constexpr int MAX_CLUE = 254;

// The letter of lang at *at (before end), stepped past, or 0 where none starts.
int letterAt(const char** at, const char* end, const Language* lang)
{
    char letter = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(*at);
    int size = *at < end ? langLetterAt(lang, s, static_cast<size_t>(end - *at), &letter) : 0;
    *at += size;
    return size > 0 ? letter : 0;
}

// The letters at *at, a word's run of them, stepped past into letters
// (MAX_CLUE at most); their count.
int lettersAt(const char** at, const char* end, const Language* lang, char* letters)
{
    int n = 0;
    const char* next = *at;
    int letter = 0;
    while ((letter = letterAt(&next, end, lang)) != 0) {
        if (n < MAX_CLUE) {
            letters[n] = static_cast<char>(letter);
        }
        ++n;
        *at = next;
    }
    return n;
}

// A letter as messages show it: Ñ in UTF-8.
std::string shown(int letter)
{
    std::string text;
    langAppend(&text, static_cast<char>(letter));
    return text;
}

// Adds cipher letter c for plain letter p, after saying on standard error
// why it cannot be: another letter given for either. clue, when not null,
// is the word clue (size bytes) that gives the pair, named in the message.
int keyPair(Key* key, int c, int p, const char* clue, int size)
{
    char known = key->plainOf[c - 'A'];
    char in[MAX_CLUE + 32] = "";
    if (clue != nullptr) {
        std::snprintf(in, sizeof in, " (the clue '%.*s')", size > 100 ? 100 : size, clue);
    }
    if (known != 0 && known != p) {
        std::fprintf(stderr, "orvane-find: cipher letter %s is given as both %s and %s%s\n", shown(c).c_str(),
            shown(known).c_str(), shown(p).c_str(), in);
        return 0;
    }
    if (known == 0 && (key->taken >> (p - 'A') & 1u)) {
        int other = 0;
        while (key->plainOf[other] != p) {
            ++other;
        }
        std::fprintf(stderr, "orvane-find: plain letter %s is given for both %s and %s%s\n", shown(p).c_str(),
            shown('A' + other).c_str(), shown(c).c_str(), in);
        return 0;
    }
    return keyAdd(key, static_cast<char>(c), static_cast<char>(p));
}

} // namespace

void keyClear(Key* key)
{
    std::memset(key->plainOf, 0, sizeof key->plainOf);
    key->taken = 0;
}

int keyParse(Key* key, const char* text, const Language* lang)
{
    const char* end = text + std::strlen(text);
    const char* pair = text;
    for (;;) {
        // blanks around a pair and its parts are no part of it: "y=p, z=y"
        const char* at = pair + std::strspn(pair, BLANKS);
        const char* cipher = at;
        char cipherLetters[MAX_CLUE];
        char plainLetters[MAX_CLUE];
        int n = lettersAt(&at, end, lang, cipherLetters);
        at += std::strspn(at, BLANKS);
        int equals = *at == '=';
        at += equals;
        at += std::strspn(at, BLANKS);
        int m = equals ? lettersAt(&at, end, lang, plainLetters) : 0;
        int clue = static_cast<int>(at - cipher);
        at += std::strspn(at, BLANKS);
        int size = static_cast<int>(std::strcspn(pair, ","));
        if (n == 0 || m == 0 || (*at != ',' && *at != '\0')) {
            std::fprintf(stderr,
                "orvane-find: '%.*s' in '%s' is no pair of letters like q=e (a cipher letter, '=', its plain "
                "letter) or clue like QWBYQ=racer\n",
                size, pair, text);
            return 0;
        }
        if (n > MAX_CLUE || m > MAX_CLUE) {
            // a clue of thousands of letters is named by its start
            std::fprintf(stderr, "orvane-find: the clue '%.*s...' is longer than a word can be (%d letters)\n",
                clue > 100 ? 100 : clue, cipher, MAX_CLUE);
            return 0;
        }
        if (n != m) {
            std::fprintf(stderr,
                "orvane-find: the clue '%.*s' has %d cipher letters and %d plain letters; a word clue pairs them "
                "one by one\n",
                clue, cipher, n, m);
            return 0;
        }
        for (int i = 0; i < n; ++i) {
            if (!keyPair(key, cipherLetters[i], plainLetters[i], n > 1 ? cipher : nullptr, clue)) {
                return 0;
            }
        }
        if (*at == '\0') {
            return 1;
        }
        pair = at + 1;
    }
}

int keyFits(const Key* key, const char* cipher, const char* plain, int n)
{
    for (int i = 0; i < n; ++i) {
        char known = key->plainOf[cipher[i] - 'A'];
        if (known != 0 ? known != plain[i] : (key->taken >> (plain[i] - 'A') & 1u) != 0) {
            return 0;
        }
    }
    return 1;
}

void keyAssign(Key* key, const char* cipher, const char* plain, int n)
{
    for (int i = 0; i < n; ++i) {
        key->plainOf[cipher[i] - 'A'] = plain[i];
        key->taken |= 1u << (plain[i] - 'A');
    }
}

int keyAdd(Key* key, char c, char p)
{
    char known = key->plainOf[c - 'A'];
    if (known != 0) {
        return known == p;
    }
    if ((key->taken >> (p - 'A') & 1u) != 0) {
        return 0;
    }
    key->plainOf[c - 'A'] = p;
    key->taken |= 1u << (p - 'A');
    return 1;
}

Key keyWithout(const Key* key, uint32_t letters)
{
    Key kept = *key;
    for (int c = 0; c < MOST_LETTERS; ++c) {
        if ((letters >> c & 1u) != 0 && kept.plainOf[c] != 0) {
            kept.taken &= ~(1u << (kept.plainOf[c] - 'A'));
            kept.plainOf[c] = 0;
        }
    }
    return kept;
}

void keyCipherRow(const Key* key, char row[MOST_LETTERS + 1])
{
    for (int p = 0; p < langAlphabet; ++p) {
        row[p] = '-';
    }
    row[langAlphabet] = '\0';
    for (int c = 0; c < MOST_LETTERS; ++c) {
        if (key->plainOf[c] != 0) {
            row[key->plainOf[c] - 'A'] = static_cast<char>('A' + c);
        }
    }
}
