#include "text.h"

#include "pattern.h"

#include <cstdio>

namespace {

int isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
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
        char letter = 0;
        int size = langLetterAt(text->lang, bytes + i, end - i, &letter);
        if (size > 0) {
            word.letters += letter;
            afterApostrophe += afterApostrophe >= 0;
            lastLetter = i + static_cast<size_t>(size) - 1;
            word.endsSentence = 0;
            i += static_cast<size_t>(size);
            continue;
        }
        if (c == '.' || c == '!' || c == '?') {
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
        // an elided word keeps its apostrophe: l'uomo is L' and UOMO
        size_t elided = dash == 0 && text->lang->elides ? apostropheSize(bytes + i, end - i) : 0;
        if (dash == 0 && elided == 0) {
            ++i;
            continue;
        }
        if (!addWord(text, start, i + elided, where)) {
            return 0;
        }
        i += dash + elided;
        start = i;
    }
    return addWord(text, start, end, where);
}

void textShow(const CipherText* text, const Key* key, std::string* line, uint32_t guessed)
{
    textShowWritten(text->shown, key, line, guessed, text->lang);
}

void textShowWritten(
    const std::string& shown, const Key* key, std::string* line, uint32_t guessed, const Language* lang)
{
    line->clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(shown.data());
    for (size_t i = 0; i < shown.size();) {
        char letter = 0;
        int size = langLetterAt(lang, bytes + i, shown.size() - i, &letter);
        if (size == 0) {
            *line += shown[i++];
            continue;
        }
        int cipher = letter - 'A';
        char plain = key->plainOf[cipher];
        if (plain == 0) {
            *line += '?';
        } else {
            langAppend(line, plain, (guessed >> cipher & 1) != 0);
        }
        i += static_cast<size_t>(size);
    }
}
