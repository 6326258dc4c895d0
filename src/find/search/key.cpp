#include "key.h"

#include <cstdio>
#include <cstring>

namespace {

int upperLetter(char c)
{
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 'A';
    }
    return c >= 'A' && c <= 'Z' ? c : 0;
}

} // namespace

void keyClear(Key* key)
{
    std::memset(key->plainOf, 0, sizeof key->plainOf);
    key->taken = 0;
}

int keyParse(Key* key, const char* text)
{
    const char* pair = text;
    for (;;) {
        int cipher = upperLetter(pair[0]);
        int plain = pair[1] == '=' ? upperLetter(pair[2]) : 0;
        if (cipher == 0 || plain == 0 || (pair[3] != ',' && pair[3] != '\0')) {
            int size = static_cast<int>(std::strcspn(pair, ","));
            std::fprintf(
                stderr, "orvane-find: '%.*s' in '%s' is not a pair CIPHER=PLAIN of two letters\n", size, pair, text);
            return 0;
        }
        char known = key->plainOf[cipher - 'A'];
        if (known != 0 && known != plain) {
            std::fprintf(stderr, "orvane-find: cipher letter %c is given as both %c and %c\n", cipher, known, plain);
            return 0;
        }
        if (known == 0 && (key->taken >> (plain - 'A') & 1u)) {
            int other = 0;
            while (key->plainOf[other] != plain) {
                ++other;
            }
            std::fprintf(
                stderr, "orvane-find: plain letter %c is given for both %c and %c\n", plain, 'A' + other, cipher);
            return 0;
        }
        key->plainOf[cipher - 'A'] = static_cast<char>(plain);
        key->taken |= 1u << (plain - 'A');
        if (pair[3] == '\0') {
            return 1;
        }
        pair += 4;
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
