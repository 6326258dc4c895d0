#pragma once

#include "frequencies.h"
#include "language.h"
#include "letters.h"
#include "model.h"
#include "running.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The tables that a language's built-in data implies, made once at build
// time (data/make_tables.cpp) instead of at every start: its word counts
// in the sorted form that is searched in place, its letter model and its
// letter statistics of running text, both of its model of words in
// context. The program carries each language's (builtin.h) and the page
// hands them over; a run reads them where they lie, never copies them.
//
// The form, every part at a multiple of 8 bytes from the start: an 8-byte
// mark, a header of counts (TablesHeader), then the counts' line starts by
// first two letters (FREQ_PREFIX_KEYS + 1), the letter model's row
// numbers of every context of 0 to LETTER_ORDER - 1 symbols, its rows
// (LETTER_SYMBOLS costs of 16 bits each), the running text's letters^4
// costs (16 bits each), and the counts' text.
struct BuiltTables {
    const char* counts; // lines of "WORD COUNT"
    size_t countsSize;
    const uint32_t* prefixStart;
    double total; // of the counts
    int letterSymbols; // the boundary and the alphabet's letters
    const int32_t* rowOf[LETTER_ORDER];
    const uint16_t* rows;
    int runningLetters;
    const uint16_t* running;
};

// Makes the tables of a model and its counts, as loaded, for the alphabet
// of langAlphabet letters, into out. Returns 0 after saying on standard
// error why they cannot be (a count the sorted form cannot keep).
int tablesMake(std::string* out, const LanguageModel* model, const FrequencyTable* table);

// Points tables into size bytes at data (8-byte aligned) made by
// tablesMake, named name in messages. Returns 0 after saying on standard
// error that the data is not such tables or is cut short.
int tablesView(BuiltTables* tables, const char* name, const void* data, size_t size);

// The built-in tables of the language. Returns 0 after saying on standard
// error where they are missing or damaged: the tests rule that out.
int tablesBuiltin(BuiltTables* tables, const Language* lang);

// A table, a letter model and running-text statistics read where the
// tables lie, which must outlive them.
void tablesCounts(const BuiltTables* tables, FrequencyTable* table, const Language* lang);
void tablesLetters(const BuiltTables* tables, LetterModel* letters);
void tablesRunning(const BuiltTables* tables, RunningText* running);

// The built-in counts of the language: SUBTLEX-US word counts for English
// (51 million words of film subtitles, with the common contractions as
// words of their own), and for the others their 50,000 commonest words of
// film subtitles too (FrequencyWords, OpenSubtitles 2018). Returns 0 after
// saying on standard error what is wrong.
int freqLoadBuiltin(FrequencyTable* table, const Language* lang = langEnglish());
