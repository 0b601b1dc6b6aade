#!/bin/sh
# Time against input size for damaged and padded fax files, unsanitised:
#   - TIFF files of the sample letter's pages in Group 4 and in MR, 2 to 128
#     pages, whose last next-directory pointer is bent to 2 (into the
#     header): --info and every export format;
#   - the sample ZFax file and its bare stream followed by 256 MiB to 3.9
#     GiB of zero bytes (sparse files), and the stream followed by 64 MiB to
#     1 GiB of zeros written out: --info.
# Each time must grow at most linearly: the largest within 1.5 times the
# size ratio of the smallest (at least 50 ms allowed for the smallest).
#   bench/damaged_scaling.sh [BUILD_DIR]   (default build; built if missing)
set -eu
cd "$(dirname "$0")/.."
B=${1:-build}
[ -x "$B/bin/ranfold-export" ] || {
  cmake -S . -B "$B" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$B" -j "${JOBS:-4}" --target ranfold-export language >/dev/null
}
EXPORT=$(pwd)/$B/bin/ranfold-export
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# The best of three runs of the exporter, in seconds to the millisecond.
seconds() { # arguments of the exporter
  best=""
  for _ in 1 2 3; do
    rm -rf "$T/out"
    a=$(date +%s%N)
    "$EXPORT" -q "$@" >/dev/null 2>&1 || true
    b=$(date +%s%N)
    d=$(((b - a) / 1000000))
    if [ -z "$best" ] || [ "$d" -lt "$best" ]; then best=$d; fi
  done
  awk -v ms="$best" 'BEGIN { printf "%.3f", ms / 1000 }'
}

# The last next-directory pointer of a little-endian TIFF file set to 2.
bend() { # file
  last=$(tiffinfo "$1" 2>/dev/null | sed -n 's/^TIFF Directory at offset 0x[0-9a-f]* (\([0-9]*\)).*/\1/p' | tail -n 1)
  count=$(od -An -tu2 -j "$last" -N 2 "$1" | tr -d ' ')
  printf '\002' | dd of="$1" bs=1 seek=$((last + 2 + 12 * count)) conv=notrunc 2>/dev/null
}

# Times of the smallest and the largest input against their sizes.
linear() { # what small-size large-size small-seconds large-seconds
  awk -v s="$2" -v l="$3" -v a="$4" -v b="$5" 'BEGIN { if (a < 0.05) a = 0.05; exit !(b / a <= 1.5 * l / s) }' ||
    { echo "  not linear: $1"; status=1; }
}

status=0
"$EXPORT" -q -f tiff -o "$T/g4" samples/LETTER.ZFX
tiffcp -c g3:2d "$T/g4/LETTER.tif" "$T/mr.tif"
echo "bent TIFF     pages     bytes   --info      png      pbm     tiff      pdf      pcx"
for coding in g4 mr; do
  one=$T/g4/LETTER.tif
  [ $coding = mr ] && one=$T/mr.tif
  first=""
  for pages in 2 8 32 128; do
    set --
    i=0
    while [ $i -lt $((pages / 2)) ]; do set -- "$@" "$one"; i=$((i + 1)); done
    tiffcp "$@" "$T/bent.tif"
    bend "$T/bent.tif"
    size=$(stat -c %s "$T/bent.tif")
    line=$(printf "%-12s %6d %9d" "$coding" "$pages" "$size")
    for f in info png pbm tiff pdf pcx; do
      if [ $f = info ]; then t=$(seconds --info "$T/bent.tif"); else t=$(seconds -f $f -o "$T/out" "$T/bent.tif"); fi
      line="$line $(printf "%8s" "$t")"
      [ -z "$first" ] || [ "$pages" -ne 128 ] || linear "$coding $f" "$first" "$size" "$(eval echo \$first_$f)" "$t"
      [ -n "$first" ] || eval "first_$f=$t"
    done
    [ -n "$first" ] || first=$size
    echo "$line"
  done
done

echo
echo "zero tail      bytes            --info s"
tail -c +17 samples/LETTER.ZFX >"$T/letter.g3"
for kind in zfax bare; do
  small=""
  for size in 268435456 1073741824 4187593113; do
    if [ $kind = zfax ]; then cp samples/LETTER.ZFX "$T/tail"; else cp "$T/letter.g3" "$T/tail"; fi
    truncate -s "$size" "$T/tail"
    t=$(seconds --info "$T/tail")
    printf "%-10s %14d %12s\n" "$kind" "$size" "$t"
    if [ -z "$small" ]; then small=$t; else linear "$kind tail" 268435456 "$size" "$small" "$t"; fi
    rm -f "$T/tail"
  done
done
# Zeros written out, not a hole: read once, in large pieces.
small=""
for mib in 64 256 1024; do
  cp "$T/letter.g3" "$T/tail"
  head -c $((mib * 1048576)) /dev/zero >>"$T/tail"
  size=$(stat -c %s "$T/tail")
  t=$(seconds --info "$T/tail")
  printf "%-10s %14d %12s\n" "written" "$size" "$t"
  if [ -z "$small" ]; then small=$t; small_size=$size; else linear "written tail" "$small_size" "$size" "$small" "$t"; fi
  rm -f "$T/tail"
done
exit $status
