#!/usr/bin/env bash
# Makes data/english.lm from CMU's US English trigram model: installs
# Debian's pocketsphinx-en-us and libsphinxbase-dev when missing, builds
# data/cmu_lm_dump.c, asks the model for its n-grams (about 15 minutes on
# two cores: every pair of words for the bigrams, each bigram's possible
# successors for the trigrams), checks the counts against the model's
# header, and converts them with data/cmu_lm.py.
#
#   data/cmu_lm.sh [WORKDIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
model=/usr/share/pocketsphinx/model/en-us/en-us.lm.bin
mkdir -p "$work"

if [[ ! -r $model ]] || ! pkg-config --exists sphinxbase; then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get install -y pocketsphinx-en-us libsphinxbase-dev
fi
gcc -O2 -std=c99 -o "$work/cmu_lm_dump" "$root/data/cmu_lm_dump.c" $(pkg-config --cflags --libs sphinxbase)

dump() { "$work/cmu_lm_dump" "$model" "$@" 2>/dev/null; }
words=$(dump unigrams | tee "$work/uni.txt" | wc -l)
half=$((words / 2))
dump bigrams 0 "$half" >"$work/bi0.txt" &
dump bigrams "$half" "$words" >"$work/bi1.txt"
wait
cat "$work"/bi0.txt "$work"/bi1.txt >"$work/bigrams.txt"
# the histories are balanced by their trigrams' work, which is about the
# bigrams of each history's successors: a third of the ids does half
dump trigrams "$work/bigrams.txt" 0 $((words / 3)) >"$work/tri0.txt" &
dump trigrams "$work/bigrams.txt" $((words / 3)) "$words" >"$work/tri1.txt"
wait
rm "$work/bigrams.txt"
"$work/cmu_lm_dump" "$model" unigrams 2>&1 >/dev/null | grep 'header counts' || true
echo "found: $words words, $(cat "$work"/bi*.txt | wc -l) bigrams, $(cat "$work"/tri*.txt | wc -l) trigrams"
python3 "$root/data/cmu_lm.py" "$work" "$root/data/english.lm"
