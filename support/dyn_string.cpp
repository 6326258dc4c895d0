#include "dyn_string.h"

#include "error_state.h"

#include <cstdlib>
#include <cstring>

DynString dsTempView;

namespace {

constexpr int32_t FIRST_CAPACITY = 16;
// doubling a signed 32-bit capacity past this would overflow
constexpr int32_t LENGTH_LIMIT = 1 << 30;

void recordNoMemory()
{
    errorState.raised = 1;
    errorState.location = LOC_STRING_GROW;
    errorState.code = ERR_NO_MEMORY;
    errorState.cause = ERR_NO_CAUSE;
}

// Grows the block to hold length; returns 0 when that failed, in which case
// the block and capacity are as they were.
int growBlock(DynString* s)
{
    if (s->length < s->capacity && s->data != nullptr) {
        return 1;
    }
    if (s->length < 0 || s->length >= LENGTH_LIMIT) {
        recordNoMemory();
        return 0;
    }
    // a record left without a block by a failed dsInit starts afresh
    int32_t capacity = s->capacity < FIRST_CAPACITY ? FIRST_CAPACITY : s->capacity;
    while (capacity <= s->length) {
        capacity *= 2;
    }
    char* block = static_cast<char*>(std::realloc(s->data, static_cast<size_t>(capacity)));
    if (block == nullptr) {
        recordNoMemory();
        return 0;
    }
    s->data = block;
    s->capacity = capacity;
    return 1;
}

// The shared steps of the four copy operations.
void copyInto(DynString* s, const DynString* source, int32_t start, int32_t count)
{
    int32_t oldLength = s->length;
    s->length = start + count;
    if (!growBlock(s)) {
        s->length = oldLength;
        return;
    }
    if (errorState.raised) {
        // an earlier failure: keep the old text, and make the bytes that
        // length now covers zero rather than unwritten
        if (s->length > oldLength) {
            std::memset(s->data + oldLength, 0, static_cast<size_t>(s->length - oldLength) + 1);
        }
        return;
    }
    // read after the growth: a string appended to itself has moved with it
    const char* from = source->data;
    char* to = s->data + start;
    // copied from itself, the source is the text the string held: an append
    // then never reads what it writes, and a string that had no block no
    // bytes it never wrote
    int32_t readable = source == s && oldLength < count ? oldLength : count;
    int32_t i = 0;
    for (; i < readable && from[i] != '\0'; ++i) {
        to[i] = from[i];
    }
    std::memset(to + i, 0, static_cast<size_t>(count - i) + 1);
}

} // namespace

void dsInit(DynString* s, int32_t hint)
{
    s->data = nullptr;
    s->length = hint == 0 ? 1 : hint;
    s->capacity = FIRST_CAPACITY;
    if (!growBlock(s)) {
        // no block: nothing to walk
        s->length = 0;
        s->capacity = 0;
        return;
    }
    if (errorState.raised) {
        std::memset(s->data, 0, static_cast<size_t>(s->length) + 1);
        return;
    }
    s->data[0] = '\0';
    s->length = 0;
}

void dsRelease(DynString* s)
{
    std::free(s->data);
    s->data = nullptr;
    s->length = 0;
    s->capacity = 0;
}

void dsGrow(DynString* s)
{
    if (growBlock(s)) {
        return;
    }
    // keep length within what the block holds
    if (s->data == nullptr) {
        s->length = 0;
    } else if (s->length >= s->capacity) {
        s->length = s->capacity - 1;
        s->data[s->length] = '\0';
    }
}

void dsAssign(DynString* s, const DynString* source)
{
    copyInto(s, source, 0, source->length);
}

void dsAssignN(DynString* s, const DynString* source, int32_t n)
{
    copyInto(s, source, 0, n);
}

void dsAppend(DynString* s, const DynString* source)
{
    copyInto(s, source, s->length, source->length);
}

void dsAppendN(DynString* s, const DynString* source, int32_t n)
{
    copyInto(s, source, s->length, n);
}

void dsTemp(const char* text)
{
    dsTempView.length = static_cast<int32_t>(std::strlen(text));
    dsTempView.data = const_cast<char*>(text);
}

void dsReverse(DynString* s)
{
    for (int32_t i = 0; 2 * i < s->length - 1; ++i) {
        char kept = s->data[i];
        s->data[i] = s->data[s->length - 1 - i];
        s->data[s->length - 1 - i] = kept;
    }
}
