// corpus_words LANG: the words of running text as orvane-find reads a
// cryptogram of the language, for data/corpus_lm.py to count.
//
// Reads UTF-8 text on standard input, one sentence (or more) a line, and
// writes for each line its words as the solver takes them: folded to the
// language's letters and split as textAdd splits a cipher text, upper case,
// Ñ as its internal byte, apostrophes dropped (the models spell DON'T as
// DONT where they have no apostrophes). Within a line, "</s>" stands where a
// sentence ends before more words and "|" where an initial breaks the
// context, as a solution's ranking has them. A line that cannot be read
// (not UTF-8, a letter the language does not write, a word longer than any
// list's) is written empty, so that lines stay in step; the count of them
// goes to standard error.

#include "language.h"
#include "text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void writeLine(const CipherText* text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text->words.size(); ++i) {
        const TextWord& word = text->words[i];
        if (!out->empty()) {
            *out += ' ';
        }
        if (word.initial) {
            *out += '|';
            continue;
        }
        *out += word.letters;
        if (word.endsSentence && i + 1 < text->words.size()) {
            *out += " </s>";
        }
    }
    *out += '\n';
}

} // namespace

int main(int argc, char** argv)
{
    const Language* lang = argc == 2 ? langNamed(argv[1]) : nullptr;
    if (lang == nullptr) {
        std::fprintf(stderr, "usage: corpus_words LANG < text > words  (LANG: %s)\n", langCodes().c_str());
        return 2;
    }
    langAlphabet = lang->letters;
    // textAdd says why a word is too long; a count is all this needs
    std::FILE* errors = fdopen(dup(2), "w");
    if (errors == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr) {
        return 2;
    }
    long unread = 0;
    std::string folded;
    std::string out;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t size = 0;
    while ((size = getline(&line, &capacity, stdin)) >= 0) {
        CipherText text;
        text.lang = lang;
        size_t offset = 0;
        if (langFold(lang, line, static_cast<size_t>(size), &folded, &offset) != LANG_FOLDED
            || !textAdd(&text, folded.data(), folded.size())) {
            ++unread;
            text.words.clear();
        }
        writeLine(&text, &out);
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    std::free(line);
    if (unread > 0) {
        std::fprintf(errors, "corpus_words: %ld lines unread\n", unread);
    }
    std::fclose(errors);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
}
