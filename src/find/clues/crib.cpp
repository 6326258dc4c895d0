/*
 * Turns cribs into candidate keys. cribWords splits a phrase into upper-case words. cribPlaces and
 * cribOffsets try the crib at every position of the cipher and keep each key that the pairs found
 * there extend without contradiction. cribCombine merges the keys of several cribs. Each candidate
 * starts as a copy of the known key, so a failed placement never alters it, and duplicate keys are
 * dropped by comparing plainOf tables.
 */
#include "crib.h"

namespace {

// Adds to key the pairs of the cipher letters (upper case) for the plain
// ones, n of each; 0 when one contradicts the key.
int addPairs(Key* key, const char* cipher, const char* plain, size_t n, int noSelf)
{
    for (size_t i = 0; i < n; ++i) {
        // Pairs added before a failing one stay in key; callers pass a copy and discard it on 0.
        if ((noSelf && cipher[i] == plain[i]) || !keyAdd(key, cipher[i], plain[i])) {
            return 0;
        }
    }
    return 1;
}

int sameKey(const Key& a, const Key& b)
{
    // Only plainOf is compared, not taken.
    for (int c = 0; c < MOST_LETTERS; ++c) {
        if (a.plainOf[c] != b.plainOf[c]) {
            return 0;
        }
    }
    return 1;
}

// Adds the key unless keys holds it: a cipher word twice in the text is
// one place.
void addKey(std::vector<Key>* keys, const Key& key)
{
    for (const Key& other : *keys) {
        if (sameKey(other, key)) {
            return;
        }
    }
    keys->push_back(key);
}

} // namespace

std::vector<std::string> cribWords(const char* crib)
{
    std::vector<std::string> words;
    std::string word;
    // The loop runs through the terminating NUL so that a final word is flushed: "world's end"
    // gives WORLDS, then END.
    for (const char* at = crib;; ++at) {
        char c = *at >= 'a' && *at <= 'z' ? static_cast<char>(*at - 'a' + 'A') : *at;
        if (c >= 'A' && c < 'A' + langAlphabet) {
            word += c;
        } else if (c == '\'' && !word.empty()) {
            continue; // DON'T is DONT, as the text's words are
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
        if (*at == '\0') {
            return words;
        }
    }
}

void cribPlaces(
    const CipherText* text, const std::vector<std::string>& crib, const Key* known, int noSelf, std::vector<Key>* keys)
{
    keys->clear();
    const std::vector<TextWord>& words = text->words;
    // A crib of k words is tried at starts 0 to words.size() - k; an empty crib, or one with more
    // words than the text, gives no keys.
    for (size_t start = 0; !crib.empty() && start + crib.size() <= words.size(); ++start) {
        Key key = *known;
        int fits = 1;
        for (size_t i = 0; i < crib.size() && fits; ++i) {
            const std::string& cipher = words[start + i].letters;
            // A cipher word of another length fails before any pair is added.
            fits = cipher.size() == crib[i].size()
                && addPairs(&key, cipher.data(), crib[i].data(), cipher.size(), noSelf);
        }
        if (fits) {
            addKey(keys, key);
        }
    }
}

void cribOffsets(const std::vector<unsigned char>& cipher, const std::vector<std::string>& crib, const Key* known,
    int noSelf, std::vector<Key>* keys)
{
    keys->clear();
    std::string plain;
    for (const std::string& word : crib) {
        plain += word;
    }
    // The words run together, so cribs of 3 and 2 letters are tried as 5 letters at each start
    // from 0 to cipher.size() - 5.
    for (size_t start = 0; !plain.empty() && start + plain.size() <= cipher.size(); ++start) {
        std::string letters;
        for (size_t i = 0; i < plain.size(); ++i) {
            letters += static_cast<char>('A' + cipher[start + i]);
        }
        Key key = *known;
        if (addPairs(&key, letters.data(), plain.data(), plain.size(), noSelf)) {
            addKey(keys, key);
        }
    }
}

void cribCombine(const std::vector<std::vector<Key>>& places, size_t most, std::vector<Key>* keys, int* more)
{
    *more = 0;
    keys->clear();
    if (places.empty()) {
        return;
    }
    *keys = places[0];
    for (size_t crib = 1; crib < places.size(); ++crib) {
        std::vector<Key> joined;
        for (const Key& key : *keys) {
            for (const Key& place : places[crib]) {
                Key both = key;
                int agrees = 1;
                for (int c = 0; c < MOST_LETTERS && agrees; ++c) {
                    if (place.plainOf[c] != 0) {
                        char cipher = static_cast<char>('A' + c);
                        agrees = addPairs(&both, &cipher, &place.plainOf[c], 1, 0);
                    }
                }
                // joined may reach most + 1 keys, one past the limit, so the final check can tell
                // that keys were cut off.
                if (agrees && joined.size() <= most) {
                    addKey(&joined, both);
                }
            }
        }
        *keys = joined;
    }
    // With a single crib no merge runs, so places[0] is trimmed here; a crib with no places leaves
    // no keys.
    if (keys->size() > most) {
        keys->resize(most);
        *more = 1;
    }
}
