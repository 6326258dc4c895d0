/*
 * Wraps malloc and realloc: each call asks failNow, which yields null once, after the set number
 * of successes, and tallies that failure. All later calls then reach the real allocator.
 */
#include "alloc_fail.h"

#include <cstddef>

extern "C" void* __real_malloc(size_t size);
extern "C" void* __real_realloc(void* block, size_t size);

namespace {

int countdown = -1;
int failures = 0;

// true when this allocation is the one to fail
bool failNow()
{
    if (countdown < 0) {
        return false;
    }
    // The decrement happens after the test. A count of 2 lets calls pass at 2 and 1, fails the
    // call at 0 and leaves -1, which turns the seam off.
    if (countdown-- == 0) {
        ++failures;
        return true;
    }
    return false;
}

} // namespace

void failAllocationAfter(int succeeding)
{
    countdown = succeeding;
}

int failedAllocations()
{
    return failures;
}

extern "C" void* __wrap_malloc(size_t size)
{
    return failNow() ? nullptr : __real_malloc(size);
}

extern "C" void* __wrap_realloc(void* block, size_t size)
{
    return failNow() ? nullptr : __real_realloc(block, size);
}
