#include "text.h"

#include "pattern.h"

#include <cstdio>

namespace {

int isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The bytes of a dash or hyphen that starts at s (n bytes left), or 0: the
// ASCII hyphen, and U+2010 to U+2015 and U+2212 in UTF-8.
size_t dashSize(const unsigned char* s, size_t n)
{
    if (s[0] == '-') {
        return 1;
    }
    if (n >= 3 && s[0] == 0xE2 && ((s[1] == 0x80 && s[2] >= 0x90 && s[2] <= 0x95) || (s[1] == 0x88 && s[2] == 0x92))) {
        return 3;
    }
    return 0;
}

// The bytes of an apostrophe at s, or 0: the ASCII one, and U+2019.
size_t apostropheSize(const unsigned char* s, size_t n)
{
    if (s[0] == '\'') {
        return 1;
    }
    return n >= 3 && s[0] == 0xE2 && s[1] == 0x80 && s[2] == 0x99 ? 3 : 0;
}

// Adds the word of the piece of shown from start to end, if it has letters.
int addWord(CipherText* text, size_t start, size_t end, const char* where)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text->shown.data());
    TextWord word = { std::string(), 0, 0, 0 };
    int afterApostrophe = -1;
    size_t lastLetter = start;
    for (size_t i = start; i < end;) {
        size_t apostrophe = apostropheSize(bytes + i, end - i);
        if (apostrophe > 0) {
            afterApostrophe = word.letters.empty() ? -1 : 0;
            i += apostrophe;
            continue;
        }
        char c = static_cast<char>(bytes[i]);
        if (isLetter(c)) {
            word.letters += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
            afterApostrophe += afterApostrophe >= 0;
            lastLetter = i;
            word.endsSentence = 0;
        } else if (c == '.' || c == '!' || c == '?') {
            word.endsSentence = !word.letters.empty();
        }
        ++i;
    }
    if (word.letters.empty()) {
        return 1;
    }
    // "W." is an initial, whatever follows it
    word.initial = word.letters.size() == 1 && lastLetter + 1 < end && text->shown[lastLetter + 1] == '.';
    word.endsSentence = word.endsSentence && !word.initial;
    if (word.letters.size() > static_cast<size_t>(MAX_WORD)) {
        std::fprintf(stderr, "orvane-find: %sa word of %zu letters is longer than any in the lists (%d at most)\n",
            where, word.letters.size(), MAX_WORD);
        return 0;
    }
    // a clitic: 's, 't, 'm, 'd, 'll, 've, 're
    word.suffix = afterApostrophe >= 1 && afterApostrophe <= 2 ? afterApostrophe : 0;
    text->words.push_back(word);
    return 1;
}

} // namespace

int textAdd(CipherText* text, const char* source, size_t size, const char* where)
{
    size_t from = text->shown.size();
    for (size_t i = 0; i < size; ++i) {
        if (isSpace(source[i])) {
            continue;
        }
        // a run of white space, or the join of two pieces, is one space
        if ((i == 0 || isSpace(source[i - 1])) && !text->shown.empty()) {
            text->shown += ' ';
        }
        text->shown += source[i];
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text->shown.data());
    size_t start = from;
    size_t end = text->shown.size();
    for (size_t i = from; i < end;) {
        size_t dash = text->shown[i] == ' ' ? 1 : dashSize(bytes + i, end - i);
        if (dash == 0) {
            ++i;
            continue;
        }
        if (!addWord(text, start, i, where)) {
            return 0;
        }
        i += dash;
        start = i;
    }
    return addWord(text, start, end, where);
}

void textShow(const CipherText* text, const Key* key, std::string* line, uint32_t guessed)
{
    textShowWritten(text->shown, key, line, guessed);
}

void textShowWritten(const std::string& shown, const Key* key, std::string* line, uint32_t guessed)
{
    line->assign(shown);
    for (char& c : *line) {
        if (isLetter(c)) {
            int cipher = c >= 'a' ? c - 'a' : c - 'A';
            char plain = key->plainOf[cipher];
            c = plain == 0 ? '?' : (guessed >> cipher & 1) != 0 ? static_cast<char>(plain - 'A' + 'a') : plain;
        }
    }
}
