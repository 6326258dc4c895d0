#include "score.h"

#include "letters.h"

#include <cmath>
#include <cstring>

namespace {

// The least that leaving a word outside the lists costs, in nats, beyond a
// list word the table lacks: a base and a part per letter, as a long word
// is more often a name or a rare word than a short one is; and how far the
// letter model's cost of its spelling is taken down to make its premium.
// Tuned on quotations of fortune-anarchism with and without their authors,
// against the built-in table (whose floor costs 18.4 nats): half a nat per
// letter gave the search so cheap a least that one quotation took 3 s
// instead of 0.06; -18 instead of -15 put the same first.
constexpr double OUTSIDE_BASE = -2.4;
constexpr double OUTSIDE_PER_LETTER = 1.0;
constexpr double OUTSIDE_SPELLING = -15.0;
// An initial's rarity beyond its letter's, in nats.
constexpr double INITIAL = 3.0;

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

// The words that end in n't: a word of letters and NT after an apostrophe
// that is none of them is no contraction ("WAN'T").
const char* const NOT_FORMS[]
    = { "AINT", "ARENT", "CANT", "COULDNT", "DARENT", "DIDNT", "DOESNT", "DONT", "HADNT", "HASNT", "HAVENT", "ISNT",
          "MIGHTNT", "MUSTNT", "NEEDNT", "OUGHTNT", "SHANT", "SHOULDNT", "WASNT", "WERENT", "WONT", "WOULDNT" };

// The words that 'd, 'll, 've and 're follow; 'm follows I alone. After
// another word they are rare ("SAI'D" is none), though not impossible.
const char* const CLITIC_HOSTS[] = { "COULD", "HE", "HERE", "HOW", "I", "IT", "MIGHT", "MUST", "SHE", "SHOULD", "THAT",
    "THERE", "THEY", "WE", "WHAT", "WHEN", "WHERE", "WHO", "WHY", "WOULD", "YOU" };

template <size_t N> int isOneOf(const char* const (&words)[N], const char* plain, int n)
{
    for (const char* word : words) {
        if (std::strlen(word) == static_cast<size_t>(n) && std::memcmp(word, plain, static_cast<size_t>(n)) == 0) {
            return 1;
        }
    }
    return 0;
}

// Whether the clitic of the suffix letters follows a word it follows: any
// word that the table counts for 's, a word of its own for the others.
int hostsClitic(const FrequencyTable* table, const char* plain, int n, int suffix)
{
    int stem = n - suffix;
    char last = plain[n - 1];
    if (suffix == 1 && last == 'T') {
        return isOneOf(NOT_FORMS, plain, n);
    }
    if (suffix == 1 && last == 'S') {
        return freqCount(table, plain, static_cast<size_t>(stem)) > 0;
    }
    if (suffix == 1 && last == 'M') {
        return stem == 1 && plain[0] == 'I';
    }
    return isOneOf(CLITIC_HOSTS, plain, stem);
}

Cost toCost(double nats)
{
    return static_cast<Cost>(std::llround(nats * COST_SCALE));
}

} // namespace

Cost scoreWord(const FrequencyTable* table, const char* plain, int n, int suffix)
{
    double count = freqCount(table, plain, static_cast<size_t>(n));
    double floor = -std::log(FREQ_FLOOR / table->total);
    double nats = -std::log((count > FREQ_FLOOR ? count : FREQ_FLOOR) / table->total);
    if (suffix > 0 && suffix < n && !endsInClitic(plain, n, suffix)) {
        nats += NO_CLITIC;
    } else if (suffix > 0 && suffix < n && !hostsClitic(table, plain, n, suffix)) {
        // an n't that is no contraction is no clitic at all; "THI'S" is
        // no word, however common THIS is
        nats = suffix == 1 && plain[n - 1] == 'T' ? nats + NO_CLITIC : (nats > floor ? nats : floor);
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

Cost scoreRare(const FrequencyTable* table)
{
    double nats = -std::log(FREQ_FLOOR / table->total);
    return toCost(nats > 0 ? nats : 0);
}

Cost scoreOutside(const FrequencyTable* table, int n)
{
    double floor = -std::log(FREQ_FLOOR / table->total);
    // no cost is below 0, as no probability is above 1, even in a table of
    // a word or two
    double nats = floor + static_cast<double>(outsideFloor(n)) / COST_SCALE;
    return toCost(nats > 0 ? nats : 0);
}

Cost outsideFloor(int n)
{
    double nats = OUTSIDE_BASE + OUTSIDE_PER_LETTER * n;
    return toCost(nats > 0 ? nats : 0);
}

Cost outsidePremium(const LetterModel* letters, const char* spelled, int n)
{
    Cost floor = outsideFloor(n);
    if (letters == nullptr) {
        return floor;
    }
    Cost spelling = lettersCost(letters, spelled, static_cast<size_t>(n)) + toCost(OUTSIDE_SPELLING);
    return spelling > floor ? spelling : floor;
}

Cost scoreInitial(const LetterModel* letters, char plain)
{
    Cost first
        = letters != nullptr ? lettersFirstCost(letters, plain) : toCost(std::log(static_cast<double>(langAlphabet)));
    return first + toCost(INITIAL);
}
