#pragma once

#include "letters.h"
#include "model.h"
#include "options.h"
#include "running.h"

#include <string>

// A solve of a cryptogram whose letters run together (orvane-find --solve
// --undivided): the letters of the text as one stream, keys climbed by the
// letter statistics of running text (climbKeys), the best texts split
// into words by the word model (splitWords) and printed cheapest first,
// at most options->limit different ones; with -v, the first one's key on
// standard error, the plain alphabet over the cipher letters. Without a
// word model (-f), the texts are printed in the cipher text's own groups.
// Returns the exit status.
int solveUndivided(const RunOptions* options, const std::string& shown, const std::string& cipherLetters,
    const RunningText* running, const LanguageModel* model, const LetterModel* letters);
