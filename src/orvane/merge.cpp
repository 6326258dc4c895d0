#include "merge.h"

#include "lines.h"
#include "pattern.h"
#include "sorts.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

constexpr int NAME_SIZE = 256;
// The longest record is 514 characters with its line feed; a longer line
// cannot be one and is reported instead of being cut into pieces.
constexpr size_t LINE_LIMIT = 1024;
constexpr size_t INPUT_BLOCK = 256 * 1024;
constexpr size_t OUTPUT_BLOCK = 64 * 1024;
// Records merged between two looks at the sorts: about 100 KB, a few
// hundred microseconds.
constexpr size_t POLL_LINES = 4096;

// pattern, space and word of the longest word, without the line feed
constexpr size_t MAX_RECORD = PATTERN_SIZE - 1 + 1 + MAX_WORD;

// The last record merged, without its line feed. Only a valid record gets
// here, and valid records with equal words are equal lines, so a line equal
// to it is a duplicate; its pattern tells whether a new group starts.
struct Previous {
    char line[MAX_RECORD + LINE_SLACK];
    size_t size; // SIZE_MAX before the first record
};

// the slack lets the word functions read past the block's last line
char inputBlock[INPUT_BLOCK + LINE_SLACK];
char outputBlock[OUTPUT_BLOCK];
// about 4 KiB, kept out of the stack
SortQueue sortQueue;

// The list being written, gathered in outputBlock and handed to its stream a
// block at a time: a call of fwrite per word would cost more than the word.
// A failed write shows in the stream's error flag.
struct ListOutput {
    FILE* file;
    size_t used;
};

void flushList(ListOutput* list)
{
    std::fwrite(outputBlock, 1, list->used, list->file);
    list->used = 0;
}

// Appends size bytes, at most a record's, and a line feed.
void putLine(ListOutput* list, const char* bytes, size_t size)
{
    if (OUTPUT_BLOCK - list->used <= size) {
        flushList(list);
    }
    std::memcpy(outputBlock + list->used, bytes, size);
    outputBlock[list->used + size] = '\n';
    list->used += size + 1;
}

void fileName(char* name, int length, const char* suffix)
{
    std::snprintf(name, NAME_SIZE, "%d.%s", length, suffix);
}

void printDot()
{
    std::putchar('.');
    std::fflush(stdout);
}

#if defined(__x86_64__)
// Whether test(i), a vector per byte for the bytes from i on, holds for each
// of the first n bytes; test reads 16 bytes at a time, past n too. Records
// are short and all of one size in a file, so this inline loop costs less
// than a call of memcmp or a loop by bytes.
template <typename Test> int allBytes(size_t n, Test test)
{
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        if (_mm_movemask_epi8(test(i)) != 0xFFFF) {
            return 0;
        }
    }
    unsigned failed = ~static_cast<unsigned>(_mm_movemask_epi8(test(i)));
    return (failed & ((1u << (n - i)) - 1)) == 0;
}
#endif

// Whether the n bytes at a and at b are the same; both have LINE_SLACK
// readable bytes after them.
int sameBytes(const char* a, const char* b, size_t n)
{
#if defined(__x86_64__)
    return allBytes(n, [a, b](size_t i) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
    });
#else
    return std::memcmp(a, b, n) == 0;
#endif
}

// Whether the n bytes at word, with LINE_SLACK readable bytes after them,
// are all letters of an alphabet of letters letters: capitals from A on.
int allCapitals(const char* word, size_t n, int letters)
{
#if defined(__x86_64__)
    return allBytes(n, [word, letters](size_t i) {
        // the letters moved to the lowest signed bytes
        __m128i moved = _mm_add_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(word + i)), _mm_set1_epi8(static_cast<char>(128 - 'A')));
        return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + letters)));
    });
#else
    for (size_t i = 0; i < n; ++i) {
        if (word[i] < 'A' || word[i] >= 'A' + letters) {
            return 0;
        }
    }
    return 1;
#endif
}

// A line is a record of a word of the given length when it is the word's
// pattern, a space and the word. A line cut short by an interrupted run, or
// damaged in any other way, is reported, never filed under a wrong pattern.
int validRecord(const char* line, size_t size, int length, const char* prefix, int letters)
{
    if (length > MAX_WORD) {
        return 0;
    }
    // patterns have no space, so the first space of a record is here
    size_t patternSize = static_cast<size_t>(patternLength(length));
    if (size != patternSize + 1 + static_cast<size_t>(length) || line[patternSize] != ' ') {
        return 0;
    }
    const char* word = line + patternSize + 1;
    if (!allCapitals(word, static_cast<size_t>(length), letters)) {
        return 0;
    }
    // the symbols are read just as they were written: a read across the
    // writes of the prefix and the symbols would wait for both to reach
    // the cache
    size_t prefixSize = patternSize - static_cast<size_t>(length);
    char pattern[PATTERN_SIZE + LINE_SLACK];
    patternSized(word, length, pattern);
    return sameBytes(line, prefix, prefixSize)
        && sameBytes(line + prefixSize, pattern + prefixSize, static_cast<size_t>(length));
}

void reportMalformed(const char* line, size_t size)
{
    // the line as text, as far as its first zero byte
    int shown = static_cast<int>(strnlen(line, size));
    std::printf("\nERROR: Malformed line '%.*s' in sorted file\n", shown, line);
}

// Appends a word of n letters as the list carries it: Ñ in UTF-8.
void putWord(ListOutput* out, const char* word, size_t n)
{
    if (std::memchr(word, LANG_ENYE, n) == nullptr) {
        putLine(out, word, n);
        return;
    }
    std::string written = langWritten(word, n);
    putLine(out, written.data(), written.size());
}

// Merges one line of the sorted file into the pattern list.
void mergeLine(
    ListOutput* out, const char* line, size_t size, int length, const char* prefix, int letters, Previous* previous)
{
    size_t text = size > 0 && line[size - 1] == '\n' ? size - 1 : size;
    if (text == previous->size && sameBytes(line, previous->line, text)) {
        return;
    }
    if (!validRecord(line, text, length, prefix, letters)) {
        reportMalformed(line, size);
        return;
    }
    // every record of this file has a pattern of this width
    size_t patternSize = static_cast<size_t>(patternLength(length));
    if (previous->size == SIZE_MAX || !sameBytes(line, previous->line, patternSize)) {
        putLine(out, line, patternSize);
    }
    // the word, with a line feed also where the sorted file's last line has none
    putWord(out, line + patternSize + 1, text - patternSize - 1);
    std::memcpy(previous->line, line, text);
    previous->size = text;
}

} // namespace

int mergeSorted(FILE* sorted, FILE* out, int length, SortQueue* sorts, int letters)
{
    Previous previous;
    // no line has this size, so the first record is no duplicate
    previous.size = SIZE_MAX;
    ListOutput list = { out, 0 };
    // "n-", as every record of the file begins
    char prefix[PATTERN_SIZE + LINE_SLACK] = {};
    std::snprintf(prefix, PATTERN_SIZE, "%d-", length);
    LineReader reader;
    lrInit(&reader, sorted, inputBlock, INPUT_BLOCK);
    char* line = nullptr;
    size_t size = 0;
    size_t lines = 0;
    while ((size = lrNext(&reader, LINE_LIMIT, &line)) > 0) {
        if (size == LINE_LIMIT && line[size - 1] != '\n') {
            reportMalformed(line, size);
            // the rest of an overlong line is no record either
            while ((size = lrNext(&reader, LINE_LIMIT, &line)) == LINE_LIMIT && line[size - 1] != '\n') {
            }
            continue;
        }
        mergeLine(&list, line, size, length, prefix, letters, &previous);
        if (sorts != nullptr && ++lines % POLL_LINES == 0) {
            sqPoll(sorts);
        }
    }
    flushList(&list);
    return !reader.failed;
}

namespace {

// Syncs a written file to disk; closes it either way. A file system that
// cannot sync (EINVAL) has nothing more to give, and is no failure.
int closeSynced(FILE* file)
{
    int written = std::fflush(file) == 0 && !std::ferror(file);
    written = written && (fsync(fileno(file)) == 0 || errno == EINVAL);
    return std::fclose(file) == 0 && written;
}

// Syncs the current directory, so that a rename in it is on disk.
int syncDirectory()
{
    int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return 0;
    }
    int synced = fsync(directory) == 0 || errno == EINVAL;
    close(directory);
    return synced;
}

// Merges the sorted file into the pattern list file by way of a temporary
// file: written, synced, renamed over the list and the directory synced, so
// that the list is always the old one whole or the new one whole, and its
// words are on disk before the intermediate files, their other copy, go.
// Returns 0 after reporting a failure; the list is then the old one.
int replaceList(FILE* in, int length, const char* sortedName, const char* listName, SortQueue* sorts, int letters)
{
    char tempName[NAME_SIZE];
    fileName(tempName, length, "wl.tmp");
    FILE* out = std::fopen(tempName, "wt");
    if (out == nullptr) {
        std::printf("\nERROR: Failed to open '%s' for writing\n", listName);
        return 0;
    }
    int readAll = mergeSorted(in, out, length, sorts, letters);
    int written = closeSynced(out);
    if (!readAll) {
        std::remove(tempName);
        std::printf("\nERROR: Failed to read '%s'\n", sortedName);
        return 0;
    }
    if (!written || std::rename(tempName, listName) != 0 || !syncDirectory()) {
        // after a rename whose directory sync failed there is no file to remove
        std::remove(tempName);
        std::printf("\nERROR: Failed to write to '%s'\n", listName);
        return 0;
    }
    return 1;
}

// Reports a failed sort; the raw bucket file is kept.
void reportFailedSort(int length)
{
    char rawName[NAME_SIZE];
    char sortedName[NAME_SIZE];
    fileName(rawName, length, "rwl");
    fileName(sortedName, length, "swl");
    std::printf("\nERROR: Failed to sort '%s'\n", rawName);
    // a partial sorted file would only shadow the raw one
    std::remove(sortedName);
}

// Merges and cleans up one length whose sorted bucket file is made.
void mergeLength(int length, SortQueue* sorts, int letters)
{
    char rawName[NAME_SIZE];
    char sortedName[NAME_SIZE];
    char listName[NAME_SIZE];
    fileName(rawName, length, "rwl");
    fileName(sortedName, length, "swl");
    fileName(listName, length, "wl");
    FILE* in = std::fopen(sortedName, "rt");
    if (in == nullptr) {
        std::printf("\nERROR: Failed to open '%s' for reading\n", sortedName);
        return;
    }
    int replaced = replaceList(in, length, sortedName, listName, sorts, letters);
    std::fclose(in);
    if (!replaced) {
        return;
    }
    std::remove(rawName);
    std::remove(sortedName);
    printDot();
}

} // namespace

void mergeBuckets(int greatest, const Language* lang)
{
    // byte order whatever the user's locale, so the lists are the same
    // on every machine
    setenv("LC_ALL", "C", 1);
    // a killed run may have left temporary lists of lengths this run does
    // not reach; the lock keeps them from being another run's
    for (int length = 1; length <= MAX_WORD; ++length) {
        char tempName[NAME_SIZE];
        fileName(tempName, length, "wl.tmp");
        unlink(tempName);
    }
    // each length is merged while the sorts of the next ones run
    SortQueue* sorts = &sortQueue;
    sqStart(sorts, greatest, sortSlots());
    int status = 0;
    int length = 0;
    while ((length = sqNext(sorts, &status)) > 0) {
        printDot();
        if (sortSucceeded(status)) {
            mergeLength(length, sorts, lang != nullptr ? lang->letters : 26);
            continue;
        }
        reportFailedSort(length);
        // an interrupt or quit stops the whole run by the same signal, not
        // this one sort
        int interrupt = interruptOf(status);
        if (interrupt != 0) {
            std::fflush(stdout);
            sqStop(sorts, interrupt);
            std::signal(interrupt, SIG_DFL);
            std::raise(interrupt);
        }
    }
}
