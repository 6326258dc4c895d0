#pragma once

#include "language.h"

#include <cstdint>

// What is known of a substitution key: the plain letter of each cipher letter
// found so far. The key is one-to-one: no two cipher letters share a plain
// letter, so a plain letter that is taken rules out every other cipher letter.
struct Key {
    char plainOf[MOST_LETTERS]; // by cipher letter - 'A': its plain letter from 'A', or 0
    uint32_t taken; // bit p set when plain letter 'A' + p has a cipher letter
};

// The key that knows nothing.
void keyClear(Key* key);

// Adds the pairs of text (UTF-8, folded: langFold), separated by commas,
// letters of lang's alphabet in either case: a
// cipher letter and its plain letter ("q=e,x=t"), or a word clue, cipher
// letters and as many plain letters, paired in order ("QWBYQ=racer").
// Returns 0 after printing on standard error what is wrong: a malformed
// pair, a clue whose sides differ in length, or a pair that contradicts the
// key (a cipher letter with two plain letters, a plain letter for two
// cipher letters), naming the clue that gives it. The key may then hold
// some pairs of text.
int keyParse(Key* key, const char* text, const Language* lang = langEnglish());

// Whether the key can map the cipher letters to the plain letters, position
// by position: n upper-case letters each. The caller has made sure that the
// two repeat their letters alike (equal patterns).
int keyFits(const Key* key, const char* cipher, const char* plain, int n);

// Adds the pairs that map cipher to plain; they must fit.
void keyAssign(Key* key, const char* cipher, const char* plain, int n);

// Adds the pair of cipher letter c and plain letter p (upper case), unless
// it contradicts the key: returns 0 then, the key unchanged.
int keyAdd(Key* key, char c, char p);

// The key without the cipher letters whose bits are set in letters.
Key keyWithout(const Key* key, uint32_t letters);

// The key as cipher clubs print it under the plain alphabet: the cipher
// letter of each plain letter, '-' where the key has none, and a NUL.
// Of langAlphabet letters, Ñ as LANG_ENYE.
void keyCipherRow(const Key* key, char row[MOST_LETTERS + 1]);
