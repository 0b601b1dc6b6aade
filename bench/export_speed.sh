#!/bin/sh
# Whole-process speed of ranfold-export on the 99-page corpus, each figure
# from one hyperfine run, everything written into memory (/dev/shm when there
# is one) so that the disk is not what is measured:
#   - the 99 one-page files to PBM one at a time (-j 1) and on every
#     processor (-j N, N from nproc), side by side;
#   - the corpus TIFF to Group 4 TIFF against tiffcp -c g4 on the same file;
#   - PNG against another build of the exporter (OLD_BUILD, when given);
#   - PDF, for the record.
#   bench/export_speed.sh [BUILD_DIR] [RUNS] [OLD_BUILD]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
runs=${2:-15}
old=${3:-}
[ -z "$old" ] || old=$(cd "$old" && pwd)
for t in bench_mkcorpus ranfold-export; do
  [ -x "$build/bin/$t" ] || { echo "build $build/bin/$t first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (scripts/deps.sh)" >&2; exit 1; }
mem=/dev/shm
[ -d "$mem" ] && [ -w "$mem" ] || mem=${TMPDIR:-/tmp}
work=$(mktemp -d "$mem/ranfold-speed.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_mkcorpus" "$work" >/dev/null
cd "$work"
ex=$build/bin/ranfold-export
n=$(nproc)

# The means of a hyperfine JSON file, and the first over each other one.
ratios() {
  tr '{},' '\n\n\n' < "$1" | awk -F: '
    /"command"/ { gsub(/[" ]/, "", $2); name = $2 }
    /"mean"/ { mean[name] = $2 + 0; order[++k] = name }
    END {
      for (i = 1; i <= k; i++) printf "  %-10s %8.1f ms\n", order[i], mean[order[i]] * 1000
      for (i = 2; i <= k; i++) printf "  %s is %.2fx as fast as %s\n", order[1], mean[order[i]] / mean[order[1]], order[i]
    }'
}
bench() {  # title, file, then hyperfine's commands
  title=$1 json=$2
  shift 2
  echo "$title"
  hyperfine -N -w 3 -r "$runs" --export-json "$json" --prepare "rm -rf out" "$@" >/dev/null
  ratios "$json"
}

bench "99 files of one page to PBM, $n jobs against one" jobs.json \
  -n "j$n" "$ex -q -j $n -f pbm -o out $(echo g3/*.g3)" \
  -n j1 "$ex -q -j 1 -f pbm -o out $(echo g3/*.g3)"
bench "99 pages to Group 4 TIFF" tiff.json \
  -n ranfold "$ex -q -f tiff -o out corpus.tif" \
  -n tiffcp "sh -c 'mkdir out && tiffcp -c g4 corpus.tif out/g4.tif'"
if [ -n "$old" ]; then
  bench "99 pages to PNG, against $old" png.json \
    -n ranfold "$ex -q -f png -o out corpus.tif" \
    -n older "$old/bin/ranfold-export -q -f png -o out corpus.tif"
  rm -rf out new
  "$ex" -q -f png -o new corpus.tif
  "$old/bin/ranfold-export" -q -f png -o out corpus.tif
  echo "  PNG bytes: $(cat new/*.png | wc -c) against $(cat out/*.png | wc -c)"
fi
bench "99 pages to PDF" pdf.json -n ranfold "$ex -q -f pdf -o out corpus.tif"
