/*
 * Tests the line reader against bounded reads. readAll writes content to a temporary file and
 * hands lrNext a block of the chosen size. It collects each piece lrNext returns, until lrNext
 * returns 0. A piece is a whole line with its line feed, or limit bytes of a longer line.
 */
#include "lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every line the reader hands out, for content read through a small block so
// that lines straddle refills.
std::vector<std::string> readAll(const std::string& content, size_t limit, size_t blockSize)
{
    FILE* file = std::tmpfile();
    std::fwrite(content.data(), 1, content.size(), file);
    std::rewind(file);
    std::vector<char> block(blockSize);
    LineReader reader;
    lrInit(&reader, file, block.data(), block.size());
    std::vector<std::string> lines;
    char* line = nullptr;
    size_t size = 0;
    // Zero ends the loop: even an empty line comes back as its one byte of line feed.
    while ((size = lrNext(&reader, limit, &line)) > 0) {
        lines.emplace_back(line, size);
    }
    // Reaching the end of a plain file is not a failure.
    EXPECT_FALSE(reader.failed);
    std::fclose(file);
    return lines;
}

TEST(LineReader, SplitsLikeABoundedRead)
{
    struct Case {
        std::string content;
        size_t limit;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "", 8, {} },
        { "a\nbb\n", 8, { "a\n", "bb\n" } },
        { "a\nlast", 8, { "a\n", "last" } },
        { "\n\n", 8, { "\n", "\n" } },
        { "x\r\ny\r\n", 8, { "x\r\n", "y\r\n" } },
        { "abcdefghij\n", 4, { "abcd", "efgh", "ij\n" } },
        { "abcd\n", 4, { "abcd", "\n" } },
        { "abcdefgh", 4, { "abcd", "efgh" } },
        { std::string("a\0b\n", 4), 8, { std::string("a\0b\n", 4) } },
        // line feeds at the ends of and just past a 16-byte window
        { "abcdefghijklmno\nx\n", 20, { "abcdefghijklmno\n", "x\n" } },
        { "abcdefghijklmnop\ny", 20, { "abcdefghijklmnop\n", "y" } },
        { "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n", 20,
            { "a\n", "b\n", "c\n", "d\n", "e\n", "f\n", "g\n", "h\n", "i\n", "j\n" } },
        { "abcdefghijklmnopqrstuvwxy\nz\n", 20, { "abcdefghijklmnopqrst", "uvwxy\n", "z\n" } },
        { "abcdefghijklmnopqrst\n", 20, { "abcdefghijklmnopqrst", "\n" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Blocks just over the limit force refills in the middle of a line; 4096 holds every case
        // whole.
        for (size_t blockSize : { c.limit + 1, c.limit + 3, size_t { 4096 } }) {
            EXPECT_EQ(readAll(c.content, c.limit, blockSize), c.lines) << "block " << blockSize;
        }
    }
}

TEST(LineReader, ReportsAFailedReadOnce)
{
    // reading a directory fails with an error, not an end of file
    FILE* file = std::fopen("/", "r");
    ASSERT_NE(file, nullptr);
    char block[64];
    LineReader reader;
    lrInit(&reader, file, block, sizeof block);
    char* line = nullptr;
    // The failed read gives no line and sets failed. The second call gives 0 again, so a loop on
    // lrNext stops.
    EXPECT_EQ(lrNext(&reader, 16, &line), 0u);
    EXPECT_TRUE(reader.failed);
    EXPECT_EQ(lrNext(&reader, 16, &line), 0u);
    std::fclose(file);
}

} // namespace
