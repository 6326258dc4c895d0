/*
 * Plain models that the fuzzers hold the program to: a word as the ASCII letters of a text,
 * uppercased, up to its first zero byte; a word's pattern of repeated letters; and the failure
 * report, which aborts so that libFuzzer records a crash.
 */
#include "reference.h"

#include <cstdio>
#include <cstdlib>

std::string referenceWord(const std::string& text)
{
    std::string word;
    for (char c : text) {
        if (c == '\0') {
            break;
        }
        if (c >= 'a' && c <= 'z') {
            word += static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            word += c;
        }
    }
    return word;
}

std::string referencePattern(const std::string& word)
{
    const std::string symbols = "123456789ABCDEFGHIJKLMNOPQ";
    std::string seen;
    std::string pattern = std::to_string(word.size()) + "-";
    for (char letter : word) {
        // Each letter takes the symbol of the rank at which it first appeared, so ABBA gives
        // 4-1221.
        size_t rank = seen.find(letter);
        if (rank == std::string::npos) {
            rank = seen.size();
            seen += letter;
        }
        pattern += symbols[rank];
    }
    return pattern;
}

void fuzzFail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "FUZZ FAILURE: %s: %s\n", what, detail.c_str());
    std::abort();
}
