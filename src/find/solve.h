#pragma once

#include "key.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One distinct word of a cipher text and the words of the lists it may stand
// for: those with its pattern that fit the known key.
struct CipherWord {
    std::string letters; // upper-case, as orvane normalises a line
    std::string distinct; // its distinct letters, in order of first appearance
    uint32_t letterBits; // the same as bits
    std::string plain; // candidates, letters.size() letters each, in list order
    std::string shapes; // per candidate, its letters at the places of distinct
    std::vector<uint32_t> masks; // per candidate, its letters as bits
};

// A cipher text: its distinct words, and for each word of the text in order
// the index of its distinct word.
struct Puzzle {
    std::vector<CipherWord> words;
    std::vector<int> text;
    Key known;
};

// Splits text at white space into words, normalised, and adds them to the
// puzzle; a piece without letters is dropped. Returns 0 after printing on
// standard error a word longer than the longest word a list can hold.
int puzzleAddText(Puzzle* puzzle, const char* text, size_t size);

// Sets the candidates of a distinct word from the words of the lists with
// its pattern, given as in listFind.
void puzzleSetCandidates(CipherWord* word, const Key* known, const std::string& listWords);

// Prints the solutions, each as the plain words of the text in order,
// separated by spaces, one line each and flushed as it is found, at most
// limit of them. A solution maps cipher letters to plain letters one to one,
// agrees with the known key and gives each word one of its candidates. The
// most constrained word is searched first. Returns the number printed;
// *more tells whether there was another one after them.
long puzzleSolve(const Puzzle* puzzle, long limit, FILE* out, int* more);
