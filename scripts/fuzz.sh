#!/bin/sh
# Builds the libFuzzer harnesses with clang, ASan and UBSan, replays their seed
# corpora and regression inputs, then fuzzes each for a bounded time.
#   scripts/fuzz.sh [SECONDS_PER_HARNESS]   (default 45)
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-45}
JOBS=$(nproc 2>/dev/null || echo 2)
B=build-fuzz

CC=clang CXX=clang++ cmake -S . -B $B -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRANFOLD_FUZZ=ON -DRANFOLD_TESTS=OFF >/dev/null
cmake --build $B -j "$JOBS"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
[ -x $B/bin/mkseeds ] && $B/bin/mkseeds $B/seeds

status=0
for h in $B/bin/fuzz_*; do
  [ -x "$h" ] || continue
  name=${h##*/fuzz_}
  work=$B/corpus/$name
  mkdir -p "$work"
  seeds=""
  [ -d "$B/seeds/$name" ] && seeds="$B/seeds/$name"
  regress=""
  [ -d "fuzz/regressions/$name" ] && regress="fuzz/regressions/$name"
  echo "== $name: replay"
  # shellcheck disable=SC2086
  "$h" -runs=0 -timeout=10 -rss_limit_mb=2048 $seeds $regress || status=1
  echo "== $name: fuzz ${SECONDS_EACH}s"
  # shellcheck disable=SC2086
  "$h" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$B/crash-$name-" -print_final_stats=1 "$work" $seeds || status=1
done
exit $status
