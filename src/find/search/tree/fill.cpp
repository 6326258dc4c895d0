#include "fill.h"

#include "language.h"
#include "letters.h"

#include <algorithm>
#include <vector>

namespace {

// What a fill that spells a word of the group costs beyond its spelling:
// more than any spelling of a word a list can hold.
constexpr Cost NO_FILL = 1000 * COST_SCALE;
// The fills kept at each open letter: a word is weighed whole as its
// letters come, so a letter that reads badly alone may still win.
constexpr size_t BEAM = 16;

// The outside words and where the fill stands.
struct Fill {
    const Puzzle* puzzle;
    const LetterModel* letters;
    std::vector<size_t> words; // outside
    Key* key;
    std::string spelled;
};

// What the outside words that hold the cipher letter cost as the key spells
// them, a letter it lacks as '?'; a word spelled whole as a word of its
// group costs more than any spelling.
Cost costWith(Fill* fill, char cipher)
{
    Cost cost = 0;
    for (size_t w : fill->words) {
        const CipherWord& word = fill->puzzle->words[w];
        if (word.distinct.find(cipher) == std::string::npos) {
            continue;
        }
        fill->spelled.clear();
        int whole = 1;
        for (char c : word.letters) {
            char plain = fill->key->plainOf[c - 'A'];
            fill->spelled += plain != 0 ? plain : '?';
            whole = whole && plain != 0;
        }
        const Candidates& group = fill->puzzle->groups[static_cast<size_t>(word.group)];
        if (whole && puzzleHasCandidate(&group, fill->spelled)) {
            cost += NO_FILL;
        }
        cost += lettersCost(fill->letters, fill->spelled.data(), fill->spelled.size()) * word.occurrences;
    }
    return cost;
}

// Whether the plain letter may stand for the cipher letter: one to one, and
// not for itself with the puzzle's noSelf.
bool freeFor(const Fill* fill, const Key* key, char cipher, char plain)
{
    return (key->taken >> (plain - 'A') & 1) == 0 && !(fill->puzzle->noSelf && plain == cipher);
}

// Gives the cipher letter the free plain letter that costs least, ties to
// the first in the alphabet; returns 0 when it already had the best.
int chooseFor(Fill* fill, char cipher)
{
    Key* key = fill->key;
    char had = key->plainOf[cipher - 'A'];
    if (had != 0) {
        key->taken &= ~(1u << (had - 'A'));
    }
    char best = 0;
    Cost bestCost = 0;
    for (char plain = 'A'; plain < 'A' + langAlphabet; ++plain) {
        if (!freeFor(fill, key, cipher, plain)) {
            continue;
        }
        key->plainOf[cipher - 'A'] = plain;
        Cost cost = costWith(fill, cipher);
        if (best == 0 || cost < bestCost) {
            best = plain;
            bestCost = cost;
        }
    }
    // one to one, there is a free plain letter for each open cipher letter
    key->plainOf[cipher - 'A'] = best;
    key->taken |= best != 0 ? 1u << (best - 'A') : 0;
    return best != had;
}

// A fill under way: the key so far and what the outside words cost with it.
struct Partial {
    Key key;
    Cost cost;
};

// The letters of a key in order, for ties between fills of the same cost.
bool before(const Partial& a, const Partial& b)
{
    if (a.cost != b.cost) {
        return a.cost < b.cost;
    }
    return std::lexicographical_compare(
        a.key.plainOf, a.key.plainOf + MOST_LETTERS, b.key.plainOf, b.key.plainOf + MOST_LETTERS);
}

// The open letters in turn, each fill kept so far taking each free plain
// letter, and the BEAM cheapest kept: the outside words cost what the letter
// model gives their letters known so far, the open ones as '?'.
Key beamFill(Fill* fill, const std::string& open)
{
    Key* given = fill->key;
    std::vector<Partial> beam = { { *given, 0 } };
    std::vector<Partial> next;
    for (char cipher : open) {
        next.clear();
        for (const Partial& partial : beam) {
            Key key = partial.key;
            fill->key = &key;
            Cost without = costWith(fill, cipher);
            for (char plain = 'A'; plain < 'A' + langAlphabet; ++plain) {
                if (!freeFor(fill, &key, cipher, plain)) {
                    continue;
                }
                key.plainOf[cipher - 'A'] = plain;
                Cost cost = partial.cost - without + costWith(fill, cipher);
                Partial child = { key, cost };
                child.key.taken |= 1u << (plain - 'A');
                next.push_back(child);
            }
        }
        size_t kept = std::min(BEAM, next.size());
        std::partial_sort(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(kept), next.end(), before);
        next.resize(kept);
        if (next.empty()) {
            break; // no free letter: cannot be, one to one
        }
        beam.swap(next);
    }
    fill->key = given;
    return beam.front().key;
}

} // namespace

Cost fillOutside(
    const Puzzle* puzzle, const LetterModel* letters, const std::string& outside, Key* key, uint32_t* guessed)
{
    *guessed = 0;
    if (letters == nullptr) {
        return 0;
    }
    Fill fill = { puzzle, letters, {}, key, std::string() };
    std::string open;
    for (size_t w = 0; w < puzzle->words.size(); ++w) {
        if (outside[w] == 0) {
            continue;
        }
        fill.words.push_back(w);
        for (char cipher : puzzle->words[w].distinct) {
            if (key->plainOf[cipher - 'A'] == 0 && open.find(cipher) == std::string::npos) {
                open += cipher;
            }
        }
    }
    *key = beamFill(&fill, open);
    for (char cipher : open) {
        *guessed |= 1u << (cipher - 'A');
    }
    // then each letter once more against all the others
    for (char cipher : open) {
        chooseFor(&fill, cipher);
    }
    Cost extra = 0;
    for (size_t w : fill.words) {
        const CipherWord& word = puzzle->words[w];
        fill.spelled.clear();
        for (char c : word.letters) {
            fill.spelled += key->plainOf[c - 'A'];
        }
        int n = static_cast<int>(word.letters.size());
        extra += (outsidePremium(letters, fill.spelled.data(), n) - outsideFloor(n)) * word.occurrences;
    }
    return extra;
}
