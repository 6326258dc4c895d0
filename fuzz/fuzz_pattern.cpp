// normaliseWord, normaliseSized, wordPattern and patternSized, on any
// bytes: they stay inside their buffers and agree with the plain models;
// and each language's folding of the same bytes (language.h): inside its
// buffers, letters of its alphabet only, and text it folds folds again to
// itself.

#include "fuzz_fail.h"
#include "language.h"
#include "pattern.h"
#include "reference.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Runs both functions on a line in a heap block of its exact size, so that
// the sanitizer sees any access outside it.
std::string patternOfLine(const std::string& line, std::string* word)
{
    std::unique_ptr<char[]> buffer(new char[line.size() + 1]);
    std::memcpy(buffer.get(), line.data(), line.size());
    buffer[line.size()] = '\0';
    normaliseWord(buffer.get());
    *word = buffer.get();
    if (*word != referenceWord(line)) {
        fuzzFail("normaliseWord", line);
    }

    std::unique_ptr<char[]> again(new char[line.size() + 1]);
    std::memcpy(again.get(), line.data(), line.size());
    again[line.size()] = '\0';
    if (normalisedLength(again.get()) != static_cast<int>(word->size()) || *word != again.get()) {
        fuzzFail("normalisedLength", line);
    }

    // the line without a terminator, in a block of its size and the slack,
    // which must come back as it was
    std::unique_ptr<char[]> sized(new char[line.size() + LINE_SLACK]);
    std::memcpy(sized.get(), line.data(), line.size());
    std::memset(sized.get() + line.size(), '\xAB', LINE_SLACK);
    int sizedLength = normaliseSized(sized.get(), line.size());
    if (std::string(sized.get(), static_cast<size_t>(std::max(sizedLength, 0))) != *word
        || std::string(sized.get() + line.size(), LINE_SLACK) != std::string(LINE_SLACK, '\xAB')) {
        fuzzFail("normaliseSized", line);
    }
    std::unique_ptr<char[]> sizedPattern(new char[PATTERN_SIZE]);
    if (patternSized(sized.get(), sizedLength, sizedPattern.get()) != sizedLength
        || sizedPattern.get() != referencePattern(*word)) {
        fuzzFail("patternSized", *word);
    }

    std::unique_ptr<char[]> pattern(new char[PATTERN_SIZE]);
    int n = wordPattern(buffer.get(), pattern.get());
    if (n != static_cast<int>(word->size()) || pattern.get() != referencePattern(*word)) {
        fuzzFail("wordPattern", *word);
    }
    if (static_cast<int>(std::strlen(pattern.get())) != patternLength(n)) {
        fuzzFail("patternLength", *word);
    }
    return pattern.get();
}

// The line as each language folds it, as a word-list line and as a text.
void foldLine(const std::string& line)
{
    for (int l = 0; l < LANGUAGE_COUNT; ++l) {
        const Language* lang = &LANGUAGES[l];
        std::unique_ptr<char[]> buffer(new char[line.size() + 1]);
        std::memcpy(buffer.get(), line.data(), line.size());
        int n = langWordLetters(lang, buffer.get(), line.size());
        if (n < 0 || static_cast<size_t>(n) > line.size()) {
            fuzzFail("langWordLetters: its length", line);
        }
        for (int i = 0; i < n; ++i) {
            if (buffer[i] < 'A' || buffer[i] >= 'A' + lang->letters) {
                fuzzFail("langWordLetters: a letter outside the alphabet", line);
            }
        }
        std::string folded;
        size_t offset = 0;
        if (langFold(lang, line.data(), line.size(), &folded, &offset) != LANG_FOLDED) {
            if (offset >= line.size() || folded.size() > offset) {
                fuzzFail("langFold: the failure's offset", line);
            }
            continue;
        }
        std::string again;
        if (langFold(lang, folded.data(), folded.size(), &again, &offset) != LANG_FOLDED || again != folded) {
            fuzzFail("langFold: folds twice", line);
        }
    }
}

// Do the two words repeat the same letters at the same positions?
bool sameShape(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if ((a[i] == a[j]) != (b[i] == b[j])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    // two lines, each at most the 254 characters of one read
    size_t cut = input.find('|');
    std::string first = input.substr(0, std::min(cut, size_t { 254 }));
    std::string second = cut == std::string::npos ? "" : input.substr(cut + 1, 254);
    std::string firstWord;
    std::string secondWord;
    std::string a = patternOfLine(first, &firstWord);
    std::string b = patternOfLine(second, &secondWord);
    if ((a == b) != sameShape(firstWord, secondWord)) {
        fuzzFail("equal patterns", firstWord + " " + secondWord);
    }
    foldLine(first);

    // a word longer than any line: only its first MAX_WORD letters count
    if (size > 0 && data[0] == '#') {
        std::string longWord(MAX_WORD + 1 + size % 64, 'A');
        for (size_t i = 0; i < size && i < longWord.size(); ++i) {
            longWord[i] = static_cast<char>('A' + data[i] % 26);
        }
        std::unique_ptr<char[]> pattern(new char[PATTERN_SIZE]);
        if (wordPattern(longWord.c_str(), pattern.get()) != MAX_WORD
            || pattern.get() != referencePattern(longWord.substr(0, MAX_WORD))) {
            fuzzFail("long word", longWord);
        }
    }
    return 0;
}
