#!/bin/sh
# One bare G3 page against the same page in a TIFF, each converted to PBM by
# the whole exporter process, counted by callgrind: the bare stream costs
# what the TIFF costs plus the recogniser's look at its first lines. Three
# streams: the corpus's own (first bit least significant, the first reading
# the recogniser tries), the same page from pbmtog3 (most significant first,
# the second), and from pbmtog3 at 1216 pixels (a width found from the
# lines); each beside the TIFF of its page.
#   bench/bare_vs_tiff.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
. bench/corpus.sh
corpus bare ranfold-export
for t in pbmtog3 pnmtotiff pamcut valgrind; do
  command -v $t >/dev/null || { echo "$t is needed" >&2; exit 1; }
done
ex="$build/bin/ranfold-export"

# Instructions of the whole process that converts $1 to PBM.
instructions() {
  rm -rf "$work/out"
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$ex" -q -f pbm -o "$work/out" "$1" >/dev/null 2>&1
  grep '^summary:' "$work/cg.out" | awk '{ print $2 }'
}
# bare stream, TIFF, what they hold
row() {
  b=$(instructions "$1")
  t=$(instructions "$2")
  awk -v n="$3" -v b="$b" -v t="$t" \
    'BEGIN { printf "%-36s bare %11d, TIFF %11d instructions: %.2fx the TIFF\n", n, b, t, b / t }'
}

"$ex" -q -f pbm -o "$work/page" "$work/letter.tif"
pbm="$work/page/letter-1.pbm"
pbmtog3 "$pbm" > "$work/msb.g3"
pamcut -width 1216 "$pbm" > "$work/narrow.pbm"
pbmtog3 -nofixedwidth "$work/narrow.pbm" > "$work/narrow.g3"
pnmtotiff -g3 "$work/narrow.pbm" > "$work/narrow.tif" 2>/dev/null
row "$work/letter.g3" "$work/letter.tif" "letter page, MH, lsb first"
row "$work/msb.g3" "$work/letter.tif" "letter page, MH, msb first (pbmtog3)"
row "$work/narrow.g3" "$work/narrow.tif" "1216 pixels, MH, msb first (pbmtog3)"
