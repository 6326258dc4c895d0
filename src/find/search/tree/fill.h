#pragma once

#include "key.h"
#include "puzzle.h"
#include "score.h"

#include <cstdint>
#include <string>

struct LetterModel;

// A solution's words outside the lists spelled whole: each cipher letter
// that only they have takes a plain letter by the letter model, so that a
// solution line spells every word.

// Fills the cipher letters of the puzzle's words outside the lists
// (outside[w] is 1 for each such word) that key lacks, with free plain
// letters, one to one (and none for itself with the puzzle's noSelf): the
// letters in turn (in order of the words, then of their letters), each of
// the best few fills so far taking each free letter, the best few of those
// kept by what the letter model gives the words with the letters known so
// far; then each letter of the best is tried once more against all the
// others. A fill that spells a word of its group is taken
// only when no other is left, as that line belongs to the solution that
// takes the word. Sets the bits of the filled cipher letters in *guessed,
// and returns what the outside words' spelling costs beyond their least
// (outsidePremium beyond outsideFloor, per occurrence). Without a letter
// model nothing is filled and the spelling costs nothing.
Cost fillOutside(
    const Puzzle* puzzle, const LetterModel* letters, const std::string& outside, Key* key, uint32_t* guessed);
