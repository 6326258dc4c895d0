/*
 * Turns a language model into a packed binary form and hands it to lmLoadData, from either ARPA
 * text of orders one to three or a plain list of words with log10 probabilities. Parsing fills a
 * Reading: each word is cut to the length langWordLetters gives and numbered on first sight, and
 * each n-gram line becomes a Gram with its cost and backoff. buildData then renumbers the words
 * into byte order of their spellings and keeps one n-gram per word sequence. It quantises bigram
 * and trigram values into levels and writes a header, the level tables, the spelling offsets, the
 * unigram arrays, the bigram and trigram entries and the spellings. Every error prints the file
 * and line and yields 0.
 */
#include "arpa.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Largest order read; a Gram holds this many word ids, with -1 in the slots past its order.
constexpr int MOST_ORDER = 3;
// A word id takes 17 bits of a bigram or trigram entry, so buildData refuses a model with more
// words than this.
constexpr size_t MOST_WORDS = (size_t { 1 } << 17) - 1;
// A bigram's index takes 21 bits of a trigram entry, so buildData refuses a model with more
// bigrams than this.
constexpr size_t MOST_BIGRAMS = (size_t { 1 } << 21) - 1;
// Cost levels fill the 8 bits an entry gives them; backoff levels fill the 7 bits of a bigram
// entry.
constexpr int COST_LEVELS = 256;
constexpr int BACKOFF_LEVELS = 128;
// ln 10, turning a log10 probability into a natural logarithm.
constexpr double LN10 = 2.302585092994046;

// One n-gram line: its word ids, its cost, and its backoff, 0 when the line has none.
struct Gram {
    int32_t words[MOST_ORDER];
    Cost cost;
    Cost backoff;
};

// Parse state shared by the readers and buildData: the normalised word of each id and the id of
// each word, plus the n-grams of each order; lineNumber is the line last read, for messages.
struct Reading {
    const char* name;
    const char* text;
    size_t size;
    size_t at; // the next line's start
    long lineNumber;
    std::unordered_map<std::string, int32_t> ids;
    std::vector<std::string> spellings; // by id
    std::vector<Gram> grams[MOST_ORDER]; // by order - 1
    const Language* lang;
};

// Returns 0 so that a reader can end with return fail(...).
int fail(const Reading* reading, const char* what)
{
    std::fprintf(stderr, "orvane-find: %s:%ld: %s\n", reading->name, reading->lineNumber, what);
    return 0;
}

// The next line, without its line feed and the white space at its ends;
// false at the end of the text.
bool nextLine(Reading* reading, std::string* line)
{
    if (reading->at >= reading->size) {
        return false;
    }
    const char* start = reading->text + reading->at;
    const void* feed = std::memchr(start, '\n', reading->size - reading->at);
    size_t length
        = feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - start) : reading->size - reading->at;
    // Steps past the feed; a last line without one leaves at one past size, which still ends the
    // text on the next call.
    reading->at += length + 1;
    // Starts from 0, so the first line is numbered 1.
    ++reading->lineNumber;
    size_t first = 0;
    while (first < length && std::isspace(static_cast<unsigned char>(start[first]))) {
        ++first;
    }
    while (length > first && std::isspace(static_cast<unsigned char>(start[length - 1]))) {
        --length;
    }
    line->assign(start + first, length - first);
    return true;
}

// Splits on runs of white space; nextLine has already trimmed the ends, so no field comes out
// empty.
std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = at;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) {
            ++end;
        }
        fields.push_back(line.substr(at, end - at));
        at = end;
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) {
            ++at;
        }
    }
    return fields;
}

bool numberOf(const std::string& field, double* value)
{
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(field.c_str(), &end);
    // Only a whole field that strtod reads to its end, without a range error and finite, passes:
    // "1.5x", "inf" and "nan" fail.
    return !field.empty() && *end == '\0' && errno == 0 && std::isfinite(*value);
}

// The id of a word as normalised, or -1 for one without letters.
int32_t wordId(Reading* reading, const std::string& word)
{
    std::string key = word;
    // The sentence marks and the unknown word keep their spelling; any other word is cut to the
    // length langWordLetters returns.
    if (word != "<s>" && word != "</s>" && word != "<unk>") {
        key.resize(static_cast<size_t>(langWordLetters(reading->lang, key.data(), key.size())));
        // A word with no letters gets -1, and readGrams then drops every n-gram that holds it.
        if (key.empty()) {
            return -1;
        }
    }
    auto found = reading->ids.find(key);
    if (found != reading->ids.end()) {
        return found->second;
    }
    // New ids run 0, 1, 2 in order of first sight; buildData renumbers them later.
    int32_t id = static_cast<int32_t>(reading->spellings.size());
    reading->ids.emplace(key, id);
    reading->spellings.push_back(key);
    return id;
}

// -ln of a probability of log10, in thousandths; kept to a billion either
// way, far beyond any real model's, so that sums of costs stay exact
Cost costOf(double log10)
{
    // A log10 of -1 costs LN10 * COST_SCALE; the less likely, the higher the cost.
    double cost = -log10 * LN10 * COST_SCALE;
    return static_cast<Cost>(std::llround(std::clamp(cost, -1e9, 1e9)));
}

// Reads the n-gram lines of one order up to the next section; *line is
// left holding that section's header.
int readGrams(Reading* reading, int order, int highest, long expected, std::string* line)
{
    long found = 0;
    char message[160];
    // Stops at a line that begins with a backslash, the next header, or at the end of the text,
    // where *line keeps the last gram line and the caller's header check then fails.
    while (nextLine(reading, line) && (line->empty() || (*line)[0] != '\\')) {
        if (line->empty()) {
            continue;
        }
        std::vector<std::string> fields = fieldsOf(*line);
        size_t words = static_cast<size_t>(order);
        // A trailing backoff weight is allowed only below the highest order.
        bool backoff = fields.size() == words + 2 && order < highest;
        if (fields.size() != words + 1 && !backoff) {
            std::snprintf(message, sizeof message, "not a %d-gram: a probability, %d word%s%s", order, order,
                order == 1 ? "" : "s", order < highest ? " and maybe a backoff weight" : "");
            return fail(reading, message);
        }
        double probability = 0;
        double weight = 0;
        if (!numberOf(fields[0], &probability) || (backoff && !numberOf(fields.back(), &weight))) {
            return fail(reading, "a probability or backoff weight that is not a number");
        }
        // Counted before the words are checked, so a line dropped for a wordless word still
        // matches the count in \data\.
        ++found;
        // The backoff is stored negated, so it keeps the weight's own sign: a log10 of -0.5 is
        // stored negative.
        Gram gram = { { -1, -1, -1 }, costOf(probability), backoff ? -costOf(weight) : 0 };
        bool kept = true;
        for (size_t i = 0; i < words; ++i) {
            gram.words[i] = wordId(reading, fields[i + 1]);
            kept = kept && gram.words[i] >= 0;
        }
        if (kept) {
            reading->grams[order - 1].push_back(gram);
        }
    }
    if (found != expected) {
        std::snprintf(message, sizeof message, "\\data\\ counts %ld %d-grams, the section before this line has %ld",
            expected, order, found);
        return fail(reading, message);
    }
    return 1;
}

bool wordsBefore(const Gram& a, const Gram& b, int order)
{
    return std::lexicographical_compare(a.words, a.words + order, b.words, b.words + order);
}

// Keeps one n-gram of each word sequence, the likeliest, in order.
void settle(std::vector<Gram>* grams, int order)
{
    // Among equal word sequences the lower cost sorts first, and unique keeps the first of each
    // run, so the likeliest line survives when two lines give the same ids.
    std::sort(grams->begin(), grams->end(), [order](const Gram& a, const Gram& b) {
        return wordsBefore(a, b, order) || (!wordsBefore(b, a, order) && a.cost < b.cost);
    });
    auto sameWords = [order](const Gram& a, const Gram& b) { return std::equal(a.words, a.words + order, b.words); };
    grams->erase(std::unique(grams->begin(), grams->end(), sameWords), grams->end());
}

// Levels for the values: each the mean of an equal share of them, sorted.
std::vector<int32_t> levelsOf(std::vector<Cost> values, size_t count, std::vector<Cost>* bounds)
{
    // Sorted so each share is a contiguous run: {1, 2, 3, 4} with count 2 gives levels 1 and 3
    // (integer means of {1, 2} and {3, 4}) and bounds 2 and 4.
    std::sort(values.begin(), values.end());
    std::vector<int32_t> levels;
    bounds->clear();
    // With no values a single 0 stands in, so every level and bound is 0 and levelOf still has
    // bounds to search.
    if (values.empty()) {
        values.push_back(0);
    }
    for (size_t k = 0; k < count; ++k) {
        size_t from = values.size() * k / count;
        // With fewer values than levels a share would be empty; it takes at least one value
        // instead, so levels repeat.
        size_t to = std::max(from + 1, values.size() * (k + 1) / count);
        to = std::min(to, values.size());
        from = std::min(from, to - 1);
        Cost sum = 0;
        for (size_t i = from; i < to; ++i) {
            sum += values[i];
        }
        levels.push_back(static_cast<int32_t>(sum / static_cast<Cost>(to - from)));
        bounds->push_back(values[to - 1]);
    }
    return levels;
}

// The first level whose bound is not below value, the share holding it: 3 against bounds {2, 4} is
// level 1; a value above every bound takes the last level.
uint32_t levelOf(const std::vector<Cost>& bounds, Cost value)
{
    size_t level = static_cast<size_t>(std::lower_bound(bounds.begin(), bounds.end(), value) - bounds.begin());
    return static_cast<uint32_t>(std::min(level, bounds.size() - 1));
}

template <typename T> void put(std::string* data, T value)
{
    data->append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Pads to a multiple of four bytes, so the 32-bit arrays after the 16-bit ones stay aligned: a
// size of 10 gains 2 bytes.
void pad(std::string* data)
{
    data->append((4 - data->size() % 4) % 4, '\0');
}

// Writes the model in the built-in form.
int buildData(Reading* reading, std::string* data)
{
    // <s> and </s> stand in every text; a model without them gives them no cost
    for (const char* mark : { "<s>", "</s>" }) {
        if (reading->ids.find(mark) == reading->ids.end()) {
            reading->grams[0].push_back({ { wordId(reading, mark), -1, -1 }, 0, 0 });
        }
    }
    size_t count = reading->spellings.size();
    // The id and index limits come from the bit fields of the entries written below.
    if (count > MOST_WORDS || reading->grams[1].size() > MOST_BIGRAMS) {
        return fail(reading, "the model has more words or 2-grams than orvane-find can number");
    }
    // ids in byte order of the spellings
    std::vector<int32_t> order(count);
    // order[i] is the old id of the i-th spelling in byte order; renumbered inverts it, mapping
    // each old id to its new one.
    for (size_t i = 0; i < count; ++i) {
        order[i] = static_cast<int32_t>(i);
    }
    std::sort(order.begin(), order.end(), [reading](int32_t a, int32_t b) {
        return reading->spellings[static_cast<size_t>(a)] < reading->spellings[static_cast<size_t>(b)];
    });
    std::vector<int32_t> renumbered(count);
    for (size_t i = 0; i < count; ++i) {
        renumbered[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
    }
    // Renumbering before settle makes each order sorted by the new ids, which the bigram starts
    // and the trigram history search below rely on.
    for (int n = 0; n < MOST_ORDER; ++n) {
        for (Gram& gram : reading->grams[n]) {
            for (int i = 0; i <= n; ++i) {
                gram.words[i] = renumbered[static_cast<size_t>(gram.words[i])];
            }
        }
        settle(&reading->grams[n], n + 1);
    }
    // Indexed by new id; a word that appears in no unigram line keeps cost 0 and backoff 0.
    std::vector<Cost> unigramCosts(count, 0);
    std::vector<Cost> unigramBackoffs(count, 0);
    for (const Gram& gram : reading->grams[0]) {
        unigramCosts[static_cast<size_t>(gram.words[0])] = gram.cost;
        unigramBackoffs[static_cast<size_t>(gram.words[0])] = gram.backoff;
    }
    const std::vector<Gram>& bigrams = reading->grams[1];
    const std::vector<Gram>& trigrams = reading->grams[2];
    std::vector<Cost> values;
    std::vector<Cost> costBounds;
    std::vector<Cost> backoffBounds;
    std::vector<Cost> trigramBounds;
    for (const Gram& gram : bigrams) {
        values.push_back(gram.cost);
    }
    // Bigram costs, bigram backoffs and trigram costs each get their own levels; unigrams keep
    // their costs whole.
    std::vector<int32_t> bigramLevels = levelsOf(values, COST_LEVELS, &costBounds);
    values.clear();
    for (const Gram& gram : bigrams) {
        values.push_back(gram.backoff);
    }
    std::vector<int32_t> backoffLevels = levelsOf(values, BACKOFF_LEVELS, &backoffBounds);
    values.clear();
    for (const Gram& gram : trigrams) {
        values.push_back(gram.cost);
    }
    std::vector<int32_t> trigramLevels = levelsOf(values, COST_LEVELS, &trigramBounds);

    std::string text;
    // The spellings joined in new id order; the offsets written below mark where each one starts.
    for (int32_t id : order) {
        text += reading->spellings[static_cast<size_t>(id)];
    }
    // An 8-byte header, then the word, bigram and trigram counts and the spellings' total length.
    data->assign("ORVLM\1\0\0", 8);
    put<uint32_t>(data, static_cast<uint32_t>(count));
    put<uint32_t>(data, static_cast<uint32_t>(bigrams.size()));
    put<uint32_t>(data, static_cast<uint32_t>(trigrams.size()));
    put<uint32_t>(data, static_cast<uint32_t>(text.size()));
    for (const auto* levels : { &bigramLevels, &backoffLevels, &trigramLevels }) {
        for (int32_t level : *levels) {
            put<int32_t>(data, level);
        }
    }
    // count + 1 offsets: word i is the text from offset i up to offset i + 1.
    uint32_t offset = 0;
    put<uint32_t>(data, offset);
    for (int32_t id : order) {
        offset += static_cast<uint32_t>(reading->spellings[static_cast<size_t>(id)].size());
        put<uint32_t>(data, offset);
    }
    for (Cost cost : unigramCosts) {
        // Costs are clamped into 16 bits, negatives to 0 and anything above to 65535; backoffs
        // clamp to the int16 range.
        put<uint16_t>(data, static_cast<uint16_t>(std::clamp<Cost>(cost, 0, UINT16_MAX)));
    }
    pad(data);
    for (Cost backoff : unigramBackoffs) {
        put<int16_t>(data, static_cast<int16_t>(std::clamp<Cost>(backoff, INT16_MIN, INT16_MAX)));
    }
    pad(data);
    // Bigrams of first word w are entries starts[w] to starts[w + 1]. First words 0, 0, 2 among
    // three words count [0, 2, 0, 1] and sum to [0, 2, 2, 3].
    std::vector<uint32_t> starts(count + 1, 0);
    for (const Gram& gram : bigrams) {
        ++starts[static_cast<size_t>(gram.words[0]) + 1];
    }
    for (size_t i = 0; i < count; ++i) {
        starts[i + 1] += starts[i];
    }
    for (uint32_t start : starts) {
        put<uint32_t>(data, start);
    }
    for (const Gram& gram : bigrams) {
        // Second word in bits 15 to 31, cost level in 7 to 14, backoff level in 0 to 6; the first
        // word is implied by starts.
        put<uint32_t>(data,
            static_cast<uint32_t>(gram.words[1]) << 15 | levelOf(costBounds, gram.cost) << 7
                | levelOf(backoffBounds, gram.backoff));
    }
    for (const Gram& gram : trigrams) {
        // a trigram's history is a bigram of the model, as the format has it
        Gram key = { { gram.words[0], gram.words[1], -1 }, 0, 0 };
        // The bigrams are sorted by their two words, so a binary search finds the history.
        auto history = std::lower_bound(bigrams.begin(), bigrams.end(), key, [](const Gram& a, const Gram& b) {
            return a.words[0] < b.words[0] || (a.words[0] == b.words[0] && a.words[1] < b.words[1]);
        });
        if (history == bigrams.end() || history->words[0] != gram.words[0] || history->words[1] != gram.words[1]) {
            return fail(reading, "a 3-gram's first two words are no 2-gram of the model");
        }
        // History index in bits 25 to 45, third word in 8 to 24, cost level in 0 to 7; the entry's
        // first six bytes in memory are written.
        uint64_t entry = static_cast<uint64_t>(history - bigrams.begin()) << 25
            | static_cast<uint64_t>(gram.words[2]) << 8 | levelOf(trigramBounds, gram.cost);
        data->append(reinterpret_cast<const char*>(&entry), 6);
    }
    // Six-byte trigram entries can leave the size off a multiple of four.
    pad(data);
    *data += text;
    pad(data);
    return 1;
}

} // namespace

int arpaParse(
    LanguageModel* model, std::string* data, const char* name, const char* text, size_t size, const Language* lang)
{
    Reading reading = { name, text, size, 0, 0, {}, {}, {}, lang };
    if (size == 0) {
        std::fprintf(stderr, "orvane-find: %s: an empty file, no model\n", name);
        return 0;
    }
    std::string line;
    while (nextLine(&reading, &line) && line != "\\data\\") {
    }
    if (line != "\\data\\") {
        return fail(&reading, "no \\data\\ section: not a model in the ARPA format");
    }
    long counts[MOST_ORDER + 1] = {};
    int highest = 0;
    char message[160];
    while (nextLine(&reading, &line) && (line.empty() || line[0] != '\\')) {
        int order = 0;
        long count = 0;
        char end = 0;
        if (line.empty()) {
            continue;
        }
        // The %c takes any character after the count and makes sscanf return 3, so only a line
        // ending at the count passes.
        if (std::sscanf(line.c_str(), "ngram %d=%ld%c", &order, &count, &end) != 2 || order < 1 || count < 0) {
            return fail(&reading, "not a count line, ngram N=COUNT");
        }
        // The orders must come as 1, then 2, then 3, each once.
        if (order > MOST_ORDER || order != highest + 1) {
            std::snprintf(message, sizeof message, "a count of %d-grams: the orders must run 1, 2, 3 at most", order);
            return fail(&reading, message);
        }
        counts[order] = count;
        highest = order;
    }
    // readGrams leaves the next section's header in line, so each section's header is checked in
    // turn.
    for (int order = 1; order <= highest; ++order) {
        char header[32];
        std::snprintf(header, sizeof header, "\\%d-grams:", order);
        if (line != header) {
            std::snprintf(message, sizeof message, "%s expected here", header);
            return fail(&reading, message);
        }
        if (!readGrams(&reading, order, highest, counts[order], &line)) {
            return 0;
        }
    }
    // With no counts at all, this checks the line that ended \data\.
    if (line != "\\end\\") {
        return fail(&reading, highest == 0 ? "no ngram counts in \\data\\" : "\\end\\ expected here");
    }
    bool anyWord = false;
    // Looks for a unigram whose spelling does not begin with '<', so one other than <s>, </s> and
    // <unk>.
    for (const Gram& gram : reading.grams[0]) {
        anyWord = anyWord || reading.spellings[static_cast<size_t>(gram.words[0])][0] != '<';
    }
    if (!anyWord) {
        return fail(&reading, "the model has no word with a letter");
    }
    return buildData(&reading, data) && lmLoadData(model, name, data->data(), data->size());
}

// A unigram-only model: words[i] costs log10s[i], and endLog10 is the log10 probability of </s>.
int arpaOfWords(LanguageModel* model, std::string* data, const char* name, const std::vector<std::string>& words,
    const std::vector<double>& log10s, double endLog10)
{
    Reading reading = { name, "", 0, 0, 0, {}, {}, {}, langEnglish() };
    // The words keep their spellings and take ids in list order; they are never entered into ids,
    // so only the marks pass through wordId.
    reading.spellings = words;
    reading.grams[0].reserve(words.size() + 2);
    for (size_t i = 0; i < words.size(); ++i) {
        reading.grams[0].push_back({ { static_cast<int32_t>(i), -1, -1 }, costOf(log10s[i]), 0 });
    }
    // <s> gets a log10 of -99; both marks are added here, so buildData adds neither.
    reading.grams[0].push_back({ { wordId(&reading, "<s>"), -1, -1 }, costOf(-99), 0 });
    reading.grams[0].push_back({ { wordId(&reading, "</s>"), -1, -1 }, costOf(endLog10), 0 });
    if (words.empty()) {
        return fail(&reading, "the model has no word with a letter");
    }
    return buildData(&reading, data) && lmLoadData(model, name, data->data(), data->size());
}

int arpaRead(LanguageModel* model, std::string* data, const char* path, const Language* lang)
{
    // Reads the whole file into memory in 64 KiB blocks before parsing; an open or read failure is
    // reported with errno's message.
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "orvane-find: cannot open %s: %s\n", path, std::strerror(errno));
        return 0;
    }
    std::string text;
    char block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        text.append(block, got);
    }
    int failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        std::fprintf(stderr, "orvane-find: cannot read %s: %s\n", path, std::strerror(errno));
        return 0;
    }
    return arpaParse(model, data, path, text.data(), text.size(), lang);
}
