/*
 * Tests the global error record: the message text of each code, how reportError prints a record to
 * stderr, and how checkedAlloc records a failed allocation. Each test starts and ends with a
 * cleared record and injected allocation failures off, since both are process-wide state that
 * other tests read.
 */
#include "error_state.h"

#include "alloc_fail.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class ErrorStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        errorState = ErrorState {};
    }
    void TearDown() override
    {
        // A count of -1 turns injected failures off, so none carries into the next test.
        failAllocationAfter(-1);
        errorState = ErrorState {};
    }
};

// The exact record a failed checkedAlloc leaves: raised, at LOC_CHECKED_ALLOC, out of memory, with
// no cause.
void expectNoMemoryFromCheckedAlloc()
{
    EXPECT_EQ(errorState.raised, 1);
    EXPECT_EQ(errorState.location, LOC_CHECKED_ALLOC);
    EXPECT_EQ(errorState.code, ERR_NO_MEMORY);
    EXPECT_EQ(errorState.cause, ERR_NO_CAUSE);
}

// reportError writes to stderr, so the text is captured there and returned whole, empty when
// nothing was printed.
std::string reported()
{
    ::testing::internal::CaptureStderr();
    reportError();
    return ::testing::internal::GetCapturedStderr();
}

TEST_F(ErrorStateTest, EveryCodeHasItsMessageAndOthersTheirNumber)
{
    // A code outside the known ones, 0 and -1 among them, comes back as its decimal number.
    const ErrorMessage cases[] = {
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
        { 999, "999" },
        { -1, "-1" },
        { 0, "0" },
        { 1000, "1000" },
        { 1016, "1016" },
    };
    for (const ErrorMessage& c : cases) {
        EXPECT_STREQ(errorText(c.code), c.text) << c.code;
    }
}

TEST_F(ErrorStateTest, ReportPrintsTheErrorAndItsCause)
{
    struct Case {
        ErrorState record;
        std::string lines;
    };
    // Nothing prints while raised is 0, whatever the codes hold; ERR_NO_CAUSE drops the Cause
    // line, and any other cause, 0 included, adds one.
    const Case cases[] = {
        { { 0, 0, ERR_FILE_OPEN, ERR_NO_MEMORY }, "" },
        { { 1, LOC_CHECKED_ALLOC, ERR_NO_MEMORY, ERR_NO_CAUSE }, "ERROR: Insufficient memory\n" },
        { { 1, 0, ERR_FILE_OPEN, ERR_NO_MEMORY }, "ERROR: Failed to open file\nCause: Insufficient memory\n" },
        // both fall back to the one numeric buffer
        { { 1, 0, 5, 7 }, "ERROR: 5\nCause: 7\n" },
        { { 1, 0, ERR_FILE_READ, 0 }, "ERROR: Failed to read from file\nCause: 0\n" },
    };
    for (const Case& c : cases) {
        errorState = c.record;
        EXPECT_EQ(reported(), c.lines) << c.record.code << " " << c.record.cause;
        // reporting leaves the record as it was, so a second report repeats it
        EXPECT_EQ(reported(), c.lines);
        EXPECT_EQ(errorState.code, c.record.code);
    }
}

TEST_F(ErrorStateTest, CheckedAllocRecordsItsFailure)
{
    void* block = checkedAlloc(32);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(errorState.raised, 0);
    std::free(block);

    // failAllocationAfter(0) makes the next allocation fail, so checkedAlloc returns null and
    // raises the record.
    failAllocationAfter(0);
    EXPECT_EQ(checkedAlloc(32), nullptr);
    expectNoMemoryFromCheckedAlloc();
    EXPECT_EQ(reported(), "ERROR: Insufficient memory\n");

    // a raised flag does not stop the next allocation
    block = checkedAlloc(8);
    EXPECT_NE(block, nullptr);
    std::free(block);
}

TEST_F(ErrorStateTest, ALaterFailureReplacesTheRecord)
{
    // A record from elsewhere, at location 99, is replaced whole by the new failure: its location,
    // code and cause alike.
    errorState = { 1, 99, ERR_FILE_WRITE, ERR_FULL };
    failAllocationAfter(0);
    EXPECT_EQ(checkedAlloc(16), nullptr);
    expectNoMemoryFromCheckedAlloc();
}

} // namespace
