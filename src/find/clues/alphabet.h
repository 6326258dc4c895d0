#pragma once

#include "key.h"

#include <string>

// Keyed alphabets, as cipher clubs and competitions key their puzzles. A
// keyword keys an alphabet: its letters, a repeated one dropped, then the
// rest of the alphabet in order (CONSTELLATION: CONSTELAI, then BDFG...).
// A key is a plain row over a cipher row, one slid against the other:
// plain row letter i stands for cipher row letter (i + slide) mod L, L the
// letters of the alphabet (langAlphabet): 26, or 27 in Spanish, whose rows
// run A to N, Ñ, O to Z.
//   K1: the plain row keyed, the cipher row A-Z;
//   K2: the plain row A-Z, the cipher row keyed;
//   K3: both keyed by one keyword;
//   K4: both keyed, by two keywords.

enum KeyedKind { KEYED_NONE = 0, KEYED_K1, KEYED_K2, KEYED_K3, KEYED_K4, KEYED_ANY };

struct KeyedAlphabet {
    int kind; // KEYED_K1 to KEYED_K4
    std::string plainWord; // the keywords as given, upper case; "" for a row A-Z
    std::string cipherWord;
    char plainRow[MOST_LETTERS + 1];
    char cipherRow[MOST_LETTERS + 1];
    int slide; // 0 to L - 1
};

// The place of a letter (its letter - 'A') in the alphabet's own order,
// and the letter (as letter - 'A') at a place.
int keyedPlaceOf(int letter);
int keyedLetterAt(int place);

// The key as cipher clubs print it: the plain alphabet in its own order,
// lower case, into plain, and under each letter its cipher letter ('-'
// where the key has none) into cipher; Ñ in UTF-8.
void keyedRows(const Key* key, std::string* plain, std::string* cipher);

// The row that the keyword keys, L upper-case letters (Ñ as LANG_ENYE) and
// a NUL; the keyword's letters in either case, anything else in it
// skipped. "" keys the alphabet in order.
void keyedRow(const char* keyword, char row[MOST_LETTERS + 1]);

// The rows of a kind and keywords (the cipher keyword is K4's second; the
// first stands for both in K3), slid by slide.
void keyedMake(KeyedAlphabet* alphabet, int kind, const char* keyword, const char* cipherKeyword, int slide);

// The key that the alphabet makes: every cipher letter's plain letter.
void keyedKey(const KeyedAlphabet* alphabet, Key* key);

// The least slide at which no letter stands for itself, or -1 when none.
int keyedLeastSlide(const KeyedAlphabet* alphabet);

// The kind that text names ("K1" to "K4", either case), or KEYED_NONE.
int keyedKindOf(const char* text);

// "K1" to "K4".
const char* keyedKindName(int kind);

// Enciphers text (folded to the language's letters) with the alphabet:
// each letter replaced by its cipher letter in upper case, Ñ in UTF-8,
// anything else kept. With groups, the letters alone, in groups of five,
// as puzzles without word divisions are printed.
std::string keyedEncipher(
    const KeyedAlphabet* alphabet, const std::string& text, int groups, const Language* lang = langEnglish());
