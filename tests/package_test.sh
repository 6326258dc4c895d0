#!/usr/bin/env bash
# Builds the Debian package from a built tree, unpacks it into a scratch root
# and runs what it holds; checks the install rules and the manual page too.
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB -B "$scratch/pkg" --config "$build/CPackConfig.cmake" >/dev/null
deb=$scratch/pkg/orvane_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb") in: $(ls "$scratch/pkg")"
[[ $(dpkg-deb -f "$deb" Package) == orvane ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version"
dpkg-deb -f "$deb" Depends | grep -qw coreutils || fail "no dependency on coreutils"

root=$scratch/root
dpkg -x "$deb" "$root"
for path in usr/bin/orvane usr/bin/orvane-find usr/share/man/man1/orvane.1 usr/share/man/man1/orvane-find.1 \
    usr/share/doc/orvane/README.md usr/share/doc/orvane/LICENSE usr/share/doc/orvane/copyright; do
    [[ -f $root/$path ]] || fail "package lacks $path"
done
# the support library is not part of the program's package
dpkg-deb -c "$deb" | grep -q -e liborvane_support -e error_state.h && fail "package holds the support library"

orvane=$root/usr/bin/orvane
expected=$'\nOrvane - word pattern lists\n\nEnter word: Pattern: 5-12334'
[[ $(printf 'hello\n' | "$orvane") == "$expected" ]] || fail "interactive mode"

mkdir "$scratch/run"
printf 'noon\nDeed\nthat\nnoon\n' >"$scratch/run/words.txt"
(cd "$scratch/run" && "$orvane" words.txt >console.txt)
[[ $(cat "$scratch/run/4.wl") == $'4-1221\nDEED\nNOON\n4-1231\nTHAT' ]] || fail "batch mode: $(cat "$scratch/run/4.wl")"
grep -q '^Sorting \.\.\.\.\.\.\.\.$' "$scratch/run/console.txt" || fail "batch console: $(cat "$scratch/run/console.txt")"

find=$root/usr/bin/orvane-find
[[ $("$find" -d "$scratch/run" xyyx) == $'DEED\nNOON' ]] || fail "orvane-find lookup"
[[ $("$find" -d "$scratch/run" --strict --solve 'xyyx abca') == $'NOON THAT\nDEED THAT' ]] || fail "orvane-find solve"
# the built-in model ranks, in context: a word in no list of three is the model's
[[ $("$find" -d "$scratch/run" -n 1 --solve 'XYYX, ABCA-QRS!') == 'SEES, THAT-NOW!' ]] || fail "orvane-find ranked solve"
grep -q 'License: ISC' "$root/usr/share/doc/orvane/copyright" || fail "copyright lacks the table's licence"
grep -q 'License: BSD-2' "$root/usr/share/doc/orvane/copyright" || fail "copyright lacks the language model's licence"
[[ $("$find" --version) == "orvane-find $version" ]] || fail "orvane-find version"
# the lists made of american-english, where the build made them: used from a
# directory without lists
if [[ -f $build/lists/4.wl ]]; then
    cmp -s "$build/lists/4.wl" "$root/usr/share/orvane/lists/4.wl" || fail "package lacks the lists"
    mkdir "$scratch/empty"
    [[ $(cd "$scratch/empty" && "$find" -n 1 --solve 'RVKKBDP PKHCU PDVK LFHC LFK VTAFL LD XFHCAK PHULKVU.') == 'FREEDOM MEANS MORE THAN THE RIGHT TO CHANGE MASTERS.' ]] || fail "orvane-find without lists here"
    [[ $(cd "$scratch/run" && "$find" abca) == 'THAT' ]] || fail "orvane-find with lists here"
fi
# the lists of the other languages, where their word lists were installed:
# a Spanish cryptogram solved from an empty directory, Ñ and all
if [[ -f $build/lists-es/4.wl ]]; then
    [[ $(cat "$root/usr/share/orvane/lists-es/orvane.lang") == es ]] || fail "package lacks the Spanish lists"
    grep -q 'License: CC-BY-SA-4.0' "$root/usr/share/doc/orvane/copyright" || fail "copyright lacks the counts' licence"
    mkdir -p "$scratch/empty"
    [[ $(cd "$scratch/empty" && "$find" --lang es -n 1 --solve 'BR TXPK ZBÑEBPK DEBFC GKT BR ZBWWK OB AE CNEBRC BT BR DCWOXT OB RC GCAC MKOCA RCA HCPCTCA') == 'EL NIÑO PEQUEÑO JUEGA CON EL PERRO DE SU ABUELA EN EL JARDIN DE LA CASA TODAS LAS MAÑANAS' ]] || fail "orvane-find --lang es without lists here"
fi
if [[ -f $build/lists-de/4.wl ]]; then
    [[ $(cd "$scratch/empty" && "$find" --lang de -n 1 --solve 'MNA VOSNANO NFON GAELN GAVNLC, BVNXXC TNXLTC UFONFO, TVGC SVT VXCN TYAFZUMQAC RNFONA GAQTTRECCNA') == 'WER ANDEREN EINE GRUBE GRAEBT, FAELLT SELBST HINEIN, SAGT DAS ALTE SPRICHWORT MEINER GROSSMUTTER' ]] || fail "orvane-find --lang de without lists here"
fi
# the page, where the build made it
if [[ -f $build/page/index.html ]]; then
    cmp -s "$build/page/index.html" "$root/usr/share/orvane/index.html" || fail "package lacks the page"
    grep -q 'License: SCOWL' "$root/usr/share/doc/orvane/copyright" || fail "copyright lacks the lists' licence"
fi

for page in "$root"/usr/share/man/man1/orvane.1 "$root"/usr/share/man/man1/orvane-find.1; do
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [[ -z $warnings ]] || fail "groff: $warnings"
    warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man: $warnings"
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'EXIT STATUS' || fail "$(basename "$page") does not render"
done

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for path in bin/orvane bin/orvane-find share/man/man1/orvane.1 share/man/man1/orvane-find.1 \
    share/doc/orvane/README.md share/doc/orvane/copyright; do
    [[ -f $scratch/prefix/$path ]] || fail "cmake --install lacks $path"
done
[[ -e $scratch/prefix/lib || -e $scratch/prefix/include ]] && fail "support library installed unasked"
cmake --install "$build" --prefix "$scratch/prefix" --component support >/dev/null
for path in lib/liborvane_support.a include/orvane/error_state.h include/orvane/dyn_string.h; do
    [[ -f $scratch/prefix/$path ]] || fail "support component lacks $path"
done
echo "package test passed: $(basename "$deb")"
