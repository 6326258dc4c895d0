#include "frequencies.h"

#include "lines.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The keys of a sorted table's first two letters: a first letter of the
// longest alphabet, with none or a letter after it.
constexpr int PREFIX_SECONDS = MOST_LETTERS + 1;

// A line of a frequency file is a word and a number; one of this many
// characters or more is no such line.
constexpr size_t FREQ_LINE_LIMIT = 4096;

enum LineResult { LINE_ADDED, LINE_SKIPPED, LINE_MALFORMED };

int isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The field as a count, or -1 when it is none: digits, with a decimal
// fraction or none, so that neither "1e5" nor "inf" passes for one. A
// field is shorter than a line.
double countOf(const char* field, size_t size)
{
    double whole = 0;
    size_t digits = 0;
    size_t points = 0;
    for (size_t i = 0; i < size; ++i) {
        char c = field[i];
        if (c >= '0' && c <= '9') {
            whole = whole * 10 + (c - '0');
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return -1;
        }
    }
    if (digits == 0 || points > 1) {
        return -1;
    }
    // a whole number of up to 15 digits is exact as it is summed
    if (points == 0 && size <= 15) {
        return whole;
    }
    char number[FREQ_LINE_LIMIT + 1];
    std::memcpy(number, field, size);
    number[size] = '\0';
    return std::strtod(number, nullptr);
}

LineResult addLine(FrequencyTable* table, const char* line, size_t size)
{
    const char* fields[2] = {};
    size_t sizes[2] = {};
    int count = 0;
    size_t at = 0;
    while (at < size) {
        while (at < size && isBlank(line[at])) {
            ++at;
        }
        if (at == size) {
            break;
        }
        if (count == 2) {
            return LINE_MALFORMED;
        }
        fields[count] = line + at;
        while (at < size && !isBlank(line[at])) {
            ++at;
        }
        sizes[count] = static_cast<size_t>(line + at - fields[count]);
        ++count;
    }
    if (count == 0) {
        return LINE_SKIPPED;
    }
    double first = countOf(fields[0], sizes[0]);
    if (count == 1) {
        // uniq -c counts the empty lines that tr leaves between two non-letters
        return first >= 0 ? LINE_SKIPPED : LINE_MALFORMED;
    }
    int numberAt = first >= 0 ? 0 : 1;
    double value = first >= 0 ? first : countOf(fields[1], sizes[1]);
    if (value < 0) {
        return LINE_MALFORMED;
    }
    const char* word = fields[1 - numberAt];
    size_t wordSize = sizes[1 - numberAt];
    size_t offset = table->words.size();
    // the language's letters, as orvane normalises a line (English's: the
    // ASCII letters), in place at the end of words
    table->words.resize(offset + wordSize);
    std::memcpy(table->words.data() + offset, word, wordSize);
    size_t letters = static_cast<size_t>(langWordLetters(table->lang, table->words.data() + offset, wordSize));
    table->words.resize(offset + letters);
    if (letters == 0 || !(value > 0) || !std::isfinite(value)) {
        return LINE_SKIPPED;
    }
    table->entries.push_back({ static_cast<uint32_t>(offset), static_cast<uint32_t>(letters), value });
    return LINE_ADDED;
}

void reportMalformed(const char* name, size_t lineNumber)
{
    std::fprintf(stderr, "orvane-find: %s:%zu: not a word and its count\n", name, lineNumber);
}

int compareWords(const std::string& words, const FrequencyEntry& a, const char* b, size_t n)
{
    size_t common = a.length < n ? a.length : n;
    int order = std::memcmp(words.data() + a.offset, b, common);
    if (order != 0) {
        return order;
    }
    return a.length < n ? -1 : a.length > n ? 1 : 0;
}

void startTable(FrequencyTable* table)
{
    table->words.clear();
    table->entries.clear();
    table->total = 0;
    table->sorted = nullptr;
    table->sortedSize = 0;
    table->prefixStart = nullptr;
    table->lang = langEnglish();
}

int isLetter(char c)
{
    return c >= 'A' && c < 'A' + MOST_LETTERS;
}

// Where a sorted table's lines are looked up: by first letter, and second,
// or none for a word of one letter, in byte order (a line of one letter
// comes first); -1 for a word whose first two bytes are others.
int prefixKey(const char* word, size_t n)
{
    if (!isLetter(word[0])) {
        return -1;
    }
    int second = n < 2 ? 0 : isLetter(word[1]) ? word[1] - 'A' + 1 : -1;
    return second < 0 ? -1 : (word[0] - 'A') * PREFIX_SECONDS + second;
}

// The count of a word in lines of "WORD COUNT", in byte order of the words:
// a binary search over the bytes, each step reading the line it lands in.
double sortedCount(const char* text, size_t size, const char* word, size_t n)
{
    size_t lo = 0; // a line start; every line before it holds a smaller word
    size_t hi = size; // every line starting at or after it holds a greater one
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        while (mid > lo && text[mid - 1] != '\n') {
            --mid;
        }
        size_t space = mid;
        while (text[space] != ' ') {
            ++space;
        }
        size_t length = space - mid;
        int order = std::memcmp(text + mid, word, length < n ? length : n);
        order = order != 0 ? order : length < n ? -1 : length > n ? 1 : 0;
        const char* feed = static_cast<const char*>(std::memchr(text + space, '\n', size - space));
        size_t next = feed != nullptr ? static_cast<size_t>(feed - text) + 1 : size;
        if (order == 0) {
            return countOf(text + space + 1, next - space - 2);
        }
        if (order < 0) {
            lo = next;
        } else {
            hi = mid;
        }
    }
    return 0;
}

// Sorts the entries, adds up those of one word and sums the counts.
int finishTable(FrequencyTable* table, const char* name)
{
    const std::string& words = table->words;
    auto before = [&words](const FrequencyEntry& a, const FrequencyEntry& b) {
        return compareWords(words, a, words.data() + b.offset, b.length) < 0;
    };
    // a table written in byte order, as sort writes one, needs no sorting
    if (!std::is_sorted(table->entries.begin(), table->entries.end(), before)) {
        std::stable_sort(table->entries.begin(), table->entries.end(), before);
    }
    size_t kept = 0;
    for (const FrequencyEntry& entry : table->entries) {
        if (kept > 0 && !before(table->entries[kept - 1], entry)) {
            table->entries[kept - 1].count += entry.count;
        } else {
            table->entries[kept++] = entry;
        }
        table->total += entry.count;
    }
    table->entries.resize(kept);
    if (kept == 0) {
        std::fprintf(stderr, "orvane-find: %s has no word with a count above 0\n", name);
        return 0;
    }
    if (!std::isfinite(table->total)) {
        std::fprintf(stderr, "orvane-find: %s: the counts add up to more than a number can hold\n", name);
        return 0;
    }
    return 1;
}

} // namespace

int freqSortedForm(const FrequencyTable* table, std::string* text, std::vector<uint32_t>* prefixStart)
{
    text->clear();
    prefixStart->clear();
    char count[32];
    for (const FrequencyEntry& entry : table->entries) {
        // a whole count, as the built-in tables' are, reads back as it was
        if (!(entry.count < 1e15) || entry.count != std::floor(entry.count)) {
            return 0;
        }
        const char* word = table->words.data() + entry.offset;
        size_t at = text->size();
        for (size_t key = static_cast<size_t>(prefixKey(word, entry.length)); prefixStart->size() <= key;) {
            prefixStart->push_back(static_cast<uint32_t>(at));
        }
        std::snprintf(count, sizeof count, " %.0f\n", entry.count);
        text->append(word, entry.length);
        *text += count;
    }
    prefixStart->resize(FREQ_PREFIX_KEYS + 1, static_cast<uint32_t>(text->size()));
    return text->size() < UINT32_MAX;
}

void freqViewSorted(FrequencyTable* table, const char* text, size_t size, const uint32_t* prefixStart, double total,
    const Language* lang)
{
    startTable(table);
    table->lang = lang;
    table->sorted = text;
    table->sortedSize = size;
    table->prefixStart = prefixStart;
    table->total = total;
}

int freqLoadFile(FrequencyTable* table, const char* path, const Language* lang)
{
    startTable(table);
    table->lang = lang;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "orvane-find: cannot open %s: %s\n", path, std::strerror(errno));
        return 0;
    }
    static char block[1 << 16];
    LineReader reader;
    lrInit(&reader, file, block, sizeof block);
    char* line = nullptr;
    size_t size = 0;
    size_t lineNumber = 0;
    int ok = 1;
    while (ok && (size = lrNext(&reader, FREQ_LINE_LIMIT, &line)) > 0) {
        ++lineNumber;
        if ((size == FREQ_LINE_LIMIT && line[size - 1] != '\n') || addLine(table, line, size) == LINE_MALFORMED) {
            reportMalformed(path, lineNumber);
            ok = 0;
        }
    }
    if (ok && reader.failed) {
        std::fprintf(stderr, "orvane-find: cannot read %s: %s\n", path, std::strerror(errno));
        ok = 0;
    }
    std::fclose(file);
    return ok && finishTable(table, path);
}

int freqLoadText(FrequencyTable* table, const char* name, const char* text, size_t size, const Language* lang)
{
    startTable(table);
    table->lang = lang;
    table->words.reserve(size);
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < size) {
        const char* feed = static_cast<const char*>(std::memchr(text + start, '\n', size - start));
        size_t end = feed != nullptr ? static_cast<size_t>(feed - text) + 1 : size;
        ++lineNumber;
        size_t characters = end - start - (feed != nullptr);
        if (characters >= FREQ_LINE_LIMIT || addLine(table, text + start, end - start) == LINE_MALFORMED) {
            reportMalformed(name, lineNumber);
            return 0;
        }
        start = end;
    }
    return finishTable(table, name);
}

double freqCount(const FrequencyTable* table, const char* word, size_t n)
{
    if (table->sorted != nullptr) {
        // the lines of the word's first two letters; a word of other bytes
        // there has no line
        int key = n > 0 ? prefixKey(word, n) : -1;
        if (key < 0) {
            return 0;
        }
        size_t lo = table->prefixStart[static_cast<size_t>(key)];
        size_t hi = table->prefixStart[static_cast<size_t>(key) + 1];
        return sortedCount(table->sorted + lo, hi - lo, word, n);
    }
    size_t lo = 0;
    size_t hi = table->entries.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        int order = compareWords(table->words, table->entries[mid], word, n);
        if (order == 0) {
            return table->entries[mid].count;
        }
        if (order < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return 0;
}
