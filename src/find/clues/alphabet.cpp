/*
 * Builds keyed alphabets and reads them as substitutions. keyedRow turns a keyword into a row
 * holding every letter once, and keyedMake picks the plain and cipher rows for a kind and brings
 * the slide into range. keyedKey and keyedEncipher then read the two slid rows as a cipher.
 * Letters travel as offsets from 'A'; keyedPlaceOf and keyedLetterAt convert them to places in the
 * language's order, and the two differ only when langAlphabet reaches MOST_LETTERS. Every function
 * reads the global langAlphabet, so it must be set before rows are built and stay unchanged while
 * they are used.
 */
#include "alphabet.h"

#include <cstring>

namespace {

// Where Ñ stands in Spanish's order: after N.
constexpr int ENYE_PLACE = 'N' - 'A' + 1;
constexpr int ENYE = LANG_ENYE - 'A';

} // namespace

int keyedPlaceOf(int letter)
{
    // A shorter alphabet keeps each letter's offset equal to its place.
    if (langAlphabet < MOST_LETTERS) {
        return letter;
    }
    // Otherwise Ñ takes place 14 and each letter from O on moves up one: O, offset 14, goes to
    // place 15.
    return letter == ENYE ? ENYE_PLACE : letter + (letter >= ENYE_PLACE);
}

int keyedLetterAt(int place)
{
    if (langAlphabet < MOST_LETTERS) {
        return place;
    }
    // Inverse of keyedPlaceOf: place 14 gives Ñ, place 15 gives offset 14 (O), and places below 14
    // are unchanged.
    return place == ENYE_PLACE ? ENYE : place - (place > ENYE_PLACE);
}

void keyedRows(const Key* key, std::string* plain, std::string* cipher)
{
    char cipherOf[MOST_LETTERS + 1];
    keyCipherRow(key, cipherOf);
    // cipherOf is indexed by letter offset, so walking places and converting each one prints both
    // rows in the language's order.
    for (int place = 0; place < langAlphabet; ++place) {
        int p = keyedLetterAt(place);
        langAppend(plain, static_cast<char>('A' + p), 1);
        langAppend(cipher, cipherOf[p]);
    }
}

void keyedRow(const char* keyword, char row[MOST_LETTERS + 1])
{
    // Bit c of used marks offset c as written, so a repeated keyword letter appears once.
    uint32_t used = 0;
    int n = 0;
    for (const char* at = keyword; *at != '\0'; ++at) {
        char c = *at >= 'a' && *at <= 'z' ? static_cast<char>(*at - 'a' + 'A') : *at;
        if (c < 'A' || c >= 'A' + langAlphabet || (used >> (c - 'A') & 1u) != 0) {
            continue;
        }
        used |= 1u << (c - 'A');
        row[n++] = c;
    }
    // The unused letters follow in the language's order: CONSTELLATION gives CONSTELAI, then BDFG
    // and the rest, 26 in all.
    for (int place = 0; place < langAlphabet; ++place) {
        int c = keyedLetterAt(place);
        if ((used >> c & 1u) == 0) {
            row[n++] = static_cast<char>('A' + c);
        }
    }
    row[langAlphabet] = '\0';
}

void keyedMake(KeyedAlphabet* alphabet, int kind, const char* keyword, const char* cipherKeyword, int slide)
{
    alphabet->kind = kind;
    alphabet->plainWord = kind == KEYED_K2 ? "" : keyword;
    // K3 reuses the first keyword for the cipher row; only K4 reads cipherKeyword.
    alphabet->cipherWord = kind == KEYED_K1 ? "" : kind == KEYED_K4 ? cipherKeyword : keyword;
    keyedRow(alphabet->plainWord.c_str(), alphabet->plainRow);
    keyedRow(alphabet->cipherWord.c_str(), alphabet->cipherRow);
    // keyedRow already folds case, so upper-casing here changes only the stored words; an empty
    // word's first char is its NUL, so its loop ends at once.
    for (char* word : { &alphabet->plainWord[0], &alphabet->cipherWord[0] }) {
        for (; *word != '\0'; ++word) {
            *word = *word >= 'a' && *word <= 'z' ? static_cast<char>(*word - 'a' + 'A') : *word;
        }
    }
    // Any slide, negative or large, lands in 0 to L - 1: -1 with 26 letters gives 25.
    alphabet->slide = ((slide % langAlphabet) + langAlphabet) % langAlphabet;
}

void keyedKey(const KeyedAlphabet* alphabet, Key* key)
{
    keyClear(key);
    for (int i = 0; i < langAlphabet; ++i) {
        char plain = alphabet->plainRow[i];
        char cipher = alphabet->cipherRow[(i + alphabet->slide) % langAlphabet];
        key->plainOf[cipher - 'A'] = plain;
        key->taken |= 1u << (plain - 'A');
    }
}

int keyedLeastSlide(const KeyedAlphabet* alphabet)
{
    for (int slide = 0; slide < langAlphabet; ++slide) {
        int moves = 1;
        for (int i = 0; i < langAlphabet && moves; ++i) {
            // A slide fails at its first letter that stands for itself; K3 at slide 0 fixes every
            // letter, so K3 never gets 0.
            moves = alphabet->plainRow[i] != alphabet->cipherRow[(i + slide) % langAlphabet];
        }
        if (moves) {
            return slide;
        }
    }
    return -1;
}

int keyedKindOf(const char* text)
{
    // Exactly two characters must match: "k3" gives KEYED_K3, while "K5" or "K12" give KEYED_NONE.
    if ((text[0] == 'K' || text[0] == 'k') && text[1] >= '1' && text[1] <= '4' && text[2] == '\0') {
        return KEYED_K1 + (text[1] - '1');
    }
    return KEYED_NONE;
}

const char* keyedKindName(int kind)
{
    static const char* const names[] = { "K1", "K2", "K3", "K4" };
    return kind >= KEYED_K1 && kind <= KEYED_K4 ? names[kind - KEYED_K1] : "keyed";
}

std::string keyedEncipher(const KeyedAlphabet* alphabet, const std::string& text, int groups, const Language* lang)
{
    char cipherOf[MOST_LETTERS];
    for (int i = 0; i < langAlphabet; ++i) {
        cipherOf[alphabet->plainRow[i] - 'A'] = alphabet->cipherRow[(i + alphabet->slide) % langAlphabet];
    }
    std::string out;
    size_t letters = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t at = 0; at < text.size();) {
        char letter = 0;
        int size = langLetterAt(lang, bytes + at, text.size() - at, &letter);
        if (size > 0) {
            // A space goes before the 6th, 11th and later fifth letters, never before the first.
            if (groups && letters > 0 && letters % 5 == 0) {
                out += ' ';
            }
            langAppend(&out, cipherOf[letter - 'A']);
            ++letters;
            at += static_cast<size_t>(size);
            continue;
        }
        // Bytes outside letters are copied one at a time without groups and dropped with them.
        if (!groups) {
            out += text[at];
        }
        ++at;
    }
    return out;
}
