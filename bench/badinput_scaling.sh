#!/bin/sh
# Time and memory of decoding the pathological coded streams, with the
# exporter's page list (every page decoded, nothing written), unsanitised:
#   - decoding time at 1, 4 and 16 MiB of each stream must grow linearly:
#     16 MiB within 20 times the 1 MiB time;
#   - peak resident memory for a 1 GiB stream may exceed that for a 1 KiB
#     stream by at most 1 MiB.
#   bench/badinput_scaling.sh [BUILD_DIR]   (default build; built if missing)
set -eu
cd "$(dirname "$0")/.."
B=${1:-build}
[ -x "$B/bin/ranfold-export" ] || {
  cmake -S . -B "$B" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$B" -j "${JOBS:-4}" --target ranfold-export language >/dev/null
}
EXPORT=$B/bin/ranfold-export
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# A file of SIZE bytes: the bytes given (as printf escapes) over and over.
pattern() { # name escapes size
  printf "$2" >"$T/$1.unit"
  while [ "$(stat -c %s "$T/$1.unit")" -lt 1048576 ]; do
    cat "$T/$1.unit" "$T/$1.unit" >"$T/$1.tmp" && mv "$T/$1.tmp" "$T/$1.unit"
  done
  n=$(($3 / 1048576))
  : >"$T/$1"
  if [ "$n" -eq 0 ]; then
    head -c "$3" "$T/$1.unit" >"$T/$1"
  else
    i=0
    while [ $i -lt $n ]; do head -c 1048576 "$T/$1.unit"; i=$((i + 1)); done >"$T/$1"
  fi
}

# name: bytes of the stream, first bit in the least significant position
STREAMS="
noeol:\125
allff:\377
zerofill:\000
eols:\000\010\200
bit9:\000\001\002\004\010\020\040\100\200
makeup:\200\017\370
"

# The best of three runs, in seconds to the millisecond.
seconds() { # file
  best=""
  for _ in 1 2 3; do
    a=$(date +%s%N)
    "$EXPORT" -q --info "$1" >/dev/null 2>&1 || true
    b=$(date +%s%N)
    d=$(((b - a) / 1000000))
    if [ -z "$best" ] || [ "$d" -lt "$best" ]; then best=$d; fi
  done
  awk -v ms="$best" 'BEGIN { printf "%.3f", ms / 1000 }'
}

measure() { # file -> "seconds kilobytes"
  /usr/bin/time -f "%e %M" -o "$T/time" "$EXPORT" -q --info "$1" >/dev/null 2>&1 || true
  tail -n 1 "$T/time"
}

status=0
echo "stream      1 MiB s   4 MiB s  16 MiB s  ratio 16/1"
for s in $STREAMS; do
  name=${s%%:*}
  bytes=${s#*:}
  line="$name"
  for mib in 1 4 16; do
    pattern "$name-$mib" "$bytes" $((mib * 1048576))
    eval "t$mib=$(seconds "$T/$name-$mib")"
    rm -f "$T/$name-$mib"
  done
  ratio=$(awk -v a="$t1" -v b="$t16" 'BEGIN { if (a < 0.001) a = 0.001; printf "%.1f", b / a }')
  printf "%-10s %8s %9s %9s  %9s\n" "$line" "$t1" "$t4" "$t16" "$ratio"
  awk -v r="$ratio" 'BEGIN { exit !(r <= 20) }' || { echo "  not linear: $name"; status=1; }
done

echo
echo "peak resident memory, KiB"
pattern small '\125' 1024
small=$(measure "$T/small")
printf "%-26s %s\n" "1 KiB stream without EOL" "${small#* }"
for big in noeol zerofill; do
  if [ $big = zerofill ]; then
    truncate -s 1G "$T/big"   # sparse: streamed from nothing
  else
    pattern big '\125' $((1024 * 1048576))
  fi
  r=$(measure "$T/big")
  diff=$(( ${r#* } - ${small#* } ))
  printf "%-26s %s (%+d, %s s)\n" "1 GiB stream $big" "${r#* }" "$diff" "${r%% *}"
  [ "$diff" -le 1024 ] || { echo "  memory grows with the input: $big"; status=1; }
  rm -f "$T/big"
done
exit $status
