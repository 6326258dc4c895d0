#pragma once

// Language models of a test's own, in the form orvane-find carries.

#include "score.h"

#include <string>
#include <vector>

// An n-gram: its words (upper case, or <s> and </s>), -ln p in thousandths,
// and for unigrams and bigrams the ln of their backoff weight in thousandths.
struct TestGram {
    std::vector<std::string> words;
    Cost cost;
    Cost backoff = 0;
};

// The model's data: every word of an n-gram needs a unigram, every trigram
// the bigram of its first two words; at most 256 different bigram costs,
// trigram costs and 128 backoffs, which are then kept exactly.
std::string modelData(const std::vector<TestGram>& grams);

// The bytes of a data file whole (a model, a table of counts); empty where
// it cannot be read.
std::string readFile(const std::string& path);
