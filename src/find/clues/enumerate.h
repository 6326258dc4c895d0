#pragma once

#include "climb.h"
#include "keyword.h"
#include "running.h"

#include <chrono>
#include <cstddef>
#include <vector>

// Every keyed alphabet that a word of the book makes, at every slide: a
// few million keys, few enough to weigh them all by the letter statistics
// of running text. For a short text without word divisions, where climbing
// from random keys mostly fails, a keyed key leaves the search no doubt.

// The keep best distinct texts of the keys of the kind (KEYED_ANY: K1 to
// K3; K4's two keywords would make too many) that agree with known and,
// with noSelf, move every letter of the text; best first. The words are
// shared out among threads by number, so that the result is the same on
// any count of them. Past the deadline no more words are weighed: returns
// 1 when it came first.
int keyedTexts(const RunningText* running, const unsigned char* cipher, size_t n, const KeywordBook* book, int kind,
    const Key* known, int noSelf, size_t keep, unsigned threads, std::chrono::steady_clock::time_point deadline,
    std::vector<ClimbedKey>* best);
