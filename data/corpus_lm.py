#!/usr/bin/env python3
"""Makes data/LANG.lm, the model of words in context built into orvane-find
for each language but English: a trigram model counted from running text,
with interpolated modified Kneser-Ney smoothing, pruned, in the form
data/lmformat.py writes.

    data/corpus_lm.py --words BUILD/corpus_words [--corpora DIR] [--out DIR]
                      [--langs es,de,fr,it,pt,nl] [--test FILE] [--files NAMES]
                      [--floors V,B,T] [--old-spellings]

DIR (default ../shared/data/corpora beside the checkout) holds LANG/NAME.txt.xz,
one sentence a line; SOURCES below says which files each model is counted
from. Each file is read through corpus_words, built with the programs, so
that its words are folded and split exactly as orvane-find reads a
cryptogram of the language. A line of four words or more is counted once in
a language, however often its files repeat it. The words counted at least
FLOORS times are the model's; another word breaks the context, as
a word the model lacks does in a solve. Running it again on the same files
gives the same bytes. --test FILE prints the model's cost a word of FILE's
sentences; it, --files, --floors and --old-spellings are what the choices
of sources, pruning and spelling were measured with (bench/README.md).
"""
import argparse
import array
import collections
import math
import os
import subprocess
import sys
import types

import lmformat

HERE = os.path.dirname(os.path.abspath(__file__))

# The files each model is counted from, and the licence that leaves it
# (doc/copyright names each source): Common Voice CC0, the ELTeC novels in
# the public domain (their markup, not taken, CC BY 4.0), the French texts
# CC0, public domain or Licence Ouverte, the treebanks CC BY and CC BY-SA,
# the Dutch Wikipedia sentences CC BY-SA. Left out: the Dasher texts
# (GPL-2+), Spanish UD (AnCora's release taken is GPL-3.0) and French UD
# (Sequoia's LGPL-LR), which would leave a model under a mix of copyleft
# licences for little text.
SOURCES = {
    "es": ["commonvoice", "eltec"],  # CC BY 4.0
    "de": ["commonvoice", "ud", "eltec"],  # CC BY-SA 4.0
    "fr": ["cvfr-assemblee", "cvfr-theatre", "cvfr-wikisource", "cvfr-gutenberg"],  # CC BY 4.0
    "it": ["commonvoice", "ud", "eltec"],  # CC BY-SA 4.0
    "pt": ["commonvoice", "ud", "eltec"],  # CC BY-SA 4.0
    "nl": ["commonvoice", "ud", "alpino-nlwikipedia"],  # CC BY-SA 4.0
}

# The old spellings of the novels of 1840 to 1920 (ELTeC), and their modern
# forms: a word that the subtitle counts (data/LANG.freq) lack is written
# anew where one of these rewrites, or two, makes a word they have: THUER
# as TUER, GIEBT as GIBT, CLASSE as KLASSE; ELLE as ELE, PHARMACIA as
# FARMACIA. German's daß is DASS already, as the solver folds ß.
OLD_SPELLINGS = {
    "de": [("TH", "T"), ("IEBT", "IBT"), ("C", "K"), ("C", "Z"), ("AE", "E")],
    "pt": [("LL", "L"), ("PH", "F"), ("TH", "T"), ("Y", "I"), ("CC", "C"), ("MM", "M"), ("NN", "N"), ("TT", "T"),
           ("CT", "T"), ("PT", "T"), ("H", "")],
}
OLD_FILES = {"eltec"}

# A word is the model's when counted this often (rarer ones are left to
# the lists and the letter model), and bigrams and trigrams are pruned when
# seen fewer times than these: by measurement, a model of 3.5 to 6 MB in
# each language (bench/README.md). Dutch has the least text.
FLOORS = {"nl": (2, 1, 1)}
DEFAULT_FLOORS = (3, 3, 3)
# A repeated line of fewer words is kept: "—Sí." recurs in novels.
REPEAT_WORDS = 4

START, END, BREAK = "<s>", "</s>", "|"
MODERNISE = True
BITS = 18  # of a word's number in a packed n-gram


def modernised(rewrites, modern):
    """A function from a word to its modern spelling, by rewrites."""
    known = {}

    def modern_form(word):
        if word in modern:
            return word
        form = known.get(word)
        if form is None:
            form = word
            tried = [word]
            for _ in range(2):
                for old in list(tried):
                    for a, b in rewrites:
                        if a in old:
                            new = old.replace(a, b)
                            if new in modern:
                                known[word] = new
                                return new
                            tried.append(new)
            known[word] = form
        return form

    return modern_form


def stretches(words_tool, path, lang, seen, spell=None):
    """The stretches of text of one file: lists of words, each with whether
    a sentence starts at its start and ends at its end; spell, when given,
    writes each word anew."""
    xz = subprocess.Popen(["xz", "-dc", path], stdout=subprocess.PIPE)
    tool = subprocess.Popen([words_tool, lang], stdin=xz.stdout, stdout=subprocess.PIPE)
    xz.stdout.close()
    for raw in tool.stdout:
        line = raw.decode("ascii").split()
        if not line:
            continue
        if len(line) >= REPEAT_WORDS:
            key = " ".join(line)
            if key in seen:
                continue
            seen.add(key)
        piece = []
        starts = True
        for token in line + [END]:
            if token == END or token == BREAK:
                if piece:
                    yield piece, starts, token == END
                piece = []
                starts = token == END
            else:
                piece.append(spell(token) if spell is not None else token)
    if tool.wait() != 0 or xz.wait() != 0:
        sys.exit(f"corpus_lm: reading {path} failed")


def discounts(counts):
    """Modified Kneser-Ney's three discounts, of the counts of counts."""
    n = collections.Counter(c for c in counts if c <= 4)
    if min(n[1], n[2], n[3], n[4]) == 0:
        return [0.0, 0.5, 1.0, 1.5]  # too few counts to estimate them: a small sample
    y = n[1] / (n[1] + 2 * n[2])
    return [0.0, 1 - 2 * y * n[2] / n[1], 2 - 3 * y * n[3] / n[2], 3 - 4 * y * n[4] / n[3]]


def count(lang, corpora, words_tool, names, vocabulary_floor):
    """Reads the language's files: the words in order of number (marks
    first), and the n-gram counts."""
    seen = set()
    texts = []
    unigrams = collections.Counter()
    spell = None
    if lang in OLD_SPELLINGS and MODERNISE:
        with open(os.path.join(HERE, f"{lang}.freq"), encoding="utf-8") as counts:
            modern = {line.split()[0].replace("Ñ", "[") for line in counts if line.strip()}
        spell = modernised(OLD_SPELLINGS[lang], modern)
    for name in names:
        path = os.path.join(corpora, lang, name + ".txt.xz")
        before = sum(unigrams.values())
        for piece, starts, ends in stretches(words_tool, path, lang, seen, spell if name in OLD_FILES else None):
            unigrams.update(piece)
            texts.append((piece, starts, ends))
        print(f"corpus_lm: {lang} {name}: {sum(unigrams.values()) - before} words", file=sys.stderr)
    vocabulary = sorted(w for w, c in unigrams.items() if c >= vocabulary_floor)
    vocabulary = sorted([START, END] + vocabulary, key=lambda w: w.encode())
    number = {w: i for i, w in enumerate(vocabulary)}
    assert len(vocabulary) < 1 << BITS
    tri = collections.Counter()
    bi_raw = collections.Counter()
    lone = collections.Counter()  # bigrams with nothing before them
    uni_lone = collections.Counter()
    for piece, starts, ends in texts:
        ids = array.array("l")
        if starts:
            ids.append(number[START])
        for w in piece:
            i = number.get(w)
            if i is None:
                # a word the model lacks: what follows has no context
                if ids:
                    add(ids, tri, bi_raw, lone, uni_lone)
                ids = array.array("l")
            else:
                ids.append(i)
        if ends:
            ids.append(number[END])
        if ids:
            add(ids, tri, bi_raw, lone, uni_lone)
    return types.SimpleNamespace(words=vocabulary, number=number, tri=tri, bi_raw=bi_raw, lone=lone,
                                 uni_lone=uni_lone, tokens=sum(unigrams.values()))


def add(ids, tri, bi_raw, lone, uni_lone):
    uni_lone[ids[0]] += 1
    if len(ids) > 1:
        lone[ids[0] << BITS | ids[1]] += 1
    for k in range(len(ids) - 1):
        bi_raw[ids[k] << BITS | ids[k + 1]] += 1
    for k in range(len(ids) - 2):
        tri[(ids[k] << BITS | ids[k + 1]) << BITS | ids[k + 2]] += 1


def smooth(counts, bigram_floor, trigram_floor):
    """The interpolated modified Kneser-Ney model, pruned: probabilities of
    the kept n-grams and the backoff weights that make each context's
    probabilities sum to one."""
    mask = (1 << BITS) - 1
    words = len(counts.words)
    start = counts.number[START]
    # the lower orders count the words each follows, not how often
    bi = collections.Counter()
    for key in counts.tri:
        bi[key & ((1 << 2 * BITS) - 1)] += 1
    for key, n in counts.lone.items():
        bi[key] += n
    uni = collections.Counter()
    for key in bi:
        uni[key & mask] += 1
    for w, n in counts.uni_lone.items():
        uni[w] += n
    uni[start] = 0

    d1 = discounts(uni.values())
    total1 = sum(uni.values())
    types1 = collections.Counter(min(c, 3) for c in uni.values() if c > 0)
    gamma1 = sum(d1[k] * types1[k] for k in (1, 2, 3)) / total1
    p1 = [0.0] * words
    for w in range(words):
        c = uni[w]
        p1[w] = (max(0.0, c - d1[min(c, 3)]) if c else 0.0) / total1 + gamma1 / (words - 1)
    p1[start] = 0.0

    def interpolated(grams, d, lower, context_of):
        """Each n-gram's probability, interpolated with lower(key), and each
        context's weight of the lower order."""
        totals = collections.Counter()
        kinds = collections.defaultdict(lambda: [0, 0, 0, 0])
        for key, c in grams.items():
            ctx = context_of(key)
            totals[ctx] += c
            kinds[ctx][min(c, 3)] += 1
        gamma = {ctx: sum(d[k] * kinds[ctx][k] for k in (1, 2, 3)) / totals[ctx] for ctx in totals}
        prob = {key: (c - d[min(c, 3)]) / totals[context_of(key)] + gamma[context_of(key)] * lower(key)
                for key, c in grams.items()}
        return prob, gamma

    d2 = discounts(bi.values())
    p2, gamma2 = interpolated(bi, d2, lambda key: p1[key & mask], lambda key: key >> BITS)
    d3 = discounts(counts.tri.values())
    p3, gamma3 = interpolated(counts.tri, d3, lambda key: p2[key & ((1 << 2 * BITS) - 1)],
                              lambda key: key >> BITS)
    print(f"corpus_lm: discounts {d1[1:]} {d2[1:]} {d3[1:]}", file=sys.stderr)

    kept3 = {key: p for key, p in p3.items() if counts.tri[key] >= trigram_floor}
    kept2 = {key: p for key, p in p2.items() if counts.bi_raw[key] >= bigram_floor}
    for key in kept3:
        ctx = key >> BITS
        if ctx not in kept2:
            kept2[ctx] = p2[ctx]

    # each context's backoff: what its kept n-grams leave, over what the
    # lower order gives the words they do not hold
    left2 = collections.defaultdict(lambda: [1.0, 1.0])
    for key, p in kept2.items():
        a = key >> BITS
        left2[a][0] -= p
        left2[a][1] -= p1[key & mask]
    bow1 = [0.0] * words
    for a, (num, den) in left2.items():
        bow1[a] = math.log(max(num, 1e-12) / max(den, 1e-12))

    def p2_backed(key):
        p = kept2.get(key)
        return p if p is not None else math.exp(bow1[key >> BITS]) * p1[key & mask]

    left3 = collections.defaultdict(lambda: [1.0, 1.0])
    for key, p in kept3.items():
        ctx = key >> BITS
        left3[ctx][0] -= p
        left3[ctx][1] -= p2_backed(key & ((1 << 2 * BITS) - 1))
    bow2 = {ctx: math.log(max(num, 1e-12) / max(den, 1e-12)) for ctx, (num, den) in left3.items()}
    return p1, bow1, kept2, bow2, kept3


def cost(p):
    return round(-math.log(p) * 1000) if p > 0 else lmformat.COST_MAX


def write(out, counts, model):
    p1, bow1, kept2, bow2, kept3 = model
    mask = (1 << BITS) - 1
    bigrams = sorted(kept2)
    at = {key: i for i, key in enumerate(bigrams)}
    rows = [(key >> BITS, key & mask, cost(kept2[key]), round(bow2.get(key, 0.0) * 1000)) for key in bigrams]
    trigrams = sorted((at[key >> BITS], key & mask, cost(p)) for key, p in kept3.items())
    return lmformat.write(out, [w.encode() for w in counts.words], [cost(p) for p in p1],
                          [round(b * 1000) for b in bow1], rows, trigrams)


def test(counts, model, words_tool, lang, path):
    """The model's mean cost a word (and an end) of the sentences of path, in
    nats, and the share of their words it lacks."""
    p1, bow1, kept2, bow2, kept3 = model
    mask = (1 << BITS) - 1
    with open(path, "rb") as source:
        run = subprocess.run([words_tool, lang], input=source.read(), capture_output=True, check=True)
    total = 0.0
    n = 0
    unknown = 0
    for line in run.stdout.decode("ascii").split("\n"):
        if not line.strip():
            continue
        before = [counts.number[START]]
        for token in line.replace(BREAK, "").split() + [END]:
            w = counts.number.get(token)
            n += 1
            if w is None:
                unknown += 1
                before = []
                continue
            lp = None
            backoff = 0.0
            if len(before) >= 2:
                ctx = before[-2] << BITS | before[-1]
                key = ctx << BITS | w
                if key in kept3:
                    lp = math.log(kept3[key])
                else:
                    backoff += bow2.get(ctx, 0.0)
            if lp is None and before:
                key = before[-1] << BITS | w
                if key in kept2:
                    lp = backoff + math.log(kept2[key])
                else:
                    backoff += bow1[before[-1]]
            if lp is None:
                lp = backoff + math.log(p1[w])
            total -= lp
            before = (before + [w])[-2:] if token != END else [counts.number[START]]
    return total / max(1, n - unknown), unknown / max(1, n)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--words", required=True, help="the corpus_words program")
    parser.add_argument("--corpora", default=os.path.join(HERE, "..", "..", "shared", "data", "corpora"))
    parser.add_argument("--out", default=HERE)
    parser.add_argument("--langs", default=",".join(SOURCES))
    parser.add_argument("--files", help="the files to count, instead of SOURCES (comma-separated names)")
    parser.add_argument("--test", help="sentences to measure the model on (LANG in the path stands for each)")
    parser.add_argument("--floors", help="the vocabulary's, bigrams' and trigrams' floors, as 3,3,3, instead of "
                        "FLOORS (for measuring, and for a small sample)")
    parser.add_argument("--old-spellings", action="store_true", help="keep the novels' old spellings (for measuring)")
    args = parser.parse_args()
    global MODERNISE
    MODERNISE = not args.old_spellings
    for lang in args.langs.split(","):
        names = args.files.split(",") if args.files else SOURCES[lang]
        floors = tuple(int(f) for f in args.floors.split(",")) if args.floors else FLOORS.get(lang, DEFAULT_FLOORS)
        counts = count(lang, args.corpora, args.words, names, floors[0])
        model = smooth(counts, floors[1], floors[2])
        size = write(os.path.join(args.out, f"{lang}.lm"), counts, model)
        print(f"corpus_lm: {lang}.lm: {counts.tokens} words read, {len(counts.words)} words, "
              f"{len(model[2])} bigrams, {len(model[4])} trigrams, {size} bytes", file=sys.stderr)
        if args.test:
            nats, unknown = test(counts, model, args.words, lang, args.test.replace("LANG", lang))
            print(f"corpus_lm: {lang}: {nats:.3f} nats a word, {100 * unknown:.1f}% of words unknown",
                  file=sys.stderr)


if __name__ == "__main__":
    main()
