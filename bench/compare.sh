#!/usr/bin/env bash
# Times two builds of orvane against each other on the whole-run benchmark's
# corpus, in turns, and prints the median of the ratios within each turn.
#
#   bench/compare.sh OLD_ORVANE NEW_ORVANE MILLIONS [RUNS] [CORPUS]
#
# The corpus is the one bench/run.sh makes (run it once first for MILLIONS
# and CORPUS, by default repeated).
set -euo pipefail

old=$(realpath "${1:?usage: bench/compare.sh OLD NEW MILLIONS [RUNS]}")
new=$(realpath "${2:?}")
millions=${3:?}
runs=${4:-5}
kind=${5:-repeated}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build-release/bench-run/$kind-$millions
corpus=$work/corpus.txt
[[ -s $corpus ]] || { echo "no corpus: run bench/run.sh $millions 1 $kind first" >&2; exit 1; }

now() { date +%s.%N; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

timeRun() {
    rm -rf "$work/compare" && mkdir -p "$work/compare"
    sync
    local start
    start=$(now)
    (cd "$work/compare" && "$1" "$corpus" >/dev/null)
    seconds=$(echo "$(now) - $start" | bc)
}

olds=() news=() ratios=()
for ((r = 0; r < runs; r++)); do
    timeRun "$old"
    olds+=("$seconds")
    timeRun "$new"
    news+=("$seconds")
    ratios+=("$(echo "${news[r]} / ${olds[r]}" | bc -l)")
done
printf 'old %.2f s, new %.2f s, new / old %.3f (median of %d turns)\n' "$(median "${olds[@]}")" \
    "$(median "${news[@]}")" "$(median "${ratios[@]}")" "$runs"
echo "runs: old ${olds[*]}; new ${news[*]}" >&2
