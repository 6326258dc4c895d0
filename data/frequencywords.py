#!/usr/bin/env python3
"""Makes data/LANG.freq, the word counts built into orvane-find for each
language but English, from the FrequencyWords lists (Hermit Dave, counted
from the OpenSubtitles 2018 corpus; CC-BY-SA-4.0), one `word count` a line.

    data/frequencywords.py DIR

reads DIR/es_50k.txt, de_50k.txt, fr_50k.txt, it_50k.txt, pt_50k.txt and
nl_50k.txt and writes data/es.freq and the others beside this script.
Each line of the output is a word with its letters as the language writes
them in puzzles (orvane --lang folds them the same way) and its count,
in byte order of the words; counts of words that fold alike add up.
"""
import collections
import os
import sys
import unicodedata

LANGUAGES = ["es", "de", "fr", "it", "pt", "nl"]
SPECIAL = {"ß": "SS", "ẞ": "SS", "Æ": "AE", "æ": "AE", "Œ": "OE", "œ": "OE", "Ĳ": "IJ", "ĳ": "IJ", "Ø": "O",
           "ø": "O"}
UMLAUTS = {"Ä": "AE", "Ö": "OE", "Ü": "UE", "ä": "AE", "ö": "OE", "ü": "UE"}


def fold(lang, word):
    """The word's letters, upper case: accents dropped, Ñ kept in Spanish,
    umlauts as AE OE UE in German, anything else that is no letter A-Z gone."""
    out = []
    for ch in word:
        if lang == "es" and ch in "ñÑ":
            out.append("Ñ")
        elif lang == "de" and ch in UMLAUTS:
            out.append(UMLAUTS[ch])
        elif ch in SPECIAL:
            out.append(SPECIAL[ch])
        else:
            base = unicodedata.normalize("NFD", ch)[0].upper()
            if "A" <= base <= "Z":
                out.append(base)
    return "".join(out)


def convert(lang, source, target):
    counts = collections.Counter()
    with open(source, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split()
            if len(fields) != 2:
                continue
            word = fold(lang, fields[0])
            if word:
                counts[word] += int(fields[1])
    with open(target, "w", encoding="utf-8", newline="\n") as out:
        for word in sorted(counts, key=lambda w: w.encode("utf-8")):
            out.write(f"{word} {counts[word]}\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    here = os.path.dirname(os.path.abspath(__file__))
    for lang in LANGUAGES:
        convert(lang, os.path.join(sys.argv[1], f"{lang}_50k.txt"), os.path.join(here, f"{lang}.freq"))


if __name__ == "__main__":
    main()
