#pragma once

#include "frequencies.h"
#include "language.h"
#include "model.h"

#include <string>

// A language model of words alone, made of a table of word counts: for a
// language without a model of words in context, so that its counts rank
// and spell as the English model does, each word at its share of the
// table, wherever it stands. Kept in *data, which must outlive the model.
// Returns 0 after printing on standard error why it cannot be made.
int unigramModel(LanguageModel* model, std::string* data, const FrequencyTable* table, const Language* lang);
