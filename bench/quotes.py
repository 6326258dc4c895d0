#!/usr/bin/env python3
"""Cryptogram benchmark of orvane-find --solve on real quotations.

    bench/quotes.py [--count N] [--seed S] [--solver NAME=PATH ...] [--lists NAME=DIR ...] [--sentences FILE]
                    [--variants alone,authors] [--show] [--slowest N] [--ciphers]

Takes N quotations (default 100) of a sentence or two from Debian's
fortune-anarchism, enciphers each with a random key that moves every letter
(seeded, so every run takes the same ones), alone and followed by
"-- Author", and solves each with each solver and each set of lists, the
whole process timed. For each it reports how many got an answer, how many
have the true text first and among the first 20, the share of letters
right in the first line (a '?' is a wrong letter; a quotation without an
answer has none right), and the median and worst time.

The lists default to those of Debian's wamerican and wamerican-insane,
made with build-release/orvane in build-release/bench-quotes/.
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
FORTUNES = "/usr/share/games/fortunes/anarchism"
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def quotations():
    with open(FORTUNES, encoding="utf-8", errors="replace") as source:
        entries = source.read().split("\n%\n")
    for entry in entries:
        lines = entry.strip("\n").split("\n")
        author = ""
        if lines and re.match(r"^\s+(--|—)", lines[-1]):
            author = re.sub(r"^\s+(--|—)\s*", "", lines.pop()).strip()
        text = " ".join(line.strip() for line in lines).strip()
        yield text, author


def usable(text, author):
    # a sentence or two of plain English, with its author
    words = text.split()
    return (author and 6 <= len(words) <= 40 and text.isascii() and author.isascii()
            and len(re.findall(r"[.!?](\s|$)", text)) <= 2)


def encipher(text, rng, letters=LETTERS):
    """The text with a random key over letters that moves every letter."""
    while True:
        shuffled = list(letters)
        rng.shuffle(shuffled)
        if all(a != b for a, b in zip(letters, shuffled)):
            break
    key = dict(zip(letters, shuffled))
    return "".join(key.get(c.upper(), c) for c in text)


def letters(line):
    return "".join(c for c in line.upper() if c in LETTERS or c == "?")


def run(solver, lists, cipher):
    """The seconds a solve took, its status, its lines and its peak memory in MiB (GNU time's)."""
    started = time.monotonic()
    memory = 0.0
    try:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", solver, "-d", lists, "-n", "20", "--solve", cipher],
                              capture_output=True, text=True, timeout=20)
        out, status = done.stdout, done.returncode
        last = done.stderr.strip().split("\n")[-1]
        memory = int(last) / 1024 if last.isdigit() else 0.0
    except subprocess.TimeoutExpired as stopped:
        out, status = (stopped.stdout or b"").decode() if isinstance(stopped.stdout, bytes) else (stopped.stdout or ""), -1
    return time.monotonic() - started, status, out.splitlines(), memory


def make_lists(orvane, name, words):
    folder = os.path.join(ROOT, "build-release", "bench-quotes", name)
    if not os.path.exists(os.path.join(folder, "done")):
        os.makedirs(folder, exist_ok=True)
        subprocess.run([orvane, words], cwd=folder, check=True, stdout=subprocess.DEVNULL)
        open(os.path.join(folder, "done"), "w").close()
    return folder


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--seed", default="orvane")
    parser.add_argument("--solver", action="append", default=[])
    parser.add_argument("--lists", action="append", default=[])
    parser.add_argument("--variants", default="alone,authors")
    parser.add_argument("--show", action="store_true", help="print each quotation whose first line is wrong")
    parser.add_argument("--slowest", type=int, default=0, metavar="N",
                        help="print the N slowest cryptograms of each row, with their seconds")
    parser.add_argument("--sentences", help="a file of sentences, one per line, to take instead of the quotations "
                        "(alone: they have no authors)")
    parser.add_argument("--ciphers", action="store_true",
                        help="print the enciphered quotations of the first variant, one JSON string per line, "
                             "and solve none (for bench/page.js)")
    options = parser.parse_args()
    solvers = [s.split("=", 1) for s in options.solver] or [["new", os.path.join(ROOT, "build-release/orvane-find")]]
    orvane = os.path.join(ROOT, "build-release/orvane")
    lists = [s.split("=", 1) for s in options.lists] or [
        ["american-english", make_lists(orvane, "american", "/usr/share/dict/american-english")],
        ["american-english-insane", make_lists(orvane, "insane", "/usr/share/dict/american-english-insane")]]
    rng = random.Random(options.seed)
    if options.sentences:
        with open(options.sentences, encoding="utf-8") as source:
            chosen = [(line.strip(), "") for line in source if line.strip()]
    else:
        chosen = [q for q in quotations() if usable(*q)]
        rng.shuffle(chosen)
    chosen = chosen[:options.count]
    if options.ciphers:
        variant = options.variants.split(",")[0]
        key_rng = random.Random(options.seed + variant)
        for text, author in chosen:
            print(json.dumps(encipher(text if variant == "alone" else f"{text} -- {author}", key_rng)))
        return
    source = options.sentences or "fortune-anarchism"
    print(f"{len(chosen)} quotations of {source}, seed {options.seed!r}", file=sys.stderr)
    print("| solver | lists | text | answered | true text first | in first 20 | letters right | median s | worst s "
          "| median MiB | most MiB |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for variant in options.variants.split(","):
        for list_name, folder in lists:
            for solver_name, solver in solvers:
                key_rng = random.Random(options.seed + variant)
                answered = first = top = right = total = 0
                times = []
                memories = []
                timed = []
                for text, author in chosen:
                    plain = text if variant == "alone" else f"{text} -- {author}"
                    cipher = encipher(plain, key_rng)
                    seconds, status, lines, memory = run(solver, folder, cipher)
                    times.append(seconds)
                    memories.append(memory)
                    timed.append((seconds, cipher))
                    truth = letters(plain)
                    total += len(truth)
                    if status != 0 or not lines:
                        if options.show:
                            print(f"  NONE {plain}", file=sys.stderr)
                        continue
                    answered += 1
                    got = [letters(line) for line in lines]
                    first += got[0] == truth
                    top += truth in got[:20]
                    if len(got[0]) == len(truth):
                        right += sum(a == b for a, b in zip(got[0], truth))
                    if options.show and got[0] != truth:
                        print(f"  WANT {plain}\n  GOT  {lines[0]}", file=sys.stderr)
                print(f"| {solver_name} | {list_name} | {variant} | {answered} | {first} | {top} | "
                      f"{100 * right / total:.1f}% | {statistics.median(times):.3f} | {max(times):.2f} | "
                      f"{statistics.median(memories):.1f} | {max(memories):.1f} |", flush=True)
                for seconds, cipher in sorted(timed, reverse=True)[:options.slowest]:
                    print(f"  {seconds:.2f} s  {cipher}", file=sys.stderr)


if __name__ == "__main__":
    main()
