#pragma once

#include "key.h"
#include "model.h"
#include "text.h"

#include <string>

struct LetterModel;

// Whole solutions as a language model sees them.

// What the text as key deciphers it costs: -ln of the probability of its
// words, in order, in thousandths of a nat; each sentence, ended by a '.',
// '!' or '?' after a word, stands between <s> and </s>.
// A word is spelled with its apostrophe where the cipher has one (IT'S, not
// ITS), or without it in a model of words without apostrophes; an 's the
// model lacks is its stem's, POSSESSIVE_COST dearer. A word the model
// lacks costs the model's unknown word; one left outside the lists (where
// kinds, by word of the text, is WORD_OUTSIDE; without kinds, one with a
// letter the key lacks) costs that and outsidePremium of its spelling by
// the letter model; an initial costs scoreInitial. Each of these leaves the
// next words without its context. A word of the model that no list holds
// (WORD_MODEL) costs modelWordCost more. letters may be null: no letter
// model.
Cost rankText(const LanguageModel* model, const LetterModel* letters, const CipherText* text, const Key* key,
    const char* kinds = nullptr);

// The model's number of a list word, plain letters and its cipher word's
// suffix, as rankText spells it, and the cost it adds to the word's own
// (*extra); LM_UNKNOWN where the model lacks it. spelled is changed.
int32_t rankWord(const LanguageModel* model, std::string* spelled, int suffix, Cost* extra);

// What a solution makes of a word, in rankText's kinds.
constexpr char WORD_LISTED = 0;
constexpr char WORD_OUTSIDE = 1;
constexpr char WORD_MODEL = 2;

// How much rarer "WORD'S" is than WORD, where the model has no "WORD'S".
constexpr Cost POSSESSIVE_COST = 3000;
