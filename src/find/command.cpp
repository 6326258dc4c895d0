/*
 * Reads orvane-find's arguments into CommandOptions through one table, RULES. parseOptions builds
 * getopt_long's long and short option lists from that table, maps each code getopt returns back to
 * its row, and lets the row's apply function store the value, recording the rows in the order
 * given. After the options, checkModes refuses what the chosen job does not take, chooseLetters
 * gets the -k values and keywords once the language is set, the default time limit is filled in,
 * the operands are counted, and chooseLists is called last. Every early end returns -1 with
 * *status set, FIND_ERROR unless --help or --version ran.
 */
#include "command.h"

#include "choose.h"

#include "run.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <vector>

namespace {

// The number of solutions printed when -n is not given; the help text prints the same constant, so
// the two cannot disagree.
constexpr long DEFAULT_LIMIT = 20;
// a bound that the clock can still add to now
constexpr double MOST_SECONDS = 1e9;

void printHelp();

// Printed at the head of --help and again when the word lookup gets no WORD or more than one.
const char* const USAGE = "Usage: orvane-find [--lang LANG] [-d DIR] [-k KNOWN] WORD\n"
                          "       orvane-find [-d DIR] [-k KNOWN] [-n LIMIT] [-f FILE | -m FILE]\n"
                          "                   [-t SECONDS] [--strict] [--no-self] [--undivided] [--prove]\n"
                          "                   [--keyed[=KIND]] [--crib WORDS]... [-v] --solve [TEXT...]\n"
                          "       orvane-find ... --solve --lines\n"
                          "       orvane-find --encipher --keyed=KIND --keyword WORD[,WORD] [--slide N]\n"
                          "                   [--undivided] [TEXT...]\n";

void printHelp()
{
    // The arguments fill the conversions in order: USAGE, the limit, the two time limits, then the
    // word counts. Adding a number to the text means adding its argument at the same place, with a
    // matching conversion.
    std::printf("%s\n"
                "Looks up a cipher word in the pattern lists that orvane makes (DIR/N.wl), or\n"
                "solves a cryptogram with them.\n\n"
                "  -d, --dir=DIR      read the lists from DIR (default: the current directory\n"
                "                     when it holds lists, else those installed with\n"
                "                     orvane-find, made of american-english)\n"
                "      --lang=LANG    the language of the text, the lists and the counts: en\n"
                "                     (default), es, de, fr, it, pt or nl; letters as its\n"
                "                     puzzles write them (UTF-8, accents dropped, Ñ in es)\n"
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
                "                     solve at most this long, then print the best found\n"
                "                     (default %g; %g with --undivided or --prove)\n"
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
                "      --prove        only the search in context, to the end: solutions come\n"
                "                     in the model's order, proven, not only the best that a\n"
                "                     budget found; slower\n"
                "      --crib=WORDS   the plain text holds these words, place not given: each\n"
                "                     place where they fit is tried (may be given again)\n"
                "      --keyed[=KIND] the key is a keyed alphabet, of KIND K1, K2, K3 or K4 if\n"
                "                     given: keys made of a keyword of the lists or the model\n"
                "                     come first\n"
                "  -v, --verbose      say on standard error too whether there are more\n"
                "                     solutions, whether their order is proven, and the\n"
                "                     kind, keyword and slide of a keyed first solution\n"
                "      --encipher     print TEXT enciphered with the keyed alphabet of\n"
                "                     --keyed=KIND and --keyword (two for K4: PLAIN,CIPHER),\n"
                "                     slid by --slide=N (default: the least that moves every\n"
                "                     letter); with --undivided, in groups of five\n"
                "      --help         print this help and exit\n"
                "      --version      print the version and exit\n"
                "      --             end the options: a WORD or TEXT after it may start with '-'\n\n"
                "Solutions come likeliest first, ties in byte order. In a text of up to %zu\n"
                "words the built-in trigram model of US English (CMU Sphinx) weighs the words\n"
                "in context in a search of its own; when that search ends within its budget,\n"
                "its order is proven. Else the search by the built-in SUBTLEX-US word counts\n"
                "adds its best %ld, and the model orders them all and climbs its best by words\n"
                "in context (with --prove, the search in context runs alone, to the end).\n"
                "With -f the counts alone rank, with -m that model alone. Each solution is the\n"
                "text with its letters deciphered, its punctuation kept; words are split at\n"
                "hyphens and dashes for solving.\n\n"
                "The search ends at the time limit, or when it would take more than 100 MiB\n"
                "(a memory bound), with the best found; a text of more than %zu different\n"
                "words or 1 MiB is refused.\n\n"
                "Exit status: 0 when something was printed, 1 when nothing matched, 2 on an error.\n",
        USAGE, DEFAULT_LIMIT, DEFAULT_SECONDS, THOROUGH_SECONDS, STEER_WORDS, RANK_COUNT, MOST_WORDS);
}

// Leaves run.language null for an unknown code, but the 0 it returns stops parseOptions before
// anything reads it.
int parseLanguage(CommandOptions* options, const char* value)
{
    options->run.language = langNamed(value);
    if (options->run.language == nullptr) {
        std::fprintf(
            stderr, "orvane-find: unknown language '%s'; --lang takes one of %s\n", value, langCodes().c_str());
        return 0;
    }
    return 1;
}

// Whether an argument that starts with '-' reads as text, not as an option:
// it holds a space or a byte of no option's name.
int looksLikeText(const char* arg)
{
    // Only an argument led by a dash can be mistaken for an option, so any other argument gives 0
    // here.
    if (arg[0] != '-') {
        return 0;
    }
    // The scan stops at '=' so an option's attached value is not judged. For example, "- Who is
    // it?" has a space after the dash and gives 1, "--no-self" holds only letters and dashes and
    // gives 0, and "--crib=a b" stops at '=' and gives 0.
    for (const char* at = arg + 1; *at != '\0' && *at != '='; ++at) {
        if (!std::isalnum(static_cast<unsigned char>(*at)) && *at != '-') {
            return 1;
        }
    }
    return 0;
}

// Callers ignore the FIND_ERROR it returns, because parseOptions has already set *status to it.
int usageError()
{
    std::fprintf(stderr, "Try 'orvane-find --help' for more information.\n");
    return FIND_ERROR;
}

// Keeps the parsed value in run.limit even on failure; the 0 it returns ends the parse, so the bad
// value is never used.
int parseLimit(CommandOptions* options, const char* value)
{
    char* end = nullptr;
    errno = 0;
    options->run.limit = std::strtol(value, &end, 10);
    // A positive overflow gets its own message. For example, "99999999999999999999" sets ERANGE
    // with LONG_MAX. A negative overflow falls through to the general message.
    if (*value != '\0' && *end == '\0' && errno == ERANGE && options->run.limit > 0) {
        std::fprintf(stderr, "orvane-find: the limit '%s' is too large; at most %ld\n", value, LONG_MAX);
        return 0;
    }
    // Refuses an empty value, trailing bytes ("5x"), any other strtol error, and values below 1
    // ("0", "-3").
    if (*value == '\0' || *end != '\0' || errno != 0 || options->run.limit < 1) {
        std::fprintf(stderr, "orvane-find: the limit '%s' is not a whole number of 1 or more\n", value);
        return 0;
    }
    return 1;
}

int parseSeconds(CommandOptions* options, const char* value)
{
    char* end = nullptr;
    errno = 0;
    options->run.seconds = std::strtod(value, &end);
    // Because the test is written as !(seconds > 0), NaN is refused along with 0 and negative
    // values. isfinite refuses "inf".
    if (*value == '\0' || *end != '\0' || errno != 0 || !(options->run.seconds > 0)
        || !std::isfinite(options->run.seconds)) {
        std::fprintf(stderr, "orvane-find: the time limit '%s' is not a number of seconds above 0\n", value);
        return 0;
    }
    // Clamps rather than refuses: "-t 1e12" runs with 1e9 seconds.
    options->run.seconds = std::min(options->run.seconds, MOST_SECONDS);
    return 1;
}

int parseKeyed(CommandOptions* options, const char* value)
{
    // value is null for a bare --keyed. With optional_argument, getopt takes a value only when it
    // is attached with '=', so "--keyed K2" leaves K2 as an operand.
    options->run.keyed = value == nullptr ? KEYED_ANY : keyedKindOf(value);
    if (options->run.keyed == KEYED_NONE) {
        std::fprintf(stderr, "orvane-find: '%s' is no kind of keyed alphabet: K1, K2, K3 or K4\n", value);
        return 0;
    }
    return 1;
}

int parseKeyword(CommandOptions* options, const char* value)
{
    // K4's two, as two options or as one with a comma
    const char* comma = std::strchr(value, ',');
    // Splits at the first comma only: "PLAIN,CIPHER" gives PLAIN here and CIPHER as the second
    // word, and everything after that comma stays in the second word.
    std::string first = comma != nullptr ? std::string(value, static_cast<size_t>(comma - value)) : value;
    for (const std::string& word : { first, std::string(comma != nullptr ? comma + 1 : "") }) {
        if (word.empty() && &word != &first) {
            continue;
        }
        // its letters are read once the language is known (readInLanguage)
        if (word.empty()) {
            std::fprintf(stderr, "orvane-find: the keyword '%s' is not a word of letters\n", value);
            return 0;
        }
        // The count is kept across repeated options, so "--keyword A --keyword B" gives two
        // keywords and a third word is refused, as is "A,B" followed by "--keyword C".
        if (options->keywords.size() == 2) {
            std::fprintf(stderr, "orvane-find: a keyed alphabet takes two keywords at most\n");
            return 0;
        }
        options->keywords.push_back(word);
    }
    return 1;
}

int parseSlide(CommandOptions* options, const char* value)
{
    char* end = nullptr;
    errno = 0;
    long slide = std::strtol(value, &end, 10);
    // A slide is taken only from 0 to 25. The -1 that clearOptions leaves stands for the least
    // slide that moves every letter.
    if (*value == '\0' || *end != '\0' || errno != 0 || slide < 0 || slide > 25) {
        std::fprintf(stderr, "orvane-find: the slide '%s' is not a whole number from 0 to 25\n", value);
        return 0;
    }
    options->slide = static_cast<int>(slide);
    return 1;
}

// What an option does; returns 0 after saying what is wrong with its value.
struct OptionRule {
    // The long name without its dashes, as getopt_long matches it.
    const char* name;
    int letter; // its short form, or 0
    int argument; // no_argument, required_argument or optional_argument
    // Returns 1 to go on, 0 after its own message, or a negative value after --help or --version,
    // which ends the run with FIND_MATCH.
    int (*apply)(CommandOptions* options, const char* value);
    // what it does, for the message when it is given without the mode that
    // takes it: "-n limits the solutions" (of --solve)
    const char* does;
    // A set of bits: an option both jobs take has MODE_SOLVE | MODE_ENCIPHER. An option with 0
    // also goes with the plain word lookup, which sets neither job.
    int mode; // MODE_SOLVE, MODE_ENCIPHER, or 0: any
};

// Distinct bits, so rules can join them with | and checkModes can test them with &.
constexpr int MODE_SOLVE = 1;
constexpr int MODE_ENCIPHER = 2;

// A row's index i is its getopt code, 256 + i, when it has no short letter. The code stays above
// every char value, and parseOptions derives it the same way on both sides, so rows can be
// reordered freely. The no_argument lambdas return the 1 they assign, or use a comma to return 1.
const OptionRule RULES[] = {
    { "dir", 'd', required_argument, [](CommandOptions* o, const char* v) { return (o->run.dir = v, 1); }, nullptr, 0 },
    { "known", 'k', required_argument, [](CommandOptions* o, const char* v) { return (o->known.push_back(v), 1); },
        nullptr, 0 },
    { "lang", 0, required_argument, parseLanguage, nullptr, 0 },
    { "limit", 'n', required_argument, parseLimit, "-n limits the solutions", MODE_SOLVE },
    { "frequencies", 'f', required_argument,
        [](CommandOptions* o, const char* v) { return (o->run.frequencies = v, 1); }, "-f sets the word counts",
        MODE_SOLVE },
    { "model", 'm', required_argument, [](CommandOptions* o, const char* v) { return (o->run.model = v, 1); },
        "-m sets the language model", MODE_SOLVE },
    { "time-limit", 't', required_argument, parseSeconds, "-t bounds the time", MODE_SOLVE },
    { "solve", 0, no_argument, [](CommandOptions* o, const char*) { return (o->solve = 1); }, nullptr, 0 },
    { "strict", 0, no_argument, [](CommandOptions* o, const char*) { return (o->run.strict = 1); },
        "--strict restricts the solutions", MODE_SOLVE },
    { "no-self", 0, no_argument, [](CommandOptions* o, const char*) { return (o->run.noSelf = 1); },
        "--no-self restricts the solutions", MODE_SOLVE },
    { "lines", 0, no_argument, [](CommandOptions* o, const char*) { return (o->lines = 1); },
        "--lines reads the cryptograms", MODE_SOLVE },
    { "undivided", 0, no_argument, [](CommandOptions* o, const char*) { return (o->run.undivided = 1); },
        "--undivided reads the text", MODE_SOLVE | MODE_ENCIPHER },
    { "prove", 0, no_argument, [](CommandOptions* o, const char*) { return (o->run.prove = 1); },
        "--prove orders the solutions", MODE_SOLVE },
    { "crib", 0, required_argument, [](CommandOptions* o, const char* v) { return (o->cribs.push_back(v), 1); },
        "--crib places words in the solutions", MODE_SOLVE },
    { "keyed", 0, optional_argument, parseKeyed, "--keyed sets the kind of key", MODE_SOLVE | MODE_ENCIPHER },
    { "encipher", 0, no_argument, [](CommandOptions* o, const char*) { return (o->encipher = 1); }, nullptr, 0 },
    { "keyword", 0, required_argument, parseKeyword, "--keyword keys the alphabet", MODE_ENCIPHER },
    { "slide", 0, required_argument, parseSlide, "--slide slides the alphabet", MODE_ENCIPHER },
    { "verbose", 'v', no_argument, [](CommandOptions* o, const char*) { return (o->run.verbose = 1); }, "-v tells more",
        MODE_SOLVE | MODE_ENCIPHER },
    { "help", 0, no_argument, [](CommandOptions*, const char*) { return (printHelp(), -1); }, nullptr, 0 },
    { "version", 0, no_argument,
        [](CommandOptions*, const char*) { return (std::printf("orvane-find %s\n", ORVANE_VERSION), -1); }, nullptr,
        0 },
};
// Sizes the getopt table and bounds every search of the rows.
constexpr int RULE_COUNT = static_cast<int>(sizeof RULES / sizeof RULES[0]);

// Sets every field that the rules and later steps read before any option is applied, so an option
// not given leaves its default.
void clearOptions(CommandOptions* options)
{
    options->run.dir = nullptr;
    keyClear(&options->run.known);
    options->run.limit = DEFAULT_LIMIT;
    options->run.frequencies = nullptr;
    options->run.model = nullptr;
    options->run.seconds = 0; // the default, once the mode is known
    options->run.strict = 0;
    options->run.noSelf = 0;
    options->run.prove = 0;
    options->run.verbose = 0;
    options->run.where = nullptr;
    options->run.undivided = 0;
    options->run.nodes = 0;
    options->run.keyed = KEYED_NONE;
    options->run.cribs = nullptr;
    options->run.cribCount = 0;
    // English unless --lang replaces it.
    options->run.language = langEnglish();
    options->known.clear();
    options->solve = 0;
    options->lines = 0;
    options->encipher = 0;
    options->slide = -1;
}

// Whether the options given go together; says what does not.
int checkModes(const CommandOptions* options, const OptionRule* given[], int count)
{
    // 0 means neither job, the word lookup; in that case any option with a nonzero mode is refused
    // below.
    int mode = options->encipher ? MODE_ENCIPHER : options->solve ? MODE_SOLVE : 0;
    // Tested before the mode checks, because mode alone would settle on encipher and report a
    // misleading option.
    if (options->encipher && options->solve) {
        std::fprintf(stderr, "orvane-find: --encipher and --solve are two jobs; give one of them\n");
        return 0;
    }
    // the last given that the mode does not take, as the message names it
    for (int i = count - 1; i >= 0; --i) {
        // For example, "-n 5 WORD" in the lookup prints "-n limits the solutions of --solve". An
        // option of both jobs is only refused when there is no job, and then its message names
        // --solve.
        if (given[i]->mode != 0 && (given[i]->mode & mode) == 0) {
            std::fprintf(stderr, "orvane-find: %s of %s\n", given[i]->does,
                (given[i]->mode & MODE_SOLVE) != 0 ? "--solve" : "--encipher");
            return 0;
        }
    }
    // Both set the whole ranking, so either order of -f and -m is refused.
    if (options->run.frequencies != nullptr && options->run.model != nullptr) {
        std::fprintf(stderr, "orvane-find: -f and -m each set the whole ranking; give one of them\n");
        return 0;
    }
    // Enciphering needs a definite kind: a bare --keyed (KEYED_ANY) is refused like no --keyed at
    // all. K4 takes a plain and a cipher keyword; K1 to K3 take one.
    if (options->encipher) {
        int kind = options->run.keyed;
        size_t wanted = kind == KEYED_K4 ? 2 : 1;
        if (kind == KEYED_NONE || kind == KEYED_ANY) {
            std::fprintf(stderr, "orvane-find: --encipher needs the kind of alphabet: --keyed=K1 to --keyed=K4\n");
            return 0;
        }
        if (options->keywords.size() != wanted) {
            std::fprintf(stderr, "orvane-find: a %s alphabet takes %s\n", keyedKindName(kind),
                wanted == 2 ? "two keywords: --keyword PLAIN,CIPHER" : "one keyword: --keyword WORD");
            return 0;
        }
    }
    return 1;
}

} // namespace

int parseOptions(int argc, char** argv, CommandOptions* options, int* status)
{
    // Zero-initialised with one spare row, so the last entry is all zeros, which ends the table
    // for getopt_long.
    option longOptions[RULE_COUNT + 1] = {};
    // The leading ':' makes getopt return ':' rather than '?' for a missing value, which lets that
    // case get its own message below.
    std::string shortOptions = ":";
    for (int i = 0; i < RULE_COUNT; ++i) {
        // A row without a letter gets the same 256 + i code that the search below matches.
        longOptions[i]
            = { RULES[i].name, RULES[i].argument, nullptr, RULES[i].letter != 0 ? RULES[i].letter : 256 + i };
        if (RULES[i].letter != 0) {
            shortOptions += static_cast<char>(RULES[i].letter);
            // Only a required value gets ':' after the letter; the letters of other rows take
            // none.
            shortOptions += RULES[i].argument == required_argument ? ":" : "";
        }
    }
    // Clears before the loop so every apply writes over a default.
    clearOptions(options);
    // The rules in the order given, so checkModes can name the last one that does not fit.
    std::vector<const OptionRule*> given;
    int option = 0;
    *status = FIND_ERROR;
    // messages of our own: getopt's would name the program by its path
    opterr = 0;
    while ((option = getopt_long(argc, argv, shortOptions.c_str(), longOptions, nullptr)) != -1) {
        const OptionRule* rule = nullptr;
        // Maps getopt's code back to its row by the same rule that built the tables. A code with
        // no row (':' or '?') leaves rule null.
        for (int i = 0; i < RULE_COUNT && rule == nullptr; ++i) {
            rule = option == (RULES[i].letter != 0 ? RULES[i].letter : 256 + i) ? &RULES[i] : nullptr;
        }
        if (rule != nullptr) {
            // optarg is null for options without a value and for --keyed without '='.
            int applied = rule->apply(options, optarg);
            if (applied < 0) {
                *status = FIND_MATCH; // --help, --version
            }
            if (applied <= 0) {
                return -1;
            }
            given.push_back(rule);
        } else if (option == ':') {
            std::fprintf(stderr, "orvane-find: option '%s' needs a value\n", argv[optind - 1]);
            usageError();
            return -1;
        } else {
            // optopt holds the letter of an unknown short option and 0 for an unknown long one,
            // which is then named from argv.
            if (optopt != 0) {
                std::fprintf(stderr, "orvane-find: unknown option '-%c'\n", optopt);
            } else {
                std::fprintf(stderr, "orvane-find: unknown option '%s'\n", argv[optind - 1]);
            }
            // a dialogue puzzle starts with a dash: getopt stops in it or after it
            if (looksLikeText(argv[optind - 1]) || (optind < argc && looksLikeText(argv[optind]))) {
                std::fprintf(stderr,
                    "orvane-find: a TEXT that starts with '-' goes after '--': "
                    "orvane-find --solve -- '- ...'\n");
            }
            usageError();
            return -1;
        }
    }
    // Modes are checked before chooseLetters, so a misplaced option is reported before any letters
    // are read. chooseLetters is given the language that the options set.
    if (!checkModes(options, given.data(), static_cast<int>(given.size()))
        || !chooseLetters(&options->run, options->known, &options->keywords)) {
        return -1;
    }
    // Chosen only after every option is read, since the default depends on them; the help text
    // names a longer default for --undivided or --prove.
    if (options->run.seconds == 0) {
        options->run.seconds = runDefaultSeconds(&options->run);
    }
    // run.cribs points into the cribs vector's storage, so it stays valid only while that vector
    // is not resized.
    options->run.cribs = options->cribs.data();
    options->run.cribCount = static_cast<int>(options->cribs.size());
    // --lines reads standard input, so any operand is refused.
    if (options->lines && optind != argc) {
        std::fprintf(stderr, "orvane-find: --lines reads the cryptograms from standard input, not from TEXT\n");
        return -1;
    }
    // The word lookup takes exactly one operand: none gives "no WORD given", two or more give "one
    // WORD at a time".
    if (!options->solve && !options->encipher && optind != argc - 1) {
        std::fprintf(stderr, optind == argc ? "orvane-find: no WORD given\n" : "orvane-find: one WORD at a time\n");
        std::fprintf(stderr, "%s", USAGE);
        usageError();
        return -1;
    }
    if (!chooseLists(&options->run)) {
        return -1;
    }
    // The index of the first operand; it equals argc when --solve is to read standard input.
    return optind;
}
