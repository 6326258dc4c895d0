/*
 * Settles, for a run's language, the letters given by -k and --keyword and the directory of word
 * lists. chooseLetters folds each value into the language's letters and refuses a keyword that
 * holds anything else. chooseLists picks -d, the current directory or the installed lists, then
 * checks that the directory opens and that its lists are of the language.
 */
#include "choose.h"

#include "folded.h"
#include "lists.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The lists installed with the program, share/orvane/lists beside the bin
// that holds it, wherever it was installed, and lists-es and the like for
// the other languages; "" when it cannot be told.
std::string installedLists(const Language* lang)
{
    char path[4096];
    // The path of the running executable; readlink does not terminate it, so only the returned
    // size is used, with one byte of the buffer left spare.
    ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0) {
        return std::string();
    }
    std::string prefix(path, static_cast<size_t>(size));
    // Drops two path components: /usr/bin/orvane-find becomes /usr, and the lists are then looked
    // for under /usr/share/orvane/lists.
    for (int up = 0; up < 2; ++up) {
        size_t slash = prefix.rfind('/');
        prefix = slash == std::string::npos ? std::string() : prefix.substr(0, slash);
    }
    return prefix + "/share/orvane/lists" + (lang == langEnglish() ? "" : std::string("-") + lang->code);
}

} // namespace

int chooseLetters(RunOptions* run, const std::vector<const char*>& known, std::vector<std::string>* keywords)
{
    const Language* lang = run->language;
    langAlphabet = lang->letters;
    for (const char* value : known) {
        std::string folded;
        if (!foldInput(run, value, &folded) || !keyParse(&run->known, folded.c_str(), lang)) {
            return 0;
        }
    }
    for (std::string& word : *keywords) {
        std::string folded;
        if (!foldInput(run, word, &folded)) {
            return 0;
        }
        // a word of letters only: nothing but letters in it
        std::string letters = foldedLetters(lang, folded);
        if (foldedLetters(lang, folded, 1) != letters) {
            std::fprintf(stderr, "orvane-find: the keyword '%s' is not a word of letters\n", word.c_str());
            return 0;
        }
        word = letters;
    }
    return 1;
}

int chooseLists(RunOptions* run)
{
    const Language* lang = run->language;
    if (run->dir == nullptr) {
        // Static, so that run->dir, which points into it, stays valid after this returns.
        static std::string installed;
        installed = installedLists(lang);
        // The current directory wins when it holds lists of this very language; otherwise the
        // installed lists are used, unless they cannot be located or hold none, in which case "."
        // is kept and the checks below report on it.
        int here = listsLongest(".") > 0 && listsLanguage(".") == lang;
        run->dir = here || installed.empty() || listsLongest(installed.c_str()) == 0 ? "." : installed.c_str();
    }
    // Opened only to tell a missing or unreadable directory apart, with its errno message, before
    // any list is read; it is closed at once.
    int directory = open(run->dir, O_RDONLY | O_DIRECTORY);
    if (directory < 0) {
        std::fprintf(stderr, "orvane-find: cannot read the directory %s: %s\n", run->dir, std::strerror(errno));
        return 0;
    }
    close(directory);
    const Language* listed = listsLanguage(run->dir);
    // A directory with no lists passes here; lists of another language, or of a language not
    // known, stop the run.
    if (listsLongest(run->dir) > 0 && listed != lang) {
        std::fprintf(stderr,
            "orvane-find: the lists in %s are of %s, not %s: give --lang %s, or make lists of %s with "
            "orvane --lang %s\n",
            run->dir, listed != nullptr ? listed->name : "an unknown language", lang->name,
            listed != nullptr ? listed->code : "LANG", lang->name, lang->code);
        return 0;
    }
    return 1;
}
