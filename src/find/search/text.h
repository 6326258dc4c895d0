#pragma once

#include "key.h"
#include "language.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A word of a cipher text, as the solver takes it.
struct TextWord {
    std::string letters; // upper-case, as orvane normalises a line
    int suffix; // letters after its apostrophe, as in "DON'T" (1); 0 when none
    int endsSentence; // a '.', '!' or '?' follows its last letter
    int initial; // a lone letter and a period, as in "W. S. Gilbert": no sentence ends there
};

// A cipher text: what a solution line shows, and the words to solve.
//   - shown is the text with each run of white space as one space and none
//     at either end; every letter of it belongs to one of words.
//   - words are the pieces of shown between spaces, hyphens and dashes that
//     hold a letter, in order: "SELF-MADE" gives SELF and MADE.
//   - in a language that elides (l'uomo), an apostrophe ends a word too,
//     and stays with it: L' and UOMO.
struct CipherText {
    std::string shown;
    std::vector<TextWord> words;
    const Language* lang = langEnglish(); // its letters: Ñ in Spanish
};

// Appends size bytes of text, folded to the language's letters (langFold), to the cipher text, after a space when it
// already holds some. Returns 0 after printing on standard error a word
// longer than the longest word a list can hold, where (as "line 3: ")
// after the program's name.
int textAdd(CipherText* text, const char* source, size_t size, const char* where = "");

// Writes the text as the key deciphers it into line: each letter replaced
// by its plain letter, in upper case, or in lower case where its cipher
// letter's bit is set in guessed (a letter that no list word fixed), or by
// '?' when the key has none; every other byte as it stands.
void textShow(const CipherText* text, const Key* key, std::string* line, uint32_t guessed = 0);

// As textShow, of any text as written (one without word divisions, say).
void textShowWritten(const std::string& shown, const Key* key, std::string* line, uint32_t guessed = 0,
    const Language* lang = langEnglish());
