#pragma once

// A growable character string on the heap, whose allocation failures are
// recorded in errorState (error_state.h).
//
// Between dsInit and dsRelease:
//   - capacity is the size in bytes of the block at data, 16 * 2^k, and
//     length < capacity, whatever failed before;
//   - while errorState.raised is 0, data[length] is the terminator;
//   - the block only ever grows: when length reaches capacity, capacity
//     doubles until it exceeds length. Assigning a shorter text keeps it.
// After dsRelease all fields are 0, and only dsInit may follow.
// The record owns its block; copying the record copies the pointer only.
//
// Failure. A reallocation that fails records LOC_STRING_GROW, ERR_NO_MEMORY,
// ERR_NO_CAUSE and leaves the string as it was: its block, its text, its
// capacity and, for the copy operations, its length.
// The raised flag is never lowered, and dsInit and the copy operations test
// it once, right after their growth, without knowing whose failure it is. So
// after any recorded failure they still set their new length and grow, and
// if the growth succeeds they stop before copying: the string keeps its old
// text, terminated at its old length, while length holds the new value; the
// bytes between are zero, so a read by length stays inside what was stored.
// dsInit that stops this way leaves an empty text with length = hint (or 1).
// dsRelease is always safe.
//
// Limits callers respect: lengths stay below 2^30 (a growth past it fails
// like a failed reallocation); counts n are 0 or more; dsInit is applied only
// to a new or released record; a source is any DynString, dsTempView
// included, and only its data and, where stated, its length are read.
// Process-wide state (errorState, dsTempView): one thread only.

#include <cstdint>

struct DynString {
    char* data; // heap block of capacity bytes, or null
    int32_t length; // characters, terminator not counted
    int32_t capacity; // bytes in the block
};

// A read-only view of a caller's terminated string, set by dsTemp, usable as
// a source while that string lives and until the next dsTemp. Its capacity
// is 0 and it owns nothing: never grow, assign to or release it.
extern DynString dsTempView;

// Makes s an empty string whose block is the smallest 16 * 2^k bytes above
// hint, or above 1 when hint is 0 (hint 0 to 15: 16 bytes; 16: 32; 100: 128).
void dsInit(DynString* s, int32_t hint);

// Frees the block; data null, length 0, capacity 0.
void dsRelease(DynString* s);

// Makes capacity exceed the length s holds, doubling it and reallocating the
// block when needed; the text moves with the block. Does not look at the
// raised flag. On failure the block and capacity stay, and a length that
// does not fit is cut to capacity - 1 with a terminator there (to 0 where
// there is no block).
void dsGrow(DynString* s);

// s becomes a copy of the source's length characters.
void dsAssign(DynString* s, const DynString* source);

// s becomes the first n characters of the source; a source shorter than n as
// terminated text leaves terminators up to n, and length n.
void dsAssignN(DynString* s, const DynString* source, int32_t n);

// Appends the source's length characters. The source may be s itself: its
// length is read before the growth and its data after it. A string copied
// from itself, by any of the four, reads only the text it held.
void dsAppend(DynString* s, const DynString* source);

// Appends the first n characters of the source, filling with terminators past
// its end, as dsAssignN does.
void dsAppendN(DynString* s, const DynString* source, int32_t n);

// Points dsTempView at the terminated string text.
void dsTemp(const char* text);

// Reverses the first length characters in place; the terminator stays.
void dsReverse(DynString* s);
