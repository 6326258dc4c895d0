// The merge, on any content of a sorted bucket file: every line is merged
// or reported, and every well-formed record's word is listed once, under its
// pattern, with nothing else.
//
// Input: lines; a line that starts with + becomes the record of its letters.
// The first such word sets the bucket's length (else the first byte does),
// the lines are sorted in byte order as sort would, and an input that ends
// in # loses its final line feed.

#include "fuzz_fail.h"
#include "merge.h"
#include "pattern.h"
#include "reference.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The word of a line that is a record of a word of this length, else empty.
std::string recordWord(const std::string& line, int length)
{
    size_t space = line.find(' ');
    if (space == std::string::npos) {
        return "";
    }
    std::string word = line.substr(space + 1);
    if (static_cast<int>(word.size()) != length
        || word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos
        || line.substr(0, space) != referencePattern(word)) {
        return "";
    }
    return word;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // the malformed-line reports
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    std::string input(reinterpret_cast<const char*>(data), size);
    bool dropLastFeed = input.back() == '#';
    int length = 1 + data[0] % 40;
    bool lengthSet = false;
    std::vector<std::string> lines = splitLines(input);
    for (std::string& line : lines) {
        if (!line.empty() && line[0] == '+') {
            std::string word = referenceWord(line.substr(1)).substr(0, MAX_WORD);
            if (!lengthSet && !word.empty()) {
                length = static_cast<int>(word.size());
                lengthSet = true;
            }
            line = referencePattern(word) + " " + word;
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    std::set<std::string> expected;
    for (const std::string& line : lines) {
        sorted += line + "\n";
        std::string word = recordWord(line, length);
        if (!word.empty()) {
            expected.insert(word);
        }
    }
    if (dropLastFeed && !sorted.empty()) {
        sorted.pop_back();
    }

    FILE* in = fmemopen(sorted.data(), sorted.size(), "r");
    char* listed = nullptr;
    size_t listedSize = 0;
    FILE* out = open_memstream(&listed, &listedSize);
    if (in == nullptr || out == nullptr) {
        std::abort();
    }
    if (!mergeSorted(in, out, length, nullptr)) {
        fuzzFail("read failed", sorted);
    }
    std::fclose(in);
    std::fclose(out);
    std::string list(listed, listedSize);
    std::free(listed);

    if (!list.empty() && list.back() != '\n') {
        fuzzFail("last line without a line feed", list);
    }
    std::set<std::string> words;
    std::set<std::string> patterns;
    std::string pattern;
    for (const std::string& line : splitLines(list)) {
        if (line.find('-') != std::string::npos) {
            if (!patterns.insert(line).second) {
                fuzzFail("pattern twice", line);
            }
            pattern = line;
        } else if (pattern.empty() || referencePattern(line) != pattern || !words.insert(line).second) {
            fuzzFail("word", line + " under " + pattern);
        }
    }
    if (words != expected) {
        fuzzFail("words listed", list);
    }
    return 0;
}
