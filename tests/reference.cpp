/*
 * Simple string models of normalising a word, making its pattern and writing a pattern list.
 */
#include "reference.h"

std::string referenceWord(const std::string& text)
{
    std::string word;
    for (char c : text) {
        if (c == '\0') {
            break;
        }
        // Only ASCII letters are kept; every other byte, including any above 127, is dropped.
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
        // Each letter's symbol is its rank by first appearance, so NOON gives 4-1221.
        size_t rank = seen.find(letter);
        if (rank == std::string::npos) {
            rank = seen.size();
            seen += letter;
        }
        pattern += symbols[rank];
    }
    return pattern;
}

// Groups come in map order of pattern and their words in set order, each on its own line.
std::string referenceList(const PatternGroups& groups)
{
    std::string text;
    for (const auto& [pattern, words] : groups) {
        text += pattern + "\n";
        for (const std::string& word : words) {
            text += word + "\n";
        }
    }
    return text;
}
