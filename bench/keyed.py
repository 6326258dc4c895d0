#!/usr/bin/env python3
"""Benchmark of keyed alphabets, word clues and cribs on real quotations.

    bench/keyed.py [--seed S] [--solver PATH] [--lists DIR] [--show] [--parts divided,k4,clue,undivided,crib]

Quotations of Debian's fortune-anarchism (seeded, the same on every run),
enciphered by this script, and solved by orvane-find, the whole process
timed, each with and without the new options:

  divided    42 quotations of 30 to 70 letters, 14 each under K1, K2 and
             K3 alphabets keyed by words of american-english (6 to 10
             letters) at a random slide that moves every letter: the true
             text first, and the kind, keyword and slide named under -v;
             without and with --keyed;
  k4         6 more under K4: both keywords named;
  clue       10 quotations of at most 32 letters, random keys: the true
             text first without a clue, and with the longest word as a
             word clue (-k CIPHER=plain);
  undivided  20 quotations of 30 to 60 letters in groups of five under K1
             to K3: exactly right (every letter) without and with --keyed;
  crib       20 more with random keys: exactly right without and with a
             crib of one of its words of five letters or more.

A keyword counts as named when the row it keys is the true keyword's (a
keyword and another word of the same letters key the same alphabet).
"""
import argparse
import importlib.util
import os
import random
import re
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
spec = importlib.util.spec_from_file_location("quotes", os.path.join(ROOT, "bench", "quotes.py"))
quotes = importlib.util.module_from_spec(spec)
spec.loader.exec_module(quotes)
LETTERS = quotes.LETTERS


def row(keyword):
    seen = ""
    for c in keyword.upper() + LETTERS:
        if c in LETTERS and c not in seen:
            seen += c
    return seen


def keyed_map(kind, first, second, slide):
    plain = LETTERS if kind == "K2" else row(first)
    cipher = LETTERS if kind == "K1" else row(second if kind == "K4" else first)
    return {plain[i]: cipher[(i + slide) % 26] for i in range(26)}


def moving_slides(kind, first, second):
    return [s for s in range(26) if all(p != c for p, c in keyed_map(kind, first, second, s).items())]


def random_map(rng):
    while True:
        shuffled = list(LETTERS)
        rng.shuffle(shuffled)
        if all(a != b for a, b in zip(LETTERS, shuffled)):
            return dict(zip(LETTERS, shuffled))


def apply(mapping, text, groups=False):
    if groups:
        run = "".join(mapping[c] for c in text.upper() if c in LETTERS)
        return " ".join(run[i:i + 5] for i in range(0, len(run), 5))
    return "".join(mapping.get(c.upper(), c) for c in text)


def solve(solver, args, cipher):
    started = time.monotonic()
    try:
        done = subprocess.run([solver, *args, "-n", "1", "--solve", cipher], capture_output=True, text=True,
                              timeout=60)
        out, err = done.stdout, done.stderr
    except subprocess.TimeoutExpired:
        out, err = "", ""
    return time.monotonic() - started, out.splitlines()[:1], err


def named(err, kind, first, second, slide):
    found = re.search(r"(K[1-4]) alphabet, keywords? (\w+)(?: and (\w+))?, slid (\d+)", err)
    if not found or found.group(1) != kind or int(found.group(4)) != slide:
        return False
    if kind == "K4":
        return row(found.group(2)) == row(first) and row(found.group(3) or "") == row(second)
    return row(found.group(2)) == row(first)


def letters(line):
    return "".join(c for c in line.upper() if c in LETTERS)


def report(name, rows):
    """rows: (label, counts dict, times)"""
    for label, counts, times in rows:
        shown = ", ".join(f"{k} {v}" for k, v in counts.items())
        print(f"| {name} | {label} | {shown} | {statistics.median(times):.2f} | {max(times):.2f} |", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", default="orvane")
    parser.add_argument("--solver", default=os.path.join(ROOT, "build-release/orvane-find"))
    parser.add_argument("--lists")
    parser.add_argument("--show", action="store_true")
    parser.add_argument("--parts", default="divided,k4,clue,undivided,crib")
    options = parser.parse_args()
    lists = options.lists or quotes.make_lists(os.path.join(ROOT, "build-release/orvane"), "american",
                                               "/usr/share/dict/american-english")
    with open("/usr/share/dict/american-english", encoding="utf-8", errors="replace") as source:
        keywords = sorted({w.strip() for w in source if re.fullmatch(r"[a-z]{6,10}", w.strip())})
    rng = random.Random(options.seed + "keyed")
    everything = [(t, a) for t, a in quotes.quotations() if t.isascii()]
    rng.shuffle(everything)
    used = set()

    def take(count, low, high):
        chosen = []
        for text, _ in everything:
            if text not in used and low <= len(letters(text)) <= high and len(text.split()) >= 3:
                chosen.append(text)
                used.add(text)
                if len(chosen) == count:
                    break
        return chosen

    def keyed_cipher(kind, text, groups=False):
        first = rng.choice(keywords)
        second = rng.choice(keywords) if kind == "K4" else ""
        slides = moving_slides(kind, first, second)
        slide = rng.choice(slides)
        return apply(keyed_map(kind, first, second, slide), text, groups), first, second, slide

    base = ["-d", lists]
    print("| part | options | counts | median s | worst s |")
    print("|---|---|---|---|---|")
    parts = options.parts.split(",")
    divided_texts = take(42, 30, 70)
    k4_texts = take(6, 30, 70)
    if "divided" in parts or "k4" in parts:
        for part, texts, kinds in (("divided", divided_texts, ["K1", "K2", "K3"] * 14),
                                   ("k4", k4_texts, ["K4"] * 6)):
            if part not in parts:
                continue
            puzzles = [(text, kind, *keyed_cipher(kind, text)) for text, kind in zip(texts, kinds)]
            rows = []
            for label, extra in (("-v", ["-v"]), ("-v --keyed", ["-v", "--keyed"])):
                first_count = named_count = 0
                times = []
                for text, kind, cipher, first, second, slide in puzzles:
                    seconds, lines, err = solve(options.solver, base + extra, cipher)
                    times.append(seconds)
                    right = bool(lines) and letters(lines[0]) == letters(text)
                    first_count += right
                    named_count += named(err, kind, first, second, slide)
                    if options.show and seconds > 1:
                        print(f"  {seconds:.2f} s {extra}: {cipher}", file=sys.stderr)
                    if options.show and (not right or not named(err, kind, first, second, slide)):
                        print(f"  {kind} {first} {second} {slide}: {text}\n    {lines} {err.strip()}",
                              file=sys.stderr)
                rows.append((label, {"true first": f"{first_count}/{len(puzzles)}",
                                     "named": f"{named_count}/{len(puzzles)}"}, times))
            report(part, rows)
    if "clue" in parts:
        texts = take(10, 12, 32)
        puzzles = []
        for text in texts:
            mapping = random_map(rng)
            longest = max(text.split(), key=lambda w: len(letters(w)))
            clue = f"{letters(apply(mapping, longest))}={letters(longest).lower()}"
            puzzles.append((text, apply(mapping, text), clue))
        rows = []
        for label, with_clue in (("no clue", False), ("-k on the longest word", True)):
            count = 0
            times = []
            for text, cipher, clue in puzzles:
                seconds, lines, err = solve(options.solver, base + (["-k", clue] if with_clue else []), cipher)
                times.append(seconds)
                count += bool(lines) and letters(lines[0]) == letters(text)
                if options.show and not (lines and letters(lines[0]) == letters(text)):
                    print(f"  {clue}: {text}\n    {lines}", file=sys.stderr)
            rows.append((label, {"true first": f"{count}/{len(puzzles)}"}, times))
        report("clue", rows)
    for part in ("undivided", "crib"):
        if part not in parts:
            continue
        texts = take(20, 30, 60)
        puzzles = []
        for i, text in enumerate(texts):
            if part == "undivided":
                cipher, *_ = keyed_cipher(["K1", "K2", "K3"][i % 3], text, groups=True)
                extra = ["--keyed"]
            else:
                cipher = apply(random_map(rng), text, groups=True)
                long_words = [letters(w) for w in text.split() if len(letters(w)) >= 5]
                extra = ["--crib", rng.choice(long_words).lower()] if long_words else []
            puzzles.append((text, cipher, extra))
        rows = []
        for label, use in (("--undivided", False), ("--undivided " + ("--keyed" if part == "undivided" else
                                                                       "--crib WORD"), True)):
            count = 0
            times = []
            for text, cipher, extra in puzzles:
                seconds, lines, err = solve(options.solver, base + ["--undivided"] + (extra if use else []), cipher)
                times.append(seconds)
                right = bool(lines) and letters(lines[0]) == letters(text)
                count += right
                if options.show and use and not right:
                    print(f"  {extra}: {text}\n    {lines}", file=sys.stderr)
            rows.append((label, {"exactly right": f"{count}/{len(puzzles)}"}, times))
        report(part, rows)


if __name__ == "__main__":
    main()
