"""The form of orvane-find's built-in language models (data/english.lm,
data/LANG.lm), as src/find/models/model.h reads it where it lies; written
by data/cmu_lm.py and data/corpus_lm.py.

Little-endian, every part at a multiple of 4 bytes:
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
import bisect
import struct

COST_MAX = 65535
MOST_WORDS = 1 << 17
MOST_BIGRAMS = 1 << 21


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

    def level(value):
        return min(bisect.bisect_left(bounds, value), count - 1)

    return means, level


def write(out, words, costs, backoffs, bigrams, trigrams):
    """Writes the model to the path out. words are the spellings (bytes) in
    byte order; costs and backoffs the unigrams' (thousandths, by word);
    bigrams (a, b, cost, backoff) in order; trigrams (bigram number, word,
    cost) in order. Returns the bytes written."""
    assert len(words) < MOST_WORDS and len(bigrams) < MOST_BIGRAMS
    assert all(words[i] < words[i + 1] for i in range(len(words) - 1))
    bigramCosts, bigramCostLevel = levels([c for _, _, c, _ in bigrams], 256)
    backoffLevels, backoffLevel = levels([bo for _, _, _, bo in bigrams], 128)
    trigramCosts, trigramCostLevel = levels([c for _, _, c in trigrams] or [0], 256)

    def pad(data):
        return data + b"\0" * (-len(data) % 4)

    text = b"".join(words)
    parts = [b"ORVLM\1\0\0", struct.pack("<4I", len(words), len(bigrams), len(trigrams), len(text))]
    parts.append(struct.pack("<256i", *bigramCosts) + struct.pack("<128i", *backoffLevels)
                 + struct.pack("<256i", *trigramCosts))
    offsets = [0]
    for word in words:
        offsets.append(offsets[-1] + len(word))
    parts.append(struct.pack("<%dI" % len(offsets), *offsets))
    parts.append(pad(struct.pack("<%dH" % len(costs), *[min(COST_MAX, max(0, c)) for c in costs])))
    parts.append(pad(struct.pack("<%dh" % len(backoffs), *[max(-32768, min(32767, bo)) for bo in backoffs])))
    starts = [0] * (len(words) + 1)
    for a, _, _, _ in bigrams:
        starts[a + 1] += 1
    for i in range(len(words)):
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
    return sum(len(p) for p in parts)
