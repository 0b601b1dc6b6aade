#!/bin/sh
# The start, memory and copy figures of the README's speed section, each
# against its peer, from one run:
#   - an 8-line G3 TIFF to PBM, whole process, in callgrind instructions,
#     against efix;
#   - the 99 pages as MH, MR and MMR TIFFs to PBM, whole process, in
#     instructions, against tiffcp -c none, and the MH one by farm-bench's
#     ratios against tiffcp -c none and against writing the same bytes;
#   - the headless viewer from its start to the first page of switch.tif
#     drawn (it quits at its first wait for a key), in instructions;
#   - the most memory (max RSS) of one 20,000-line page to PBM, against efix,
#     and to PNG, TIFF and PDF, and of the 99 pages to one PDF, against
#     tiff2pdf on the same TIFF;
#   - the 99 pages as a Group 4 TIFF (tiffcp -c g4) to PDF, against the same
#     file to PBM and tiff2pdf, by farm-bench's ratios (and hyperfine's
#     means when farm-bench is not there).
# The window without a GPU has its own script, bench/window_nogpu.sh.
#   bench/issue_rows.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
. bench/corpus.sh
corpus rows ranfold ranfold-export
for t in valgrind efix tiff2pdf tiffcp tifftopnm pamcut pnmcat pnmtotiff; do
  command -v $t >/dev/null || { echo "$t is not installed (scripts/deps.sh)" >&2; exit 1; }
done
cd "$work"
ex=$build/bin/ranfold-export

# Fixtures made from the corpus: the first 8 lines of the letter, and
# 20,000 lines of letters one under the other, as G3 TIFFs; the corpus in G4.
tifftopnm letter.tif 2>/dev/null > letter.pbm
pamcut -height 8 letter.pbm | pnmtotiff -g3 -xresolution 204 -yresolution 196 > short.tif
pnmcat -tb letter.pbm letter.pbm letter.pbm letter.pbm letter.pbm letter.pbm letter.pbm letter.pbm letter.pbm \
  | pamcut -height 20000 | pnmtotiff -g3 -rowsperstrip 20000 -xresolution 204 -yresolution 196 > long.tif
tiffcp -c g4 corpus.tif g4.tif
tiffcp -c g3:2d corpus.tif mr99.tif

instructions() {  # command...
  valgrind --tool=callgrind --callgrind-out-file=cg.out "$@" >/dev/null 2>&1 || true
  grep '^summary:' cg.out | awk '{ print $2 }'
}
# The share of the last count spent by the dynamic loader before main.
loader() {
  callgrind_annotate --inclusive=yes cg.out 2>/dev/null | grep -F '_dl_start ' | head -1 |
    awk '{ gsub(",", "", $1); print $1 }'
}
rss() {  # command...: max RSS in KB
  /usr/bin/time -v -o time.txt "$@" >/dev/null 2>&1 || true
  awk -F': ' '/Maximum resident/ { print $2 }' time.txt
}

rm -rf out
ours=$(instructions "$ex" -q -f pbm -o out short.tif)
load=$(loader)
peer=$(instructions efix -i tiff -o pbm short.tif)
printf "8-line TIFF to PBM:          %10d instructions (%d in the loader), efix %10d\n" "$ours" "$load" "$peer"
ours=$(RANFOLD_VIDEO=headless RANFOLD_KEYS=Esc instructions "$build/bin/ranfold" switch.tif /SIL)
printf "headless viewer, first page: %10d instructions (%d in the loader)\n" "$ours" "$(loader)"

for f in corpus.tif mr99.tif g4.tif; do
  rm -rf out peer.tif
  ours=$(instructions "$ex" -q -j 1 -f pbm -o out $f)
  peer=$(instructions tiffcp -c none $f peer.tif)
  printf "99 pages %-9s to PBM:  %10d instructions, tiffcp -c none %10d (%s times ours)\n" "$f" "$ours" "$peer" \
    "$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.2f", b / a }')"
done
rm -rf out
"$ex" -q -j 1 -f pbm -o out corpus.tif
bytes=$(cat out/*.pbm | wc -c)
echo "99 pages of MH TIFF to PBM, against tiffcp -c none and against writing its $bytes bytes:"
if command -v farm-bench >/dev/null; then
  farm-bench -n 9 --vs "sh -c 'rm -f peer.tif; tiffcp -c none corpus.tif peer.tif'" -- \
    sh -c "rm -rf out; $ex -q -f pbm -o out corpus.tif"
  farm-bench -n 9 --vs "sh -c 'rm -f bytes.bin; head -c $bytes /dev/zero > bytes.bin'" -- \
    sh -c "rm -rf out; $ex -q -f pbm -o out corpus.tif"
else
  hyperfine -N -w 3 -r 15 --prepare "rm -rf out peer.tif bytes.bin" -n pbm "$ex -q -f pbm -o out corpus.tif" \
    -n tiffcp "tiffcp -c none corpus.tif peer.tif" -n bytes "sh -c 'head -c $bytes /dev/zero > bytes.bin'"
fi

rm -rf out
ours=$(rss "$ex" -q -j 1 -f pbm -o out long.tif)
peer=$(rss efix -i tiff -o pbm long.tif)
printf "20,000-line page to PBM:     %10d KB max RSS, efix %d KB\n" "$ours" "$peer"
for f in png tiff pdf; do
  rm -rf out
  printf "the same page to %-4s        %10d KB max RSS\n" "$f:" "$(rss "$ex" -q -j 1 -f $f -o out long.tif)"
done
rm -rf out
ours=$(rss "$ex" -q -j 1 -f pdf -o out corpus.tif)
peer=$(rss tiff2pdf -o peer.pdf corpus.tif)
printf "99 pages to PDF:             %10d KB max RSS, tiff2pdf %d KB\n" "$ours" "$peer"

echo "99 pages of Group 4 TIFF to PDF (copied), against the same to PBM and tiff2pdf:"
if command -v farm-bench >/dev/null; then
  farm-bench -n 9 --vs "sh -c 'rm -rf out; $ex -q -j 1 -f pbm -o out g4.tif'" -- \
    sh -c "rm -rf out; $ex -q -j 1 -f pdf -o out g4.tif"
  farm-bench -n 9 --vs "tiff2pdf -o peer.pdf g4.tif" -- sh -c "rm -rf out; $ex -q -j 1 -f pdf -o out g4.tif"
else
  hyperfine -N -w 3 -r 15 --prepare "rm -rf out" \
    -n pdf "$ex -q -j 1 -f pdf -o out g4.tif" -n pbm "$ex -q -j 1 -f pbm -o out g4.tif" \
    -n tiff2pdf "tiff2pdf -o peer.pdf g4.tif"
fi
