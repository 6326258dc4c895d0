#pragma once

#include "model.h"
#include "pass.h"
#include "puzzle.h"

#include <chrono>
#include <vector>

struct LetterModel;

// The model's best solutions climbed by words in context. The search finds
// its solutions by each word's own cost, so that on a short text of common
// words the likeliest text is often not among the few it hands the model:
// EL NIÑO PEQUEÑO VUESA CON EL PERRO where JUEGA fits as well. Each of the
// REFINE_STARTS best of ranked (ordered by before, costs by the model) is
// climbed: every word in turn takes each of its REFINE_CANDIDATES cheapest
// candidates, its letters given to its cipher letters and the letters they
// displace swapped back, so that the key stays one to one and keeps the
// known letters and noSelf; a move stands when every word then spells a
// candidate (the words the solution left outside stay outside) and the
// model's cost of the whole text (rankText) falls (in English, no word
// may become a word of the model that the lists lack: a name, the
// search's to place), the best move of a
// round first, until none does. The solutions climbed to that ranked lacks
// are added at its end, with the model's cost of their text. Counted, and
// timed only by the deadline, past which no round starts: within the time
// bound the same input gives the same lines.
void refineRanked(const Puzzle* puzzle, const LanguageModel* model, const LetterModel* letters,
    std::chrono::steady_clock::time_point deadline, std::vector<Solution>* ranked);

constexpr int REFINE_STARTS = 3;
constexpr int REFINE_CANDIDATES = 200;
constexpr int REFINE_ROUNDS = 12;
