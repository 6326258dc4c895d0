#pragma once

#include "cost.h"
#include "frequencies.h"

#include <cstdint>

struct LetterModel;

// What a plain word costs a solution, as a Cost (cost.h): the sum over a
// solution's words is its cost.

// The cost of a list word of n upper-case letters, by its count in the
// table. suffix is the number of letters after an apostrophe in the cipher
// word (0 when it has none): "QEB'Y" has 1. A word the table lacks costs as
// one counted FREQ_FLOOR times. An 's after a word the table has costs
// little more than that word, as possessives, seldom counted whole, are
// made of any noun; a word that cannot end in the clitic that the
// apostrophe marks ('s, 'd, 'm, n't, 'll, 've, 're), or ends in n't and is
// no such contraction, costs much more; one whose clitic follows a word it
// seldom follows ('s a word the table lacks, 'm any but I, 'd 'll 've 're
// any but a pronoun, a wh-word, THERE, HERE or a modal) costs at least
// what a word the table lacks costs.
Cost scoreWord(const FrequencyTable* table, const char* plain, int n, int suffix);

// What a list word that the table lacks costs.
Cost scoreRare(const FrequencyTable* table);

// The least that leaving a cipher word of n letters outside the lists
// costs: a word the table lacks, and outsideFloor(n) more.
Cost scoreOutside(const FrequencyTable* table, int n);

// What leaving a word outside the lists costs beyond a list word that the
// table or model lacks, the same for word counts and for a language model,
// so that both weigh a name left outside alike: by the letter model, the
// spelling of its n letters (plain letters and '?'), and at least
// outsideFloor(n), so that the search can count that much before the word
// is spelled. SURTEES costs far less than QURTEEQ. Without a letter model,
// outsideFloor(n).
Cost outsidePremium(const LetterModel* letters, const char* spelled, int n);
Cost outsideFloor(int n);

// What an initial ("W." in "W. S. Gilbert") costs as the plain letter:
// how often words begin with it, and the rarity of an initial.
Cost scoreInitial(const LetterModel* letters, char plain);

// The count given to a list word the table lacks.
constexpr double FREQ_FLOOR = 0.5;
