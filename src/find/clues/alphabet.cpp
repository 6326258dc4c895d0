#include "alphabet.h"

#include <cstring>

void keyedRow(const char* keyword, char row[27])
{
    uint32_t used = 0;
    int n = 0;
    for (const char* at = keyword; *at != '\0'; ++at) {
        char c = *at >= 'a' && *at <= 'z' ? static_cast<char>(*at - 'a' + 'A') : *at;
        if (c < 'A' || c > 'Z' || (used >> (c - 'A') & 1u) != 0) {
            continue;
        }
        used |= 1u << (c - 'A');
        row[n++] = c;
    }
    for (int c = 0; c < 26; ++c) {
        if ((used >> c & 1u) == 0) {
            row[n++] = static_cast<char>('A' + c);
        }
    }
    row[26] = '\0';
}

void keyedMake(KeyedAlphabet* alphabet, int kind, const char* keyword, const char* cipherKeyword, int slide)
{
    alphabet->kind = kind;
    alphabet->plainWord = kind == KEYED_K2 ? "" : keyword;
    alphabet->cipherWord = kind == KEYED_K1 ? "" : kind == KEYED_K4 ? cipherKeyword : keyword;
    keyedRow(alphabet->plainWord.c_str(), alphabet->plainRow);
    keyedRow(alphabet->cipherWord.c_str(), alphabet->cipherRow);
    for (char* word : { &alphabet->plainWord[0], &alphabet->cipherWord[0] }) {
        for (; *word != '\0'; ++word) {
            *word = *word >= 'a' && *word <= 'z' ? static_cast<char>(*word - 'a' + 'A') : *word;
        }
    }
    alphabet->slide = ((slide % 26) + 26) % 26;
}

void keyedKey(const KeyedAlphabet* alphabet, Key* key)
{
    keyClear(key);
    for (int i = 0; i < 26; ++i) {
        char plain = alphabet->plainRow[i];
        char cipher = alphabet->cipherRow[(i + alphabet->slide) % 26];
        key->plainOf[cipher - 'A'] = plain;
        key->taken |= 1u << (plain - 'A');
    }
}

int keyedLeastSlide(const KeyedAlphabet* alphabet)
{
    for (int slide = 0; slide < 26; ++slide) {
        int moves = 1;
        for (int i = 0; i < 26 && moves; ++i) {
            moves = alphabet->plainRow[i] != alphabet->cipherRow[(i + slide) % 26];
        }
        if (moves) {
            return slide;
        }
    }
    return -1;
}

int keyedKindOf(const char* text)
{
    if ((text[0] == 'K' || text[0] == 'k') && text[1] >= '1' && text[1] <= '4' && text[2] == '\0') {
        return KEYED_K1 + (text[1] - '1');
    }
    return KEYED_NONE;
}

const char* keyedKindName(int kind)
{
    static const char* const names[] = { "K1", "K2", "K3", "K4" };
    return kind >= KEYED_K1 && kind <= KEYED_K4 ? names[kind - KEYED_K1] : "keyed";
}

std::string keyedEncipher(const KeyedAlphabet* alphabet, const std::string& text, int groups)
{
    char cipherOf[26];
    for (int i = 0; i < 26; ++i) {
        cipherOf[alphabet->plainRow[i] - 'A'] = alphabet->cipherRow[(i + alphabet->slide) % 26];
    }
    std::string out;
    size_t letters = 0;
    for (char c : text) {
        char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper >= 'A' && upper <= 'Z') {
            if (groups && letters > 0 && letters % 5 == 0) {
                out += ' ';
            }
            out += cipherOf[upper - 'A'];
            ++letters;
        } else if (!groups) {
            out += c;
        }
    }
    return out;
}
