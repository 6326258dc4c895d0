// The growable string under any sequence of operations, with allocations
// failing on demand: it matches a model of its bytes, length and capacity
// after every step, and never touches memory outside its block.

#include "alloc_fail.h"
#include "dyn_string.h"
#include "error_state.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int SLOTS = 3;
constexpr int32_t MAX_LENGTH = 1 << 16;

// What a string must hold.
struct Model {
    bool live; // between dsInit and dsRelease
    std::string bytes; // exactly length bytes
    int32_t capacity;
    bool terminated; // data[length] is 0
};

[[noreturn]] void fail(const char* what, int slot)
{
    std::fprintf(stderr, "FUZZ FAILURE: %s (slot %d)\n", what, slot);
    std::abort();
}

int32_t grownCapacity(int32_t capacity, int32_t length)
{
    int32_t grown = std::max(capacity, int32_t { 16 });
    while (grown <= length) {
        grown *= 2;
    }
    return grown;
}

void check(const DynString& s, const Model& m, int slot)
{
    if (!m.live) {
        return;
    }
    if (s.length != static_cast<int32_t>(m.bytes.size())) {
        fail("length", slot);
    }
    if (s.capacity != m.capacity) {
        fail("capacity", slot);
    }
    if (s.capacity == 0) {
        if (s.data != nullptr || s.length != 0) {
            fail("string without a block", slot);
        }
        return;
    }
    if (s.length >= s.capacity) {
        fail("length not below capacity", slot);
    }
    if (std::memcmp(s.data, m.bytes.data(), m.bytes.size()) != 0) {
        fail("bytes", slot);
    }
    if (m.terminated && s.data[s.length] != '\0') {
        fail("terminator", slot);
    }
}

void checkNoMemoryRecorded()
{
    if (errorState.raised != 1 || errorState.location != LOC_STRING_GROW || errorState.code != ERR_NO_MEMORY
        || errorState.cause != ERR_NO_CAUSE) {
        fail("recorded failure", -1);
    }
}

// The bytes a copy takes from a source: at most count, up to its first
// terminator, then terminators.
std::string copied(const std::string& source, int32_t count)
{
    std::string taken = source.substr(0, std::min(source.size(), source.find('\0')));
    taken.resize(std::min<size_t>(taken.size(), static_cast<size_t>(count)));
    taken.resize(static_cast<size_t>(count), '\0');
    return taken;
}

// A copy operation of count bytes at start; source is the model of what is
// read, for a source that holds a terminator after its length.
void copyStep(DynString* s, Model* m, int slot, bool append, const std::string& source, int32_t count,
    void (*operation)(DynString*))
{
    bool raisedBefore = errorState.raised;
    int failuresBefore = failedAllocations();
    int32_t start = append ? static_cast<int32_t>(m->bytes.size()) : 0;
    int32_t newLength = start + count;
    bool grows = newLength >= m->capacity;
    operation(s);
    if (failedAllocations() != failuresBefore) {
        if (!grows) {
            fail("allocation without growth", slot);
        }
        checkNoMemoryRecorded();
        return; // the string stays as it was
    }
    if (grows) {
        m->capacity = grownCapacity(m->capacity, newLength);
    }
    if (raisedBefore) {
        // nothing copied: the old bytes, then terminators up to the new length
        std::string old = m->bytes;
        m->bytes.resize(static_cast<size_t>(newLength), '\0');
        if (newLength > static_cast<int32_t>(old.size())) {
            m->terminated = true;
        } else {
            m->terminated = newLength == static_cast<int32_t>(old.size()) && m->terminated;
        }
        return;
    }
    m->bytes = (append ? m->bytes : std::string()) + copied(source, count);
    m->terminated = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    errorState = ErrorState {};
    failAllocationAfter(-1);
    DynString strings[SLOTS] = {};
    Model models[SLOTS] = {};
    std::string tempText;
    std::string tempModel; // dsTempView's bytes, up to its terminator
    bool tempSet = false;

    while (input.remaining_bytes() > 0) {
        int slot = input.ConsumeIntegralInRange<int>(0, SLOTS - 1);
        DynString* s = &strings[slot];
        Model* m = &models[slot];
        // the source: the string itself, another live, terminated string, or
        // the view
        int from = input.ConsumeIntegralInRange<int>(0, SLOTS);
        const DynString* source = nullptr;
        std::string sourceBytes;
        if (from == slot && m->live) {
            // copied from itself, a string gives the text it held, whatever
            // follows it and even without a block
            source = s;
            sourceBytes = m->bytes + '\0';
        } else if (from < SLOTS && models[from].live && models[from].capacity > 0 && models[from].terminated) {
            source = &strings[from];
            sourceBytes = models[from].bytes + '\0';
        } else if (tempSet) {
            source = &dsTempView;
            sourceBytes = tempModel + '\0';
        }
        int32_t count = input.ConsumeIntegralInRange<int32_t>(0, 300);
        switch (input.ConsumeIntegralInRange<int>(0, 9)) {
        case 0: {
            if (m->live) {
                break;
            }
            bool raisedBefore = errorState.raised;
            int failuresBefore = failedAllocations();
            dsInit(s, count);
            m->live = true;
            if (failedAllocations() != failuresBefore) {
                checkNoMemoryRecorded();
                *m = Model { true, "", 0, false };
            } else if (raisedBefore) {
                int32_t length = count == 0 ? 1 : count;
                *m = Model { true, std::string(static_cast<size_t>(length), '\0'), grownCapacity(16, length), true };
            } else {
                *m = Model { true, "", grownCapacity(16, count == 0 ? 1 : count), true };
            }
            break;
        }
        case 1:
            if (m->live) {
                dsRelease(s);
                if (s->data != nullptr || s->length != 0 || s->capacity != 0) {
                    fail("released", slot);
                }
                *m = Model {};
            }
            break;
        case 2:
        case 3:
        case 4:
        case 5: {
            if (!m->live || source == nullptr) {
                break;
            }
            int op = input.ConsumeIntegralInRange<int>(0, 3);
            bool append = op >= 2;
            bool whole = op % 2 == 0;
            int32_t n = whole ? source->length : count;
            // self-appends double a string: keep it small enough to run fast
            if ((append ? s->length : 0) + n > MAX_LENGTH) {
                break;
            }
            static const DynString* theSource;
            static int32_t theCount;
            theSource = source;
            theCount = count;
            void (*operation)(DynString*) = nullptr;
            switch (op) {
            case 0:
                operation = [](DynString* t) { dsAssign(t, theSource); };
                break;
            case 1:
                operation = [](DynString* t) { dsAssignN(t, theSource, theCount); };
                break;
            case 2:
                operation = [](DynString* t) { dsAppend(t, theSource); };
                break;
            default:
                operation = [](DynString* t) { dsAppendN(t, theSource, theCount); };
                break;
            }
            copyStep(s, m, slot, append, sourceBytes, n, operation);
            break;
        }
        case 6:
            if (m->live) {
                dsReverse(s);
                std::reverse(m->bytes.begin(), m->bytes.end());
            }
            break;
        case 7:
            tempText = input.ConsumeRandomLengthString(40);
            dsTemp(tempText.c_str());
            tempModel = tempText.substr(0, tempText.find('\0'));
            tempSet = true;
            break;
        case 8:
            failAllocationAfter(count % 3);
            break;
        default:
            // a user may lower the flag once it has dealt with the failure
            errorState = ErrorState {};
            break;
        }
        for (int i = 0; i < SLOTS; ++i) {
            check(strings[i], models[i], i);
        }
    }
    failAllocationAfter(-1);
    for (DynString& s : strings) {
        dsRelease(&s);
    }
    return 0;
}
