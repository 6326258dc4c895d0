#include "candidates.h"

#include <algorithm>

namespace {

// Bits set, without the library call that a build for any x86-64 makes of
// __builtin_popcountll.
inline size_t bitCount(uint64_t bits)
{
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<size_t>((bits * 0x0101010101010101u) >> 56);
}

// The index of the group's candidates with letter at place, or holding it
// when place is the number of places; null once the indexes would take more
// than their share of memory.
const uint64_t* indexOf(CandidateSets* sets, const CipherWord& word, size_t place, char letter)
{
    const Candidates& group = sets->puzzle->groups[static_cast<size_t>(word.group)];
    GroupIndex& index = sets->indexes[static_cast<size_t>(word.group)];
    size_t k = word.distinct.size();
    size_t count = group.costs.size();
    size_t p = static_cast<size_t>(letter - 'A');
    if (index.holding.empty()) {
        // made for the groups a search reaches only: a text may have thousands
        // as many letters as the alphabet has: the memory bound counts them
        size_t letters = static_cast<size_t>(langAlphabet);
        index.letterAt.resize(k * letters);
        index.holding.resize(letters);
        sets->indexBytes += (k + 1) * letters * sizeof(std::vector<uint64_t>);
    }
    std::vector<uint64_t>& bits
        = place < k ? index.letterAt[place * static_cast<size_t>(langAlphabet) + p] : index.holding[p];
    if (bits.empty() && count > 0) {
        sets->indexBytes += wordsFor(count) * sizeof(uint64_t);
        if (sets->indexBytes > INDEX_BYTES) {
            sets->full = 1;
            return nullptr;
        }
        bits.assign(wordsFor(count), 0);
        for (size_t c = 0; c < count; ++c) {
            int has = place < k ? group.shapes[c * k + place] == letter : (group.masks[c] >> p & 1u) != 0;
            bits[c / 64] |= static_cast<uint64_t>(has) << (c % 64);
        }
    }
    return bits.data();
}

} // namespace

size_t wordsFor(size_t limit)
{
    return (limit + 63) / 64;
}

void csStart(CandidateSets* sets, const Puzzle* puzzle, std::vector<Span>* groups)
{
    sets->puzzle = puzzle;
    sets->full = 0;
    sets->indexBytes = 0;
    sets->indexes.assign(puzzle->groups.size(), GroupIndex());
    size_t total = 0;
    for (const Candidates& group : puzzle->groups) {
        total += wordsFor(group.costs.size());
    }
    size_t perDepth = 0;
    for (const CipherWord& word : puzzle->words) {
        perDepth += wordsFor(puzzle->groups[static_cast<size_t>(word.group)].costs.size());
    }
    size_t count = puzzle->words.size();
    // the groups, and per step each word's set and that of the word chosen
    size_t wanted = total + 2 * perDepth * (count + 1);
    size_t most = ARENA_BYTES / sizeof(uint64_t);
    sets->arenaSize = std::max(total + perDepth, std::min(wanted, most));
    sets->arena.reset(new uint64_t[sets->arenaSize]);
    sets->top = 0;
    groups->clear();
    for (const Candidates& group : puzzle->groups) {
        size_t size = group.costs.size();
        Span base = { sets->top, size, size, 0, 0 };
        for (size_t i = 0; i < wordsFor(size); ++i) {
            size_t bits = std::min<size_t>(64, size - i * 64);
            sets->arena[sets->top++] = bits == 64 ? ~uint64_t { 0 } : (uint64_t { 1 } << bits) - 1;
        }
        groups->push_back(base);
    }
}

Span csFilter(CandidateSets* sets, const CipherWord& word, Span from, const Key* key, Cost most, int* cut)
{
    const Candidates& group = sets->puzzle->groups[static_cast<size_t>(word.group)];
    *cut = 0;
    size_t limit = from.limit;
    if (most < NO_COST) {
        size_t cheap
            = static_cast<size_t>(std::upper_bound(group.costs.begin(), group.costs.end(), most) - group.costs.begin());
        if (cheap < limit) {
            *cut = 1;
            limit = cheap;
        }
    }
    // bits below the first candidate and past the last are all clear, and
    // neither read nor stored: a deep set is a few words of a long list
    size_t start = from.count > 0 ? from.first / 64 : 0;
    size_t words = from.count > 0 ? wordsFor(limit) : 0;
    words = std::max(words, start);
    // indexes of the arena wrap around, so that word i of the set is at offset + i
    Span kept = { sets->top - start, limit, 0, 0, key->taken };
    if (sets->top + (words - start) > sets->arenaSize) {
        sets->full = 1;
        kept.count = 0;
        return kept;
    }
    uint32_t taken = key->taken & ~from.seen;
    const uint64_t* all[MOST_LETTERS];
    const uint64_t* none[MOST_LETTERS];
    size_t alls = 0;
    size_t nones = 0;
    uint32_t given = 0;
    for (size_t j = 0; j < word.distinct.size(); ++j) {
        char plain = key->plainOf[word.distinct[j] - 'A'];
        if (plain != 0 && (taken >> (plain - 'A') & 1u)) {
            all[alls++] = indexOf(sets, word, j, plain);
            given |= 1u << (plain - 'A');
        }
    }
    for (uint32_t rest = taken & ~given; rest != 0; rest &= rest - 1) {
        none[nones++] = indexOf(sets, word, word.distinct.size(), static_cast<char>('A' + __builtin_ctz(rest)));
    }
    if (sets->full) {
        kept.count = 0;
        return kept;
    }
    const uint64_t* arena = sets->arena.get();
    uint64_t* out = sets->arena.get();
    size_t last = 0;
    for (size_t i = start; i < words; ++i) {
        uint64_t bits = arena[from.offset + i];
        // a sparse set reads the indexes only where it has candidates
        if (bits == 0) {
            out[kept.offset + i] = 0;
            continue;
        }
        for (size_t a = 0; a < alls; ++a) {
            bits &= all[a][i];
        }
        for (size_t n = 0; n < nones; ++n) {
            bits &= ~none[n][i];
        }
        if (i + 1 == words && limit % 64 != 0) {
            bits &= (uint64_t { 1 } << (limit % 64)) - 1;
        }
        out[kept.offset + i] = bits;
        if (bits != 0) {
            if (kept.count == 0) {
                kept.first = i * 64 + static_cast<size_t>(__builtin_ctzll(bits));
            }
            last = i * 64 + 63 - static_cast<size_t>(__builtin_clzll(bits));
            kept.count += bitCount(bits);
        }
    }
    kept.limit = kept.count > 0 ? last + 1 : 0;
    sets->top += words - start;
    return kept;
}

size_t csNext(const CandidateSets* sets, Span span, size_t at)
{
    const uint64_t* arena = sets->arena.get();
    size_t next = at + 1;
    size_t i = next / 64;
    size_t end = wordsFor(span.limit);
    uint64_t bits = i < end ? arena[span.offset + i] & (~uint64_t { 0 } << (next % 64)) : 0;
    while (bits == 0 && ++i < end) {
        bits = arena[span.offset + i];
    }
    return bits != 0 ? i * 64 + static_cast<size_t>(__builtin_ctzll(bits)) : span.limit;
}
