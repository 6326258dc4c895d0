#!/usr/bin/env python3
"""Benchmark of orvane-find --solve --undivided on real quotations run together.

    bench/undivided.py [--count N] [--seed S] [--solver PATH] [--lists DIR] [--groups] [--show]

Takes N quotations (default 100) of fortune-anarchism of 30 to 150 letters
(seeded, the same on every run), keeps their letters only, enciphers each
with a random key that moves every letter, and solves it with the letters
run together (or, with --groups, in groups of five), the whole process
timed. Reports, overall and by length (under 60 letters, 60 to 100, over
100): how many come out exactly right, how many with at least 95% of their
letters right, the median share of letters right, the median and worst
time; and, of the texts whose letters are all right, the share of their
words whose divisions the first line has right.
"""
import argparse
import importlib.util
import os
import random
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
spec = importlib.util.spec_from_file_location("quotes", os.path.join(ROOT, "bench", "quotes.py"))
quotes = importlib.util.module_from_spec(spec)
spec.loader.exec_module(quotes)
LETTERS = quotes.LETTERS


def words_of(text):
    return ["".join(c for c in w.upper() if c in LETTERS) for w in text.split()]


def divisions(words):
    """The places in the run of letters where a word ends."""
    ends, at = set(), 0
    for word in words:
        if word:
            at += len(word)
            ends.add(at)
    return ends


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--seed", default="orvane")
    parser.add_argument("--solver", default=os.path.join(ROOT, "build-release/orvane-find"))
    parser.add_argument("--lists", default=None)
    parser.add_argument("--groups", action="store_true", help="the letters in groups of five")
    parser.add_argument("--show", action="store_true")
    parser.add_argument("--under", type=int, default=0, metavar="N",
                        help="of the quotations taken, solve only those of fewer than N letters")
    options = parser.parse_args()
    rng = random.Random(options.seed)
    chosen = []
    for text, author in quotes.quotations():
        letters = "".join(c for c in text.upper() if c in LETTERS)
        if text.isascii() and 30 <= len(letters) <= 150:
            chosen.append(text)
    rng.shuffle(chosen)
    chosen = chosen[:options.count]
    key_rng = random.Random(options.seed + "undivided")
    rows = {"all": [], "30 to 45": [], "45 to 60": [], "60 to 100": [], "over 100": []}
    split_right = split_total = 0
    for text in chosen:
        plain = "".join(c for c in text.upper() if c in LETTERS)
        cipher = quotes.encipher(plain, key_rng)
        if options.under and len(plain) >= options.under:
            continue
        if options.groups:
            cipher = " ".join(cipher[i:i + 5] for i in range(0, len(cipher), 5))
        args = [options.solver, "-n", "1", "--undivided", "--solve", cipher]
        if options.lists:
            args[1:1] = ["-d", options.lists]
        started = time.monotonic()
        done = subprocess.run(args, capture_output=True, text=True, timeout=60)
        seconds = time.monotonic() - started
        line = done.stdout.split("\n")[0]
        got = "".join(c for c in line.upper() if c in LETTERS)
        right = sum(a == b for a, b in zip(got, plain)) / len(plain) if len(got) == len(plain) else 0.0
        if got == plain:
            truth = divisions(words_of(text))
            found = divisions(line.split())
            split_total += len(truth)
            split_right += len(truth & found)
        elif options.show:
            print(f"  WANT {text}\n  GOT  {line}", file=sys.stderr)
        bucket = ("30 to 45" if len(plain) < 45 else "45 to 60" if len(plain) < 60 else "60 to 100" if len(plain) <= 100
                  else "over 100")
        for name in ("all", bucket):
            rows[name].append((got == plain, right, seconds))
    print(f"{len(chosen)} quotations of fortune-anarchism, {'groups of five' if options.groups else 'run together'}",
          file=sys.stderr)
    print("| letters | texts | exactly right | 95% of letters right | median letters right | median s | worst s |")
    print("|---|---|---|---|---|---|---|")
    for name, results in rows.items():
        if not results:
            continue
        exact = sum(r[0] for r in results)
        most = sum(r[1] >= 0.95 for r in results)
        print(f"| {name} | {len(results)} | {exact} | {most} | {100 * statistics.median(r[1] for r in results):.1f}% | "
              f"{statistics.median(r[2] for r in results):.2f} | {max(r[2] for r in results):.2f} |")
    if split_total:
        print(f"\nWord divisions right in the first line of the texts whose letters are all right: "
              f"{100 * split_right / split_total:.1f}% of {split_total} words")


if __name__ == "__main__":
    main()
