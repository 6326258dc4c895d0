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

The output, little-endian, every part at a multiple of 4 bytes:
  "ORVLM\\1\\0\\0", then words, bigrams, trigrams and text bytes (u32 each);
  the cost levels: 256 of bigrams, 128 of backoffs, 256 of trigrams (i32);
  per word: its offset in the text (u32, one more for the end), its
  unigram cost (u16) and backoff (i16);
  per word, its first bigram (u32, one more for the end);
  per bigram, in order of its words: next word << 15 | cost level << 7 |
  backoff level (u32);
  per trigram, in order of its bigram and last word: bigram << 25 |
  word << 8 | cost level, in 6 bytes;
  the words, end to end, in byte order.
Costs are -ln p in thousandths of a nat, backoffs ln of the weight in
thousandths; a level stands for the mean of an equal share of the values.
"""
import glob
import os
import re
import struct
import sys

COST_MAX = 65535
WORD = re.compile(r"^[a-z']+$")


def levels(values, count):
    """count levels, each the mean of an equal share of the sorted values,
    and a function from a value to its level."""
    ordered = sorted(values)
    means = []
    bounds = []
    for k in range(count):
        part = ordered[len(ordered) * k // count:len(ordered) * (k + 1) // count] or [ordered[-1]]
        means.append(round(sum(part) / len(part)))
        bounds.append(part[-1])
    import bisect

    def level(value):
        return min(bisect.bisect_left(bounds, value), count - 1)

    return means, level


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

    bigramCosts, bigramCostLevel = levels([c for _, _, c, _ in bigrams], 256)
    backoffs, backoffLevel = levels([bo for _, _, _, bo in bigrams], 128)
    trigramCosts, trigramCostLevel = levels([c for _, _, c in trigrams] or [0], 256)

    def pad(data):
        return data + b"\0" * (-len(data) % 4)

    text = b"".join(key.encode() for key in ordered)
    parts = [b"ORVLM\1\0\0", struct.pack("<4I", len(ordered), len(bigrams), len(trigrams), len(text))]
    parts.append(struct.pack("<256i", *bigramCosts) + struct.pack("<128i", *backoffs)
                 + struct.pack("<256i", *trigramCosts))
    offsets = [0]
    for key in ordered:
        offsets.append(offsets[-1] + len(key.encode()))
    parts.append(struct.pack("<%dI" % len(offsets), *offsets))
    byId = {ids[wid]: unigrams[wid] for wid in keys}
    costs = [min(COST_MAX, max(0, round(-byId[i][0] * 1000))) for i in range(len(ordered))]
    bos = [max(-32768, min(32767, round(byId[i][1] * 1000))) for i in range(len(ordered))]
    parts.append(pad(struct.pack("<%dH" % len(costs), *costs)))
    parts.append(pad(struct.pack("<%dh" % len(bos), *bos)))
    starts = [0] * (len(ordered) + 1)
    for a, _, _, _ in bigrams:
        starts[a + 1] += 1
    for i in range(len(ordered)):
        starts[i + 1] += starts[i]
    parts.append(struct.pack("<%dI" % len(starts), *starts))
    parts.append(struct.pack("<%dI" % len(bigrams),
                             *[b << 15 | bigramCostLevel(c) << 7 | backoffLevel(bo) for _, b, c, bo in bigrams]))
    packed = bytearray()
    for i, c, cost in trigrams:
        packed += (i << 25 | c << 8 | trigramCostLevel(cost)).to_bytes(6, "little")
    parts.append(pad(bytes(packed)))
    parts.append(pad(text))
    with open(out, "wb") as f:
        for part in parts:
            f.write(part)
    print("%s: %d words, %d bigrams, %d trigrams, %d bytes" % (out, len(ordered), len(bigrams), len(trigrams),
                                                                sum(len(p) for p in parts)), file=sys.stderr)


if __name__ == "__main__":
    main()
