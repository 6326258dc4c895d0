// The list reader of orvane-find, on any content of a pattern list file:
// it never reads out of bounds, every word it gives has the pattern asked
// for, and on a well-formed list it gives exactly the group's words.
//
// Input: the first byte sets the word length (1 to 12) and how small a
// span the search still halves (0 to 63 bytes); the rest is the file. Each lookup is made once on the file as it is and
// once on the well-formed list of the words that the file's letters make. The reports of malformed lines go to standard
// error, which fuzz/run.sh closes
// (-close_fd_mask=2) while libFuzzer and the sanitizers keep their own.

#include "fuzz_fail.h"
#include "lists.h"
#include "reference.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

// The words of the group of pattern, as listFind gives them; "!" when it
// reports a failure.
std::string lookUp(std::string text, int length, long span, const std::string& pattern)
{
    FILE* file = fmemopen(text.data(), text.size(), "rb");
    if (file == nullptr) {
        // fmemopen refuses an empty buffer
        file = std::fopen("/dev/null", "rb");
    }
    ListFile list;
    if (!listUse(&list, file, "fuzz.wl", length)) {
        fuzzFail("open", text);
    }
    list.scanSpan = span;
    std::string words;
    int ok = listFind(&list, pattern.c_str(), &words);
    listClose(&list);
    if (words.size() % static_cast<size_t>(length) != 0) {
        fuzzFail("words of another length", words);
    }
    for (size_t at = 0; at < words.size(); at += static_cast<size_t>(length)) {
        if (referencePattern(words.substr(at, static_cast<size_t>(length))) != pattern) {
            fuzzFail("a word of another pattern", words + " for " + pattern);
        }
    }
    return ok ? words : "!" + words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    int length = 1 + data[0] % 12;
    long span = data[0] / 4;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string letters = referenceWord(text);
    PatternGroups groups;
    for (size_t at = 0; at + static_cast<size_t>(length) <= letters.size(); at += static_cast<size_t>(length)) {
        std::string word = letters.substr(at, static_cast<size_t>(length));
        groups[referencePattern(word)].insert(word);
    }
    std::string list = referenceList(groups);
    std::set<std::string> patterns = { referencePattern(std::string(static_cast<size_t>(length), 'A')),
        referencePattern(std::string("ABCDEFGHIJKL").substr(0, static_cast<size_t>(length))) };
    for (const auto& [pattern, words] : groups) {
        patterns.insert(pattern);
    }
    for (const std::string& pattern : patterns) {
        lookUp(text, length, span, pattern);
        std::string expected;
        auto group = groups.find(pattern);
        if (group != groups.end()) {
            for (const std::string& word : group->second) {
                expected += word;
            }
        }
        if (lookUp(list, length, span, pattern) != expected) {
            fuzzFail("the group of a well-formed list", list + " for " + pattern);
        }
    }
    return 0;
}
