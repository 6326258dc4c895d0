#include "lists.h"

#include "lines.h"
#include "pattern.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

// The longest line of a list: the pattern of a word of MAX_WORD letters and
// its line feed. A longer line is no line of a list.
constexpr size_t LINE_LIMIT = PATTERN_SIZE;
// What one step of the search reads: the end of the line it lands in and the
// whole line after it.
constexpr size_t PROBE_SIZE = 2 * LINE_LIMIT + 1;
constexpr size_t SCAN_BLOCK = 4096;

enum LineKind { LINE_BAD, LINE_PATTERN, LINE_WORD, LINE_NONE, LINE_FAILED };

void reportBad(const ListFile* list, long offset)
{
    std::fprintf(stderr, "orvane-find: %s: the line holding byte %ld is neither a pattern nor a word of %d letters\n",
        list->name.c_str(), offset, list->length);
}

void reportReadFailure(const ListFile* list)
{
    std::fprintf(stderr, "orvane-find: cannot read %s: %s\n", list->name.c_str(), std::strerror(errno));
}

// Whether line is the pattern of some word of n letters: each symbol stands
// for a letter, and those letters must give the line back as their pattern.
int isPattern(const char* line, int n)
{
    char letters[MAX_WORD] = {};
    const char* symbols = line + patternLength(n) - n;
    for (int i = 0; i < n; ++i) {
        char symbol = symbols[i];
        int rank = symbol >= '1' && symbol <= '9' ? symbol - '0'
            : symbol >= 'A' && symbol <= 'Q'      ? symbol - 'A' + 10
                                                  : 1;
        letters[i] = static_cast<char>('A' + rank - 1);
    }
    char pattern[PATTERN_SIZE];
    patternOfLength(letters, n, pattern);
    return std::memcmp(pattern, line, static_cast<size_t>(patternLength(n))) == 0;
}

// A word of the list's length with Ñ among its letters, in a list of an
// alphabet that has it.
LineKind lineWithEnye(const ListFile* list, const char* line, size_t size, char* key, char* word)
{
    char letters[MAX_WORD];
    int n = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(line);
    for (size_t i = 0; i < size && n < list->length;) {
        char letter = 0;
        int lower = 0;
        int step = langLetterAt(list->lang, bytes + i, size - i, &letter, &lower);
        if (step == 0 || lower) {
            return LINE_BAD;
        }
        letters[n++] = letter;
        i += static_cast<size_t>(step);
        if (n == list->length && i != size) {
            return LINE_BAD;
        }
    }
    if (n != list->length) {
        return LINE_BAD;
    }
    patternOfLength(letters, n, key);
    if (word != nullptr) {
        std::memcpy(word, letters, static_cast<size_t>(n));
    }
    return LINE_WORD;
}

// Classifies a line, given without its line feed, and writes the pattern of
// the group it belongs to into key (PATTERN_SIZE bytes).
// A word's letters go to word, when not null (MAX_WORD bytes): a word of
// Ñ has more bytes than letters.
LineKind lineKey(const ListFile* list, const char* line, size_t size, char* key, char* word = nullptr)
{
    int n = list->length;
    if (size == static_cast<size_t>(n)) {
        for (int i = 0; i < n; ++i) {
            if (line[i] < 'A' || line[i] > 'Z') {
                return lineWithEnye(list, line, size, key, word);
            }
        }
        patternOfLength(line, n, key);
        if (word != nullptr) {
            std::memcpy(word, line, size);
        }
        return LINE_WORD;
    }
    if (size > static_cast<size_t>(n) && size <= 2 * static_cast<size_t>(n)
        && static_cast<unsigned char>(line[0]) >= 'A') {
        return lineWithEnye(list, line, size, key, word);
    }
    if (size == static_cast<size_t>(patternLength(n)) && isPattern(line, n)) {
        std::memcpy(key, line, size);
        key[size] = '\0';
        return LINE_PATTERN;
    }
    return LINE_BAD;
}

size_t readAt(ListFile* list, long offset, char* buffer, size_t size, int* failed)
{
    *failed = 0;
    if (std::fseek(list->file, offset, SEEK_SET) != 0) {
        *failed = 1;
        return 0;
    }
    size_t got = std::fread(buffer, 1, size, list->file);
    list->bytesRead += got;
    *failed = std::ferror(list->file) != 0;
    return got;
}

// Reads the first line that starts after offset - 1 (offset > 0): its start
// goes to *start and its group's pattern to key. LINE_NONE when no line
// starts there; LINE_BAD and LINE_FAILED are reported.
LineKind probe(ListFile* list, long offset, char* key, long* start)
{
    char buffer[PROBE_SIZE];
    int failed = 0;
    long from = offset - 1;
    size_t got = readAt(list, from, buffer, sizeof buffer, &failed);
    if (failed) {
        reportReadFailure(list);
        return LINE_FAILED;
    }
    const char* feed = static_cast<const char*>(std::memchr(buffer, '\n', got));
    if (feed == nullptr || static_cast<size_t>(feed - buffer) >= LINE_LIMIT) {
        if (got < sizeof buffer && feed == nullptr) {
            return LINE_NONE; // the last line, without a line feed
        }
        reportBad(list, from);
        return LINE_BAD;
    }
    const char* line = feed + 1;
    size_t available = got - static_cast<size_t>(line - buffer);
    *start = from + (line - buffer);
    if (available == 0) {
        return LINE_NONE;
    }
    const char* end = static_cast<const char*>(std::memchr(line, '\n', available));
    size_t size = end != nullptr ? static_cast<size_t>(end - line) : available;
    if (size >= LINE_LIMIT) {
        reportBad(list, *start);
        return LINE_BAD;
    }
    LineKind kind = lineKey(list, line, size, key);
    if (kind == LINE_BAD) {
        reportBad(list, *start);
    }
    return kind;
}

// Reads on from lo, a line start before the group, and appends its words.
int scanGroup(ListFile* list, long lo, const char* pattern, std::string* words)
{
    if (std::fseek(list->file, lo, SEEK_SET) != 0) {
        reportReadFailure(list);
        return 0;
    }
    char block[SCAN_BLOCK];
    LineReader reader;
    lrInit(&reader, list->file, block, sizeof block);
    size_t patternSize = std::strlen(pattern);
    long offset = lo;
    int found = 0;
    // the pattern line of the group being read, once one is read: a word
    // with another pattern in it is damage, not the end of the group
    char group[PATTERN_SIZE] = {};
    char* line = nullptr;
    size_t size = 0;
    int ok = 1;
    while (ok && (size = lrNext(&reader, LINE_LIMIT, &line)) > 0) {
        size_t text = line[size - 1] == '\n' ? size - 1 : size;
        char key[PATTERN_SIZE];
        char word[MAX_WORD];
        LineKind kind = text < LINE_LIMIT ? lineKey(list, line, text, key, word) : LINE_BAD;
        if (kind == LINE_BAD) {
            reportBad(list, offset);
            ok = 0;
            break;
        }
        if (kind == LINE_PATTERN) {
            std::memcpy(group, key, patternSize + 1);
        } else if (group[0] != '\0' && std::memcmp(key, group, patternSize) != 0) {
            std::fprintf(stderr, "orvane-find: %s: the word on the line at byte %ld is not of its group's pattern %s\n",
                list->name.c_str(), offset, group);
            ok = 0;
            break;
        }
        offset += static_cast<long>(size);
        int order = std::memcmp(key, pattern, patternSize);
        if (order > 0 || (order < 0 && found)) {
            break;
        }
        if (order == 0) {
            found = 1;
            if (kind == LINE_WORD) {
                words->append(word, static_cast<size_t>(list->length));
            }
        }
    }
    if (reader.failed) {
        reportReadFailure(list);
        ok = 0;
    }
    long position = std::ftell(list->file);
    list->bytesRead += position > lo ? static_cast<size_t>(position - lo) : 0;
    return ok;
}

// The list of words of length letters in dir, as messages name it.
std::string listName(const char* dir, int length)
{
    return std::string(dir) + "/" + std::to_string(length) + ".wl";
}

} // namespace

int listOpen(ListFile* list, const char* dir, int length, const Language* lang)
{
    std::string name = listName(dir, length);
    FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
        if (errno == ENOENT) {
            std::string command = lang == langEnglish() ? "orvane" : std::string("orvane --lang ") + lang->code;
            std::fprintf(stderr, "orvane-find: no list %s; '%s WORDLIST' run in %s makes it\n", name.c_str(),
                command.c_str(), dir);
        } else {
            std::fprintf(stderr, "orvane-find: cannot open %s: %s\n", name.c_str(), std::strerror(errno));
        }
        return 0;
    }
    return listUse(list, file, name, length, lang);
}

int listUse(ListFile* list, FILE* file, const std::string& name, int length, const Language* lang)
{
    list->file = file;
    list->name = name;
    list->length = length;
    list->lang = lang;
    list->bytesRead = 0;
    list->scanSpan = LIST_SCAN_SPAN;
    // each step of the search reads only what it asks for
    std::setvbuf(file, nullptr, _IONBF, 0);
    if (std::fseek(file, 0, SEEK_END) != 0 || (list->size = std::ftell(file)) < 0) {
        reportReadFailure(list);
        listClose(list);
        return 0;
    }
    return 1;
}

void listClose(ListFile* list)
{
    if (list->file != nullptr) {
        std::fclose(list->file);
        list->file = nullptr;
    }
}

int listFind(ListFile* list, const char* pattern, std::string* words)
{
    // lo is a line start before every line of the group; the group's first
    // line starts no later than the first line start at or after hi
    long lo = 0;
    long hi = list->size;
    // mid > lo while the span is 2 or more, so every step narrows it
    while (hi - lo > 1 && hi - lo > list->scanSpan) {
        long mid = lo + (hi - lo) / 2;
        char key[PATTERN_SIZE];
        long start = 0;
        LineKind kind = probe(list, mid, key, &start);
        if (kind == LINE_BAD || kind == LINE_FAILED) {
            return 0;
        }
        if (kind != LINE_NONE && std::strcmp(key, pattern) < 0) {
            lo = start;
        } else {
            hi = mid;
        }
    }
    return scanGroup(list, lo, pattern, words);
}

void listsStart(ListSet* lists, const char* dir, int missingIsEmpty, const Language* lang)
{
    lists->dir = dir;
    lists->missingIsEmpty = missingIsEmpty;
    lists->lang = lang;
    lists->byLength.clear();
}

int listsFind(ListSet* lists, int n, const char* pattern, std::string* words)
{
    auto found = lists->byLength.find(n);
    if (found == lists->byLength.end()) {
        if (lists->missingIsEmpty && access(listName(lists->dir, n).c_str(), F_OK) != 0 && errno == ENOENT) {
            return 1;
        }
        ListFile list;
        if (!listOpen(&list, lists->dir, n, lists->lang)) {
            return 0;
        }
        found = lists->byLength.emplace(n, list).first;
    }
    return listFind(&found->second, pattern, words);
}

void listsClose(ListSet* lists)
{
    for (auto& [length, list] : lists->byLength) {
        listClose(&list);
    }
    lists->byLength.clear();
}

int listsLongest(const char* dir)
{
    DIR* stream = opendir(dir);
    if (stream == nullptr) {
        return 0;
    }
    int longest = 0;
    const dirent* entry = nullptr;
    while ((entry = readdir(stream)) != nullptr) {
        const char* name = entry->d_name;
        size_t digits = std::strspn(name, "0123456789");
        if (digits > 0 && digits < 4 && std::strcmp(name + digits, ".wl") == 0) {
            longest = std::max(longest, std::atoi(name));
        }
    }
    closedir(stream);
    return longest;
}

void listsEveryWord(const char* dir, int from, int to, std::vector<std::string>* words)
{
    std::string path;
    char* line = nullptr;
    size_t capacity = 0;
    for (int n = from; n <= to; ++n) {
        path = std::string(dir) + "/" + std::to_string(n) + ".wl";
        FILE* file = std::fopen(path.c_str(), "r");
        if (file == nullptr) {
            continue;
        }
        ssize_t size = 0;
        while ((size = getline(&line, &capacity, file)) > 0) {
            size -= line[size - 1] == '\n';
            // a pattern line starts with its length's digits
            if (size == n && line[0] >= 'A' && line[0] <= 'Z') {
                words->emplace_back(line, static_cast<size_t>(size));
            }
        }
        std::fclose(file);
    }
    std::free(line);
}

const Language* listsLanguage(const char* dir)
{
    std::string path = std::string(dir) + "/" + LANG_FILE;
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return langEnglish();
    }
    char code[16] = "";
    int read = std::fscanf(file, "%15s", code);
    std::fclose(file);
    return read == 1 ? langNamed(code) : nullptr;
}
