#include "score.h"

#include <cmath>
#include <cstring>

namespace {

// What leaving a word outside the lists costs, in nats, beyond a list word
// the table lacks: a base and a part per letter, as a long word is more
// often a name or a rare word than a short one is. Tuned on quotations with
// and without their authors, against the built-in table (whose floor costs
// 18.4 nats).
constexpr double OUTSIDE_BASE = -2.4;
constexpr double OUTSIDE_PER_LETTER = 1.0;

// How much rarer "WORD'S" is than WORD, in nats.
constexpr double POSSESSIVE = 3.0;
// What an apostrophe costs a word that it cannot end as a clitic, in nats:
// "WHA'T" is seldom a typo for WHAT.
constexpr double NO_CLITIC = 10.0;

// Whether the word can end in the clitic of its last suffix letters:
// 's, 'd, 'm, n't, 'll, 've or 're.
int endsInClitic(const char* plain, int n, int suffix)
{
    const char* end = plain + n - suffix;
    if (suffix == 1) {
        return end[0] == 'S' || end[0] == 'D' || end[0] == 'M' || (end[0] == 'T' && n >= 3 && end[-1] == 'N');
    }
    return std::memcmp(end, "LL", 2) == 0 || std::memcmp(end, "VE", 2) == 0 || std::memcmp(end, "RE", 2) == 0;
}

Cost toCost(double nats)
{
    return static_cast<Cost>(std::llround(nats * COST_SCALE));
}

} // namespace

Cost scoreWord(const FrequencyTable* table, const char* plain, int n, int suffix)
{
    double count = freqCount(table, plain, static_cast<size_t>(n));
    double nats = -std::log((count > FREQ_FLOOR ? count : FREQ_FLOOR) / table->total);
    if (suffix > 0 && suffix < n && !endsInClitic(plain, n, suffix)) {
        nats += NO_CLITIC;
    }
    if (suffix == 1 && n > 1 && plain[n - 1] == 'S') {
        double stem = freqCount(table, plain, static_cast<size_t>(n - 1));
        if (stem > 0) {
            double possessive = -std::log(stem / table->total) + POSSESSIVE;
            nats = possessive < nats ? possessive : nats;
        }
    }
    // the floor of a table whose counts are all below it is above its total
    return toCost(nats > 0 ? nats : 0);
}

Cost scoreOutside(const FrequencyTable* table, int n)
{
    double floor = -std::log(FREQ_FLOOR / table->total);
    // no cost is below 0, as no probability is above 1, even in a table of
    // a word or two
    double nats = floor + OUTSIDE_BASE + OUTSIDE_PER_LETTER * n;
    return toCost(nats > 0 ? nats : 0);
}
