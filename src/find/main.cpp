#include "arpa.h"
#include "frequencies.h"
#include "key.h"
#include "lists.h"
#include "model.h"
#include "pattern.h"
#include "solve.h"
#include "text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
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
constexpr double DEFAULT_SECONDS = 10;
// a bound that the clock can still add to now
constexpr double MOST_SECONDS = 1e9;
// A cryptogram is a few lines; a longer text would only fill memory.
constexpr size_t MOST_TEXT = size_t { 1 } << 20;
// The search goes a step deeper per distinct word, on the stack, and keeps
// each word's candidates at every step: beyond some 600 words of a few
// thousand candidates each, even its first dive meets the memory bound.
constexpr size_t MOST_WORDS = 500;

struct Options {
    const char* dir;
    Key known;
    long limit;
    int solve;
    const char* frequencies; // a file of word counts, or null for the built-in table
    const char* model; // an ARPA language model, or null for the built-in model
    double seconds;
    int strict;
};

const char* const USAGE = "Usage: orvane-find [-d DIR] [-k KNOWN] WORD\n"
                          "       orvane-find [-d DIR] [-k KNOWN] [-n LIMIT] [-f FILE | -m FILE]\n"
                          "                   [-t SECONDS] [--strict] --solve [TEXT...]\n";

void printHelp()
{
    std::printf("%s\n"
                "Looks up a cipher word in the pattern lists that orvane makes (DIR/N.wl), or\n"
                "solves a cryptogram with them.\n\n"
                "  -d, --dir=DIR      read the lists from DIR (default: the current directory)\n"
                "  -k, --known=KNOWN  letters already known, as CIPHER=PLAIN pairs: -k q=e,x=t\n"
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
                "      --strict       take every word from the lists; by default a word that\n"
                "                     none fits well is left outside them, its letters that\n"
                "                     nothing else fixes shown as '?'\n"
                "      --help         print this help and exit\n"
                "      --version      print the version and exit\n"
                "      --             end the options: a WORD or TEXT after it may start with '-'\n\n"
                "Solutions come likeliest first, ties in byte order. The search finds the\n"
                "likeliest by the built-in SUBTLEX-US word counts; the built-in trigram model\n"
                "of US English (CMU Sphinx) then orders its best %ld by their words in context.\n"
                "With -f the counts alone rank, with -m that model alone. Each solution is the\n"
                "text with its letters deciphered, its punctuation kept; words are split at\n"
                "hyphens and dashes for solving.\n\n"
                "The search ends at the time limit, or when it would take more than 100 MiB\n"
                "(a memory bound), with the best found; a text of more than %zu different\n"
                "words or 1 MiB is refused.\n\n"
                "Exit status: 0 when something was printed, 1 when nothing matched, 2 on an error.\n",
        USAGE, DEFAULT_LIMIT, DEFAULT_SECONDS, RANK_COUNT, MOST_WORDS);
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
    enum { OPTION_SOLVE = 256, OPTION_STRICT, OPTION_HELP, OPTION_VERSION };
    static const option longOptions[] = {
        { "dir", required_argument, nullptr, 'd' },
        { "known", required_argument, nullptr, 'k' },
        { "limit", required_argument, nullptr, 'n' },
        { "frequencies", required_argument, nullptr, 'f' },
        { "model", required_argument, nullptr, 'm' },
        { "time-limit", required_argument, nullptr, 't' },
        { "solve", no_argument, nullptr, OPTION_SOLVE },
        { "strict", no_argument, nullptr, OPTION_STRICT },
        { "help", no_argument, nullptr, OPTION_HELP },
        { "version", no_argument, nullptr, OPTION_VERSION },
        { nullptr, 0, nullptr, 0 },
    };
    options->dir = ".";
    keyClear(&options->known);
    options->limit = DEFAULT_LIMIT;
    options->solve = 0;
    options->frequencies = nullptr;
    options->model = nullptr;
    options->seconds = DEFAULT_SECONDS;
    options->strict = 0;
    // the last option given that only --solve takes, as the message names it
    const char* solvingOption = nullptr;
    int option = 0;
    *status = FIND_ERROR;
    // messages of our own: getopt's would name the program by its path
    opterr = 0;
    while ((option = getopt_long(argc, argv, ":d:k:n:f:m:t:", longOptions, nullptr)) != -1) {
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
            if (*optarg != '\0' && *end == '\0' && errno == ERANGE && options->limit > 0) {
                std::fprintf(stderr, "orvane-find: the limit '%s' is too large; at most %ld\n", optarg, LONG_MAX);
                return -1;
            }
            if (*optarg == '\0' || *end != '\0' || errno != 0 || options->limit < 1) {
                std::fprintf(stderr, "orvane-find: the limit '%s' is not a whole number of 1 or more\n", optarg);
                return -1;
            }
            solvingOption = "-n limits the solutions";
            break;
        }
        case 'f':
            options->frequencies = optarg;
            solvingOption = "-f sets the word counts";
            break;
        case 'm':
            options->model = optarg;
            solvingOption = "-m sets the language model";
            break;
        case 't': {
            char* end = nullptr;
            errno = 0;
            options->seconds = std::strtod(optarg, &end);
            if (*optarg == '\0' || *end != '\0' || errno != 0 || !(options->seconds > 0)
                || !std::isfinite(options->seconds)) {
                std::fprintf(stderr, "orvane-find: the time limit '%s' is not a number of seconds above 0\n", optarg);
                return -1;
            }
            options->seconds = std::min(options->seconds, MOST_SECONDS);
            solvingOption = "-t bounds the time";
            break;
        }
        case OPTION_SOLVE:
            options->solve = 1;
            break;
        case OPTION_STRICT:
            options->strict = 1;
            solvingOption = "--strict restricts the solutions";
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
    if (options->frequencies != nullptr && options->model != nullptr) {
        std::fprintf(stderr, "orvane-find: -f and -m each set the whole ranking; give one of them\n");
        return -1;
    }
    if (solvingOption != nullptr && !options->solve) {
        std::fprintf(stderr, "orvane-find: %s of --solve\n", solvingOption);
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

// The words of pattern, of a word of n letters (1 to MAX_WORD), from its
// list; with missingIsEmpty, a list that does not exist has none.
int findWords(Lists* lists, const char* dir, int n, const char* pattern, std::string* words, int missingIsEmpty = 0)
{
    auto found = lists->byLength.find(n);
    if (found == lists->byLength.end()) {
        std::string name = std::string(dir) + "/" + std::to_string(n) + ".wl";
        if (missingIsEmpty && access(name.c_str(), F_OK) != 0 && errno == ENOENT) {
            return 1;
        }
        ListFile list;
        if (!listOpen(&list, dir, n)) {
            return 0;
        }
        found = lists->byLength.emplace(n, list).first;
    }
    return listFind(&found->second, pattern, words);
}

// Whether dir holds a list of some length, a file named N.wl.
int holdsLists(const char* dir)
{
    DIR* stream = opendir(dir);
    if (stream == nullptr) {
        return 0;
    }
    int found = 0;
    const dirent* entry = nullptr;
    while (!found && (entry = readdir(stream)) != nullptr) {
        const char* name = entry->d_name;
        size_t digits = std::strspn(name, "0123456789");
        found = digits > 0 && std::strcmp(name + digits, ".wl") == 0;
    }
    closedir(stream);
    return found;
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

// Reads the text to solve into puzzle->text, from the arguments or from
// standard input.
int readText(Puzzle* puzzle, int count, char** texts)
{
    std::string input;
    if (count == 0 && !readInput(&input)) {
        return 0;
    }
    size_t size = input.size();
    for (int i = 0; i < count; ++i) {
        size += std::strlen(texts[i]) + 1;
    }
    if (size > MOST_TEXT) {
        std::fprintf(
            stderr, "orvane-find: the text is longer than %zu KiB; a cryptogram is a few lines\n", MOST_TEXT >> 10);
        return 0;
    }
    if (count == 0 && !textAdd(&puzzle->text, input.data(), input.size())) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        if (!textAdd(&puzzle->text, texts[i], std::strlen(texts[i]))) {
            return 0;
        }
    }
    if (puzzle->text.words.empty()) {
        std::fprintf(stderr, "orvane-find: the text has no word to solve\n");
        return 0;
    }
    return 1;
}

// Gives each group of the puzzle its candidates from the lists of dir. A
// length without a list has none, but for a directory without any list.
int readCandidates(Puzzle* puzzle, const char* dir, const FrequencyTable* table)
{
    int missingIsEmpty = holdsLists(dir);
    Lists lists;
    int read = 1;
    for (Candidates& group : puzzle->groups) {
        std::string words;
        read = read && findWords(&lists, dir, group.n, group.pattern.c_str(), &words, missingIsEmpty);
        puzzleSetCandidates(&group, words, table);
    }
    closeLists(&lists);
    return read;
}

// The word counts that a model's unigrams imply, for the search to find
// what the model likes.
int tableOfModel(FrequencyTable* table, const LanguageModel* model, const char* name)
{
    std::string counts;
    char count[64];
    for (uint32_t w = 0; w < model->words; ++w) {
        const char* word = model->text + model->wordOffsets[w];
        size_t size = model->wordOffsets[w + 1] - model->wordOffsets[w];
        if (word[0] == '<' || std::memchr(word, '\'', size) != nullptr) {
            continue;
        }
        // in parts per 10^12 of the model's words; a word too rare for a
        // millionth of one takes the table's floor
        std::snprintf(
            count, sizeof count, " %.6f\n", std::exp(-static_cast<double>(model->unigramCosts[w]) / COST_SCALE) * 1e12);
        counts.append(word, size);
        counts += count;
    }
    return freqLoadText(table, name, counts.data(), counts.size());
}

void reportStop(const SolveResult* result, const Options* options)
{
    // the bound that stopped the search, as the user can change it or not
    char reason[64];
    if (result->stopped == 1) {
        std::snprintf(reason, sizeof reason, "the time limit (-t %g)", options->seconds);
    } else {
        std::snprintf(reason, sizeof reason, "the memory bound (100 MiB)");
    }
    if (result->printed == 0) {
        std::fprintf(stderr, "orvane-find: no solution found before %s\n", reason);
    } else if (result->proven == 0) {
        std::fprintf(
            stderr, "orvane-find: stopped at %s: these are the best solutions found, not proven best\n", reason);
    } else if (result->proven == 1) {
        std::fprintf(stderr,
            "orvane-find: stopped at %s: the first solution is proven best, the rest are the best found\n", reason);
    } else {
        std::fprintf(stderr,
            "orvane-find: stopped at %s: the first %ld solutions are proven best, the rest are the best found\n",
            reason, result->proven);
    }
}

int solve(const Options* options, int count, char** texts)
{
    Puzzle puzzle;
    puzzle.known = options->known;
    if (!readText(&puzzle, count, texts)) {
        return FIND_ERROR;
    }
    // the language model orders the solutions; the word counts, or the
    // model's own words, steer the search
    LanguageModel model;
    std::string modelData;
    if (options->model != nullptr ? !arpaRead(&model, &modelData, options->model)
                                  : options->frequencies == nullptr && !lmLoadBuiltin(&model)) {
        return FIND_ERROR;
    }
    FrequencyTable table;
    int loaded = options->frequencies != nullptr ? freqLoadFile(&table, options->frequencies)
        : options->model != nullptr              ? tableOfModel(&table, &model, options->model)
                                                 : freqLoadBuiltin(&table);
    if (!loaded) {
        return FIND_ERROR;
    }
    puzzleFromText(&puzzle, &table);
    if (puzzle.words.size() > MOST_WORDS) {
        std::fprintf(stderr, "orvane-find: the text has %zu different words; at most %zu can be solved\n",
            puzzle.words.size(), MOST_WORDS);
        return FIND_ERROR;
    }
    if (!readCandidates(&puzzle, options->dir, &table)) {
        return FIND_ERROR;
    }
    SolveOptions solveOptions = { options->limit, options->seconds, options->strict, stdout,
        options->frequencies == nullptr ? &model : nullptr };
    SolveResult result;
    puzzleSolve(&puzzle, &solveOptions, &result);
    if (result.stopped != 0) {
        reportStop(&result, options);
    } else if (result.ranked > 0) {
        std::fprintf(stderr,
            "orvane-find: the language model ordered the search's best %ld solutions; the order is not proven\n",
            result.ranked);
    }
    if (result.more) {
        std::fprintf(stderr, "orvane-find: stopped after %ld solution%s; there are more (-n sets how many)\n",
            result.printed, result.printed == 1 ? "" : "s");
    }
    if (result.printed == 0 && result.stopped == 0) {
        // proven: not a word of the search was left untried
        std::fprintf(stderr, "orvane-find: no solution fits the text with these lists%s\n",
            puzzle.known.taken != 0 ? " and known letters" : "");
    }
    return result.printed > 0 ? FIND_MATCH : FIND_NO_MATCH;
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
