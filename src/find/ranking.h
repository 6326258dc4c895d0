#pragma once

#include "frequencies.h"
#include "model.h"
#include "options.h"

#include <string>

// The language model and the word counts that a solve ranks by: the
// built-in ones (each language's counts and model of words in context), or
// those of -f or -m; under -f in a language other than English, the counts
// and a model of them alone.
// Returns 0 after saying on standard error what is wrong; the model's data
// is kept in *modelData, which must outlive it.
int rankingLoad(const RunOptions* options, LanguageModel* model, std::string* modelData, FrequencyTable* table);

// Whether a solve ranks by the built-in data alone, without -f or -m: its
// letter model and running-text statistics are then the built-in tables'.
int rankingBuiltin(const RunOptions* options);
