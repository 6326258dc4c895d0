#pragma once

#include <cstddef>

// Where the built-in data lies. Of each language: its model of words in
// context (data/english.lm, CMU's, for English; data/LANG.lm, made by
// data/corpus_lm.py, for the others), and the tables made of it and of its
// word counts at build time (tables.h), each 8-byte aligned. The program
// carries them (builtin.cpp); the page hands them to its WebAssembly build
// (web/page.cpp).

// English's model.
const void* englishModel(size_t* size);

// The model of the language of code ("es"), or null (size 0) for a
// language without one; "en" is English's.
const void* languageModel(const char* code, size_t* size);

// The tables of the language of code ("en", "es"), or null (size 0) for a
// language without them.
const void* languageTables(const char* code, size_t* size);
