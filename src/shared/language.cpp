#include "language.h"

#include <cstdint>
#include <cstring>

const Language LANGUAGES[] = {
    { "en", "English", 26, 0, 0 },
    { "es", "Spanish", 27, 0, 0 },
    { "de", "German", 26, 1, 0 },
    { "fr", "French", 26, 0, 1 },
    { "it", "Italian", 26, 0, 1 },
    { "pt", "Portuguese", 26, 0, 0 },
    { "nl", "Dutch", 26, 0, 0 },
};

int langAlphabet = 26;

const int LANGUAGE_COUNT = static_cast<int>(sizeof LANGUAGES / sizeof LANGUAGES[0]);

namespace {

// Ñ and ñ in UTF-8.
constexpr unsigned char ENYE_LEAD = 0xC3;
constexpr unsigned char ENYE_UPPER = 0x91;
constexpr unsigned char ENYE_LOWER = 0xB1;

// The lower-case Latin-1 letters U+00E0 to U+00FF as letters of A to Z,
// by code point - 0xE0; "" for no letter (÷), "?" for a letter with no such
// form (ð, þ) and "~" for ñ, which Spanish keeps.
const char* const LATIN1[32] = { "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i", "?",
    "~", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "?", "y" };

// The code point of the UTF-8 sequence at s, and its size in *size; 0 with
// *size 0 for a sequence that is not UTF-8 (cut short, overlong, a
// surrogate, past U+10FFFF).
uint32_t decode(const unsigned char* s, size_t n, size_t* size)
{
    *size = 0;
    unsigned char b = s[0];
    size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (need == 0 || b > 0xF4 || n < need) {
        return 0;
    }
    uint32_t cp = b & (0x7Fu >> need);
    for (size_t i = 1; i < need; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            return 0;
        }
        cp = cp << 6 | (s[i] & 0x3Fu);
    }
    constexpr uint32_t least[5] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (cp < least[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    *size = need;
    return cp;
}

// What the code point is in the language: its letters in lower case (*upper
// set when it was upper case), "" for no letter, "?" for a letter the
// language lacks, "~" for Ñ in Spanish.
const char* foldOf(const Language* lang, uint32_t cp, int* upper)
{
    *upper = 0;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) {
        *upper = 1;
        cp += 0x20;
    }
    if (cp == 0xDF) {
        return "ss";
    }
    if (cp >= 0xE0 && cp <= 0xFF) {
        const char* base = LATIN1[cp - 0xE0];
        if (lang->umlautsAsE && (cp == 0xE4 || cp == 0xF6 || cp == 0xFC)) {
            return cp == 0xE4 ? "ae" : cp == 0xF6 ? "oe" : "ue";
        }
        if (base[0] == '~' && lang->letters < MOST_LETTERS) {
            return "?";
        }
        return base;
    }
    switch (cp) {
    case 0x152:
    case 0x132:
    case 0x178:
    case 0x1E9E:
        *upper = 1;
        return cp == 0x152 ? "oe" : cp == 0x132 ? "ij" : cp == 0x178 ? "y" : "ss";
    case 0x153:
        return "oe";
    case 0x133:
        return "ij";
    default:
        break;
    }
    // other scripts' letters; punctuation, symbols and the like are none
    int letter = (cp >= 0x100 && cp < 0x2000) || (cp >= 0x2C00 && cp < 0x2E00) || (cp >= 0x3040 && cp < 0xD800)
        || (cp >= 0xF900 && cp < 0xFB50);
    return letter ? "?" : "";
}

void appendCased(std::string* out, const char* letters, int upper)
{
    for (const char* p = letters; *p != '\0'; ++p) {
        *out += upper ? static_cast<char>(*p - 'a' + 'A') : *p;
    }
}

} // namespace

const Language* langEnglish()
{
    return &LANGUAGES[0];
}

const Language* langNamed(const char* code)
{
    for (const Language& lang : LANGUAGES) {
        if (std::strcmp(lang.code, code) == 0) {
            return &lang;
        }
    }
    return nullptr;
}

std::string langCodes()
{
    std::string codes;
    for (const Language& lang : LANGUAGES) {
        codes += (codes.empty() ? "" : ", ") + std::string(lang.code);
    }
    return codes;
}

LangFold langFold(const Language* lang, const char* text, size_t size, std::string* out, size_t* offset)
{
    out->clear();
    if (lang == langEnglish()) {
        out->assign(text, size);
        return LANG_FOLDED;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            *out += text[i++];
            continue;
        }
        size_t n = 0;
        uint32_t cp = decode(bytes + i, size - i, &n);
        if (n == 0) {
            *offset = i;
            return LANG_INVALID;
        }
        int upper = 0;
        const char* letters = foldOf(lang, cp, &upper);
        if (letters[0] == '?') {
            *offset = i;
            return LANG_OUTSIDE;
        }
        // Ñ in Spanish, and what is no letter, as they stand
        if (letters[0] == '~' || letters[0] == '\0') {
            out->append(text + i, n);
        } else {
            appendCased(out, letters, upper);
        }
        i += n;
    }
    return LANG_FOLDED;
}

int langLetterAt(const Language* lang, const unsigned char* s, size_t n, char* letter, int* lower)
{
    int isLower = s[0] >= 'a' && s[0] <= 'z';
    if (isLower || (s[0] >= 'A' && s[0] <= 'Z')) {
        *letter = static_cast<char>(isLower ? s[0] - 'a' + 'A' : s[0]);
    } else if (lang->letters == MOST_LETTERS && n >= 2 && s[0] == ENYE_LEAD
        && (s[1] == ENYE_UPPER || s[1] == ENYE_LOWER)) {
        *letter = LANG_ENYE;
        isLower = s[1] == ENYE_LOWER;
    } else {
        return 0;
    }
    if (lower != nullptr) {
        *lower = isLower;
    }
    return static_cast<int>(*letter == LANG_ENYE) + 1;
}

void langAppend(std::string* out, char c, int lower)
{
    if (c == LANG_ENYE) {
        *out += static_cast<char>(ENYE_LEAD);
        *out += static_cast<char>(lower ? ENYE_LOWER : ENYE_UPPER);
    } else {
        *out += lower ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

std::string langWritten(const char* letters, size_t n)
{
    std::string written;
    written.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        langAppend(&written, letters[i]);
    }
    return written;
}

int langWordLetters(const Language* lang, char* line, size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(line);
    size_t write = 0;
    for (size_t i = 0; i < size;) {
        unsigned char b = bytes[i];
        if (b == '\0') {
            // a zero byte ends the word, as it ends a terminated line
            break;
        }
        if (b < 0x80) {
            if ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') {
                line[write++] = static_cast<char>(b & ~0x20);
            }
            ++i;
            continue;
        }
        size_t n = 0;
        uint32_t cp = lang == langEnglish() ? 0 : decode(bytes + i, size - i, &n);
        if (n == 0) {
            ++i;
            continue;
        }
        int upper = 0;
        const char* letters = foldOf(lang, cp, &upper);
        if (letters[0] == '~') {
            line[write++] = LANG_ENYE;
        } else if (cp == 0xD1 || cp == 0xF1) {
            line[write++] = 'N';
        } else if (letters[0] != '?') {
            // at most two letters of a sequence of at least two bytes
            for (const char* p = letters; *p != '\0'; ++p) {
                line[write++] = static_cast<char>(*p - 'a' + 'A');
            }
        }
        i += n;
    }
    return static_cast<int>(write);
}
