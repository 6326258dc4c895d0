#include "rank.h"

#include "puzzle.h"

#include <string>

namespace {

// The model's number of a word, with the cost it adds to the word's own;
// LM_UNKNOWN when the word is outside the lists or the model lacks it.
int32_t modelWord(const LanguageModel* model, const LetterModel* letters, const TextWord& word, int outside,
    const Key* key, std::string* spelled, Cost* extra)
{
    *extra = 0;
    spelled->clear();
    size_t n = word.letters.size();
    for (size_t i = 0; i < n; ++i) {
        char plain = key->plainOf[word.letters[i] - 'A'];
        outside = outside || plain == 0;
        *spelled += plain != 0 ? plain : '?';
    }
    if (outside) {
        // as the search weighs a word left outside the lists
        *extra = outsidePremium(letters, spelled->data(), static_cast<int>(n));
        return LM_UNKNOWN;
    }
    return rankWord(model, spelled, word.suffix, extra);
}

} // namespace

int32_t rankWord(const LanguageModel* model, std::string* spelled, int suffix, Cost* extra)
{
    *extra = 0;
    size_t n = spelled->size();
    if (suffix > 0) {
        spelled->insert(n - static_cast<size_t>(suffix), 1, '\'');
    }
    int32_t found = lmWord(model, spelled->data(), spelled->size());
    if (found == LM_UNKNOWN && suffix > 0 && !model->apostrophes) {
        // a model of words without apostrophes spells DON'T as DONT
        std::string plain = *spelled;
        plain.erase(n - static_cast<size_t>(suffix), 1);
        found = lmWord(model, plain.data(), plain.size());
        if (found != LM_UNKNOWN) {
            return found;
        }
    }
    if (found == LM_UNKNOWN && suffix == 1 && n > 1 && spelled->back() == 'S') {
        // a possessive: any noun has one, and few are counted
        found = lmWord(model, spelled->data(), spelled->size() - 2);
        *extra = found == LM_UNKNOWN ? 0 : POSSESSIVE_COST;
    }
    return found;
}

Cost rankText(
    const LanguageModel* model, const LetterModel* letters, const CipherText* text, const Key* key, const char* kinds)
{
    std::string spelled;
    int32_t before2 = LM_UNKNOWN;
    int32_t before1 = model->start;
    Cost cost = 0;
    for (size_t i = 0; i < text->words.size(); ++i) {
        const TextWord& word = text->words[i];
        char initial = word.initial ? key->plainOf[word.letters[0] - 'A'] : 0;
        if (initial != 0) {
            cost += scoreInitial(letters, initial);
            before2 = before1;
            before1 = LM_UNKNOWN;
            continue;
        }
        Cost extra = 0;
        char kind = kinds != nullptr ? kinds[i] : WORD_LISTED;
        int32_t w = modelWord(model, letters, word, kind == WORD_OUTSIDE, key, &spelled, &extra);
        cost += lmCost(model, w, before1, before2) + extra + (kind == WORD_MODEL ? modelWordCost(text->lang) : 0);
        before2 = before1;
        before1 = w;
        // a sentence ends as the model's sentences do
        if (word.endsSentence && i + 1 < text->words.size()) {
            cost += lmCost(model, model->end, before1, before2);
            before2 = LM_UNKNOWN;
            before1 = model->start;
        }
    }
    return cost + lmCost(model, model->end, before1, before2);
}
