#include "key.h"
#include "lists.h"
#include "pattern.h"
#include "run.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr long DEFAULT_LIMIT = 20;
constexpr double DEFAULT_SECONDS = 10;
// a bound that the clock can still add to now
constexpr double MOST_SECONDS = 1e9;

struct Options {
    RunOptions run;
    int solve;
    int lines; // each line of standard input a cryptogram of its own
};

const char* const USAGE = "Usage: orvane-find [-d DIR] [-k KNOWN] WORD\n"
                          "       orvane-find [-d DIR] [-k KNOWN] [-n LIMIT] [-f FILE | -m FILE]\n"
                          "                   [-t SECONDS] [--strict] [--no-self] [--undivided] [--prove]\n"
                          "                   [-v] --solve [TEXT...]\n"
                          "       orvane-find ... --solve --lines\n";

void printHelp()
{
    std::printf("%s\n"
                "Looks up a cipher word in the pattern lists that orvane makes (DIR/N.wl), or\n"
                "solves a cryptogram with them.\n\n"
                "  -d, --dir=DIR      read the lists from DIR (default: the current directory\n"
                "                     when it holds lists, else those installed with\n"
                "                     orvane-find, made of american-english)\n"
                "  -k, --known=KNOWN  letters already known, as CIPHER=PLAIN pairs, or words\n"
                "                     as clues, their letters paired in order: -k q=e,XMPQZ=world\n"
                "      --solve        solve the TEXT, or standard input when there is none\n"
                "  -n, --limit=LIMIT  print at most LIMIT solutions (default %ld)\n"
                "  -f, --frequencies=FILE\n"
                "                     rank by the word counts of FILE, a word and its count per\n"
                "                     line in either order, as 'sort | uniq -c' gives them,\n"
                "                     instead of the built-in model and counts\n"
                "  -m, --model=FILE   rank by the language model of FILE, in the ARPA format\n"
                "                     (orders 1 to 3), instead of the built-in model and counts\n"
                "  -t, --time-limit=SECONDS\n"
                "                     search at most this long, then print the best found\n"
                "                     (default %g)\n"
                "      --lines        solve each line of standard input on its own: its\n"
                "                     solutions, then an empty line\n"
                "      --strict       take every word from the lists; by default a word that\n"
                "                     none fits well may be a word of the language model or\n"
                "                     be left outside them, its letters that nothing else\n"
                "                     fixes spelled by a letter model, in lower case\n"
                "      --no-self      no letter stands for itself, as published puzzles promise\n"
                "      --undivided    the letters run together (or in groups of five): read\n"
                "                     them as one run, solve by letter statistics and split\n"
                "                     the plain text into words\n"
                "      --prove        weigh the words in context inside the search: solutions\n"
                "                     come in the model's order, proven, from all of them, not\n"
                "                     only the counts' best 50; slower\n"
                "  -v, --verbose      say on standard error too whether there are more\n"
                "                     solutions and whether their order is proven\n"
                "      --help         print this help and exit\n"
                "      --version      print the version and exit\n"
                "      --             end the options: a WORD or TEXT after it may start with '-'\n\n"
                "Solutions come likeliest first, ties in byte order. The search finds the\n"
                "likeliest by the built-in SUBTLEX-US word counts; the built-in trigram model\n"
                "of US English (CMU Sphinx) then orders its best %ld by their words in context\n"
                "(with --prove, the model weighs them in the search itself).\n"
                "With -f the counts alone rank, with -m that model alone. Each solution is the\n"
                "text with its letters deciphered, its punctuation kept; words are split at\n"
                "hyphens and dashes for solving.\n\n"
                "The search ends at the time limit, or when it would take more than 100 MiB\n"
                "(a memory bound), with the best found; a text of more than %zu different\n"
                "words or 1 MiB is refused.\n\n"
                "Exit status: 0 when something was printed, 1 when nothing matched, 2 on an error.\n",
        USAGE, DEFAULT_LIMIT, DEFAULT_SECONDS, RANK_COUNT, MOST_WORDS);
}

// The lists installed with the program, share/orvane/lists beside the bin
// that holds it, wherever it was installed; "" when it cannot be told.
std::string installedLists()
{
    char path[4096];
    ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0) {
        return std::string();
    }
    std::string prefix(path, static_cast<size_t>(size));
    for (int up = 0; up < 2; ++up) {
        size_t slash = prefix.rfind('/');
        prefix = slash == std::string::npos ? std::string() : prefix.substr(0, slash);
    }
    return prefix + "/share/orvane/lists";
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
    enum {
        OPTION_SOLVE = 256,
        OPTION_STRICT,
        OPTION_NO_SELF,
        OPTION_LINES,
        OPTION_UNDIVIDED,
        OPTION_PROVE,
        OPTION_HELP,
        OPTION_VERSION
    };
    static const option longOptions[] = {
        { "dir", required_argument, nullptr, 'd' },
        { "known", required_argument, nullptr, 'k' },
        { "limit", required_argument, nullptr, 'n' },
        { "frequencies", required_argument, nullptr, 'f' },
        { "model", required_argument, nullptr, 'm' },
        { "time-limit", required_argument, nullptr, 't' },
        { "solve", no_argument, nullptr, OPTION_SOLVE },
        { "strict", no_argument, nullptr, OPTION_STRICT },
        { "no-self", no_argument, nullptr, OPTION_NO_SELF },
        { "lines", no_argument, nullptr, OPTION_LINES },
        { "undivided", no_argument, nullptr, OPTION_UNDIVIDED },
        { "prove", no_argument, nullptr, OPTION_PROVE },
        { "verbose", no_argument, nullptr, 'v' },
        { "help", no_argument, nullptr, OPTION_HELP },
        { "version", no_argument, nullptr, OPTION_VERSION },
        { nullptr, 0, nullptr, 0 },
    };
    options->run.dir = nullptr;
    keyClear(&options->run.known);
    options->run.limit = DEFAULT_LIMIT;
    options->solve = 0;
    options->run.frequencies = nullptr;
    options->run.model = nullptr;
    options->run.seconds = DEFAULT_SECONDS;
    options->run.strict = 0;
    options->run.noSelf = 0;
    options->run.prove = 0;
    options->run.verbose = 0;
    options->run.where = nullptr;
    options->run.undivided = 0;
    options->run.nodes = 0;
    options->lines = 0;
    // the last option given that only --solve takes, as the message names it
    const char* solvingOption = nullptr;
    int option = 0;
    *status = FIND_ERROR;
    // messages of our own: getopt's would name the program by its path
    opterr = 0;
    while ((option = getopt_long(argc, argv, ":d:k:n:f:m:t:v", longOptions, nullptr)) != -1) {
        switch (option) {
        case 'd':
            options->run.dir = optarg;
            break;
        case 'k':
            if (!keyParse(&options->run.known, optarg)) {
                return -1;
            }
            break;
        case 'n': {
            char* end = nullptr;
            errno = 0;
            options->run.limit = std::strtol(optarg, &end, 10);
            if (*optarg != '\0' && *end == '\0' && errno == ERANGE && options->run.limit > 0) {
                std::fprintf(stderr, "orvane-find: the limit '%s' is too large; at most %ld\n", optarg, LONG_MAX);
                return -1;
            }
            if (*optarg == '\0' || *end != '\0' || errno != 0 || options->run.limit < 1) {
                std::fprintf(stderr, "orvane-find: the limit '%s' is not a whole number of 1 or more\n", optarg);
                return -1;
            }
            solvingOption = "-n limits the solutions";
            break;
        }
        case 'f':
            options->run.frequencies = optarg;
            solvingOption = "-f sets the word counts";
            break;
        case 'm':
            options->run.model = optarg;
            solvingOption = "-m sets the language model";
            break;
        case 't': {
            char* end = nullptr;
            errno = 0;
            options->run.seconds = std::strtod(optarg, &end);
            if (*optarg == '\0' || *end != '\0' || errno != 0 || !(options->run.seconds > 0)
                || !std::isfinite(options->run.seconds)) {
                std::fprintf(stderr, "orvane-find: the time limit '%s' is not a number of seconds above 0\n", optarg);
                return -1;
            }
            options->run.seconds = std::min(options->run.seconds, MOST_SECONDS);
            solvingOption = "-t bounds the time";
            break;
        }
        case OPTION_SOLVE:
            options->solve = 1;
            break;
        case OPTION_STRICT:
            options->run.strict = 1;
            solvingOption = "--strict restricts the solutions";
            break;
        case OPTION_NO_SELF:
            options->run.noSelf = 1;
            solvingOption = "--no-self restricts the solutions";
            break;
        case OPTION_UNDIVIDED:
            options->run.undivided = 1;
            solvingOption = "--undivided reads the text";
            break;
        case OPTION_PROVE:
            options->run.prove = 1;
            solvingOption = "--prove orders the solutions";
            break;
        case OPTION_LINES:
            options->lines = 1;
            solvingOption = "--lines reads the cryptograms";
            break;
        case 'v':
            options->run.verbose = 1;
            solvingOption = "-v tells more";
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
    if (options->run.frequencies != nullptr && options->run.model != nullptr) {
        std::fprintf(stderr, "orvane-find: -f and -m each set the whole ranking; give one of them\n");
        return -1;
    }
    if (solvingOption != nullptr && !options->solve) {
        std::fprintf(stderr, "orvane-find: %s of --solve\n", solvingOption);
        return -1;
    }
    if (options->lines && optind != argc) {
        std::fprintf(stderr, "orvane-find: --lines reads the cryptograms from standard input, not from TEXT\n");
        return -1;
    }
    if (!options->solve && optind != argc - 1) {
        std::fprintf(stderr, optind == argc ? "orvane-find: no WORD given\n" : "orvane-find: one WORD at a time\n");
        std::fprintf(stderr, "%s", USAGE);
        usageError();
        return -1;
    }
    if (options->run.dir == nullptr) {
        static std::string installed;
        installed = installedLists();
        int here = listsLongest(".") > 0;
        options->run.dir = here || installed.empty() || listsLongest(installed.c_str()) == 0 ? "." : installed.c_str();
    }
    int directory = open(options->run.dir, O_RDONLY | O_DIRECTORY);
    if (directory < 0) {
        std::fprintf(stderr, "orvane-find: cannot read the directory %s: %s\n", options->run.dir, std::strerror(errno));
        return -1;
    }
    close(directory);
    return optind;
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
    listsStart(&lists, options->run.dir, 0);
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
int solveLines(const Options* options)
{
    int worst = FIND_MATCH;
    RunOptions run = options->run;
    char where[64];
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t size = 0;
    for (long number = 1; (size = getline(&line, &capacity, stdin)) >= 0; ++number) {
        std::string text(line, static_cast<size_t>(size));
        if (text.find_first_not_of(" \t\r\n\v\f") != std::string::npos) {
            std::snprintf(where, sizeof where, "line %ld: ", number);
            run.where = where;
            worst = std::max(worst, runSolve(&run, &text, 1, nullptr));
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

int solve(const Options* options, int count, char** texts)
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
    Options options;
    int status = FIND_ERROR;
    int first = parseOptions(argc, argv, &options, &status);
    if (first < 0) {
        return status;
    }
    if (options.solve) {
        return checkOutput(solve(&options, argc - first, argv + first));
    }
    return checkOutput(lookUp(&options, argv[first]));
}
