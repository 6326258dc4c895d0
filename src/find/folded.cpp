/*
 * Turns user text into the letters of a run's language. foldInput folds it with langFold and, on
 * failure, names the offending byte offset shifted by base. foldedLetters walks folded text letter
 * by letter.
 */
#include "folded.h"

#include "say.h"

int foldInput(const RunOptions* options, const std::string& text, std::string* folded, size_t base)
{
    const Language* lang = options->language;
    size_t offset = 0;
    LangFold fold = langFold(lang, text.data(), text.size(), folded, &offset);
    if (fold == LANG_INVALID) {
        runSay(options, "the text is not UTF-8 at byte %zu\n", base + offset);
    } else if (fold == LANG_OUTSIDE) {
        // The UTF-8 lead byte gives the sequence length (110xxxxx is 2 bytes, 1110xxxx is 3,
        // otherwise 4), so the message prints the whole letter.
        int size = (text[offset] & 0xE0) == 0xC0 ? 2 : (text[offset] & 0xF0) == 0xE0 ? 3 : 4;
        runSay(options, "the text has a letter that %s does not write (%.*s) at byte %zu\n", lang->name, size,
            text.data() + offset, base + offset);
    }
    return fold == LANG_FOLDED;
}

std::string foldedLetters(const Language* lang, const std::string& folded, int keepOthers)
{
    std::string letters;
    const auto* bytes = reinterpret_cast<const unsigned char*>(folded.data());
    // A letter may span several bytes, so i advances by what langLetterAt read; any other byte
    // advances by one.
    for (size_t i = 0; i < folded.size();) {
        char letter = 0;
        int size = langLetterAt(lang, bytes + i, folded.size() - i, &letter);
        if (size > 0) {
            letters += letter;
            i += static_cast<size_t>(size);
        } else if (keepOthers) {
            letters += folded[i++];
        } else {
            ++i;
        }
    }
    return letters;
}
