#!/usr/bin/env bash
# The batch-mode table of bench/README.md in one command: bench/run.sh for each of
# the three corpora at 3 and 10 million lines, then running text at 100
# million lines.
#
#   bench/table.sh [TURNS] [TURNS_AT_100M]
#
# TURNS defaults to 11, as in bench/README.md; TURNS_AT_100M to 0, which leaves
# the 100-million row out (one turn takes about 10 minutes and 10 GB of
# disk). Each run's times go to standard error, the table to standard output.
set -euo pipefail

turns=${1:-11}
hundred=${2:-0}
root=$(cd "$(dirname "$0")/.." && pwd)

printf '| corpus | lines | orvane s | one at a time s | floor s | side-by-side floor s | orvane / floor | orvane / side-by-side | one at a time / floor | one at a time / side-by-side | pipeline / orvane | orvane peak RSS |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|---|\n'
for millions in 3 10; do
    for kind in text repeated distinct; do
        "$root/bench/run.sh" "$millions" "$turns" "$kind" | tail -n 1
    done
done
if ((hundred > 0)); then
    "$root/bench/run.sh" 100 "$hundred" text | tail -n 1
fi
