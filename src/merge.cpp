#include "merge.h"

#include "lines.h"
#include "pattern.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>

namespace {

constexpr int NAME_SIZE = 256;
constexpr int COMMAND_SIZE = 256;
// The longest record is 514 characters with its line feed; a longer line
// cannot be one and is reported instead of being cut into pieces.
constexpr size_t LINE_LIMIT = 1024;
constexpr size_t INPUT_BLOCK = 256 * 1024;
constexpr size_t OUTPUT_BLOCK = 64 * 1024;

// The last record merged: its word tells duplicates, its pattern whether a
// new group starts.
struct Previous {
    char pattern[PATTERN_SIZE];
    size_t patternSize;
    char word[MAX_WORD];
    size_t wordSize;
};

// One record of the sorted file, split at its first space.
struct Record {
    const char* pattern;
    size_t patternSize;
    const char* word; // without its line feed
    size_t wordSize;
};

char inputBlock[INPUT_BLOCK];
char outputBlock[OUTPUT_BLOCK];

void fileName(char* name, int length, const char* suffix)
{
    std::snprintf(name, NAME_SIZE, "%d.%s", length, suffix);
}

int fileExists(const char* name)
{
    FILE* file = std::fopen(name, "rt");
    if (file == nullptr) {
        return 0;
    }
    std::fclose(file);
    return 1;
}

// Runs the external sort and tells whether it ended with status 0.
int sortBucket(int length)
{
    char command[COMMAND_SIZE];
    std::snprintf(command, COMMAND_SIZE, "sort <%d.rwl >%d.swl", length, length);
    std::fflush(stdout);
    int status = std::system(command);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void printDot()
{
    std::putchar('.');
    std::fflush(stdout);
}

// Splits a line at its first space, leaving out its line feed.
int splitRecord(const char* line, size_t size, Record* record)
{
    if (size > 0 && line[size - 1] == '\n') {
        --size;
    }
    const char* space = static_cast<const char*>(std::memchr(line, ' ', size));
    if (space == nullptr) {
        return 0;
    }
    record->pattern = line;
    record->patternSize = static_cast<size_t>(space - line);
    record->word = space + 1;
    record->wordSize = size - record->patternSize - 1;
    return 1;
}

// A record is only merged when its word has the bucket's length and its
// pattern is the pattern of its word: a line cut short by an interrupted run,
// or damaged in any other way, is reported, never filed under a wrong pattern.
int validRecord(const Record* record, int length)
{
    if (length > MAX_WORD || record->wordSize != static_cast<size_t>(length)) {
        return 0;
    }
    char word[MAX_WORD + 1];
    for (size_t i = 0; i < record->wordSize; ++i) {
        if (record->word[i] < 'A' || record->word[i] > 'Z') {
            return 0;
        }
        word[i] = record->word[i];
    }
    word[record->wordSize] = '\0';
    char pattern[PATTERN_SIZE];
    wordPattern(word, pattern);
    return std::strlen(pattern) == record->patternSize
        && std::memcmp(pattern, record->pattern, record->patternSize) == 0;
}

int samePattern(const Record* record, const Previous* previous)
{
    return record->patternSize == previous->patternSize
        && std::memcmp(record->pattern, previous->pattern, record->patternSize) == 0;
}

int sameWord(const Record* record, const Previous* previous)
{
    return record->wordSize == previous->wordSize && std::memcmp(record->word, previous->word, record->wordSize) == 0;
}

void reportMalformed(const char* line, size_t size)
{
    // the line as text, as far as its first zero byte
    int shown = static_cast<int>(strnlen(line, size));
    std::printf("\nERROR: Malformed line '%.*s' in sorted file\n", shown, line);
}

void writeRecord(FILE* out, const Record* record, Previous* previous)
{
    if (!samePattern(record, previous)) {
        std::fwrite(record->pattern, 1, record->patternSize, out);
        std::putc('\n', out);
        std::memcpy(previous->pattern, record->pattern, record->patternSize);
        previous->patternSize = record->patternSize;
    }
    std::fwrite(record->word, 1, record->wordSize, out);
    std::putc('\n', out);
    std::memcpy(previous->word, record->word, record->wordSize);
    previous->wordSize = record->wordSize;
}

// Merges one line of the sorted file into the pattern list file.
void mergeLine(FILE* out, const char* line, size_t size, int length, Previous* previous)
{
    Record record;
    if (!splitRecord(line, size, &record)) {
        reportMalformed(line, size);
        return;
    }
    // the same record as the last one merged: a duplicate, already checked
    if (sameWord(&record, previous) && samePattern(&record, previous)) {
        return;
    }
    if (!validRecord(&record, length)) {
        reportMalformed(line, size);
        return;
    }
    writeRecord(out, &record, previous);
}

// Merges the open sorted file into the open pattern list file; returns 0
// when a read failed.
int mergeFile(FILE* sorted, FILE* out, int length, Previous* previous)
{
    LineReader reader;
    lrInit(&reader, sorted, inputBlock, sizeof inputBlock);
    const char* line = nullptr;
    size_t size = 0;
    while ((size = lrNext(&reader, LINE_LIMIT, &line)) > 0) {
        if (size == LINE_LIMIT && line[size - 1] != '\n') {
            reportMalformed(line, size);
            // the rest of an overlong line is no record either
            while ((size = lrNext(&reader, LINE_LIMIT, &line)) == LINE_LIMIT && line[size - 1] != '\n') {
            }
            continue;
        }
        mergeLine(out, line, size, length, previous);
    }
    return !reader.failed;
}

// Sorts, merges and cleans up one length whose raw bucket file exists.
void mergeLength(int length, Previous* previous)
{
    char rawName[NAME_SIZE];
    char sortedName[NAME_SIZE];
    char listName[NAME_SIZE];
    fileName(rawName, length, "rwl");
    fileName(sortedName, length, "swl");
    fileName(listName, length, "wl");

    int sorted = sortBucket(length);
    printDot();
    if (!sorted) {
        std::printf("\nERROR: Failed to sort '%s'\n", rawName);
        // a partial sorted file would only shadow the raw one, which is kept
        std::remove(sortedName);
        return;
    }
    FILE* in = std::fopen(sortedName, "rt");
    if (in == nullptr) {
        std::printf("\nERROR: Failed to open '%s' for reading\n", sortedName);
        return;
    }
    FILE* out = std::fopen(listName, "wt");
    if (out == nullptr) {
        std::printf("\nERROR: Failed to open '%s' for writing\n", listName);
        std::fclose(in);
        return;
    }
    std::setvbuf(out, outputBlock, _IOFBF, sizeof outputBlock);
    int readAll = mergeFile(in, out, length, previous);
    int written = !std::ferror(out);
    written = std::fclose(out) == 0 && written;
    std::fclose(in);
    // the intermediate files are the only other copy of the words: they go
    // only once the pattern list file holds them all
    if (!readAll) {
        std::printf("\nERROR: Failed to read '%s'\n", sortedName);
        return;
    }
    if (!written) {
        std::printf("\nERROR: Failed to write to '%s'\n", listName);
        return;
    }
    std::remove(rawName);
    std::remove(sortedName);
    printDot();
}

} // namespace

void mergeBuckets(int greatest)
{
    // byte order whatever the user's locale, so the lists are the same
    // on every machine
    setenv("LC_ALL", "C", 1);
    Previous previous;
    previous.patternSize = 0;
    previous.wordSize = 0;
    for (int length = 1; length <= greatest; ++length) {
        char rawName[NAME_SIZE];
        fileName(rawName, length, "rwl");
        if (fileExists(rawName)) {
            mergeLength(length, &previous);
        }
    }
}
