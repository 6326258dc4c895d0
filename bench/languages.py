#!/usr/bin/env python3
"""Xenocrypt benchmark: orvane-find --lang LANG --solve on real quotations of
other languages.

    bench/languages.py [--langs es,de,it,fr,pt,nl] [--count N] [--seed S] [--solver PATH]
                       [--lists-root DIR] [--show] [--slowest N]

For Spanish, German and Italian it takes quotations of 6 to 30 words from
these files of Debian's fortunes-es, fortunes-de and fortunes-it only (every
other file of them is held out): es humanos, arte, ciencia, familia; de
letzteworte, lieberals, mathematiker, wusstensie; it paolotedeschi,
formiche. French, Portuguese and Dutch have no such collection here: their
sentences are bench/sentences-LANG.txt, written for this benchmark.

Each text is folded to the language's letters (as orvane-find folds it),
enciphered with a random key over the language's alphabet (27 letters with
Ñ for Spanish) that moves every letter, and solved with the whole process
timed. It reports, per language, how many have the true text first, the
share of letters right in the first line and the median and worst time.

The lists are LISTS-ROOT/LANG (default build-release/bench-lang/LANG),
made with `orvane --lang LANG` of the language's Debian word list when
missing.
"""
import argparse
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
SOURCES = {
    "es": [f"{FORTUNES}/es/{name}.fortunes" for name in ("humanos", "arte", "ciencia", "familia")],
    "de": [f"{FORTUNES}/de/{name}" for name in ("letzteworte", "lieberals", "mathematiker", "wusstensie")],
    "it": [f"{FORTUNES}/it/{name}" for name in ("paolotedeschi", "formiche")],
}
DICTS = {"es": "spanish", "de": "ngerman", "fr": "french", "it": "italian", "pt": "portuguese", "nl": "dutch"}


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


def quotations(lang):
    if lang in SOURCES:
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
    if os.path.exists(os.path.join(directory, "orvane.lang")):
        return
    os.makedirs(directory, exist_ok=True)
    orvane = os.path.join(ROOT, "build-release", "orvane")
    subprocess.run([orvane, "--lang", lang, f"/usr/share/dict/{DICTS[lang]}"], cwd=directory, check=True,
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
    parser.add_argument("--slowest", type=int, default=0, metavar="N",
                        help="print the N slowest cryptograms of each language, with their seconds")
    args = parser.parse_args()
    print("| language | texts | true text first | letters right | median s | worst s |")
    print("|---|---|---|---|---|---|")
    for lang in args.langs.split(","):
        lists = os.path.join(args.lists_root, lang)
        make_lists(lang, lists)
        rng = random.Random(args.seed)
        # white space as the solution lines give it: each run one space
        texts = [" ".join(f.split()) for f in (fold_text(lang, t) for t in quotations(lang) if usable(t)) if f]
        rng.shuffle(texts)
        texts = texts[:args.count]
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
            got, of = letters_right(lang, truth, line) if len(line) == len(truth) else (0, 0)
            right += got
            total += sum(1 for c in truth if c in alphabet(lang))
            if line.upper() == truth:
                first += 1
            elif args.show:
                print(f"  {truth}\n  {line or run.stderr.strip()}", file=sys.stderr)
        print(f"| {lang} | {len(texts)} | {first} ({100 * first / max(1, len(texts)):.0f}%) | "
              f"{100 * right / max(1, total):.1f}% | {statistics.median(times):.2f} | {max(times):.2f} |", flush=True)
        for seconds, cipher in sorted(timed, reverse=True)[:args.slowest]:
            print(f"  {seconds:.2f} s  {cipher}", file=sys.stderr)


if __name__ == "__main__":
    main()
