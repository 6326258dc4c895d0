#pragma once

#include "options.h"

#include <string>
#include <vector>

// What a run's language chooses, once the options are read: the letters of
// -k and --keyword, and the lists.

// Reads the -k values (known) into run's known key and the keywords into the
// language's letters (Ñ as LANG_ENYE), after setting langAlphabet. Returns 0
// after saying on standard error what is wrong.
int chooseLetters(RunOptions* run, const std::vector<const char*>& known, std::vector<std::string>* keywords);

// The lists to read: -d's, else the current directory's when it holds lists
// of the language, else those installed for it (share/orvane/lists, or
// lists-LANG, beside the bin that holds the program). Returns 0 after
// saying on standard error what is wrong: a directory that cannot be read,
// or lists of another language.
int chooseLists(RunOptions* run);
