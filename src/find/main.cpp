#include "alphabet.h"
#include "command.h"
#include "folded.h"
#include "key.h"
#include "keyword.h"
#include "lists.h"
#include "pattern.h"
#include "run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int lookUp(const CommandOptions* options, const char* argument)
{
    std::string folded;
    if (!foldInput(&options->run, argument, &folded)) {
        return FIND_ERROR;
    }
    std::string cipher = foldedLetters(options->run.language, folded);
    int n = static_cast<int>(cipher.size());
    if (n == 0 || n > MAX_WORD) {
        std::fprintf(stderr,
            n == 0 ? "orvane-find: '%s' has no letters\n" : "orvane-find: '%s' has more than %d letters\n", argument,
            MAX_WORD);
        return FIND_ERROR;
    }
    int longest = listsLongest(options->run.dir);
    if (longest > 0 && n > longest) {
        // no run of orvane would make that list: no word is so long
        std::fprintf(stderr, "orvane-find: no list word has %d letters; the longest in %s have %d\n", n,
            options->run.dir, longest);
        return FIND_NO_MATCH;
    }
    char pattern[PATTERN_SIZE];
    patternOfLength(cipher.data(), n, pattern);
    ListSet lists;
    listsStart(&lists, options->run.dir, 0, options->run.language);
    std::string words;
    int read = listsFind(&lists, n, pattern, &words);
    listsClose(&lists);
    if (!read) {
        return FIND_ERROR;
    }
    int status = FIND_NO_MATCH;
    size_t size = static_cast<size_t>(n);
    for (size_t at = 0; at < words.size(); at += size) {
        if (keyFits(&options->run.known, cipher.data(), words.data() + at, n)) {
            std::puts(langWritten(words.data() + at, size).c_str());
            status = FIND_MATCH;
        }
    }
    return status;
}

int readInput(std::string* text)
{
    char block[65536];
    size_t got = 0;
    // a short read is the end: at a terminal, the first Ctrl-D ends the text
    while (!std::feof(stdin) && (got = std::fread(block, 1, sizeof block, stdin)) > 0 && text->size() <= MOST_TEXT) {
        text->append(block, got);
    }
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "orvane-find: cannot read standard input: %s\n", std::strerror(errno));
        return 0;
    }
    return 1;
}

// Solves each line of standard input on its own, as it is read: its
// solutions, then an empty line; a blank line has none. A line that fails
// is named in its messages, and the rest go on. Returns the worst status.
int solveLines(const CommandOptions* options)
{
    int worst = FIND_MATCH;
    RunOptions run = options->run;
    // the models and counts are read and made once, for every line
    RunData data;
    char where[64];
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t size = 0;
    for (long number = 1; (size = getline(&line, &capacity, stdin)) >= 0; ++number) {
        std::string text(line, static_cast<size_t>(size));
        if (text.find_first_not_of(" \t\r\n\v\f") != std::string::npos) {
            std::snprintf(where, sizeof where, "line %ld: ", number);
            run.where = where;
            worst = std::max(worst, runSolve(&run, &text, 1, nullptr, &data));
        }
        std::putchar('\n');
        std::fflush(stdout);
    }
    std::free(line);
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "orvane-find: cannot read standard input: %s\n", std::strerror(errno));
        return FIND_ERROR;
    }
    return worst;
}

int solve(const CommandOptions* options, int count, char** texts)
{
    std::vector<std::string> pieces(texts, texts + count);
    if (count == 0 && isatty(STDIN_FILENO)) {
        // a terminal that waits in silence looks like a hung program
        std::fprintf(stderr,
            options->lines ? "orvane-find: type one cryptogram a line, then Ctrl-D\n"
                           : "orvane-find: type the cryptogram, then Ctrl-D\n");
    }
    if (options->lines) {
        return solveLines(options);
    }
    if (count == 0) {
        pieces.emplace_back();
        if (!readInput(&pieces.back())) {
            return FIND_ERROR;
        }
    }
    return runSolve(&options->run, pieces.data(), static_cast<int>(pieces.size()), nullptr);
}

// Enciphers the text (or standard input) with the keyed alphabet asked for.
int encipher(const CommandOptions* options, int count, char** texts)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? " " : "") + std::string(texts[i]);
    }
    if (count == 0) {
        if (isatty(STDIN_FILENO)) {
            std::fprintf(stderr, "orvane-find: type the text, then Ctrl-D\n");
        }
        if (!readInput(&text)) {
            return FIND_ERROR;
        }
        if (text.size() > MOST_TEXT) {
            std::fprintf(stderr, "orvane-find: the text is longer than %zu KiB\n", MOST_TEXT >> 10);
            return FIND_ERROR;
        }
    }
    std::string folded;
    if (!foldInput(&options->run, text, &folded)) {
        return FIND_ERROR;
    }
    KeyedAlphabet alphabet;
    const std::vector<std::string>& words = options->keywords;
    keyedMake(&alphabet, options->run.keyed, words[0].c_str(), words.back().c_str(), 0);
    int slide = options->slide >= 0 ? options->slide : keyedLeastSlide(&alphabet);
    if (slide < 0) {
        std::fprintf(stderr,
            "orvane-find: at every slide of this alphabet some letter stands for itself; --slide "
            "chooses one\n");
        return FIND_ERROR;
    }
    alphabet.slide = slide;
    std::string out = keyedEncipher(&alphabet, folded, options->run.undivided, options->run.language);
    if (foldedLetters(options->run.language, out).empty()) {
        std::fprintf(stderr, "orvane-find: the text has no letter to encipher\n");
        return FIND_ERROR;
    }
    // the text's own last line ends as it did; groups of five end in one
    std::fputs(out.c_str(), stdout);
    if (out.back() != '\n') {
        std::putchar('\n');
    }
    if (options->run.verbose) {
        std::fprintf(stderr, "orvane-find: %s\n", keyedDescribe(&alphabet).c_str());
    }
    return FIND_MATCH;
}

// A failed write of the output is an error, as sort and grep have it:
// a full disk must not pass for a run that printed its answer. A solve
// says so itself, at its first failed line.
int checkOutput(int status)
{
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status != FIND_ERROR) {
        int error = errno != 0 ? errno : EIO;
        std::fprintf(stderr, "orvane-find: cannot write the output: %s\n", std::strerror(error));
        return FIND_ERROR;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    CommandOptions options;
    int status = FIND_ERROR;
    int first = parseOptions(argc, argv, &options, &status);
    if (first < 0) {
        return status;
    }
    if (options.solve) {
        return checkOutput(solve(&options, argc - first, argv + first));
    }
    if (options.encipher) {
        return checkOutput(encipher(&options, argc - first, argv + first));
    }
    return checkOutput(lookUp(&options, argv[first]));
}
