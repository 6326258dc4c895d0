#include "solve.h"

#include "pattern.h"

#include <cstring>
#include <memory>

namespace {

// The candidates of one word at one depth: a range of the search's arena,
// which fit the key as it was when its taken plain letters were `seen`.
// A word is filtered again only when one of its own letters is given, or
// when it is to be searched: the one-to-one rule alone rules out little.
struct Span {
    size_t begin;
    size_t end;
    uint32_t seen;
};

// A candidate of a word, with its letters as bits, so that a filter reads
// one array straight through.
struct Entry {
    uint32_t mask;
    int candidate;
};

struct Search {
    const Puzzle* puzzle;
    // candidate lists, one per open word and depth, used as a stack; sized
    // once, since a depth keeps at most every candidate once, and left
    // uninitialised, so that only the pages a search reaches are touched
    std::unique_ptr<Entry[]> arena;
    size_t top; // first free entry
    std::vector<Span> spans; // by depth * word count + word
    std::vector<int> chosen; // by word: its candidate, or -1 while open
    long limit;
    long printed;
    int more;
    FILE* out;
};

int isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int addWord(Puzzle* puzzle, std::string piece)
{
    int n = normalisedLength(piece.data());
    if (n == 0) {
        return 1;
    }
    if (n > MAX_WORD) {
        std::fprintf(
            stderr, "orvane-find: a word of %d letters is longer than any in the lists (%d at most)\n", n, MAX_WORD);
        return 0;
    }
    piece.resize(static_cast<size_t>(n));
    for (size_t i = 0; i < puzzle->words.size(); ++i) {
        if (puzzle->words[i].letters == piece) {
            puzzle->text.push_back(static_cast<int>(i));
            return 1;
        }
    }
    CipherWord word;
    word.letters = piece;
    word.letterBits = 0;
    for (char letter : piece) {
        if (word.distinct.find(letter) == std::string::npos) {
            word.distinct += letter;
            word.letterBits |= 1u << (letter - 'A');
        }
    }
    puzzle->text.push_back(static_cast<int>(puzzle->words.size()));
    puzzle->words.push_back(word);
    return 1;
}

void printSolution(Search* search)
{
    const Puzzle* puzzle = search->puzzle;
    for (size_t i = 0; i < puzzle->text.size(); ++i) {
        const CipherWord& word = puzzle->words[static_cast<size_t>(puzzle->text[i])];
        size_t n = word.letters.size();
        if (i > 0) {
            std::fputc(' ', search->out);
        }
        std::fwrite(word.plain.data() + static_cast<size_t>(search->chosen[static_cast<size_t>(puzzle->text[i])]) * n,
            1, n, search->out);
    }
    std::fputc('\n', search->out);
    // a reader such as head sees each solution as it is found
    std::fflush(search->out);
}

// The candidates of from that fit key. They fit the key as it was when it
// had taken the plain letters from.seen; one fits key when it has the plain
// letters taken since exactly at the places of the word's cipher letters
// given them, and nowhere else: one test of its letter bits, and one per
// such letter of the word.
Span filterWord(Search* search, const CipherWord& word, Span from, const Key* key)
{
    uint32_t taken = key->taken & ~from.seen;
    size_t k = word.distinct.size();
    size_t places[26];
    char letters[26];
    size_t fixed = 0;
    uint32_t expected = 0;
    for (size_t j = 0; j < k; ++j) {
        char plain = key->plainOf[word.distinct[j] - 'A'];
        if (plain != 0 && (taken >> (plain - 'A') & 1u)) {
            places[fixed] = j;
            letters[fixed] = plain;
            expected |= 1u << (plain - 'A');
            ++fixed;
        }
    }
    Entry* entries = search->arena.get();
    Span kept = { search->top, search->top, key->taken };
    for (size_t i = from.begin; i < from.end; ++i) {
        Entry entry = entries[i];
        if ((entry.mask & taken) != expected) {
            continue;
        }
        const char* shape = word.shapes.data() + static_cast<size_t>(entry.candidate) * k;
        size_t f = 0;
        while (f < fixed && shape[places[f]] == letters[f]) {
            ++f;
        }
        entries[kept.end] = entry;
        kept.end += f == fixed;
    }
    search->top = kept.end;
    return kept;
}

// Searches on from the given depth, whose spans hold the open words'
// candidates; returns 0 once the search is to stop.
int descend(Search* search, int depth, const Key* key)
{
    const Puzzle* puzzle = search->puzzle;
    size_t count = puzzle->words.size();
    Span* spans = &search->spans[static_cast<size_t>(depth) * count];
    // the most constrained word: fewest candidates per letter it would
    // give, so that a long word, which gives many, goes before a short one
    // with a few candidates less; a word whose letters are all given is a
    // mere check, and goes first
    int best = -1;
    size_t bestSize = 0;
    size_t bestOpen = 0;
    for (size_t w = 0; w < count; ++w) {
        if (search->chosen[w] >= 0) {
            continue;
        }
        size_t open = 0;
        for (char letter : puzzle->words[w].distinct) {
            open += key->plainOf[letter - 'A'] == 0;
        }
        size_t size = spans[w].end - spans[w].begin;
        if (best < 0 || (bestOpen > 0 && (open == 0 || size * bestOpen < bestSize * open))) {
            best = static_cast<int>(w);
            bestSize = size;
            bestOpen = open;
        }
    }
    if (best < 0) {
        if (search->printed == search->limit) {
            search->more = 1;
            return 0;
        }
        printSolution(search);
        ++search->printed;
        return 1;
    }
    const CipherWord& word = puzzle->words[static_cast<size_t>(best)];
    if (spans[best].seen != key->taken) {
        spans[best] = filterWord(search, word, spans[best], key);
        if (spans[best].begin == spans[best].end) {
            return 1;
        }
    }
    size_t k = word.distinct.size();
    Span* next = spans + count;
    for (size_t i = spans[best].begin; i < spans[best].end; ++i) {
        int candidate = search->arena[i].candidate;
        const char* shape = word.shapes.data() + static_cast<size_t>(candidate) * k;
        Key chosenKey = *key;
        keyAssign(&chosenKey, word.distinct.data(), shape, static_cast<int>(k));
        search->chosen[static_cast<size_t>(best)] = candidate;
        size_t mark = search->top;
        int dead = 0;
        for (size_t w = 0; w < count && !dead; ++w) {
            if (search->chosen[w] >= 0) {
                continue;
            }
            // a word that shares no letter with this one keeps its list
            next[w] = (puzzle->words[w].letterBits & word.letterBits) != 0
                ? filterWord(search, puzzle->words[w], spans[w], &chosenKey)
                : spans[w];
            dead = next[w].begin == next[w].end;
        }
        int goOn = dead || descend(search, depth + 1, &chosenKey);
        search->top = mark;
        if (!goOn) {
            return 0;
        }
    }
    search->chosen[static_cast<size_t>(best)] = -1;
    return 1;
}

} // namespace

int puzzleAddText(Puzzle* puzzle, const char* text, size_t size)
{
    size_t start = 0;
    while (start < size) {
        while (start < size && isSpace(text[start])) {
            ++start;
        }
        size_t end = start;
        while (end < size && !isSpace(text[end])) {
            ++end;
        }
        if (end > start && !addWord(puzzle, std::string(text + start, end - start))) {
            return 0;
        }
        start = end;
    }
    return 1;
}

void puzzleSetCandidates(CipherWord* word, const Key* known, const std::string& listWords)
{
    size_t n = word->letters.size();
    // where each distinct letter first stands
    std::vector<size_t> places;
    for (char cipher : word->distinct) {
        places.push_back(word->letters.find(cipher));
    }
    for (size_t at = 0; at + n <= listWords.size(); at += n) {
        const char* plain = listWords.data() + at;
        if (!keyFits(known, word->letters.data(), plain, static_cast<int>(n))) {
            continue;
        }
        word->plain.append(plain, n);
        uint32_t mask = 0;
        for (size_t place : places) {
            word->shapes += plain[place];
            mask |= 1u << (plain[place] - 'A');
        }
        word->masks.push_back(mask);
    }
}

long puzzleSolve(const Puzzle* puzzle, long limit, FILE* out, int* more)
{
    Search search;
    search.puzzle = puzzle;
    search.limit = limit;
    search.printed = 0;
    search.more = 0;
    search.out = out;
    size_t count = puzzle->words.size();
    search.chosen.assign(count, -1);
    search.spans.resize((count + 1) * count);
    size_t total = 0;
    for (const CipherWord& word : puzzle->words) {
        total += word.masks.size();
    }
    search.arena.reset(new Entry[total * (count + 1)]);
    search.top = 0;
    for (size_t w = 0; w < count; ++w) {
        const CipherWord& word = puzzle->words[w];
        if (word.masks.empty()) {
            *more = 0;
            return 0;
        }
        search.spans[w] = { search.top, search.top + word.masks.size(), puzzle->known.taken };
        for (size_t i = 0; i < word.masks.size(); ++i) {
            search.arena[search.top++] = { word.masks[i], static_cast<int>(i) };
        }
    }
    descend(&search, 0, &puzzle->known);
    *more = search.more;
    return search.printed;
}
