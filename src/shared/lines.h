#pragma once

#include <cstddef>
#include <cstdio>

// Reads a file in large blocks and hands out its lines in place, so that a
// line costs a scan for its line feed and no copy. The caller owns the block;
// a line handed out is the caller's to read and rewrite until the next lrNext.
struct LineReader {
    FILE* file;
    char* block; // caller's buffer, capacity bytes
    size_t capacity; // greater than any limit passed to lrNext
    size_t start; // first byte not yet handed out
    size_t end; // one past the last byte read
    size_t unread; // bytes the file may still give: its size at the start
    int atEnd; // the file has no more bytes
    int failed; // a read failed for a reason other than end of file
};

// Reads a regular file only as far as its size at this call: a file that
// grows while it is read, such as a bucket file this run appends to, ends.
void lrInit(LineReader* reader, FILE* file, char* block, size_t capacity);

// Points *line at the next line and returns its length: up to and including
// its line feed, or at most limit bytes of a longer line, whose rest follows
// as further lines. A last line without a line feed is a line like any other.
// Returns 0 at the end of the file or once a read has failed; reader->failed
// tells the two apart. A line that a failed read cut short is not handed out.
size_t lrNext(LineReader* reader, size_t limit, char** line);
