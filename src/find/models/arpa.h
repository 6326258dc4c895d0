#pragma once

#include "language.h"
#include "model.h"

#include <cstddef>
#include <string>
#include <vector>

// Reads a language model of one's own in the ARPA text format, as SRILM,
// KenLM and the CMU tools write it: a \data\ section of "ngram N=COUNT"
// lines, then for each order N a \N-grams: section of lines
// "LOG10PROB WORD... [LOG10BACKOFF]", then \end\. Orders 1 to 3.
//
// Words are normalised as orvane normalises a line (their ASCII letters,
// upper-cased: don't is DONT); <s>, </s> and <unk> stay as they are, and a
// word with no letter goes, with its n-grams. Words that normalise alike
// keep the likelier n-gram. The model is turned into the form of the
// built-in one, kept in *data, which must outlive it; probabilities are
// kept to 256 levels per order, as the built-in model's are.
//
// Returns 0 after printing on standard error what is wrong, with the file
// and its line: a file that cannot be read, a line that is no count or
// n-gram, a probability that is not a number, an n-gram of the wrong
// order, counts that disagree with the n-grams that follow, a missing
// \end\, or a model without a word.
// Words of a language other than English are its letters (langWordLetters).
int arpaRead(LanguageModel* model, std::string* data, const char* path, const Language* lang = langEnglish());

// A model of words alone, as arpaParse makes of the 1-grams of count
// words (their letters as the model spells them, distinct) with these
// log10 probabilities, and </s> with endLog10: without the text between.
int arpaOfWords(LanguageModel* model, std::string* data, const char* name, const std::vector<std::string>& words,
    const std::vector<double>& log10s, double endLog10);

// As arpaRead, for size bytes of text, named name in messages.
int arpaParse(LanguageModel* model, std::string* data, const char* name, const char* text, size_t size,
    const Language* lang = langEnglish());
