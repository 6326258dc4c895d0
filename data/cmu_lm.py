#!/usr/bin/env python3
"""Makes data/english.lm, orvane-find's built-in language model, from CMU's
US English trigram model as Debian's pocketsphinx-en-us ships it
(en-us.lm.bin, BSD-2 licence, data/LICENSE.cmu-lm).

    data/cmu_lm.py DUMPDIR [OUT]

DUMPDIR holds what data/cmu_lm.sh has data/cmu_lm_dump.c write: uni.txt,
bi*.txt and tri*.txt. The model's words are lower case with apostrophes;
they are kept as orvane-find spells a solution's words (upper case, the
apostrophe kept: DON'T, IT'S), with <s> and </s>; words with other
characters (a., all-star) can be no word of a solution, split as it is at
hyphens, and go with their n-grams.

The output is in the form data/lmformat.py writes.
"""
import glob
import os
import re
import sys

import lmformat

WORD = re.compile(r"^[a-z']+$")


def main():
    dump = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "english.lm")
    keys = {}
    unigrams = {}
    for line in open(os.path.join(dump, "uni.txt")):
        wid, word, lnp, bo = line.split()
        if word in ("<s>", "</s>") or WORD.match(word):
            keys[int(wid)] = word if word.startswith("<") else word.upper()
            unigrams[int(wid)] = (float(lnp), float(bo))
    ordered = sorted(keys.values(), key=lambda k: k.encode())
    ids = {wid: ordered.index(key) for wid, key in keys.items()} if len(ordered) < 1000 else None
    if ids is None:
        at = {key: i for i, key in enumerate(ordered)}
        ids = {wid: at[key] for wid, key in keys.items()}
    assert len(ordered) < (1 << 17)

    bigrams = []
    for name in sorted(glob.glob(os.path.join(dump, "bi*.txt"))):
        for line in open(name):
            a, b, lnp, bo = line.split()
            a, b = int(a), int(b)
            if a in ids and b in ids:
                bigrams.append((ids[a], ids[b], round(-float(lnp) * 1000), round(float(bo) * 1000)))
    bigrams.sort()
    bigramAt = {(a, b): i for i, (a, b, _, _) in enumerate(bigrams)}
    assert len(bigrams) < (1 << 21)

    trigrams = []
    for name in sorted(glob.glob(os.path.join(dump, "tri*.txt"))):
        for line in open(name):
            a, b, c, lnp = line.split()
            a, b, c = int(a), int(b), int(c)
            if a in ids and b in ids and c in ids:
                trigrams.append((bigramAt[(ids[a], ids[b])], ids[c], round(-float(lnp) * 1000)))
    trigrams.sort()

    byId = {ids[wid]: unigrams[wid] for wid in keys}
    costs = [round(-byId[i][0] * 1000) for i in range(len(ordered))]
    bos = [round(byId[i][1] * 1000) for i in range(len(ordered))]
    size = lmformat.write(out, [key.encode() for key in ordered], costs, bos, bigrams, trigrams)
    print("%s: %d words, %d bigrams, %d trigrams, %d bytes" % (out, len(ordered), len(bigrams), len(trigrams), size), file=sys.stderr)


if __name__ == "__main__":
    main()
