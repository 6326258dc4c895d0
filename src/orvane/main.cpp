#include "distribute.h"
#include "language.h"
#include "lock.h"
#include "merge.h"
#include "pattern.h"

#include <cstdio>
#include <cstring>

namespace {

// 254 characters of text, the line feed when it fits, and the terminator.
constexpr int INPUT_SIZE = 256;
constexpr int READ_BOUND = 255;

void printBanner()
{
    std::printf("\nOrvane - word pattern lists\n\n");
}

void runInteractive(const Language* lang)
{
    char line[INPUT_SIZE];
    char pattern[PATTERN_SIZE];

    std::printf("Enter word: ");
    std::fflush(stdout);
    // at end of input, or on a failed read, the word is the empty one
    if (std::fgets(line, READ_BOUND, stdin) == nullptr) {
        line[0] = '\0';
    }
    if (lang != nullptr) {
        line[langWordLetters(lang, line, std::strlen(line))] = '\0';
    } else {
        normaliseWord(line);
    }
    wordPattern(line, pattern);
    std::printf("Pattern: %s\n", pattern);
}

// Names the language of the lists just made; English lists need no name.
void markLanguage(const Language* lang)
{
    if (lang == langEnglish()) {
        std::remove(LANG_FILE);
        return;
    }
    FILE* file = std::fopen(LANG_FILE, "wt");
    if (file == nullptr || std::fprintf(file, "%s\n", lang->code) < 0 || std::fclose(file) != 0) {
        std::printf("\nERROR: Failed to write '%s'\n", LANG_FILE);
    }
}

void runBatch(int count, char** paths, const Language* lang)
{
    lockDirectory();
    int greatest = 0;
    for (int i = 0; i < count; ++i) {
        std::printf("%s ", paths[i]);
        greatest = bucketWordList(paths[i], greatest, lang);
        std::printf("\n");
    }
    std::printf("Sorting ");
    mergeBuckets(greatest, lang);
    if (lang != nullptr) {
        markLanguage(lang);
    }
    std::printf("\n");
}

// The language that "--lang CODE" or "--lang=CODE" at the front names; null
// without one. Returns 0 after saying what is wrong with it.
int readLanguage(int* argc, char*** argv, const Language** lang)
{
    *lang = nullptr;
    if (*argc < 2 || std::strncmp((*argv)[1], "--lang", 6) != 0 || ((*argv)[1][6] != '\0' && (*argv)[1][6] != '=')) {
        return 1;
    }
    const char* code = (*argv)[1][6] == '=' ? (*argv)[1] + 7 : *argc > 2 ? (*argv)[2] : nullptr;
    int used = (*argv)[1][6] == '=' ? 1 : 2;
    *lang = code != nullptr ? langNamed(code) : nullptr;
    if (*lang == nullptr) {
        std::fprintf(stderr, "orvane: --lang takes one of %s\n", langCodes().c_str());
        return 0;
    }
    *argc -= used;
    *argv += used;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const Language* lang = nullptr;
    if (!readLanguage(&argc, &argv, &lang)) {
        return 2;
    }
    printBanner();
    if (argc == 1) {
        runInteractive(lang);
    } else {
        runBatch(argc - 1, argv + 1, lang);
    }
    std::printf("\n");
    return 0;
}
