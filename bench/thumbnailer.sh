#!/bin/sh
# ranfold-thumbnailer as a file manager runs it, once a picture: the time
# from start to the PNG written for each sample at 256 pixels (the size of
# a large thumbnail), and at 1024 for the fine Korvel page.
#   bench/thumbnailer.sh [BUILD_DIR] [RUNS]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
runs=${2:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
set --
for f in samples/*; do
  case $f in *.FAX) continue ;; esac
  set -- "$@" -n "$(basename "$f")" "$build/bin/ranfold-thumbnailer -s 256 $PWD/$f $work/out.png"
done
set -- "$@" -n "REPORT.K01@1024" "$build/bin/ranfold-thumbnailer -s 1024 $PWD/samples/REPORT.K01 $work/out.png"
hyperfine -N -w 3 -r "$runs" "$@" 2>&1 | grep -E '^Benchmark|Time \(mean'
