#include "context.h"

#include "rank.h"
#include "score.h"

#include <algorithm>
#include <pthread.h>
#include <string>

namespace {

// The model's word where a cipher word stands before another: a candidate,
// or LM_UNKNOWN, as rankText takes it.
struct Slot {
    int word; // -1: fixed
    int32_t fixed;
};

// What the word before may be: the model's numbers of its candidates, and
// LM_UNKNOWN for a word left outside or one the model lacks.
void setOf(const Context* context, Slot slot, LmSet* set)
{
    set->words.clear();
    if (slot.word < 0) {
        set->words.push_back(slot.fixed);
        return;
    }
    set->words = context->ids[static_cast<size_t>(slot.word)];
    set->words.push_back(LM_UNKNOWN);
    std::sort(set->words.begin(), set->words.end());
    set->words.erase(std::unique(set->words.begin(), set->words.end()), set->words.end());
}

// The items of the text, as rankText walks it.
void makeItems(Context* context, const Puzzle* puzzle)
{
    const LanguageModel* model = context->model;
    Slot before1 = { -1, model->start };
    Slot before2 = { -1, LM_UNKNOWN };
    auto add = [context, &before1, &before2](int owner) {
        context->items.push_back(
            { owner, { before1.word, before2.word }, { before1.fixed, before2.fixed }, {}, {}, {} });
    };
    const std::vector<TextWord>& words = puzzle->text.words;
    for (size_t i = 0; i < words.size(); ++i) {
        int w = puzzle->wordOf[i];
        if (words[i].initial) {
            before2 = before1;
            before1 = { -1, LM_UNKNOWN };
            continue;
        }
        add(w);
        before2 = before1;
        before1 = { w, LM_UNKNOWN };
        if (words[i].endsSentence && i + 1 < words.size()) {
            add(-1);
            before1 = { -1, model->start };
            before2 = { -1, LM_UNKNOWN };
        }
    }
    add(-1);
    context->itemsOf.assign(puzzle->words.size(), {});
    for (size_t j = 0; j < context->items.size(); ++j) {
        const ContextItem& item = context->items[j];
        for (int w : { item.owner, item.before[0], item.before[1] }) {
            if (w < 0) {
                continue;
            }
            std::vector<size_t>& of = context->itemsOf[static_cast<size_t>(w)];
            if (of.empty() || of.back() != j) {
                of.push_back(j);
            }
        }
    }
}

// Gives each cipher word a group of its own, as their costs will differ.
void ownGroups(Puzzle* puzzle)
{
    std::vector<char> taken(puzzle->groups.size(), 0);
    for (CipherWord& word : puzzle->words) {
        size_t g = static_cast<size_t>(word.group);
        if (taken[g]) {
            word.group = static_cast<int>(puzzle->groups.size());
            Candidates copy = puzzle->groups[g];
            puzzle->groups.push_back(std::move(copy));
        } else {
            taken[g] = 1;
        }
    }
}

// Whether the item's words but except are placed.
int placed(const ContextItem& item, const std::vector<int>& chosen, int except)
{
    for (int word : { item.owner, item.before[0], item.before[1] }) {
        if (word >= 0 && word != except && chosen[static_cast<size_t>(word)] == CHOSEN_OPEN) {
            return 0;
        }
    }
    return 1;
}

// A share of the items whose least to make, on a thread of its own.
struct LeastShare {
    const LanguageModel* model;
    const LmBound* bounds;
    size_t count;
    LmLeastWork work;
};

void* runShare(void* argument)
{
    LeastShare* share = static_cast<LeastShare*>(argument);
    if (share->count > 0) {
        lmLeast(share->model, share->bounds, share->count, &share->work);
    }
    return nullptr;
}

// Puts values, by old candidate number, in order's order.
template <typename T> void reorder(std::vector<T>* values, const std::vector<int>& order)
{
    if (values->empty()) {
        return;
    }
    std::vector<T> old = *values;
    for (size_t k = 0; k < order.size(); ++k) {
        (*values)[k] = old[static_cast<size_t>(order[k])];
    }
}

// The model's word that a word before stands for at a node: a fixed one,
// the candidate chosen, or LM_UNKNOWN for a word left outside.
int32_t modelWordAt(const Context* context, const std::vector<int>& chosen, int word, int32_t fixed)
{
    if (word < 0) {
        return fixed;
    }
    int candidate = chosen[static_cast<size_t>(word)];
    return candidate == CHOSEN_OUTSIDE ? LM_UNKNOWN
                                       : context->ids[static_cast<size_t>(word)][static_cast<size_t>(candidate)];
}

} // namespace

int contextFits(const Puzzle* puzzle)
{
    size_t bytes = 0;
    for (size_t i = 0; i < puzzle->text.words.size(); ++i) {
        const CipherWord& word = puzzle->words[static_cast<size_t>(puzzle->wordOf[i])];
        // a candidate's least and trigrams' least, its number, and its
        // place in a group of the word's own
        bytes += (puzzle->groups[static_cast<size_t>(word.group)].costs.size() + 1) * CANDIDATE_BYTES;
    }
    return bytes <= CONTEXT_BYTES;
}

void contextStart(Context* context, Puzzle* puzzle, const LanguageModel* model, unsigned threads)
{
    context->model = model;
    context->items.clear();
    context->base = 0;
    ownGroups(puzzle);
    // each candidate's model number and the extras of its spelling
    size_t count = puzzle->words.size();
    context->ids.assign(count, {});
    std::vector<std::vector<Cost>> costs(count);
    std::string spelled;
    for (size_t w = 0; w < count; ++w) {
        CipherWord& word = puzzle->words[w];
        const Candidates& group = puzzle->groups[static_cast<size_t>(word.group)];
        size_t n = static_cast<size_t>(group.n);
        size_t candidates = group.costs.size();
        if (word.initial) {
            context->ids[w].assign(candidates, LM_UNKNOWN);
            costs[w] = group.costs;
            for (Cost& cost : costs[w]) {
                cost *= word.occurrences;
            }
            continue;
        }
        word.outside = model->unknown + outsideFloor(group.n);
        for (size_t k = 0; k < candidates; ++k) {
            spelled.assign(group.plain, k * n, n);
            Cost extra = 0;
            context->ids[w].push_back(rankWord(model, &spelled, group.suffix, &extra));
            costs[w].push_back(
                (extra + (group.fromModel[k] != 0 ? modelWordCost(puzzle->text.lang) : 0)) * word.occurrences);
        }
    }
    makeItems(context, puzzle);
    // the sets of what the words before may be, by cipher word; then each
    // item's least
    size_t itemCount = context->items.size();
    std::vector<LmSet>& sets = context->sets;
    sets.assign(count + 2, {});
    for (size_t w = 0; w < count; ++w) {
        setOf(context, { static_cast<int>(w), 0 }, &sets[w]);
    }
    setOf(context, { -1, model->start }, &sets[count]);
    setOf(context, { -1, LM_UNKNOWN }, &sets[count + 1]);
    auto setFor = [&sets, count, model](int word, int32_t fixed) {
        return word >= 0 ? &sets[static_cast<size_t>(word)] : &sets[fixed == model->start ? count : count + 1];
    };
    std::vector<LmBound> bounds;
    for (ContextItem& item : context->items) {
        const std::vector<int32_t>* ids = item.owner >= 0 ? &context->ids[static_cast<size_t>(item.owner)] : nullptr;
        item.least.resize(ids != nullptr ? ids->size() : 1);
        LmBound bound = { ids != nullptr ? ids->data() : &model->end, item.least.size(),
            setFor(item.before[0], item.fixed[0]), setFor(item.before[1], item.fixed[1]), item.least.data() };
        // a word whose history is a word of the text is weighed again once
        // the word before it is placed
        if (ids != nullptr && item.before[1] >= 0) {
            item.trigramLeast.resize(ids->size());
            item.boosts.resize(bound.ones->words.size());
            bound.trigramLeast = item.trigramLeast.data();
            bound.boosts = item.boosts.data();
        }
        bounds.push_back(bound);
    }
    // two halves of the items on two threads, where there are two
    LeastShare shares[2] = { { model, bounds.data(), bounds.size() / 2, {} },
        { model, bounds.data() + bounds.size() / 2, bounds.size() - bounds.size() / 2, {} } };
    pthread_t second = {};
    int apart = threads > 1 && pthread_create(&second, nullptr, runShare, &shares[1]) == 0;
    runShare(&shares[0]);
    if (apart) {
        pthread_join(second, nullptr);
    } else {
        runShare(&shares[1]);
    }
    for (size_t j = 0; j < itemCount; ++j) {
        const ContextItem& item = context->items[j];
        if (item.owner < 0) {
            context->base += item.least[0];
            continue;
        }
        std::vector<Cost>& owned = costs[static_cast<size_t>(item.owner)];
        for (size_t k = 0; k < item.least.size(); ++k) {
            owned[k] += item.least[k];
        }
    }
    // cheapest first, each word's items and numbers in the new order
    std::vector<int> order;
    for (size_t w = 0; w < count; ++w) {
        CipherWord& word = puzzle->words[w];
        puzzleRescore(&puzzle->groups[static_cast<size_t>(word.group)], costs[w], &order);
        word.times = 1;
        reorder(&context->ids[w], order);
        for (size_t j : context->itemsOf[w]) {
            ContextItem& item = context->items[j];
            if (item.owner == static_cast<int>(w)) {
                reorder(&item.least, order);
                reorder(&item.trigramLeast, order);
            }
        }
    }
}

// What the count holds for the item beyond the least counted for it, with
// the words placed as chosen has them but except: its cost in context once
// its words are placed; once all but the word two before are, the least it
// can cost after any candidate of that word.
Cost counted(const Context* context, const ContextItem& item, const std::vector<int>& chosen, int except)
{
    auto open = [&chosen, except](int word) {
        return word >= 0 && (word == except || chosen[static_cast<size_t>(word)] == CHOSEN_OPEN);
    };
    if (open(item.owner) || open(item.before[0])) {
        return 0;
    }
    const LanguageModel* model = context->model;
    int32_t before1 = modelWordAt(context, chosen, item.before[0], item.fixed[0]);
    if (item.owner < 0) {
        return open(item.before[1])
            ? 0
            : lmCost(model, model->end, before1, modelWordAt(context, chosen, item.before[1], item.fixed[1]))
                - item.least[0];
    }
    int candidate = chosen[static_cast<size_t>(item.owner)];
    if (candidate == CHOSEN_OUTSIDE) {
        return 0; // the model's unknown word, whatever the words before
    }
    size_t k = static_cast<size_t>(candidate);
    int32_t id = context->ids[static_cast<size_t>(item.owner)][k];
    if (open(item.before[1])) {
        // a word the model lacks before it leaves no history (nor a fixed
        // word before it: that is one after an initial)
        if (before1 == LM_UNKNOWN) {
            return lmCost(model, id, LM_UNKNOWN, LM_UNKNOWN) - item.least[k];
        }
        const std::vector<int32_t>& ones = context->sets[static_cast<size_t>(item.before[0])].words;
        size_t at = static_cast<size_t>(std::lower_bound(ones.begin(), ones.end(), before1) - ones.begin());
        Cost after = lmLeastAfter(model, id, before1, item.trigramLeast[k], item.boosts[at]);
        return std::max<Cost>(0, after - item.least[k]);
    }
    return lmCost(model, id, before1, modelWordAt(context, chosen, item.before[1], item.fixed[1])) - item.least[k];
}

size_t contextCompletes(const Context* context, const std::vector<int>& chosen, size_t w)
{
    size_t completes = 0;
    for (size_t j : context->itemsOf[w]) {
        completes += placed(context->items[j], chosen, static_cast<int>(w));
    }
    return completes;
}

Cost contextAdded(const Context* context, const std::vector<int>& chosen, size_t w)
{
    Cost added = 0;
    for (size_t j : context->itemsOf[w]) {
        const ContextItem& item = context->items[j];
        // only the word two before can come after a count of the item
        int word = static_cast<int>(w);
        int countedBefore = item.before[1] == word && item.owner != word && item.before[0] != word;
        added += counted(context, item, chosen, -1) - (countedBefore ? counted(context, item, chosen, word) : 0);
    }
    return added;
}
