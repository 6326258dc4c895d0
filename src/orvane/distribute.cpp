#include "distribute.h"

#include "lines.h"
#include "pattern.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Lengths 1 to 29 keep their bucket open for a whole file; longer words are
// rare, and their bucket is opened for each of them.
constexpr int OPEN_BUCKETS = 30;
constexpr int LINE_BOUND = 254;
constexpr int NAME_SIZE = 256;
constexpr int DOT_EVERY = 500;
// A write per dot would cost a tenth of the distribution: the dots are shown
// as they come, a twentieth of a second at a time.
constexpr long DOT_FLUSH_NS = 50'000'000;
// pattern, space, word, line feed: 258 + 1 + 254 + 1 at most
constexpr int RECORD_SIZE = PATTERN_SIZE + MAX_WORD + 2;
constexpr size_t BUCKET_BUFFER = 64 * 1024;
constexpr size_t INPUT_BLOCK = 256 * 1024;

// A raw bucket file with its own buffer, written in whole records, so that a
// run cut off leaves at most the records of one write incomplete.
struct Bucket {
    FILE* file;
    size_t used;
    int failed; // a write failure was reported for this file
    char data[BUCKET_BUFFER];
};

Bucket buckets[OPEN_BUCKETS];
char inputBlock[INPUT_BLOCK + LINE_SLACK];
// long-word lengths whose write failure this pass has reported
int longReported[MAX_WORD + 1];
// when the dots were last written out: never, so the first dot goes at once
timespec dotsShown;

void bucketName(char* name, int length)
{
    std::snprintf(name, NAME_SIZE, "%d.rwl", length);
}

void reportWriteFailure(Bucket* bucket, int length)
{
    if (bucket->failed) {
        return;
    }
    char name[NAME_SIZE];
    bucketName(name, length);
    std::printf("\nERROR: Failed to write to '%s'\n", name);
    bucket->failed = 1;
}

void flushBucket(Bucket* bucket, int length)
{
    if (bucket->used > 0 && std::fwrite(bucket->data, 1, bucket->used, bucket->file) != bucket->used) {
        reportWriteFailure(bucket, length);
    }
    bucket->used = 0;
}

// A run cut off while writing may leave a record without its line feed at
// the end of the file; end that line, so the next record is not glued to it.
int endsInsideLine(const char* name)
{
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) {
        return 0;
    }
    int inside = std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n';
    std::fclose(file);
    return inside;
}

// Opens the bucket for appending, with an unbuffered stream: the bucket
// buffers whole records itself.
int openBucket(Bucket* bucket, int length)
{
    char name[NAME_SIZE];
    bucketName(name, length);
    int inside = endsInsideLine(name);
    bucket->file = std::fopen(name, "at");
    bucket->used = 0;
    bucket->failed = 0;
    if (bucket->file == nullptr) {
        std::printf("\nERROR: Failed to open '%s' for appending\n", name);
        return 0;
    }
    std::setvbuf(bucket->file, nullptr, _IONBF, 0);
    if (inside) {
        bucket->data[bucket->used++] = '\n';
    }
    return 1;
}

void closeBucket(Bucket* bucket, int length)
{
    flushBucket(bucket, length);
    if (std::fclose(bucket->file) != 0) {
        reportWriteFailure(bucket, length);
    }
    bucket->file = nullptr;
}

int openShortBuckets()
{
    for (int length = 1; length < OPEN_BUCKETS; ++length) {
        if (!openBucket(&buckets[length], length)) {
            return 0;
        }
    }
    return 1;
}

void closeShortBuckets()
{
    for (int length = 1; length < OPEN_BUCKETS; ++length) {
        if (buckets[length].file != nullptr) {
            closeBucket(&buckets[length], length);
        }
    }
}

// Writes "pattern word\n" to record for a normalised word of n letters with
// LINE_SLACK readable bytes after it; returns its size. The pattern is
// written in place: copied from another buffer, its fresh byte stores would
// stall the copy. A short word is copied as a whole vector, whatever its
// length, into the room the buffer keeps for the longest record.
size_t makeRecord(char* record, const char* word, int n)
{
    patternSized(word, n, record);
    size_t patternSize = static_cast<size_t>(patternLength(n));
    record[patternSize] = ' ';
    if (n <= LINE_SLACK) {
        std::memcpy(record + patternSize + 1, word, LINE_SLACK);
    } else {
        std::memcpy(record + patternSize + 1, word, static_cast<size_t>(n));
    }
    record[patternSize + 1 + n] = '\n';
    return patternSize + 2 + static_cast<size_t>(n);
}

// Writes the record of a word of n letters into the bucket's buffer, where
// its pattern goes straight to its place.
void appendRecord(Bucket* bucket, const char* word, int n)
{
    if (BUCKET_BUFFER - bucket->used < static_cast<size_t>(RECORD_SIZE)) {
        flushBucket(bucket, n);
    }
    bucket->used += makeRecord(bucket->data + bucket->used, word, n);
}

void printDot()
{
    std::putchar('.');
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    long elapsed = (now.tv_sec - dotsShown.tv_sec) * 1'000'000'000L + (now.tv_nsec - dotsShown.tv_nsec);
    if (elapsed >= DOT_FLUSH_NS) {
        std::fflush(stdout);
        dotsShown = now;
    }
}

// Appends the record of a word of n letters, 1 or more, to its bucket;
// returns 0 when the bucket of a long word cannot be opened.
int fileWord(const char* word, int n)
{
    if (n < OPEN_BUCKETS) {
        appendRecord(&buckets[n], word, n);
        return 1;
    }
    // a long word has a bucket opened for it alone
    Bucket* bucket = &buckets[0];
    if (!openBucket(bucket, n)) {
        return 0;
    }
    bucket->failed = longReported[n];
    appendRecord(bucket, word, n);
    closeBucket(bucket, n);
    longReported[n] = bucket->failed;
    return 1;
}

// Distributes every line of the open input; returns the greatest length.
int distributeLines(FILE* input, const char* path, int greatest, const Language* lang)
{
    LineReader reader;
    // the block's slack lets the word functions read past its last line
    lrInit(&reader, input, inputBlock, INPUT_BLOCK);
    int progress = 0;
    char* line = nullptr;
    size_t size = 0;
    while ((size = lrNext(&reader, LINE_BOUND, &line)) > 0) {
        // the line feed is dropped anyway; a last line or a piece of a long
        // one has none
        size -= line[size - 1] == '\n';
        // the word's length picks its bucket, where its pattern is written
        int n = lang != nullptr ? langWordLetters(lang, line, size) : normaliseSized(line, size);
        if (n > greatest) {
            greatest = n;
        }
        if (n == 0) {
            continue;
        }
        if (!fileWord(line, n)) {
            return greatest;
        }
        if (progress == 0) {
            printDot();
        }
        progress = (progress + 1) % DOT_EVERY;
    }
    if (reader.failed) {
        std::printf("\nERROR: Failed to read '%s'\n", path);
    }
    return greatest;
}

} // namespace

int bucketWordList(const char* path, int greatest, const Language* lang)
{
    for (Bucket& bucket : buckets) {
        bucket.file = nullptr;
    }
    std::memset(longReported, 0, sizeof longReported);

    FILE* input = std::fopen(path, "rt");
    if (input == nullptr) {
        std::printf("\nERROR: Failed to open '%s' for reading\n", path);
        return greatest;
    }
    if (openShortBuckets()) {
        greatest = distributeLines(input, path, greatest, lang);
    }
    closeShortBuckets();
    std::fclose(input);
    return greatest;
}
