#pragma once

#include "lists.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

// Whether words are in the lists of a directory, for what only weighs
// words by it (the split of a run of letters): each group of a pattern is
// read when first asked for and kept. A list that is missing holds no
// words; once a list cannot be read (its error said), no word is listed.
struct ListedWords {
    ListSet lists;
    std::unordered_map<std::string, std::unordered_set<std::string>> groups; // by pattern
    int failed;
};

void listedStart(ListedWords* listed, const char* dir, const Language* lang);

// Whether the n upper-case letters of word are a word of the lists.
int listedHas(ListedWords* listed, const char* word, size_t n);

void listedClose(ListedWords* listed);
