#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 60) from its
# corpus in the repository; fails on any finding, which is left in
# build-fuzz/findings/ to be added to fuzz/corpus/<target>/ once mended.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --workflow --preset fuzz >/dev/null

findings=$root/build-fuzz/findings
mkdir -p "$findings"
for target in pattern merge dyn_string lists frequencies arpa solve; do
    work=$root/build-fuzz/corpus/$target
    log=$root/build-fuzz/fuzz_$target.log
    mkdir -p "$work"
    # orvane-find reports each malformed list line on standard error
    quiet=()
    [[ $target == lists || $target == frequencies || $target == arpa || $target == solve ]] && quiet=(-close_fd_mask=2)
    if ! "build-fuzz/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" -max_len=4096 "${quiet[@]}" \
        -artifact_prefix="$findings/$target-" -print_final_stats=1 >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz_$target: FINDING, see $findings" >&2
        exit 1
    fi
    echo "fuzz_$target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') executions in ${seconds}s, no finding"
done
