#pragma once

#include "language.h"

// Appends a record "pattern word\n" for every word of the word-list file at
// path to the raw bucket file of the word's length, "%d.rwl" in the current
// directory, created when absent and never truncated. Prints a dot for the
// 1st, 501st, ... word written. Failures are reported on standard output and
// end the pass over this file; the records written before them stay.
// Returns the greater of greatest and the longest word seen. A word's
// letters are the language's (langWordLetters), or, for null, the ASCII
// letters as normaliseWord keeps them.
int bucketWordList(const char* path, int greatest, const Language* lang = nullptr);
