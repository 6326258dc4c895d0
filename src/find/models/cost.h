#pragma once

#include <cstdint>

// What a word or a spelling costs under a model: -ln of its probability, in
// thousandths of a nat, so that a solution's cost is the sum of its parts'
// and the likeliest text costs least. Costs are whole numbers, so that sums
// are exact and two solutions of the same words tie exactly.
using Cost = int64_t;

constexpr Cost COST_SCALE = 1000;
