#pragma once

#include "language.h"
#include "options.h"

#include <cstddef>
#include <string>

// What a user types, a cipher text, a word, a -k or a crib, in the
// letters of the language of a run, as every front end reads it.

// Folds text to the letters of the options' language (langFold) into
// *folded; returns 0 after saying on standard error where it is not UTF-8
// or has a letter the language does not write, at its byte offset plus
// base.
int foldInput(const RunOptions* options, const std::string& text, std::string* folded, size_t base = 0);

// The letters of a folded text, upper case, Ñ as LANG_ENYE; with
// keepOthers, every other byte too, as it stands.
std::string foldedLetters(const Language* lang, const std::string& folded, int keepOthers = 0);
