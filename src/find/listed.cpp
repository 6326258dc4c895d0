/*
 * Answers whether words are listed by reading each pattern's group from the lists once and keeping
 * it as a set. After the first read failure, every later question gets 0.
 */
#include "listed.h"

#include "pattern.h"

void listedStart(ListedWords* listed, const char* dir, const Language* lang)
{
    listsStart(&listed->lists, dir, 1, lang);
    listed->groups.clear();
    listed->failed = 0;
}

int listedHas(ListedWords* listed, const char* word, size_t n)
{
    if (listed->failed || n == 0 || n > static_cast<size_t>(MAX_WORD)) {
        return 0;
    }
    char pattern[PATTERN_SIZE];
    patternOfLength(word, static_cast<int>(n), pattern);
    // try_emplace adds an empty set on first use. The group comes back as its n-letter words run
    // together, which are cut every n bytes.
    auto [at, fresh] = listed->groups.try_emplace(pattern);
    if (fresh) {
        std::string words;
        if (!listsFind(&listed->lists, static_cast<int>(n), pattern, &words)) {
            listed->failed = 1;
            return 0;
        }
        for (size_t i = 0; i + n <= words.size(); i += n) {
            at->second.emplace(words, i, n);
        }
    }
    return at->second.count(std::string(word, n)) != 0;
}

void listedClose(ListedWords* listed)
{
    listsClose(&listed->lists);
    listed->groups.clear();
}
