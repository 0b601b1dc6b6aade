#!/bin/sh
# Instructions of one whole one-page conversion, counted by callgrind: the
# corpus's fine letter page (a G3 TIFF) to PBM, from the program's start to
# its end, with the share spent by the dynamic loader before main, and the
# same for a PDF run, which loads the PDF module.
#   bench/startup.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
. bench/corpus.sh
corpus startup ranfold-export
command -v valgrind >/dev/null || { echo "valgrind is not installed (scripts/deps.sh)" >&2; exit 1; }
count() {  # name, format
  out=$work/$1.callgrind
  rm -rf "$work/out"
  valgrind --tool=callgrind --callgrind-out-file="$out" "$build/bin/ranfold-export" -q -f "$2" -o "$work/out" \
    "$work/letter.tif" >/dev/null 2>&1
  total=$(grep '^summary:' "$out" | awk '{ print $2 }')
  loader=$(callgrind_annotate --inclusive=yes "$out" 2>/dev/null | grep -F '_dl_start ' | head -1 |
    awk '{ gsub(",", "", $1); print $1 }')
  main=$(callgrind_annotate --inclusive=yes "$out" 2>/dev/null | grep -F 'main.cpp:main' | head -1 |
    awk '{ gsub(",", "", $1); print $1 }')
  awk -v n="$1" -v t="$total" -v l="${loader:-0}" -v m="${main:-0}" 'BEGIN {
    printf "%-4s %11d instructions in all: %10d loading the libraries, %10d in main\n", n, t, l, m }'
}
count pbm pbm
count pdf pdf
