#!/bin/sh
# Instructions per coded byte on the corpus's fine letter page, in MH, and on
# its first three pages in MR and in MMR, counted by
# callgrind: Ranfold's page decoder (ranfold::decode, with everything it
# calls: reading the file, decoding, putting the lines in the store) against
# libtiff's TIFFReadEncodedStrip (the strip from a TIFF in memory), on the
# same TIFFs, start-up and container reading left out.
#   bench/callgrind.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
. bench/corpus.sh
corpus callgrind bench_decodeonce

# The inclusive instruction count of the first function matching $2 in the
# profile $1.
inclusive() {
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    grep -F "$2" | head -1 | awk '{ gsub(",", "", $1); print $1 }'
}
count() {  # name, function, command...
  name=$1 fn=$2
  shift 2
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" >/dev/null 2>&1
  ir=$(inclusive "$work/$name.out" "$fn")
  total=$(grep '^summary:' "$work/$name.out" | awk '{ print $2 }')
  awk -v n="$name" -v ir="$ir" -v t="$total" -v b="$bytes" \
    'BEGIN { printf "%-8s %11d instructions in the decoder, %6.1f per coded byte (%d in the whole process)\n", n, ir, ir / b, t }'
  echo "$ir" > "$work/$name.ir"
}
# file, what it holds: both decoders on it, and the ratio.
compare() {
  bytes=$(stat -c %s "$work/$1")
  echo "$2: $bytes bytes of TIFF"
  count ranfold "ranfold::Decoder::decode(" "$build/bin/bench_decodeonce" ranfold "$work/$1"
  count libtiff "TIFFReadEncodedStrip" "$build/bin/bench_decodeonce" libtiff "$work/$1"
  awk -v a="$(cat "$work/ranfold.ir")" -v b="$(cat "$work/libtiff.ir")" \
    'BEGIN { printf "libtiff needs %.2fx the instructions of Ranfold\n", b / a }'
}
compare letter.tif "fine letter page, MH"
compare mr.tif "three pages, MR"
compare mmr.tif "three pages, MMR"
