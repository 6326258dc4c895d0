#include "lines.h"

#include <cstdint>
#include <cstring>
#include <sys/stat.h>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// The line feed among the next 16 pending bytes, as most lines are words, or
// nullptr: a call of memchr would cost more than this whole test.
const char* nearFeed(const char* first, size_t pending)
{
#if defined(__x86_64__)
    if (pending >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        unsigned feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        if (feeds != 0) {
            return first + __builtin_ctz(feeds);
        }
    }
#else
    (void)first;
    (void)pending;
#endif
    return nullptr;
}

// Moves the unread bytes to the front of the block and reads after them.
void refill(LineReader* reader)
{
    size_t pending = reader->end - reader->start;
    std::memmove(reader->block, reader->block + reader->start, pending);
    reader->start = 0;
    reader->end = pending;
    size_t room = reader->capacity - pending;
    size_t wanted = room < reader->unread ? room : reader->unread;
    size_t got = wanted > 0 ? std::fread(reader->block + pending, 1, wanted, reader->file) : 0;
    reader->end += got;
    reader->unread -= got;
    if (got < wanted || reader->unread == 0) {
        if (std::ferror(reader->file)) {
            reader->failed = 1;
        } else {
            reader->atEnd = 1;
        }
    }
}

} // namespace

void lrInit(LineReader* reader, FILE* file, char* block, size_t capacity)
{
    reader->file = file;
    reader->block = block;
    reader->capacity = capacity;
    reader->start = 0;
    reader->end = 0;
    reader->unread = SIZE_MAX;
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode)) {
        reader->unread = static_cast<size_t>(status.st_size);
    }
    reader->atEnd = 0;
    reader->failed = 0;
}

namespace {

// lrNext for any line: a far line feed, a line longer than limit, the end
// of the block or of the file.
__attribute__((noinline)) size_t nextLine(LineReader* reader, size_t limit, char** line)
{
    for (;;) {
        char* first = reader->block + reader->start;
        size_t pending = reader->end - reader->start;
        size_t scan = pending < limit ? pending : limit;
        const char* feed = static_cast<const char*>(std::memchr(first, '\n', scan));
        size_t length = 0;
        if (feed != nullptr) {
            length = static_cast<size_t>(feed - first) + 1;
        } else if (pending >= limit) {
            length = limit;
        } else if (reader->failed) {
            return 0;
        } else if (reader->atEnd) {
            length = pending;
        }
        if (length > 0 || reader->atEnd) {
            *line = first;
            reader->start += length;
            return length;
        }
        refill(reader);
    }
}

} // namespace

size_t lrNext(LineReader* reader, size_t limit, char** line)
{
    char* first = reader->block + reader->start;
    const char* feed = limit >= 16 ? nearFeed(first, reader->end - reader->start) : nullptr;
    if (feed == nullptr) {
        return nextLine(reader, limit, line);
    }
    size_t length = static_cast<size_t>(feed - first) + 1;
    *line = first;
    reader->start += length;
    return length;
}
