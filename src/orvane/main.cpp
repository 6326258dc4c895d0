#include "distribute.h"
#include "lock.h"
#include "merge.h"
#include "pattern.h"

#include <cstdio>

namespace {

// 254 characters of text, the line feed when it fits, and the terminator.
constexpr int INPUT_SIZE = 256;
constexpr int READ_BOUND = 255;

void printBanner()
{
    std::printf("\nOrvane - word pattern lists\n\n");
}

void runInteractive()
{
    char line[INPUT_SIZE];
    char pattern[PATTERN_SIZE];

    std::printf("Enter word: ");
    std::fflush(stdout);
    // at end of input, or on a failed read, the word is the empty one
    if (std::fgets(line, READ_BOUND, stdin) == nullptr) {
        line[0] = '\0';
    }
    normaliseWord(line);
    wordPattern(line, pattern);
    std::printf("Pattern: %s\n", pattern);
}

void runBatch(int argc, char** argv)
{
    lockDirectory();
    int greatest = 0;
    for (int i = 1; i < argc; ++i) {
        std::printf("%s ", argv[i]);
        greatest = bucketWordList(argv[i], greatest);
        std::printf("\n");
    }
    std::printf("Sorting ");
    mergeBuckets(greatest);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    printBanner();
    if (argc == 1) {
        runInteractive();
    } else {
        runBatch(argc, argv);
    }
    std::printf("\n");
    return 0;
}
