#pragma once

#include "keyword.h"
#include "letters.h"
#include "model.h"
#include "options.h"
#include "running.h"
#include "solve.h"

#include <chrono>
#include <string>
#include <vector>

// A solve of a cryptogram whose letters run together (orvane-find --solve
// --undivided): the letters of the text as one stream, keys climbed by the
// letter statistics of running text (climbKeys), the best texts split
// into words by the word model (splitWords) and printed cheapest first,
// at most options->limit different ones; with -v, the first one's key on
// standard error, the plain alphabet over the cipher letters. Without a
// word model (-f), the texts are printed in the cipher text's own groups.
// Returns the exit status.
//
// Each key of starts (the known key, or one per place of the cribs) is
// climbed from in its share of the time, the time bound counted from began
// (the solve's start); past it, only the first text is split into words. result, when not null, gets the
// number printed and the first one's key. With a book and options->keyed,
// the keyed alphabets of its words are weighed too (keyedTexts), and a text
// of theirs is KEYED_BONUS likelier than a climbed one.
int solveUndivided(const RunOptions* options, const std::string& shown, const std::string& cipherLetters,
    const std::vector<Key>& starts, const RunningText* running, const LanguageModel* model, const LetterModel* letters,
    const KeywordBook* book, std::chrono::steady_clock::time_point began, SolveResult* result);
