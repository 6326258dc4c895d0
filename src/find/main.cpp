#include "key.h"
#include "lists.h"
#include "pattern.h"
#include "solve.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// Exit statuses, as grep has them.
constexpr int FIND_MATCH = 0;
constexpr int FIND_NO_MATCH = 1;
constexpr int FIND_ERROR = 2;

constexpr long DEFAULT_LIMIT = 20;

struct Options {
    const char* dir;
    Key known;
    long limit;
    int solve;
};

const char* const USAGE = "Usage: orvane-find [-d DIR] [-k KNOWN] WORD\n"
                          "       orvane-find [-d DIR] [-k KNOWN] [-n LIMIT] --solve [TEXT...]\n";

void printHelp()
{
    std::printf("%s\n"
                "Looks up a cipher word in the pattern lists that orvane makes (DIR/N.wl), or\n"
                "solves a cryptogram with them.\n\n"
                "  -d, --dir=DIR      read the lists from DIR (default: the current directory)\n"
                "  -k, --known=KNOWN  letters already known, as CIPHER=PLAIN pairs: -k q=e,x=t\n"
                "  -n, --limit=LIMIT  print at most LIMIT solutions (default %ld)\n"
                "      --solve        solve the TEXT, or standard input when there is none\n"
                "      --help         print this help and exit\n"
                "      --version      print the version and exit\n\n"
                "Exit status: 0 when something was printed, 1 when nothing matched, 2 on an error.\n",
        USAGE, DEFAULT_LIMIT);
}

int usageError()
{
    std::fprintf(stderr, "Try 'orvane-find --help' for more information.\n");
    return FIND_ERROR;
}

// Parses the options; returns the index of the first operand, or -1 when
// the run ends here with *status.
int parseOptions(int argc, char** argv, Options* options, int* status)
{
    enum { OPTION_SOLVE = 256, OPTION_HELP, OPTION_VERSION };
    static const option longOptions[] = {
        { "dir", required_argument, nullptr, 'd' },
        { "known", required_argument, nullptr, 'k' },
        { "limit", required_argument, nullptr, 'n' },
        { "solve", no_argument, nullptr, OPTION_SOLVE },
        { "help", no_argument, nullptr, OPTION_HELP },
        { "version", no_argument, nullptr, OPTION_VERSION },
        { nullptr, 0, nullptr, 0 },
    };
    options->dir = ".";
    keyClear(&options->known);
    options->limit = DEFAULT_LIMIT;
    options->solve = 0;
    int limitGiven = 0;
    int option = 0;
    *status = FIND_ERROR;
    // messages of our own: getopt's would name the program by its path
    opterr = 0;
    while ((option = getopt_long(argc, argv, ":d:k:n:", longOptions, nullptr)) != -1) {
        switch (option) {
        case 'd':
            options->dir = optarg;
            break;
        case 'k':
            if (!keyParse(&options->known, optarg)) {
                return -1;
            }
            break;
        case 'n': {
            char* end = nullptr;
            errno = 0;
            options->limit = std::strtol(optarg, &end, 10);
            if (*optarg == '\0' || *end != '\0' || errno != 0 || options->limit < 1) {
                std::fprintf(stderr, "orvane-find: the limit '%s' is not a whole number of 1 or more\n", optarg);
                return -1;
            }
            limitGiven = 1;
            break;
        }
        case OPTION_SOLVE:
            options->solve = 1;
            break;
        case OPTION_HELP:
            printHelp();
            *status = FIND_MATCH;
            return -1;
        case OPTION_VERSION:
            std::printf("orvane-find %s\n", ORVANE_VERSION);
            *status = FIND_MATCH;
            return -1;
        case ':':
            std::fprintf(stderr, "orvane-find: option '%s' needs a value\n", argv[optind - 1]);
            usageError();
            return -1;
        default:
            if (optopt != 0) {
                std::fprintf(stderr, "orvane-find: unknown option '-%c'\n", optopt);
            } else {
                std::fprintf(stderr, "orvane-find: unknown option '%s'\n", argv[optind - 1]);
            }
            usageError();
            return -1;
        }
    }
    if (limitGiven && !options->solve) {
        std::fprintf(stderr, "orvane-find: -n limits the solutions of --solve\n");
        return -1;
    }
    if (!options->solve && optind != argc - 1) {
        std::fprintf(stderr, optind == argc ? "orvane-find: no WORD given\n" : "orvane-find: one WORD at a time\n");
        std::fprintf(stderr, "%s", USAGE);
        usageError();
        return -1;
    }
    int directory = open(options->dir, O_RDONLY | O_DIRECTORY);
    if (directory < 0) {
        std::fprintf(stderr, "orvane-find: cannot read the directory %s: %s\n", options->dir, std::strerror(errno));
        return -1;
    }
    close(directory);
    return optind;
}

// The lists of a run, each opened once.
struct Lists {
    std::map<int, ListFile> byLength;
};

// The words of pattern, of a word of n letters (1 to MAX_WORD), from its list.
int findWords(Lists* lists, const char* dir, int n, const char* pattern, std::string* words)
{
    auto found = lists->byLength.find(n);
    if (found == lists->byLength.end()) {
        ListFile list;
        if (!listOpen(&list, dir, n)) {
            return 0;
        }
        found = lists->byLength.emplace(n, list).first;
    }
    return listFind(&found->second, pattern, words);
}

void closeLists(Lists* lists)
{
    for (auto& [length, list] : lists->byLength) {
        listClose(&list);
    }
}

int lookUp(const Options* options, const char* argument)
{
    std::string cipher = argument;
    int n = normalisedLength(cipher.data());
    if (n == 0 || n > MAX_WORD) {
        std::fprintf(stderr,
            n == 0 ? "orvane-find: '%s' has no letters\n" : "orvane-find: '%s' has more than %d letters\n", argument,
            MAX_WORD);
        return FIND_ERROR;
    }
    char pattern[PATTERN_SIZE];
    patternOfLength(cipher.data(), n, pattern);
    Lists lists;
    std::string words;
    int read = findWords(&lists, options->dir, n, pattern, &words);
    closeLists(&lists);
    if (!read) {
        return FIND_ERROR;
    }
    int status = FIND_NO_MATCH;
    size_t size = static_cast<size_t>(n);
    for (size_t at = 0; at < words.size(); at += size) {
        if (keyFits(&options->known, cipher.data(), words.data() + at, n)) {
            std::fwrite(words.data() + at, 1, size, stdout);
            std::putchar('\n');
            status = FIND_MATCH;
        }
    }
    return status;
}

int readInput(std::string* text)
{
    char block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, stdin)) > 0) {
        text->append(block, got);
    }
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "orvane-find: cannot read standard input: %s\n", std::strerror(errno));
        return 0;
    }
    return 1;
}

int solve(const Options* options, int count, char** texts)
{
    Puzzle puzzle;
    puzzle.known = options->known;
    std::string input;
    if (count == 0 && !(readInput(&input) && puzzleAddText(&puzzle, input.data(), input.size()))) {
        return FIND_ERROR;
    }
    for (int i = 0; i < count; ++i) {
        if (!puzzleAddText(&puzzle, texts[i], std::strlen(texts[i]))) {
            return FIND_ERROR;
        }
    }
    if (puzzle.words.empty()) {
        std::fprintf(stderr, "orvane-find: the text has no word to solve\n");
        return FIND_ERROR;
    }
    Lists lists;
    int read = 1;
    for (CipherWord& word : puzzle.words) {
        char pattern[PATTERN_SIZE];
        int n = patternOfLength(word.letters.data(), static_cast<int>(word.letters.size()), pattern);
        std::string words;
        read = read && findWords(&lists, options->dir, n, pattern, &words);
        puzzleSetCandidates(&word, &options->known, words);
    }
    closeLists(&lists);
    if (!read) {
        return FIND_ERROR;
    }
    int more = 0;
    long printed = puzzleSolve(&puzzle, options->limit, stdout, &more);
    if (more) {
        std::fprintf(stderr, "orvane-find: stopped after %ld solutions; there are more (-n sets how many)\n", printed);
    }
    return printed > 0 ? FIND_MATCH : FIND_NO_MATCH;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    int status = FIND_ERROR;
    int first = parseOptions(argc, argv, &options, &status);
    if (first < 0) {
        return status;
    }
    if (options.solve) {
        return solve(&options, argc - first, argv + first);
    }
    return lookUp(&options, argv[first]);
}
