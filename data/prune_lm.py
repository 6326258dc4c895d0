#!/usr/bin/env python3
"""Prunes a language model in the form of data/english.lm (see cmu_lm.py):
keeps the bigrams and trigrams whose loss would change the model most, and
drops the rest, whose probability the model then gives by backing off.

    data/prune_lm.py IN OUT KEEP

KEEP is the share of the bigrams and of the trigrams to keep (0.25 keeps a
quarter of each). An n-gram's weight is how much its loss would change
the text's probability, as in relative-entropy pruning (Stolcke 1998):
the probability of its words times the change of its log probability,
the backoff weights left as they are. A bigram that a kept trigram extends
stays. Levels, words and unigrams are kept as they are.
"""
import array
import math
import struct
import sys

# <s> as a context: the model gives it no probability of its own, but a
# sentence starts about every twenty words
START_COST = 3000


def main():
    source, out, keep = sys.argv[1], sys.argv[2], float(sys.argv[3])
    data = open(source, "rb").read()
    assert data[:8] == b"ORVLM\1\0\0"
    words, bigrams, trigrams, textSize = struct.unpack_from("<4I", data, 8)
    at = 24
    levels = data[at:at + 640 * 4]
    bigramCosts = struct.unpack_from("<256i", data, at)
    backoffs = struct.unpack_from("<128i", data, at + 1024)
    trigramCosts = struct.unpack_from("<256i", data, at + 1536)
    at += 640 * 4

    def take(code, count, size):
        nonlocal at
        values = array.array(code)
        values.frombytes(data[at:at + count * size])
        at += count * size
        at += -at % 4
        return values

    offsets = take("I", words + 1, 4)
    unigrams = take("H", words, 2)
    unigramBackoffs = take("h", words, 2)
    starts = take("I", words + 1, 4)
    entries = take("I", bigrams, 4)
    packed = data[at:at + trigrams * 6]
    at += trigrams * 6
    at += -at % 4
    text = data[at:at + textSize]
    startWord = next(w for w in range(words) if text[offsets[w]:offsets[w + 1]] == b"<s>")

    def unigramCost(w):
        return START_COST if w == startWord else unigrams[w]

    first = array.array("I", [0] * bigrams)  # each bigram's first word
    for w in range(words):
        for i in range(starts[w], starts[w + 1]):
            first[i] = w
    bigramAt = {}
    for i in range(bigrams):
        bigramAt[(first[i], entries[i] >> 15)] = i

    def bigramCost(a, b):
        i = bigramAt.get((a, b))
        if i is None:
            return -unigramBackoffs[a] + unigrams[b]
        return bigramCosts[entries[i] >> 7 & 255]

    # trigrams: loss of each if backed off to its bigram
    tri = []
    for k in range(trigrams):
        value = int.from_bytes(packed[k * 6:k * 6 + 6], "little")
        i, c, level = value >> 25, value >> 8 & 0x1FFFF, value & 255
        a, b = first[i], entries[i] >> 15
        cost = trigramCosts[level]
        backedOff = -backoffs[entries[i] & 127] + bigramCost(b, c)
        history = unigramCost(a) + bigramCosts[entries[i] >> 7 & 255]
        weight = math.exp(-(history + cost) / 1000) * abs(backedOff - cost)
        tri.append((weight, k, i, c, level))
    tri.sort(reverse=True)
    keptTrigrams = sorted(tri[:round(len(tri) * keep)], key=lambda t: (t[2], t[3]))
    needed = set(t[2] for t in keptTrigrams)

    bi = []
    for i in range(bigrams):
        a, b = first[i], entries[i] >> 15
        cost = bigramCosts[entries[i] >> 7 & 255]
        backedOff = -unigramBackoffs[a] + unigrams[b]
        weight = math.exp(-(unigramCost(a) + cost) / 1000) * abs(backedOff - cost)
        bi.append((weight, i))
    bi.sort(reverse=True)
    kept = set(i for _, i in bi[:round(len(bi) * keep)]) | needed
    keptBigrams = sorted(kept)
    newIndex = {i: n for n, i in enumerate(keptBigrams)}

    newStarts = array.array("I", [0] * (words + 1))
    for i in keptBigrams:
        newStarts[first[i] + 1] += 1
    for w in range(words):
        newStarts[w + 1] += newStarts[w]
    newEntries = array.array("I", [entries[i] for i in keptBigrams])
    newPacked = bytearray()
    for _, _, i, c, level in keptTrigrams:
        newPacked += (newIndex[i] << 25 | c << 8 | level).to_bytes(6, "little")

    def pad(part):
        return part + b"\0" * (-len(part) % 4)

    parts = [b"ORVLM\1\0\0", struct.pack("<4I", words, len(keptBigrams), len(keptTrigrams), textSize), levels,
             offsets.tobytes(), pad(unigrams.tobytes()), pad(unigramBackoffs.tobytes()), newStarts.tobytes(),
             newEntries.tobytes(), pad(bytes(newPacked)), pad(text)]
    with open(out, "wb") as f:
        for part in parts:
            f.write(part)
    print("%s: %d words, %d bigrams, %d trigrams, %d bytes" % (out, words, len(keptBigrams), len(keptTrigrams),
                                                                sum(len(p) for p in parts)), file=sys.stderr)


if __name__ == "__main__":
    main()
