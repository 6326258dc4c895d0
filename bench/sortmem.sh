#!/usr/bin/env bash
# The combined peak resident memory of the sorts that a batch run starts,
# side by side (as many as there are cores) and one at a time.
#
#   bench/sortmem.sh MILLIONS [CORPUS]
#
# Uses the corpus that bench/run.sh made for the same arguments (run it
# first). The sorts' resident memory is summed every 20 ms; a peak shorter
# than that can be missed, so the figures are a floor, good to a few percent.
set -euo pipefail

millions=${1:?usage: bench/sortmem.sh MILLIONS [CORPUS]}
kind=${2:-repeated}
root=$(cd "$(dirname "$0")/.." && pwd)
orvane=$root/build-release/orvane
work=$root/build-release/bench-run/$kind-$millions
corpus=$work/corpus.txt
[[ -s $corpus && -x $orvane ]] || { echo "bench/sortmem.sh: run bench/run.sh $millions 1 $kind first" >&2 && exit 2; }

# prints the peak in KiB of the summed VmRSS of the run's sorts, with
# ORVANE_SORTS=$1
measure() {
    rm -rf "$work/memory" && mkdir -p "$work/memory"
    (cd "$work/memory" && ORVANE_SORTS=$1 "$orvane" "$corpus" >/dev/null) &
    local run=$! peak=0 total pid key value unit
    while kill -0 "$run" 2>/dev/null; do
        total=0
        for pid in $(pgrep -x sort || true); do
            [[ $(readlink "/proc/$pid/cwd" 2>/dev/null) == "$work/memory" ]] || continue
            # a sort may end between the listing and the reading
            { while read -r key value unit; do
                [[ $key == VmRSS: ]] && total=$((total + value))
            done <"/proc/$pid/status"; } 2>/dev/null || true
        done
        ((total > peak)) && peak=$total
        sleep 0.02
    done
    wait "$run"
    echo "$peak"
}

cmake --workflow --preset release >/dev/null
alone=$(measure 1)
side=$(measure "")
printf '| %s | %sM | %.0f MiB | %.0f MiB |\n' "$kind" "$millions" "$(echo "$alone / 1024" | bc -l)" \
    "$(echo "$side / 1024" | bc -l)"
