#!/usr/bin/env bash
# Benchmark of a solve's start: a one-word solve in each language, whole
# process, against the process's own start (orvane-find --version, which
# reads no data), and --lines on 100 quotations against their solves one
# process each.
#
#   bench/start.sh [RUNS] [FIND]
#
# RUNS runs of each (default 200), the medians of run_timer; FIND is the
# orvane-find to time (default build-release/orvane-find, so that another
# build's can be timed on the same lists). The lists are build-release's.
set -euo pipefail

runs=${1:-200}
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --workflow --preset release >/dev/null
find=${2:-$root/build-release/orvane-find}
timer=$root/build-release/bench/run_timer
lists=$root/build-release

# end_ms of run_timer's "first_ms end_ms lines"
endMs() {
    "$timer" "$runs" "$@" | awk '{ print $2 }'
}

base=$(endMs "$find" --version)
echo "process start (orvane-find --version): $base ms, median of $runs"
echo "| language | one-word solve, ms | beyond the start, ms |"
echo "|---|---|---|"
# a common word of each, as a cipher word of its own pattern
for pair in en:XYZ es:XYZ de:XYZ fr:XYZ it:XYZ pt:XYZ nl:XYZ; do
    lang=${pair%%:*}
    word=${pair#*:}
    dir=$lists/lists
    [[ $lang == en ]] || dir=$lists/lists-$lang
    ms=$(endMs "$find" -d "$dir" --lang "$lang" -n 1 --solve "$word")
    echo "| $lang | $ms | $(awk -v a="$ms" -v b="$base" 'BEGIN { printf "%.1f", a - b }') |"
done

# --lines: 100 quotations in one process against one process each
ciphers=$(mktemp)
trap 'rm -f "$ciphers"' EXIT
python3 "$root/bench/quotes.py" --ciphers --variants alone 2>/dev/null | python3 -c '
import json, sys
for line in sys.stdin:
    print(json.loads(line).replace("\n", " "))' >"$ciphers"
count=$(wc -l <"$ciphers")
started=$(date +%s.%N)
"$find" -d "$lists/lists" -n 1 --solve --lines <"$ciphers" >/dev/null
lines=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
started=$(date +%s.%N)
while IFS= read -r cipher; do
    "$find" -d "$lists/lists" -n 1 --solve "$cipher" >/dev/null || true
done <"$ciphers"
each=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
echo "$count quotations, -n 1: --lines $lines s, one process each $each s"
