#!/usr/bin/env bash
# Benchmark of orvane-find, whole process included.
#
#   bench/find.sh [RUNS]
#
# Lookups: lists built from Debian's wamerican-insane (the words of the
# whole-run benchmark's corpora, so the same lists), from 1% and 10% of it,
# and from it with ten endings to each word; for 200 of its words, the
# median time of a lookup (RUNS runs each, default 5) and the bytes it reads
# from the list (counted with strace), against the size of the list read.
# Cryptograms: bench/cryptograms.txt solved with the lists of Debian's
# wamerican; for each, the time to its first solution and, where it has at
# most 100, to all of them, and that the plain text is among them.
set -euo pipefail

runs=${1:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
need=()
for package in wamerican wamerican-insane strace; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || need+=("$package")
done
if ((${#need[@]} > 0)); then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get install -y "${need[@]}" >/dev/null || { $sudo apt-get update >/dev/null && $sudo apt-get install -y "${need[@]}" >/dev/null; }
fi

cmake --workflow --preset release >/dev/null
orvane=$root/build-release/orvane
find=$root/build-release/orvane-find
timer=$root/build-release/bench/run_timer
work=$root/build-release/bench-find
mkdir -p "$work"
insane=/usr/share/dict/american-english-insane

# lists in work/NAME from the word list on standard input, once
makeLists() {
    if [[ -s $work/$1/done ]]; then
        cat >/dev/null
        return
    fi
    rm -rf "${work:?}/$1" && mkdir -p "$work/$1"
    cat >"$work/$1/words.txt"
    (cd "$work/$1" && "$orvane" words.txt >/dev/null && rm words.txt && echo yes >done)
}
awk 'NR % 100 == 0' "$insane" | makeLists insane-1pc
awk 'NR % 10 == 0' "$insane" | makeLists insane-10pc
makeLists insane <"$insane"
for ending in "" s ed er ly al ic an on en; do sed "s/\$/$ending/" "$insane"; done | makeLists insane-endings
makeLists american </usr/share/dict/american-english

words=$(shuf -n 200 --random-source=<(yes orvane-find) "$insane")
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

read -r _ floor _ < <("$timer" 51 /bin/true)
echo "Lookups of 200 words (median time, mean bytes read); an empty process (/bin/true) takes $floor ms here:"
echo
echo "| lists | all lists MB | mean list read KB | lookup ms | bytes read | of which the group's |"
echo "|---|---|---|---|---|---|"
for lists in insane-1pc insane-10pc insane insane-endings; do
    dir=$work/$lists
    times=() bytes=0 groups=0 listBytes=0 count=0
    while IFS= read -r word; do
        # the word as orvane-find takes it: letters only
        letters=$(printf '%s' "$word" | tr -cd 'A-Za-z')
        [[ -n $letters && -e $dir/${#letters}.wl ]] || continue
        read -r _ end lines < <("$timer" "$runs" "$find" -d "$dir" "$word")
        times+=("$end")
        read -r got < <(strace -qq -y -e trace=read -o /dev/stdout "$find" -d "$dir" "$word" 2>/dev/null |
            awk -F' = ' '/\.wl>/ { sum += $NF } END { print sum + 0 }')
        bytes=$((bytes + got))
        groups=$((groups + (lines + 1) * (${#letters} + 1)))
        listBytes=$((listBytes + $(stat -c %s "$dir/${#letters}.wl")))
        count=$((count + 1))
    done <<<"$words"
    total=$(cat "$dir"/*.wl | wc -c)
    printf '| %s | %.1f | %.0f | %.2f | %.0f | %.0f |\n' "$lists" "$(echo "$total / 1048576" | bc -l)" \
        "$(echo "$listBytes / $count / 1024" | bc -l)" "$(median "${times[@]}")" \
        "$(echo "$bytes / $count" | bc -l)" "$(echo "$groups / $count" | bc -l)"
done

echo
echo "Cryptograms, solved with the lists of wamerican (median of $runs runs):"
echo
echo "| # | words | first solution ms | solutions | all ms | plain text found |"
echo "|---|---|---|---|---|---|"
number=0 plain=""
while IFS= read -r line; do
    if [[ $line == "# "* ]]; then
        plain=${line#\# }
        continue
    fi
    [[ -z $line || $line == \#* ]] && continue
    number=$((number + 1))
    dir=$work/american
    read -r first _ _ < <("$timer" "$runs" "$find" -d "$dir" -n 1 --strict --solve "$line" 2>/dev/null)
    read -r _ all count < <("$timer" "$runs" "$find" -d "$dir" -n 101 --strict --solve "$line" 2>/dev/null)
    found=-
    if ((count <= 100)); then
        solutions=$("$find" -d "$dir" -n 101 --strict --solve "$line")
        grep -qx "$(echo "$plain" | tr 'a-z' 'A-Z' | tr -cd 'A-Z ')" <<<"$solutions" && found=yes || found=NO
    else
        count=">100" all=-
    fi
    printf '| %d | %d | %s | %s | %s | %s |\n' "$number" "$(wc -w <<<"$line")" "$first" "$count" "$all" "$found"
done <"$root/bench/cryptograms.txt"
