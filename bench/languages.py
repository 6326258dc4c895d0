#!/usr/bin/env python3
"""Xenocrypt benchmark: orvane-find --lang LANG --solve on real quotations of
other languages.

    bench/languages.py [--langs es,de,it,fr,pt,nl] [--count N] [--seed S] [--solver PATH]
                       [--lists-root DIR] [--show] [--slowest N] [--sentences]

For Spanish, German and Italian it takes quotations of 6 to 30 words from
these files of Debian's fortunes-es, fortunes-de and fortunes-it only (every
other file of them is held out): es humanos, arte, ciencia, familia; de
letzteworte, lieberals, mathematiker, wusstensie; it paolotedeschi,
formiche. French, Portuguese and Dutch have no such collection here: their
sentences are bench/sentences-LANG.txt, written for this benchmark.

With --ciphers it solves none and prints the enciphered texts of the
first language, one JSON string per line, for bench/page.js.

With --sentences the texts are instead the first N of
../shared/data/sentences/LANG.txt beside the checkout (1,000 modern sentences
a language, none of them in the corpora the models are counted from),
whatever their length, English too.

Each text is folded to the language's letters (as orvane-find folds it),
enciphered with a random key over the language's alphabet (27 letters with
Ñ for Spanish) that moves every letter, and solved with the whole process
timed. It reports, per language, how many have the true text first, the
share of letters right in the first line, the median, 99th percentile and
worst time, the runs over a second and those that end with no solution.

The lists are LISTS-ROOT/LANG (default build-release/bench-lang/LANG),
made with `orvane --lang LANG` of the language's Debian word list when
missing.
"""
import argparse
import json
import os
import random
import re
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "data"))
from frequencywords import fold as fold_word  # noqa: E402

sys.path.insert(0, os.path.join(ROOT, "bench"))
from quotes import encipher  # noqa: E402

FORTUNES = "/usr/share/games/fortunes"
SENTENCES = os.path.join(ROOT, "..", "shared", "data", "sentences")
SOURCES = {
    "es": [f"{FORTUNES}/es/{name}.fortunes" for name in ("humanos", "arte", "ciencia", "familia")],
    "de": [f"{FORTUNES}/de/{name}" for name in ("letzteworte", "lieberals", "mathematiker", "wusstensie")],
    "it": [f"{FORTUNES}/it/{name}" for name in ("paolotedeschi", "formiche")],
}
DICTS = {"en": "american-english", "es": "spanish", "de": "ngerman", "fr": "french", "it": "italian", "pt": "portuguese", "nl": "dutch"}


def alphabet(lang):
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + ("Ñ" if lang == "es" else "")


def fold_text(lang, text):
    """The text upper case in the language's letters, every other character
    kept: as orvane-find reads a cipher text."""
    out = []
    for ch in text:
        folded = fold_word(lang, ch)
        if folded:
            out.append(folded)
        elif ch.isalpha():
            return None  # a letter the language does not write
        else:
            out.append(ch)
    return "".join(out)


def quotations(lang, sentences):
    if sentences:
        with open(os.path.join(SENTENCES, f"{lang}.txt"), encoding="utf-8") as source:
            yield from (line.strip() for line in source if line.strip())
    elif lang in SOURCES:
        for path in SOURCES[lang]:
            with open(path, encoding="utf-8", errors="replace") as source:
                for entry in source.read().split("\n%\n"):
                    lines = [line for line in entry.strip("\n").split("\n")
                             if not re.match(r"^\s+(--|—)", line)]
                    yield " ".join(line.strip() for line in lines).strip()
    else:
        with open(os.path.join(ROOT, "bench", f"sentences-{lang}.txt"), encoding="utf-8") as source:
            for line in source:
                if line.strip() and not line.startswith("#"):
                    yield line.strip()


def usable(text):
    words = text.split()
    return 6 <= len(words) <= 30 and not re.search(r"[0-9@<>|_=\[\]{}]", text)


def make_lists(lang, directory):
    if os.path.exists(os.path.join(directory, "4.wl")):
        return
    os.makedirs(directory, exist_ok=True)
    orvane = os.path.join(ROOT, "build-release", "orvane")
    language = ["--lang", lang] if lang != "en" else []
    subprocess.run([orvane] + language + [f"/usr/share/dict/{DICTS[lang]}"], cwd=directory, check=True,
                   stdout=subprocess.DEVNULL)


def letters_right(lang, truth, line):
    letters = alphabet(lang)
    pairs = [(a, b) for a, b in zip(truth, line) if a in letters]
    return sum(a == b.upper() for a, b in pairs), sum(1 for c in truth if c in letters)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--langs", default="es,de,it,fr,pt,nl")
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--seed", type=int, default=35)
    parser.add_argument("--solver", default=os.path.join(ROOT, "build-release", "orvane-find"))
    parser.add_argument("--lists-root", default=os.path.join(ROOT, "build-release", "bench-lang"))
    parser.add_argument("--show", action="store_true", help="print each text that is not first")
    parser.add_argument("--extra", default="", help="more options for the solver, space-separated")
    parser.add_argument("--sentences", action="store_true", help="the modern sentences, not the quotations")
    parser.add_argument("--slowest", type=int, default=0, metavar="N",
                        help="print the N slowest cryptograms of each language, with their seconds")
    parser.add_argument("--ciphers", action="store_true",
                        help="print the enciphered texts of the first language, one JSON string per line, "
                        "and solve none (for bench/page.js)")
    args = parser.parse_args()
    if args.ciphers:
        lang = args.langs.split(",")[0]
        rng = random.Random(args.seed)
        texts = [" ".join(f.split()) for f in (fold_text(lang, t) for t in quotations(lang, args.sentences)
                                               if args.sentences or usable(t)) if f]
        if not args.sentences:
            rng.shuffle(texts)
        for truth in texts[:args.count]:
            print(json.dumps(encipher(truth, rng, alphabet(lang)), ensure_ascii=False))
        return
    print("| language | texts | true text first | letters right | median s | 99th percentile s | worst s "
          "| over 1 s | no solution |")
    print("|---|---|---|---|---|---|---|---|---|")
    for lang in args.langs.split(","):
        lists = os.path.join(args.lists_root, lang)
        make_lists(lang, lists)
        rng = random.Random(args.seed)
        # white space as the solution lines give it: each run one space
        texts = [" ".join(f.split()) for f in (fold_text(lang, t) for t in quotations(lang, args.sentences)
                                               if args.sentences or usable(t)) if f]
        if not args.sentences:
            rng.shuffle(texts)
        texts = texts[:args.count]
        unsolved = 0
        first = right = total = 0
        times = []
        timed = []
        for truth in texts:
            cipher = encipher(truth, rng, alphabet(lang))
            began = time.monotonic()
            run = subprocess.run([args.solver, "--lang", lang, "-d", lists, "-n", "1"] + args.extra.split()
                                 + ["--solve", "--", cipher],
                                 capture_output=True, text=True)
            times.append(time.monotonic() - began)
            timed.append((times[-1], cipher))
            line = run.stdout.split("\n")[0] if run.stdout else ""
            unsolved += not line
            got, of = letters_right(lang, truth, line) if len(line) == len(truth) else (0, 0)
            right += got
            total += sum(1 for c in truth if c in alphabet(lang))
            if line.upper() == truth:
                first += 1
            elif args.show:
                print(f"  {truth}\n  {line or run.stderr.strip()}", file=sys.stderr)
        ordered = sorted(times)
        p99 = ordered[min(len(ordered) - 1, int(0.99 * len(ordered)))]
        print(f"| {lang} | {len(texts)} | {first} ({100 * first / max(1, len(texts)):.0f}%) | "
              f"{100 * right / max(1, total):.1f}% | {statistics.median(times):.2f} | {p99:.2f} | {max(times):.2f} "
              f"| {sum(t > 1 for t in times)} | {unsolved} |", flush=True)
        for seconds, cipher in sorted(timed, reverse=True)[:args.slowest]:
            print(f"  {seconds:.2f} s  {cipher}", file=sys.stderr)


if __name__ == "__main__":
    main()
