#include "solve.h"

#include "pattern.h"

#include <cstring>

namespace {

// The candidates of one word at one depth: a range of the search's arena.
struct Span {
    size_t begin;
    size_t end;
};

struct Search {
    const Puzzle* puzzle;
    std::vector<int> arena; // candidate indices, one list per word and depth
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
    for (char letter : piece) {
        if (word.distinct.find(letter) == std::string::npos) {
            word.distinct += letter;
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

// Keeps the candidates of word in from that fit key, after the cipher
// letters `fresh` were given the plain letters `taken`; returns how many.
size_t filterWord(Search* search, const CipherWord& word, Span from, const Key* key, uint32_t fresh, uint32_t taken)
{
    uint32_t letters = 0;
    for (char letter : word.distinct) {
        letters |= 1u << (letter - 'A');
    }
    size_t k = word.distinct.size();
    size_t kept = 0;
    for (size_t i = from.begin; i < from.end; ++i) {
        int candidate = search->arena[i];
        // a word none of whose letters were just given keeps a candidate
        // unless it uses a plain letter just taken
        int fits = (letters & fresh) == 0
            ? (word.masks[static_cast<size_t>(candidate)] & taken) == 0
            : keyFits(key, word.distinct.data(), word.shapes.data() + static_cast<size_t>(candidate) * k,
                static_cast<int>(k));
        if (fits) {
            search->arena.push_back(candidate);
            ++kept;
        }
    }
    return kept;
}

// Searches on from the given depth, whose spans hold the open words'
// candidates that fit key; returns 0 once the search is to stop.
int descend(Search* search, int depth, const Key* key)
{
    const Puzzle* puzzle = search->puzzle;
    size_t count = puzzle->words.size();
    Span* spans = &search->spans[static_cast<size_t>(depth) * count];
    int best = -1;
    for (size_t w = 0; w < count; ++w) {
        if (search->chosen[w] < 0
            && (best < 0 || spans[w].end - spans[w].begin < spans[best].end - spans[best].begin)) {
            best = static_cast<int>(w);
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
    size_t k = word.distinct.size();
    Span* next = spans + count;
    for (size_t i = spans[best].begin; i < spans[best].end; ++i) {
        int candidate = search->arena[i];
        const char* shape = word.shapes.data() + static_cast<size_t>(candidate) * k;
        Key chosenKey = *key;
        keyAssign(&chosenKey, word.distinct.data(), shape, static_cast<int>(k));
        uint32_t fresh = 0;
        for (size_t j = 0; j < k; ++j) {
            fresh |= key->plainOf[word.distinct[j] - 'A'] == 0 ? 1u << (word.distinct[j] - 'A') : 0;
        }
        uint32_t taken = chosenKey.taken & ~key->taken;
        search->chosen[static_cast<size_t>(best)] = candidate;
        size_t mark = search->arena.size();
        int dead = 0;
        for (size_t w = 0; w < count && !dead; ++w) {
            if (search->chosen[w] >= 0) {
                continue;
            }
            next[w].begin = search->arena.size();
            dead = filterWord(search, puzzle->words[w], spans[w], &chosenKey, fresh, taken) == 0;
            next[w].end = search->arena.size();
        }
        int goOn = dead || descend(search, depth + 1, &chosenKey);
        search->arena.resize(mark);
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
    for (size_t at = 0; at + n <= listWords.size(); at += n) {
        const char* plain = listWords.data() + at;
        if (!keyFits(known, word->letters.data(), plain, static_cast<int>(n))) {
            continue;
        }
        word->plain.append(plain, n);
        uint32_t mask = 0;
        for (char cipher : word->distinct) {
            char letter = plain[word->letters.find(cipher)];
            word->shapes += letter;
            mask |= 1u << (letter - 'A');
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
    for (size_t w = 0; w < count; ++w) {
        size_t candidates = puzzle->words[w].masks.size();
        if (candidates == 0) {
            *more = 0;
            return 0;
        }
        search.spans[w] = { total, total + candidates };
        for (size_t i = 0; i < candidates; ++i) {
            search.arena.push_back(static_cast<int>(i));
        }
        total += candidates;
    }
    // each depth keeps at most every candidate once
    search.arena.reserve(total * (count + 1));
    descend(&search, 0, &puzzle->known);
    *more = search.more;
    return search.printed;
}
