/*
 * Tests a growable byte string through its init, assign, append, reverse, grow and release calls,
 * together with the global error record and an allocation-failure switch. The fixture's TearDown
 * checks what every operation must keep: a capacity of 16 doubled, a length below it, and a
 * terminator at the length unless an error was raised. Failure cases show that a failed allocation
 * leaves the string usable, and that a raised error stops copies while lengths still change.
 */
#include "dyn_string.h"

#include "alloc_fail.h"
#include "error_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes exactly length bytes, embedded NULs included, so the zero padding that the N variants
// write can be compared.
std::string bytes(const DynString& s)
{
    return std::string(s.data, static_cast<size_t>(s.length));
}

// Accepts 16, 32, 64 and so on up to 1 << 30; zero or any other size fails.
bool isDoubledSixteen(int32_t capacity)
{
    for (int32_t c = 16; c > 0 && c <= (1 << 30); c *= 2) {
        if (c == capacity) {
            return true;
        }
    }
    return false;
}

// Every test works on s; TearDown checks what must hold whatever happened,
// then releases it.
class DynStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        errorState = ErrorState {};
    }
    void TearDown() override
    {
        // A count of -1 turns injected allocation failures off, so no test's setting reaches the
        // release below or the next test.
        failAllocationAfter(-1);
        if (s.data != nullptr) {
            EXPECT_TRUE(isDoubledSixteen(s.capacity)) << s.capacity;
            EXPECT_GE(s.length, 0);
            EXPECT_LT(s.length, s.capacity);
            // After a raised error the copies set only the length, so the byte at the length need
            // not be the terminator.
            if (!errorState.raised) {
                EXPECT_EQ(s.data[s.length], '\0');
            }
            // every byte that length covers can be read: the sanitizer build
            // catches a read outside the block
            volatile char sink = 0;
            // Reads up to and including data[length]; the volatile sink keeps the loop from being
            // dropped.
            for (int32_t i = 0; i <= s.length; ++i) {
                sink = static_cast<char>(sink ^ s.data[i]);
            }
        }
        dsRelease(&s);
        EXPECT_EQ(s.data, nullptr);
        EXPECT_EQ(s.length, 0);
        EXPECT_EQ(s.capacity, 0);
        errorState = ErrorState {};
    }

    // dsTemp overwrites the one shared dsTempView, so the view must be used before the next dsTemp
    // call.
    void assignText(const char* text)
    {
        dsTemp(text);
        dsAssign(&s, &dsTempView);
    }

    DynString s {};
};

TEST_F(DynStringTest, InitRoundsTheHintUpToADoubledBlock)
{
    const std::pair<int32_t, int32_t> cases[]
        = { { 0, 16 }, { 1, 16 }, { 15, 16 }, { 16, 32 }, { 31, 32 }, { 32, 64 }, { 100, 128 } };
    // The capacity is the smallest doubled block above the hint, leaving room for the terminator:
    // 15 fits in 16, while 16 needs 32.
    for (auto [hint, capacity] : cases) {
        DynString t {};
        dsInit(&t, hint);
        EXPECT_EQ(t.capacity, capacity) << hint;
        EXPECT_EQ(t.length, 0);
        EXPECT_STREQ(t.data, "");
        dsRelease(&t);
    }
    EXPECT_EQ(errorState.raised, 0);
}

TEST_F(DynStringTest, AppendingDoublesTheCapacity)
{
    dsInit(&s, 0);
    std::vector<int32_t> capacities;
    std::string expected;
    // Lengths 1 to 15 fit in 16, 16 to 31 need 32, 32 to 63 need 64 and 64 to 70 need 128, so the
    // capacity changes three times.
    for (int i = 0; i < 70; ++i) {
        char one[2] = { static_cast<char>('a' + i % 26), '\0' };
        expected += one[0];
        dsTemp(one);
        dsAppend(&s, &dsTempView);
        if (capacities.empty() || capacities.back() != s.capacity) {
            capacities.push_back(s.capacity);
        }
    }
    EXPECT_EQ(capacities, (std::vector<int32_t> { 16, 32, 64, 128 }));
    EXPECT_EQ(bytes(s), expected);
}

TEST_F(DynStringTest, CopiesAsTheTableSays)
{
    struct Case {
        const char* name;
        std::string before;
        void (*operation)(DynString* s);
        std::string after; // every byte up to length
    };
    // Bytes that N asks for past the source's length come out as zeros: appending four bytes of
    // "ab" to itself reads "ab" and two NULs, giving six bytes.
    const Case cases[] = {
        { "append a view", "x",
            [](DynString* t) {
                dsTemp("abc");
                dsAppend(t, &dsTempView);
            },
            "xabc" },
        { "append itself", "abc", [](DynString* t) { dsAppend(t, t); }, "abcabc" },
        { "append itself across a growth", "0123456789", [](DynString* t) { dsAppend(t, t); }, "01234567890123456789" },
        { "append itself past its end", "ab", [](DynString* t) { dsAppendN(t, t, 4); }, std::string("abab\0\0", 6) },
        { "assign nothing", "abc", [](DynString* t) { dsAssignN(t, t, 0); }, "" },
        { "assign past the source's end", "",
            [](DynString* t) {
                dsTemp("abc");
                dsAssignN(t, &dsTempView, 5);
            },
            std::string("abc\0\0", 5) },
        { "assign a prefix", "",
            [](DynString* t) {
                dsTemp("abcdef");
                dsAssignN(t, &dsTempView, 2);
            },
            "ab" },
        { "append a prefix", "x",
            [](DynString* t) {
                dsTemp("abcdef");
                dsAppendN(t, &dsTempView, 3);
            },
            "xabc" },
        { "assign itself", "abc", [](DynString* t) { dsAssign(t, t); }, "abc" },
        { "reverse even", "abcd", [](DynString* t) { dsReverse(t); }, "dcba" },
        { "reverse odd", "abc", [](DynString* t) { dsReverse(t); }, "cba" },
        { "reverse one", "a", [](DynString* t) { dsReverse(t); }, "a" },
        { "reverse empty", "", [](DynString* t) { dsReverse(t); }, "" },
        { "reverse moves terminators", "",
            [](DynString* t) {
                dsTemp("ab");
                dsAssignN(t, &dsTempView, 4);
                dsReverse(t);
            },
            std::string("\0\0ba", 4) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynString t {};
        dsInit(&t, 0);
        dsTemp(c.before.c_str());
        dsAssign(&t, &dsTempView);
        c.operation(&t);
        EXPECT_EQ(bytes(t), c.after);
        EXPECT_EQ(t.data[t.length], '\0');
        dsRelease(&t);
    }
    EXPECT_EQ(errorState.raised, 0);
}

TEST_F(DynStringTest, AShorterTextKeepsTheLargerBlock)
{
    // A hint of 40 rounds up to 64, and a shorter text keeps that block.
    dsInit(&s, 40);
    ASSERT_EQ(s.capacity, 64);
    assignText("abc");
    EXPECT_EQ(s.capacity, 64);
    EXPECT_STREQ(s.data, "abc");
}

TEST_F(DynStringTest, AFailedGrowthKeepsTheStringAsItWas)
{
    dsInit(&s, 0);
    assignText("0123456789");
    char* block = s.data;
    // Only the next allocation fails, so the growth needed for 38 bytes is recorded at
    // LOC_STRING_GROW while the old block, length and text stay.
    failAllocationAfter(0);
    assignText("a text of more than sixteen characters");
    EXPECT_EQ(failedAllocations() > 0, true);
    EXPECT_EQ(errorState.raised, 1);
    EXPECT_EQ(errorState.location, LOC_STRING_GROW);
    EXPECT_EQ(errorState.code, ERR_NO_MEMORY);
    EXPECT_EQ(errorState.cause, ERR_NO_CAUSE);
    EXPECT_EQ(s.data, block);
    EXPECT_EQ(s.capacity, 16);
    EXPECT_EQ(s.length, 10);
    EXPECT_STREQ(s.data, "0123456789");
    dsReverse(&s);
    EXPECT_STREQ(s.data, "9876543210");
}

TEST_F(DynStringTest, AfterARecordedFailureCopiesSetOnlyTheLength)
{
    dsInit(&s, 0);
    // With a failure on record, assign still sets the length and may grow the block, but copies no
    // byte, so the text stays empty.
    errorState = { 1, LOC_CHECKED_ALLOC, ERR_NO_MEMORY, ERR_NO_CAUSE };
    assignText("abc");
    EXPECT_EQ(s.length, 3);
    EXPECT_STREQ(s.data, "");
    // a growth that succeeds still copies nothing
    assignText("a text of more than sixteen characters");
    EXPECT_EQ(s.length, 38);
    EXPECT_EQ(s.capacity, 64);
    EXPECT_STREQ(s.data, "");
    dsReverse(&s);
}

TEST_F(DynStringTest, AFailedInitLeavesAStringThatIsSafeToUse)
{
    failAllocationAfter(0);
    // The failed init leaves no block and zero length and capacity, and reversing that is allowed.
    dsInit(&s, 20);
    EXPECT_EQ(errorState.raised, 1);
    EXPECT_EQ(s.data, nullptr);
    EXPECT_EQ(s.length, 0);
    EXPECT_EQ(s.capacity, 0);
    dsReverse(&s);
    // a later copy grows it afresh, and stops at the raised flag
    assignText("abc");
    ASSERT_NE(s.data, nullptr);
    EXPECT_EQ(s.capacity, 16);
    EXPECT_EQ(s.length, 3);
    EXPECT_STREQ(s.data, "");
}

TEST_F(DynStringTest, AStringWithoutABlockCopiedFromItselfReadsNothing)
{
    failAllocationAfter(0);
    dsInit(&s, 0);
    errorState = ErrorState {};
    // Appending four bytes from a string with no block reads none and writes four zero bytes,
    // raising nothing.
    dsAppendN(&s, &s, 4);
    EXPECT_EQ(errorState.raised, 0);
    EXPECT_EQ(bytes(s), std::string(4, '\0'));
}

TEST_F(DynStringTest, InitAfterARecordedFailureLeavesAnEmptyText)
{
    errorState.raised = 1;
    // With the flag raised, init still allocates 32 bytes for a hint of 20 and sets the length to
    // 20, but leaves the text empty.
    dsInit(&s, 20);
    EXPECT_EQ(s.capacity, 32);
    EXPECT_EQ(s.length, 20);
    EXPECT_STREQ(s.data, "");
    dsReverse(&s);
}

TEST_F(DynStringTest, AFailedDirectGrowthCutsTheLengthToTheBlock)
{
    dsInit(&s, 0);
    assignText("abc");
    failAllocationAfter(0);
    // Failing a growth from a forced length of 40 cuts the length to 15, the most a 16-byte block
    // holds beside its terminator.
    s.length = 40;
    dsGrow(&s);
    EXPECT_EQ(errorState.raised, 1);
    EXPECT_EQ(s.capacity, 16);
    EXPECT_EQ(s.length, 15);
    EXPECT_STREQ(s.data, "abc");
}

} // namespace
