#pragma once

#include <cstddef>

// Where the built-in data lies. English's: the word frequencies
// (data/english.freq) and the language model (data/english.lm, 8-byte
// aligned); and the other languages', below. The program carries them
// (builtin.cpp); the page hands them to its WebAssembly build when it
// starts (web/page.cpp).
const char* englishFrequencies(size_t* size);
const void* englishModel(size_t* size);

// The word counts of the language of code ("es": data/es.freq), or an empty
// text (size 0) for a language without them.
const char* languageFrequencies(const char* code, size_t* size);

// The model of words in context of the language of code ("es":
// data/es.lm, 8-byte aligned, made by data/corpus_lm.py), or null (size
// 0) for a language without one.
const void* languageModel(const char* code, size_t* size);
