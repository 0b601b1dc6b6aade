#!/bin/sh
# Pages per second of ranfold-export for each output format, over copies of
# the bundled samples (fine and normal pages of every container kind).
#   bench/export_bench.sh [BUILD_DIR] [COPIES]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
copies=${2:-20}
exe="$build/bin/ranfold-export"
[ -x "$exe" ] || { echo "build $exe first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
i=0
while [ "$i" -lt "$copies" ]; do
  for f in samples/*; do
    case "$f" in *.FAX) continue ;; esac  # the companion record is no fax
    b=$(basename "$f")
    cp "$f" "$work/in/C$i${b%%.*}.${b#*.}"
  done
  i=$((i + 1))
done

pages=$("$exe" --info --json "$work"/in/* | grep -o '"label":' | wc -l)
files=$(ls "$work/in" | wc -l)
echo "$files files, $pages pages"

now() { date +%s.%N; }
report() {  # label, seconds, note
  awk -v l="$1" -v t="$2" -v p="$pages" -v n="$3" 'BEGIN { printf "%-5s %8.3f s  %8.1f pages/s (%s)\n", l, t, p / t, n }'
}
for fmt in png tiff pbm pcx; do
  best=""
  for run in 1 2 3; do
    rm -rf "$work/out"
    t0=$(now)
    "$exe" -q -f "$fmt" -o "$work/out" "$work"/in/*
    t1=$(now)
    best=$(awk -v a="$t0" -v b="$t1" -v best="$best" 'BEGIN { t = b - a; print (best == "" || t < best) ? t : best }')
  done
  report "$fmt" "$best" "best of 3"
done
t0=$(now)
"$exe" --info "$work"/in/* >/dev/null
t1=$(now)
report info "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" "decoding only"
