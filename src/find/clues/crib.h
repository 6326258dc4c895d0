#pragma once

#include "key.h"
#include "text.h"

#include <string>
#include <vector>

// Cribs: words that the plain text holds, at a place not given. A place
// fits a crib where the cipher letters there repeat as the crib's do and
// agree with the key known so far; each place gives the key the crib's
// pairs.

// The crib's words, upper-case letters only ("world's end": WORLDS, END);
// none when it has no letter.
std::vector<std::string> cribWords(const char* crib);

// The keys of the places where the crib's words stand as a run of words of
// the text, in order of place: the known key with the crib's pairs added.
// noSelf: no letter may stand for itself.
void cribPlaces(
    const CipherText* text, const std::vector<std::string>& crib, const Key* known, int noSelf, std::vector<Key>* keys);

// The same in letters that run together (0 to 25 each), at every offset:
// the crib's letters run together too.
void cribOffsets(const std::vector<unsigned char>& cipher, const std::vector<std::string>& crib, const Key* known,
    int noSelf, std::vector<Key>* keys);

// The keys that put every crib at one of its places: each key of a crib's
// places with each of the next's that agrees, at most most of them;
// *more is set when there were more.
void cribCombine(const std::vector<std::vector<Key>>& places, size_t most, std::vector<Key>* keys, int* more);
