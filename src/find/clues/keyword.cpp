#include "keyword.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr size_t LEAST_KEYWORD = KEYWORD_LEAST;
constexpr size_t MOST_KEYWORD = KEYWORD_MOST;
// The letters as keyed are named only where this many letters after them
// are known to run in order: fewer could be chance.
constexpr int LEAST_ORDERED = 8;
// nor letters as keyed longer than this: the rows of most keys have some
// run of letters in order, and a long enough keyword explains any of them
constexpr int MOST_AS_KEYED = 12;
// Pairs of K4 keywords tried at most: a key a letter or two from a keyed
// one (a solution nearly right) lets many plain keywords through, each
// with thousands of cipher keywords to try.
constexpr long K4_TRIES = 30000000;

struct Pair {
    int plain; // letter - 'A'
    int cipher;
};

int pairsOf(const Key* key, Pair pairs[MOST_LETTERS])
{
    int n = 0;
    for (int c = 0; c < MOST_LETTERS; ++c) {
        if (key->plainOf[c] != 0) {
            pairs[n++] = { key->plainOf[c] - 'A', c };
        }
    }
    return n;
}

// The places of the letters in the alphabet's own order: a row not keyed.
const unsigned char* identity()
{
    static thread_local unsigned char places[MOST_LETTERS];
    for (int c = 0; c < langAlphabet; ++c) {
        places[c] = static_cast<unsigned char>(keyedPlaceOf(c));
    }
    return places;
}

// Whether letter a comes after letter b in the alphabet's order.
int after(char a, char b)
{
    return keyedPlaceOf(a - 'A') > keyedPlaceOf(b - 'A');
}

// The slide at which every pair sits, by the places of the letters in the
// plain row and the cipher row, or -1.
int slideOf(const Pair* pairs, int n, const unsigned char* plainAt, const unsigned char* cipherAt)
{
    int slide = (cipherAt[pairs[0].cipher] - plainAt[pairs[0].plain] + langAlphabet) % langAlphabet;
    for (int i = 1; i < n; ++i) {
        if ((cipherAt[pairs[i].cipher] - plainAt[pairs[i].plain] + langAlphabet) % langAlphabet != slide) {
            return -1;
        }
    }
    return slide;
}

// The row known in part (0 where not), turned by r, as a keyword and an
// end whose known letters run in order, as long an end as can be: the
// keyword's length, and the known letters of the end in *ordered.
int keywordBefore(const char partial[MOST_LETTERS], int r, int* ordered)
{
    int length = langAlphabet;
    char last = 0; // none yet: any letter comes before
    *ordered = 0;
    while (length > 0) {
        char c = partial[(length - 1 + r) % langAlphabet];
        if (c != 0 && last != 0 && after(c, last)) {
            break;
        }
        *ordered += c != 0;
        last = c != 0 ? c : last;
        --length;
    }
    return length;
}

// A row known in part (0 where not) read as a keyed row turned round:
// the rotation r at which row[(j + r) % L] is the keyed row's letter j,
// and the keyed row, the least keyword that agrees with it, its letters all
// known, then the rest in order. Returns the keyword's length, or -1.
int completeRow(const char partial[MOST_LETTERS], char row[MOST_LETTERS + 1], int* rotation)
{
    int best = -1;
    for (int r = 0; r < langAlphabet; ++r) {
        char turned[MOST_LETTERS];
        for (int j = 0; j < langAlphabet; ++j) {
            turned[j] = partial[(j + r) % langAlphabet];
        }
        int ordered = 0;
        int length = keywordBefore(partial, r, &ordered);
        if (length < 2 || ordered < LEAST_ORDERED || (best >= 0 && length >= best)) {
            continue;
        }
        char word[MOST_LETTERS + 1];
        int known = 1;
        for (int j = 0; j < length && known; ++j) {
            known = turned[j] != 0;
            word[j] = turned[j];
        }
        word[length] = '\0';
        char candidate[MOST_LETTERS + 1];
        keyedRow(word, candidate);
        int agrees = known;
        for (int j = 0; j < langAlphabet && agrees; ++j) {
            agrees = turned[j] == 0 || turned[j] == candidate[j];
        }
        if (agrees) {
            best = length;
            *rotation = r;
            std::copy(candidate, candidate + langAlphabet + 1, row);
        }
    }
    return best;
}

// The most known letters of the row, round from its end to its start,
// that run in order with only unknown ones between: a keyed row has a long
// such run after its keyword, a row of chance seldom one of LEAST_ORDERED.
int longestRun(const char partial[MOST_LETTERS])
{
    int longest = 0;
    int run = 0;
    char last = 0;
    for (int j = 0; j < 2 * langAlphabet; ++j) {
        char c = partial[j % langAlphabet];
        if (c == 0) {
            continue;
        }
        run = last == 0 || after(c, last) ? run + 1 : 1;
        last = c;
        longest = std::max(longest, run);
    }
    return longest;
}

// The book's word that keys the row, or -1.
long wordOfRow(const KeywordBook* book, const char row[MOST_LETTERS + 1])
{
    auto found = book->byRow.find(std::string(row, static_cast<size_t>(langAlphabet)));
    return found == book->byRow.end() ? -1 : static_cast<long>(found->second);
}

int allows(int kind, int asked)
{
    return asked == KEYED_ANY || asked == kind || (asked == KEYED_ANY_ONE && kind != KEYED_K4);
}

// K1 or K2 read from the order of the rows alone, the keyword as the
// letters as keyed where no word of the book keys the row.
int readOrder(const Pair* pairs, int n, const KeywordBook* book, int kind, KeyedAlphabet* alphabet)
{
    char partial[MOST_LETTERS] = {};
    for (int i = 0; i < n; ++i) {
        // K2: the cipher letters in plain order; K1: the plain letters in cipher order
        if (kind == KEYED_K2) {
            partial[keyedPlaceOf(pairs[i].plain)] = static_cast<char>('A' + pairs[i].cipher);
        } else {
            partial[keyedPlaceOf(pairs[i].cipher)] = static_cast<char>('A' + pairs[i].plain);
        }
    }
    char row[MOST_LETTERS + 1];
    int rotation = 0;
    int length = completeRow(partial, row, &rotation);
    long word = length < 0 ? -1 : wordOfRow(book, row);
    if (length < 0 || (word < 0 && length > MOST_AS_KEYED)) {
        return 0;
    }
    std::string keyword = word >= 0 ? book->words[static_cast<size_t>(word)] : std::string(row, length);
    // K2's cipher row turns back by the slide, K1's plain row forward
    keyedMake(
        alphabet, kind, keyword.c_str(), "", kind == KEYED_K2 ? (langAlphabet - rotation) % langAlphabet : rotation);
    return 1;
}

// K2 or K1 by the order of the rows alone, after every reading by words.
int readOrders(const Pair* pairs, int n, const KeywordBook* book, int kind, KeyedAlphabet* alphabet)
{
    for (int order : { KEYED_K2, KEYED_K1 }) {
        if (allows(order, kind) && readOrder(pairs, n, book, order, alphabet)) {
            return 1;
        }
    }
    return 0;
}

} // namespace

void bookOfWords(KeywordBook* book, const char* const* words, size_t count)
{
    book->words.clear();
    book->positions.clear();
    book->byRow.clear();
    for (std::vector<uint32_t>& initial : book->byInitial) {
        initial.clear();
    }
    char row[MOST_LETTERS + 1];
    size_t letters = static_cast<size_t>(langAlphabet);
    for (size_t i = 0; i < count; ++i) {
        std::string word = words[i];
        if (word.size() < LEAST_KEYWORD || word.size() > MOST_KEYWORD) {
            continue;
        }
        keyedRow(word.c_str(), row);
        if (!book->byRow.emplace(std::string(row, letters), static_cast<uint32_t>(book->words.size())).second) {
            continue;
        }
        for (char& c : word) {
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        book->byInitial[row[0] - 'A'].push_back(static_cast<uint32_t>(book->words.size()));
        book->words.push_back(word);
        char places[MOST_LETTERS];
        for (int j = 0; j < langAlphabet; ++j) {
            places[row[j] - 'A'] = static_cast<char>(j);
        }
        book->positions.append(places, letters);
    }
}

void bookBuild(KeywordBook* book, const LanguageModel* model, const std::vector<std::string>& more)
{
    std::vector<uint32_t> order;
    for (uint32_t w = 0; w < model->words; ++w) {
        const char* word = nullptr;
        size_t size = 0;
        if (lmSpelling(model, w, &word, &size) == LM_LETTERS && size >= LEAST_KEYWORD && size <= MOST_KEYWORD) {
            order.push_back(w);
        }
    }
    std::stable_sort(order.begin(), order.end(),
        [model](uint32_t a, uint32_t b) { return model->unigramCosts[a] < model->unigramCosts[b]; });
    std::vector<std::string> words;
    for (uint32_t w : order) {
        const char* word = nullptr;
        size_t size = 0;
        lmSpelling(model, w, &word, &size);
        words.emplace_back(word, size);
    }
    // the rows of more that the model's words key are theirs already
    words.insert(words.end(), more.begin(), more.end());
    std::vector<const char*> pointers;
    for (const std::string& word : words) {
        pointers.push_back(word.c_str());
    }
    bookOfWords(book, pointers.data(), pointers.size());
}

int keyedRead(const Key* key, const KeywordBook* book, int kind, KeyedAlphabet* alphabet)
{
    Pair pairs[MOST_LETTERS];
    int n = pairsOf(key, pairs);
    size_t letters = static_cast<size_t>(langAlphabet);
    if (n < KEYED_LEAST_PAIRS) {
        return 0;
    }
    const unsigned char* plain = identity();
    const auto* places = reinterpret_cast<const unsigned char*>(book->positions.data());
    // a shift of the alphabet agrees with many a short keyword whose
    // letters the text lacks: it names none
    if (slideOf(pairs, n, plain, plain) >= 0) {
        return 0;
    }
    // one keyword: the commonest word that keys a row of the pairs
    for (size_t w = 0; w < book->words.size(); ++w) {
        const unsigned char* word = places + letters * w;
        const char* spelled = book->words[w].c_str();
        int slide = -1;
        if (allows(KEYED_K1, kind) && (slide = slideOf(pairs, n, word, plain)) >= 0) {
            keyedMake(alphabet, KEYED_K1, spelled, "", slide);
            return 1;
        }
        if (allows(KEYED_K2, kind) && (slide = slideOf(pairs, n, plain, word)) >= 0) {
            keyedMake(alphabet, KEYED_K2, spelled, "", slide);
            return 1;
        }
        if (allows(KEYED_K3, kind) && (slide = slideOf(pairs, n, word, word)) >= 0) {
            keyedMake(alphabet, KEYED_K3, spelled, "", slide);
            return 1;
        }
    }
    if (!allows(KEYED_K4, kind)) {
        return readOrders(pairs, n, book, kind, alphabet);
    }
    long tries = K4_TRIES;
    // two keywords: the plain row's places turn the pairs into the cipher
    // row, slid; that must be a row that a word keys
    for (size_t w = 0; w < book->words.size(); ++w) {
        const unsigned char* word = places + letters * w;
        char partial[MOST_LETTERS] = {};
        for (int i = 0; i < n; ++i) {
            partial[word[pairs[i].plain]] = static_cast<char>('A' + pairs[i].cipher);
        }
        if (longestRun(partial) < LEAST_ORDERED) {
            continue;
        }
        // few plain rows get this far: the cipher row turned to where its
        // known letters after its keyword run in order starts with a known
        // letter, the keyword's first
        for (int r = 0; r < langAlphabet; ++r) {
            int ordered = 0;
            keywordBefore(partial, r, &ordered);
            char initial = partial[r];
            if (ordered < LEAST_ORDERED || initial == 0) {
                continue;
            }
            const std::vector<uint32_t>& seconds = book->byInitial[initial - 'A'];
            tries -= static_cast<long>(seconds.size());
            if (tries < 0) {
                return readOrders(pairs, n, book, kind, alphabet);
            }
            for (uint32_t second : seconds) {
                int slide = second == w ? -1 : slideOf(pairs, n, word, places + letters * second);
                if (slide >= 0) {
                    keyedMake(alphabet, KEYED_K4, book->words[w].c_str(), book->words[second].c_str(), slide);
                    return 1;
                }
            }
        }
    }
    return readOrders(pairs, n, book, kind, alphabet);
}

std::string keyedDescribe(const KeyedAlphabet* alphabet)
{
    std::string line = std::string(keyedKindName(alphabet->kind)) + " alphabet, ";
    // a keyword as the language writes it: Ñ in UTF-8
    if (alphabet->kind == KEYED_K4) {
        line += "keywords " + langWritten(alphabet->plainWord) + " and " + langWritten(alphabet->cipherWord);
    } else {
        line += "keyword " + langWritten(alphabet->kind == KEYED_K2 ? alphabet->cipherWord : alphabet->plainWord);
    }
    return line + ", slid " + std::to_string(alphabet->slide);
}
