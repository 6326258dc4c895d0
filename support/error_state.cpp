/*
 * Holds the one failure record, turns error codes into messages and prints the recorded failure.
 * checkedAlloc fills the record when malloc fails. errorText walks the message table up to its
 * sentinel and writes any unknown code in decimal. reportError reads the record and prints each
 * code through errorText.
 */
#include "error_state.h"

#include <cstdio>
#include <cstdlib>

ErrorState errorState;

const ErrorMessage errorMessages[] = {
    { ERR_INITIALISE, "Failed to initialise" },
    { ERR_NO_MEMORY, "Insufficient memory" },
    { ERR_FULL, "Component is full" },
    { ERR_EMPTY, "Component is empty" },
    { ERR_NO_CAUSE, "No specific cause" },
    { ERR_NOT_FOUND, "Not found" },
    { ERR_INVALID_INPUT, "Invalid input" },
    { ERR_BAD_SYNTAX, "Bad syntax" },
    { ERR_TOO_SMALL, "Too small" },
    { ERR_FILE_WRITE, "Failed to write to file" },
    { ERR_FILE_DELETE, "Failed to delete file" },
    { ERR_FILE_OPEN, "Failed to open file" },
    { ERR_FILE_READ, "Failed to read from file" },
    { ERR_BAD_PARAMETERS, "Bad command line parameters" },
    { ERR_MORE_PARAMETERS, "More parameters required" },
    { -1, "" },
};

namespace {

// 256 bytes hold the decimal text of any int, at most 11 characters and a terminator, so snprintf
// never cuts it short.
char numericText[256];

} // namespace

void* checkedAlloc(size_t size)
{
    void* block = std::malloc(size);
    if (block == nullptr) {
        // Written even when raised is already 1, so location, code and cause now describe this
        // allocation.
        errorState.raised = 1;
        errorState.location = LOC_CHECKED_ALLOC;
        errorState.code = ERR_NO_MEMORY;
        errorState.cause = ERR_NO_CAUSE;
    }
    return block;
}

const char* errorText(int code)
{
    // the sentinel stops the walk before it is compared, so -1 is no match
    for (const ErrorMessage* row = errorMessages; row->code != -1; ++row) {
        if (row->code == code) {
            return row->text;
        }
    }
    // An unknown code such as 2000 gives the text "2000".
    std::snprintf(numericText, sizeof numericText, "%d", code);
    return numericText;
}

void reportError()
{
    // With nothing recorded nothing is printed, so a caller may call this whether or not anything
    // failed.
    if (!errorState.raised) {
        return;
    }
    std::fprintf(stderr, "ERROR: %s\n", errorText(errorState.code));
    // looked up only now: both codes may need the one numeric buffer
    if (errorState.cause != ERR_NO_CAUSE) {
        std::fprintf(stderr, "Cause: %s\n", errorText(errorState.cause));
    }
}
