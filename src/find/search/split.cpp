#include "split.h"

#include <algorithm>
#include <vector>

namespace {

// Ways to reach a place, by the last word: the cheapest few are kept.
constexpr size_t WAYS = 8;

struct Way {
    Cost cost;
    int32_t last; // the model's word, or LM_UNKNOWN for a piece outside it
    size_t from; // the place the last word starts
    size_t way; // the way at from it continues
};

bool cheaper(const Way& a, const Way& b)
{
    return a.cost < b.cost || (a.cost == b.cost && a.from < b.from);
}

} // namespace

Cost splitWords(const LanguageModel* model, const LetterModel* letters, const char* plain, size_t n, std::string* words,
    uint32_t* doubtful)
{
    std::vector<std::vector<Way>> ways(n + 1);
    ways[0].push_back({ 0, model->start, 0, 0 });
    for (size_t end = 1; end <= n; ++end) {
        std::vector<Way>& here = ways[end];
        for (size_t from = end > SPLIT_LONGEST ? end - SPLIT_LONGEST : 0; from < end; ++from) {
            if (ways[from].empty()) {
                continue;
            }
            int32_t word = lmWord(model, plain + from, end - from);
            Cost outsideCost = word == LM_UNKNOWN
                ? model->unknown + outsidePremium(letters, plain + from, static_cast<int>(end - from))
                : 0;
            for (size_t w = 0; w < ways[from].size(); ++w) {
                const Way& before = ways[from][w];
                Cost cost = before.cost + (word == LM_UNKNOWN ? outsideCost : lmCost(model, word, before.last, LM_UNKNOWN));
                here.push_back({ cost, word, from, w });
            }
        }
        std::sort(here.begin(), here.end(), cheaper);
        // one way per last word: the cheapest
        std::vector<Way> kept;
        for (const Way& way : here) {
            bool seen = std::any_of(kept.begin(), kept.end(),
                [&way](const Way& k) { return k.last == way.last && way.last != LM_UNKNOWN; });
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
        Cost cost = ways[n][w].cost + lmCost(model, model->end, ways[n][w].last, LM_UNKNOWN);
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
