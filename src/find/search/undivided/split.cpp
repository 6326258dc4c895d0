#include "split.h"

#include <algorithm>
#include <vector>

namespace {

// Ways to reach a place, by the last word: the cheapest few are kept.
constexpr size_t WAYS = 8;

struct Way {
    Cost cost;
    int32_t last; // the model's word, or LM_UNKNOWN for a piece outside it
    int32_t before; // the word before it, likewise
    size_t from; // the place the last word starts
    size_t way; // the way at from it continues
};

// What compute gives for key, once per key where there is a memo (its map
// here, or null).
template <typename Map, typename Compute>
typename Map::mapped_type remembered(Map* map, const typename Map::key_type& key, Compute compute)
{
    if (map == nullptr) {
        return compute();
    }
    auto [at, fresh] = map->try_emplace(key, typename Map::mapped_type {});
    if (fresh) {
        at->second = compute();
    }
    return at->second;
}

int32_t wordOf(const LanguageModel* model, const char* piece, size_t n, SplitMemo* memo)
{
    return remembered(
        memo != nullptr ? &memo->words : nullptr, std::string(piece, n), [&] { return lmWord(model, piece, n); });
}

Cost outsideOf(const LanguageModel* model, const LetterModel* letters, const char* piece, size_t n, SplitMemo* memo)
{
    return remembered(memo != nullptr ? &memo->outside : nullptr, std::string(piece, n), [&] {
        int listed = memo != nullptr && memo->listed != nullptr && n >= SPLIT_LISTED_LEAST
            && memo->listed(memo->listedData, piece, n);
        return model->unknown + (listed ? 0 : outsidePremium(letters, piece, static_cast<int>(n)));
    });
}

Cost costOf(const LanguageModel* model, int32_t word, int32_t last, int32_t before, SplitMemo* memo)
{
    // each number and LM_UNKNOWN in 21 bits
    auto bits = [](int32_t w) { return static_cast<uint64_t>(w + 1) & 0x1fffff; };
    return remembered(memo != nullptr ? &memo->costs : nullptr, bits(word) << 42 | bits(last) << 21 | bits(before),
        [&] { return lmCost(model, word, last, before); });
}

bool cheaper(const Way& a, const Way& b)
{
    return a.cost < b.cost || (a.cost == b.cost && a.from < b.from);
}

} // namespace

Cost splitWords(const LanguageModel* model, const LetterModel* letters, const char* plain, size_t n, std::string* words,
    uint32_t* doubtful, SplitMemo* memo)
{
    std::vector<std::vector<Way>> ways(n + 1);
    ways[0].push_back({ 0, model->start, LM_UNKNOWN, 0, 0 });
    for (size_t end = 1; end <= n; ++end) {
        std::vector<Way>& here = ways[end];
        for (size_t from = end > SPLIT_LONGEST ? end - SPLIT_LONGEST : 0; from < end; ++from) {
            if (ways[from].empty()) {
                continue;
            }
            int32_t word = wordOf(model, plain + from, end - from, memo);
            Cost outsideCost = word == LM_UNKNOWN ? outsideOf(model, letters, plain + from, end - from, memo) : 0;
            for (size_t w = 0; w < ways[from].size(); ++w) {
                const Way& before = ways[from][w];
                Cost cost = before.cost
                    + (word == LM_UNKNOWN ? outsideCost : costOf(model, word, before.last, before.before, memo));
                here.push_back({ cost, word, before.last, from, w });
            }
        }
        std::sort(here.begin(), here.end(), cheaper);
        // one way per last two words: the cheapest
        std::vector<Way> kept;
        for (const Way& way : here) {
            bool seen = std::any_of(kept.begin(), kept.end(), [&way](const Way& k) {
                return k.last == way.last && k.before == way.before && way.last != LM_UNKNOWN;
            });
            if (!seen && kept.size() < WAYS) {
                kept.push_back(way);
            }
        }
        here.swap(kept);
    }
    words->clear();
    // every place is reached, as a piece of one letter may be outside the
    // model; the text ends as the model's sentences do
    size_t bestWay = 0;
    Cost bestCost = 0;
    for (size_t w = 0; w < ways[n].size(); ++w) {
        Cost cost = ways[n][w].cost + lmCost(model, model->end, ways[n][w].last, ways[n][w].before);
        if (w == 0 || cost < bestCost) {
            bestWay = w;
            bestCost = cost;
        }
    }
    std::vector<size_t> starts;
    uint32_t doubtLetters = 0;
    for (size_t at = n, w = bestWay; at > 0;) {
        const Way& way = ways[at][w];
        starts.push_back(way.from);
        Cost wordCost = way.cost - ways[way.from][way.way].cost;
        for (size_t i = way.from; i < at && (way.last == LM_UNKNOWN || wordCost > SPLIT_DOUBT); ++i) {
            doubtLetters |= 1u << (plain[i] - 'A');
        }
        w = way.way;
        at = way.from;
    }
    std::reverse(starts.begin(), starts.end());
    if (doubtful != nullptr) {
        *doubtful = doubtLetters;
    }
    for (size_t i = 0; i < starts.size(); ++i) {
        size_t end = i + 1 < starts.size() ? starts[i + 1] : n;
        if (i > 0) {
            *words += ' ';
        }
        words->append(plain + starts[i], end - starts[i]);
    }
    return bestCost;
}
