#!/usr/bin/env bash
# Whole-run benchmark of batch mode.
#
#   bench/run.sh MILLIONS [RUNS] [CORPUS]
#
# Makes a corpus of MILLIONS million lines from Debian's wamerican-insane,
# the same on every machine; CORPUS is one of
#   repeated  the list repeated and shuffled with a fixed seed (the default);
#   text      words drawn as in running text, by a Zipf law of exponent 1;
#   distinct  every line a different word: the list's words with endings.
# Then it times, in RUNS turns (default 3; the median is shown):
#   - orvane's batch mode on it, in a scratch directory, its sorts side by
#     side as many as there are cores;
#   - the same with ORVANE_SORTS=1, one sort at a time, as orvane ran them
#     before ("one at a time");
#   - the floor: LC_ALL=C sort of the same per-length records, made once
#     beforehand and not timed, one sort after another;
#   - the side-by-side floor: the same sort command lines through sh, as
#     many at once as there are cores, started in length order;
#   - in the first three turns, the pipeline a user might write instead:
#     awk, LC_ALL=C sort -u, awk.
# It checks that orvane and the pipeline made the same pattern lists, and
# prints a table row: median times, the median of each turn's ratios, and
# orvane's own peak resident memory (not its sorts').
set -euo pipefail

millions=${1:?usage: bench/run.sh MILLIONS [RUNS] [CORPUS]}
runs=${2:-3}
kind=${3:-repeated}
root=$(cd "$(dirname "$0")/.." && pwd)
dict=/usr/share/dict/american-english-insane

if [[ ! -r $dict ]]; then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get install -y wamerican-insane >/dev/null || { $sudo apt-get update >/dev/null && $sudo apt-get install -y wamerican-insane >/dev/null; }
fi

cmake --workflow --preset release >/dev/null
orvane=$root/build-release/orvane

work=$root/build-release/bench-run/$kind-$millions
mkdir -p "$work"
lines=$((millions * 1000000))
corpus=$work/corpus.txt
if [[ ! -s $corpus || $(wc -l <"$corpus") -ne $lines ]]; then
    case $kind in
    repeated)
        words=$(wc -l <"$dict")
        copies=$(((lines + words - 1) / words))
        for ((i = 0; i < copies; i++)); do cat "$dict"; done |
            shuf -n "$lines" --random-source=<(yes orvane-bench) >"$corpus"
        ;;
    text | distinct) "$root/build-release/bench/make_corpus" "$kind" "$lines" "$dict" >"$corpus" ;;
    *) echo "bench/run.sh: no corpus '$kind'" >&2 && exit 2 ;;
    esac
fi

now() { date +%s.%N; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# orvane in a fresh directory; sets seconds and peak (KiB of VmHWM, orvane's
# own high-water mark, polled with builtins only so as not to slow the run)
# with $1 sorts at once, or as many as there are cores when empty
runOrvane() {
    rm -rf "$work/orvane" "$work/end" && mkdir -p "$work/orvane"
    local start pid key value unit
    local sorts=${1:-}
    start=$(now)
    # the end is stamped as orvane ends, not when the polling notices
    (cd "$work/orvane" && ORVANE_SORTS=$sorts "$orvane" "$corpus" >console.txt && now >"$work/end") &
    pid=$(pgrep -P $! -x orvane || true)
    while [[ -z $pid ]] && kill -0 $! 2>/dev/null; do
        pid=$(pgrep -P $! -x orvane || true)
    done
    peak=0
    while [[ -n $pid && -r /proc/$pid/status ]]; do
        while read -r key value unit; do
            [[ $key == VmHWM: ]] && ((value > peak)) && peak=$value
        done </proc/$pid/status 2>/dev/null || true
        read -r -t 0.05 <> <(:) || true
    done
    wait
    seconds=$(echo "$(cat "$work/end") - $start" | bc)
}

# the raw bucket files exactly as orvane writes them: a sort that fails
# leaves them on disk
makeRecords() {
    rm -rf "$work/floor" && mkdir -p "$work/floor/bin"
    printf '#!/bin/sh\nexit 1\n' >"$work/floor/bin/sort"
    chmod +x "$work/floor/bin/sort"
    (cd "$work/floor" && PATH=$work/floor/bin:$PATH "$orvane" "$corpus" >/dev/null)
}

runFloor() {
    local start
    # as orvane starts with no sorted files: truncating the last turn's
    # would be timed as the floor's
    rm -f "$work"/floor/*.swl
    sync
    start=$(now)
    (cd "$work/floor" && for raw in *.rwl; do LC_ALL=C sort <"$raw" >"${raw%.rwl}.swl"; done)
    seconds=$(echo "$(now) - $start" | bc)
}

runSideBySide() {
    local start
    rm -f "$work"/floor/*.swl
    sync
    start=$(now)
    (cd "$work/floor" && ls -- *.rwl | sort -n | LC_ALL=C xargs -P "$(nproc)" -I{} sh -c 'sort <"$1" >"${1%.rwl}.swl"' sh {})
    seconds=$(echo "$(now) - $start" | bc)
}

runPipeline() {
    rm -rf "$work/pipeline" && mkdir -p "$work/pipeline"
    local start
    start=$(now)
    (
        cd "$work/pipeline"
        LC_ALL=C awk '{
            w = toupper($0); gsub(/[^A-Z]/, "", w); n = length(w)
            if (n == 0) next
            split("", symbol); k = 0; p = ""
            for (i = 1; i <= n; i++) {
                c = substr(w, i, 1)
                if (!(c in symbol)) symbol[c] = substr("123456789ABCDEFGHIJKLMNOPQ", ++k, 1)
                p = p symbol[c]
            }
            print n "-" p " " w
        }' "$corpus" | LC_ALL=C sort -u | LC_ALL=C awk '{
            split($1, part, "-"); file = part[1] ".wl"
            if ($1 != last) { print $1 > file; last = $1 }
            print $2 > file
        }'
    )
    seconds=$(echo "$(now) - $start" | bc)
}

# they take turns, so that a slow spell of the machine falls on all; the
# four go first in rotating order, so that none always has another's
# aftermath. The pipeline, four times as long and far from the floors'
# margins, runs in the first three turns only. Each run starts once the
# files of the one before are on disk.
makeRecords
orvaneTimes=() aloneTimes=() floorTimes=() sideTimes=() pipelineTimes=() peaks=()
for ((r = 0; r < runs; r++)); do
    for ((k = 0; k < 4; k++)); do
        sync
        case $(((r + k) % 4)) in
        0)
            runOrvane
            orvaneTimes+=("$seconds") peaks+=("$peak")
            ;;
        1)
            runOrvane 1
            aloneTimes+=("$seconds")
            ;;
        2)
            runFloor
            floorTimes+=("$seconds")
            ;;
        3)
            runSideBySide
            sideTimes+=("$seconds")
            ;;
        esac
    done
    if ((r < 3)); then
        sync
        runPipeline
        pipelineTimes+=("$seconds")
    fi
done

# the same lists: every non-empty pattern list file alike
for list in "$work"/pipeline/*.wl; do
    cmp -s "$list" "$work/orvane/$(basename "$list")" || { echo "DIFFERENT: $(basename "$list")" >&2; exit 1; }
done
for list in "$work"/orvane/*.wl; do
    [[ -s $list && ! -e $work/pipeline/$(basename "$list") ]] && { echo "MISSING: $(basename "$list")" >&2; exit 1; }
done

# the ratios are taken within each turn, then their median: the machine's
# speed drifts between turns more than between the runs of one turn
ratio() { echo "$1 / $2" | bc -l; }
floorRatios=() sideRatios=() aloneFloorRatios=() aloneSideRatios=() pipelineRatios=()
for ((r = 0; r < runs; r++)); do
    floorRatios+=("$(ratio "${orvaneTimes[r]}" "${floorTimes[r]}")")
    sideRatios+=("$(ratio "${orvaneTimes[r]}" "${sideTimes[r]}")")
    aloneFloorRatios+=("$(ratio "${aloneTimes[r]}" "${floorTimes[r]}")")
    aloneSideRatios+=("$(ratio "${aloneTimes[r]}" "${sideTimes[r]}")")
    if ((r < 3)); then
        pipelineRatios+=("$(ratio "${pipelineTimes[r]}" "${orvaneTimes[r]}")")
    fi
done

peakMax=$(printf '%s\n' "${peaks[@]}" | sort -n | tail -1)
printf '| corpus | lines | orvane s | one at a time s | floor s | side-by-side floor s | orvane / floor | orvane / side-by-side | one at a time / floor | one at a time / side-by-side | pipeline / orvane | orvane peak RSS |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|---|\n'
printf '| %s | %sM | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f MiB |\n' "$kind" "$millions" \
    "$(median "${orvaneTimes[@]}")" "$(median "${aloneTimes[@]}")" "$(median "${floorTimes[@]}")" \
    "$(median "${sideTimes[@]}")" "$(median "${floorRatios[@]}")" "$(median "${sideRatios[@]}")" \
    "$(median "${aloneFloorRatios[@]}")" "$(median "${aloneSideRatios[@]}")" "$(median "${pipelineRatios[@]}")" \
    "$(echo "$peakMax / 1024" | bc -l)"
echo "runs: orvane ${orvaneTimes[*]}; one at a time ${aloneTimes[*]}; floor ${floorTimes[*]};" \
    "side by side ${sideTimes[*]}; pipeline ${pipelineTimes[*]}" >&2
