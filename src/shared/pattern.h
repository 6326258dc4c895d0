#pragma once

#include <cstddef>

// Longest word a single read can deliver: a line holds at most 254 characters.
constexpr int MAX_WORD = 254;
// "%d-" of 254 plus one symbol per letter plus the terminator.
constexpr int PATTERN_SIZE = 259;

// Symbols by position; position 0 marks an unseen letter and is never emitted.
extern const char* patternDigits;

// Keeps only the ASCII letters of the terminated text in line, upper-cased,
// in their order at the front of the buffer, and terminates it there.
// Every other byte (digits, punctuation, CR, LF, bytes of 128 or more) goes.
void normaliseWord(char* line);

// As normaliseWord, and returns the number of letters of the word.
int normalisedLength(char* line);

// Bytes that a caller of normaliseSized and patternSized leaves readable
// after the line: a whole vector past the last letter.
constexpr int LINE_SLACK = 16;

// As normalisedLength, for the size bytes at line, which need no terminator
// (the word is not terminated either). The LINE_SLACK bytes after them are
// read and may be written back unchanged, so that the letters are taken
// many at a time.
int normaliseSized(char* line, size_t size);

// Writes the pattern of a terminated word over A to Z into pattern, which
// holds at least PATTERN_SIZE characters: the length in decimal, a hyphen and
// one symbol per letter, each new letter taking the next symbol 1-9, A-P and,
// for a 26th distinct letter, Q. Returns the number of letters.
// The word comes from normaliseWord; a word longer than MAX_WORD letters,
// which no line can give, has only its first MAX_WORD letters used.
int wordPattern(const char* word, char* pattern);

// As wordPattern, for a word whose length n (0 to MAX_WORD) the caller knows.
int patternOfLength(const char* word, int n, char* pattern);

// As patternOfLength, for a word with LINE_SLACK readable bytes after it, as
// normaliseSized leaves one: a word of up to 16 letters takes no branch on
// its length.
int patternSized(const char* word, int n, char* pattern);

// The number of characters of the pattern of an n-letter word.
constexpr int patternLength(int n)
{
    // counted without a branch: lengths of one and two digits alternate
    return n + 2 + (n >= 10) + (n >= 100);
}
