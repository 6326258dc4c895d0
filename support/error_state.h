#pragma once

// The support library's record of the latest failure.
//
// An operation that fails stores, in this order, raised = 1, the location of
// the operation, an error code and a cause code into the one global record,
// overwriting any earlier failure. Nothing in the library lowers raised: once
// up, it stays up for the run, and the record tells the latest failure.
// The library's own operations record only ERR_NO_MEMORY with ERR_NO_CAUSE;
// the other codes are for its users, who fill the record the same way.
// The record is process-wide and unguarded: one thread only.

#include <cstddef>

struct ErrorState {
    int raised; // 1 once any failure was recorded
    int location; // the operation that recorded it: a LOC_ constant
    int code; // what failed: an ERR_ constant
    int cause; // why: another ERR_ constant, or ERR_NO_CAUSE
};

// All zero when the program starts.
extern ErrorState errorState;

constexpr int LOC_CHECKED_ALLOC = 11;
constexpr int LOC_STRING_GROW = 12;

constexpr int ERR_INITIALISE = 1001;
constexpr int ERR_NO_MEMORY = 1002;
constexpr int ERR_FULL = 1003;
constexpr int ERR_EMPTY = 1004;
constexpr int ERR_NO_CAUSE = 1005;
constexpr int ERR_NOT_FOUND = 1006;
constexpr int ERR_INVALID_INPUT = 1007;
constexpr int ERR_BAD_SYNTAX = 1008;
constexpr int ERR_TOO_SMALL = 1009;
constexpr int ERR_FILE_WRITE = 1010;
constexpr int ERR_FILE_DELETE = 1011;
constexpr int ERR_FILE_OPEN = 1012;
constexpr int ERR_FILE_READ = 1013;
constexpr int ERR_BAD_PARAMETERS = 1014;
constexpr int ERR_MORE_PARAMETERS = 1015;

struct ErrorMessage {
    int code;
    const char* text;
};

// Every code with its message, in code order, ended by the sentinel row
// {-1, ""}, which is never matched.
extern const ErrorMessage errorMessages[];

// Allocates size bytes with malloc. On failure records LOC_CHECKED_ALLOC,
// ERR_NO_MEMORY, ERR_NO_CAUSE and returns null. Allocates whatever the
// record holds: a raised flag does not stop it.
void* checkedAlloc(size_t size);

// The message of code, owned by the library. A code not in the table gives
// its decimal text in one static buffer, which the next such call reuses.
const char* errorText(int code);

// When raised, prints "ERROR: <message of code>" and, unless the cause is
// ERR_NO_CAUSE, "Cause: <message of cause>" to the error stream, a line each.
// Leaves the record as it is.
void reportError();
