#!/bin/sh
# The headless viewer on the corpus's switch.tif (a normal letter, then two
# fine pages of 2,200 lines): from start to the first page fully drawn (the
# program quits at its first wait for a key, so the figure includes the
# quitting), and the time to switch to a 2,200-line page: a run that goes to
# page 2 and then 40 times to page 3 or back to 2, against one that goes to
# page 2 only.
#   bench/viewer.sh [BUILD_DIR] [RUNS]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
runs=${2:-30}
. bench/corpus.sh
corpus viewer ranfold
cd "$work"
export RANFOLD_VIDEO=headless
# A key comes only when the viewer waits for one, that is once the page
# before is fully drawn.
keys="+"
i=0
while [ $i -lt 20 ]; do keys="$keys + -"; i=$((i + 1)); done
hyperfine -N -w 3 -r "$runs" --export-json times.json \
  -n first "env RANFOLD_KEYS=Esc $build/bin/ranfold switch.tif /SIL" \
  -n one "env RANFOLD_KEYS='+ Esc' $build/bin/ranfold switch.tif /SIL" \
  -n many "env RANFOLD_KEYS='$keys Esc' $build/bin/ranfold switch.tif /SIL" >/dev/null
tr '{},' '\n\n\n' < times.json | awk -F: '
  /"command"/ { gsub(/[" ]/, "", $2); name = $2 }
  /"mean"/ { mean[name] = $2 * 1000 }
  /"stddev"/ { sd[name] = $2 * 1000 }
  END {
    printf "start to first page fully drawn (and quit): %6.2f ms +- %.2f\n", mean["first"], sd["first"]
    printf "switch to a 2,200-line page:                 %6.2f ms\n", (mean["many"] - mean["one"]) / 40
  }'
