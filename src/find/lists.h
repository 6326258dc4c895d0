#pragma once

#include <cstddef>
#include <cstdio>

#include "language.h"
#include <map>
#include <string>
#include <vector>

// One pattern list file as orvane writes it, "N.wl": groups of a pattern
// line and the words of N letters that have it, one per line, the groups in
// byte order of their patterns. Since every word's pattern is its group's,
// any line tells where in the file it stands: that is what the search uses.
struct ListFile {
    FILE* file;
    std::string name; // as messages give it: "DIR/N.wl"
    int length; // N
    const Language* lang; // whose letters its words are: Ñ in UTF-8 in Spanish
    long size; // bytes, when opened
    size_t bytesRead; // by the searches so far
    long scanSpan; // below this many bytes the search reads on line by line
};

// The usual scanSpan: a read or two of the disk's blocks.
constexpr long LIST_SCAN_SPAN = 4096;

// Opens dir/N.wl for reading. Returns 0 after printing on standard error why
// it cannot: a missing list is named, with the command that makes it.
// The words are of lang's letters.
int listOpen(ListFile* list, const char* dir, int length, const Language* lang = langEnglish());

// As listOpen, for a stream already open for reading, named name.
int listUse(ListFile* list, FILE* file, const std::string& name, int length, const Language* lang = langEnglish());

void listClose(ListFile* list);

// Appends to words the words of the group of pattern, a pattern of a word of
// the list's length, each as its N letters without a separator, in the
// file's order; nothing when the list has no such group. Finds the group by
// binary search over the file, reading a few hundred bytes per step and then
// the group. Returns 0 after printing on standard error a line that is
// neither a pattern line nor a word of the list's length, or a word in the
// group of another pattern, with its place,
// or a failed read. A file cut short while it is read ends early or gives a
// malformed line; it is never read out of bounds.
int listFind(ListFile* list, const char* pattern, std::string* words);

// The lists of a directory as a run uses them, each opened once, when first
// asked for.
struct ListSet {
    const char* dir;
    int missingIsEmpty; // a length without a list has no words
    const Language* lang; // whose lists they are
    std::map<int, ListFile> byLength;
};

// Starts a set of the lists of dir. A missing list is an error, unless
// missingIsEmpty: then a length without a list has no words.
void listsStart(ListSet* lists, const char* dir, int missingIsEmpty, const Language* lang = langEnglish());

// As listFind, in the list of words of n letters (1 to MAX_WORD).
int listsFind(ListSet* lists, int n, const char* pattern, std::string* words);

void listsClose(ListSet* lists);

// The greatest length N of a list in dir, a file named N.wl, or 0 when it
// holds none.
int listsLongest(const char* dir);

// The language of the lists of dir, as orvane --lang names it beside them
// (the file LANG_FILE), or English where nothing names one; null for a name
// that is no language.
const Language* listsLanguage(const char* dir);

// Appends every word of the lists of from to to letters in dir, in the
// lists' order; a list that is missing or cannot be read adds none: for
// what the lists only help (naming a keyword), not for a search.
void listsEveryWord(const char* dir, int from, int to, std::vector<std::string>* words);
