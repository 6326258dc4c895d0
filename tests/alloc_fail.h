#pragma once

// A test-only seam over malloc and realloc, linked with
// -Wl,--wrap=malloc,--wrap=realloc: makes an allocation fail on demand.

// After `succeeding` more allocations, the next one fails; then all succeed
// again. A negative count turns the seam off.
void failAllocationAfter(int succeeding);

// Allocations that failed through the seam so far.
int failedAllocations();
