#include "key.h"

#include <cstdio>
#include <cstring>

namespace {

const char BLANKS[] = " \t";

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
        // blanks around a pair and its parts are no part of it: "y=p, z=y"
        const char* at = pair + std::strspn(pair, BLANKS);
        int cipher = upperLetter(*at);
        at += cipher != 0;
        at += std::strspn(at, BLANKS);
        int equals = *at == '=';
        at += equals;
        at += std::strspn(at, BLANKS);
        int plain = equals ? upperLetter(*at) : 0;
        at += plain != 0;
        at += std::strspn(at, BLANKS);
        if (cipher == 0 || plain == 0 || (*at != ',' && *at != '\0')) {
            int size = static_cast<int>(std::strcspn(pair, ","));
            std::fprintf(stderr,
                "orvane-find: '%.*s' in '%s' is no pair of letters like q=e (a cipher letter, '=', its plain "
                "letter)\n",
                size, pair, text);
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
