#pragma once

#include <cstddef>
#include <string>

// The languages words and cryptograms come in, and their letters as puzzles
// write them. Inside the programs a letter is one byte: A to Z, and for
// Spanish LANG_ENYE for Ñ, the byte after Z, so that a letter minus 'A'
// numbers the alphabet from 0 in every language. In files and on the
// terminal text is UTF-8, Ñ as U+00D1.

constexpr int MOST_LETTERS = 27; // the longest alphabet: Spanish
constexpr char LANG_ENYE = '['; // Ñ: 'Z' + 1

// The file beside the lists that orvane --lang writes to name their
// language; lists without one are English.
constexpr const char* LANG_FILE = "orvane.lang";

// The letters of the alphabet of the solve under way: 26, or 27 with Ñ.
// orvane-find sets it from the run's language before it reads a key, a
// text, a list or a model; keys, the models and the search are over it.
extern int langAlphabet;

struct Language {
    const char* code; // "es", as --lang takes it
    const char* name; // "Spanish"
    int letters; // of its alphabet: 26, or 27 with Ñ
    int umlautsAsE; // Ä Ö Ü written AE OE UE
    int elides; // an apostrophe ends a word, as in l'uomo and perche'
};

// English first, as the default; then the others in the order --help lists.
extern const Language LANGUAGES[];
extern const int LANGUAGE_COUNT;

const Language* langEnglish();

// The language of code ("es"), or null.
const Language* langNamed(const char* code);

// The codes, as "en, es, de, fr, it, pt, nl", for messages.
std::string langCodes();

// The result of folding a text: its letters as the language writes them.
enum LangFold {
    LANG_FOLDED,
    LANG_INVALID, // a byte sequence that is not UTF-8
    LANG_OUTSIDE, // a letter the language does not write (Ñ in German, Cyrillic)
};

// Writes text (size bytes of UTF-8) to out with each letter of another form
// written as the language writes it: accents dropped (é as e), Ä as AE in
// German, ß as SS, Œ as OE; Ñ kept in Spanish. Case is kept; every byte that
// is no letter stays as it stands. On a failure *offset is the byte where the
// bad sequence starts and out holds the text before it. English folds
// nothing: its text is taken as it always was, a byte of 128 or more being
// no letter.
LangFold langFold(const Language* lang, const char* text, size_t size, std::string* out, size_t* offset);

// The letter that starts at s (n bytes left) in a folded text: its internal
// byte, upper case, in *letter; returns its size in bytes (1, or 2 for Ñ),
// or 0 where no letter starts. *lower tells its case, when not null.
int langLetterAt(const Language* lang, const unsigned char* s, size_t n, char* letter, int* lower = nullptr);

// Appends internal letter c as the language writes it: Ñ in UTF-8, in lower
// case when lower.
void langAppend(std::string* out, char c, int lower = 0);

// Returns the n internal letters at letters as the language writes them: a
// word, upper case, Ñ in UTF-8.
std::string langWritten(const char* letters, size_t n);
inline std::string langWritten(const std::string& letters)
{
    return langWritten(letters.data(), letters.size());
}

// Writes the letters of a line of a word list over its first bytes, as the
// internal letters of the language, and returns how many: as the plain word
// functions do for English, but each letter folded first, and a letter with
// no form in the language (ç in German, Ñ out of Spanish) as its base letter
// where it has one; any other byte goes. Never writes more bytes than it
// reads.
int langWordLetters(const Language* lang, char* line, size_t size);
