#pragma once

#include "alphabet.h"
#include "key.h"
#include "language.h"

// What a solve is asked, as the command's options and the page's controls
// give it, and the exit statuses it ends with: shared by the solve of a
// text with word divisions (run.h) and of one without (undivided.h).

// Exit statuses, as grep has them.
constexpr int FIND_MATCH = 0;
constexpr int FIND_NO_MATCH = 1;
constexpr int FIND_ERROR = 2;

struct RunOptions {
    const char* dir; // of the lists
    Key known;
    long limit;
    const char* frequencies; // a file of word counts, or null for the built-in table
    const char* model; // an ARPA language model, or null for the built-in model
    double seconds;
    int strict;
    int noSelf; // no plain letter equals its cipher letter
    int verbose; // say too whether there are more and whether the order is proven
    const char* where; // after the program's name in each message, as "line 3: "; null: nothing
    int undivided; // the letters run together: no word divisions
    int prove; // the word model inside the search: its order proven
    long nodes; // the search stops as at its time bound after this many nodes; 0: no such bound
    int keyed; // the key is a keyed alphabet of this kind (alphabet.h), KEYED_ANY, or KEYED_NONE
    const char* const* cribs; // words the plain text holds, cribCount of them
    int cribCount;
    const Language* language = langEnglish(); // of the text, the lists and the counts
    // when not null, told each solution line as the search finds it, before
    // any is ordered or known to be the best: for a front end that shows
    // one at once (the page)
    void (*found)(const char* line) = nullptr;
};
