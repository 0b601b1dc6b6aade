#!/bin/sh
# The 99-page corpus decoded to uncompressed pictures, Ranfold's exporter
# against the peers, side by side in one hyperfine run: ranfold-export
# --format pbm and efix -o pbm on the G3 TIFF, tiffcp -c none on the same
# TIFF, g3topbm on the same pages one file each (it takes one page a run).
# Everything is written into a directory in memory (/dev/shm when there is
# one), so that the disk is not what is measured. Prints each peer's time
# against Ranfold's.
#   bench/compare.sh [BUILD_DIR] [RUNS]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
runs=${2:-20}
for t in bench_mkcorpus ranfold-export; do
  [ -x "$build/bin/$t" ] || { echo "build $build/bin/$t first" >&2; exit 1; }
done
for t in hyperfine efix tiffcp g3topbm; do
  command -v "$t" >/dev/null || { echo "$t is not installed (scripts/deps.sh)" >&2; exit 1; }
done
mem=/dev/shm
[ -d "$mem" ] && [ -w "$mem" ] || mem=${TMPDIR:-/tmp}
work=$(mktemp -d "$mem/ranfold-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_mkcorpus" "$work"
mkdir "$work/out"
cd "$work"

# Each run writes into an empty directory: no command pays for dropping the
# files of the run before.
hyperfine -N -w 3 -r "$runs" --export-json times.json --prepare "find out -mindepth 1 -delete" \
  -n ranfold "$build/bin/ranfold-export -q -f pbm -o out corpus.tif" \
  -n efix "efix -o pbm -n out/e%02d.pbm corpus.tif" \
  -n tiffcp "tiffcp -c none corpus.tif out/raw.tif" \
  -n g3topbm "sh -c 'for f in g3/*.g3; do g3topbm -reversebits \$f > out/\${f#g3/}.pbm; done'"

# The mean of each command, then each peer over Ranfold.
tr '{},' '\n\n\n' < times.json | awk -F: '
  /"command"/ { gsub(/[" ]/, "", $2); name = $2 }
  /"mean"/ { mean[name] = $2 + 0; order[++n] = name }
  END {
    for (i = 1; i <= n; i++) printf "%-8s %8.1f ms\n", order[i], mean[order[i]] * 1000
    for (i = 1; i <= n; i++)
      if (order[i] != "ranfold")
        printf "ranfold is %.2fx as fast as %s\n", mean[order[i]] / mean["ranfold"], order[i]
  }'
