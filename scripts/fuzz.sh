#!/bin/sh
# Builds the libFuzzer harnesses with clang, ASan and UBSan, replays their seed
# corpora and regression inputs, then fuzzes each for a bounded time, with a
# timeout per input (3 s for the readers, 15 s for the decoders, FUZZ_TIMEOUT) and a
# memory limit. Any finding fails the run; the input
# is kept as build-fuzz/crash-<harness>-*.
#   scripts/fuzz.sh [SECONDS_PER_HARNESS]   (default 45)
# FUZZ_PARALLEL harnesses run at once (default 3); FUZZ_ONLY="a b" picks some.
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-45}
PARALLEL=${FUZZ_PARALLEL:-3}
JOBS=${JOBS:-4}
B=build-fuzz

CC=clang CXX=clang++ cmake -S . -B $B -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRANFOLD_FUZZ=ON -DRANFOLD_TESTS=OFF -DRANFOLD_WERROR=ON >/dev/null
cmake --build $B -j "$JOBS"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export RANFOLD_VIDEO=headless
rm -rf $B/seeds
$B/bin/mkseeds $B/seeds $B/bin/RANFOLD.LNG
LIMITS="-rss_limit_mb=1024 -malloc_limit_mb=512"
# The readers and decoders do work in proportion to the bytes they are given:
# an input of a fuzzer's size that takes seconds there is a finding. The
# decoders get more: a small page of blank two-dimensional lines is some
# 140,000 lines, and every comparison of the fast line loop is counted by
# the coverage instrumentation (6 s for that page here, 0.03 s in a plain
# build); the hangs these limits are for took minutes. The other harnesses
# write pictures and may take longer under the sanitizers.
timeout_of() {
  case $1 in
    readhead|tiff) echo "${FUZZ_TIMEOUT:-3}" ;;
    decode|d1decode|decode_diff|coding_diff) echo "${FUZZ_TIMEOUT:-15}" ;;
    *) echo 10 ;;
  esac
}

# One harness: replay, then fuzz; its output goes to $B/log-<name>.txt.
run_one() {
  name=$1
  h=$B/bin/fuzz_$name
  log=$B/log-$name.txt
  work=$B/corpus/$name
  # A harness without seeds of its own starts from an empty corpus.
  mkdir -p "$work" "$B/seeds/$name"
  limits="-timeout=$(timeout_of "$name") $LIMITS"
  regress=""
  [ -d "fuzz/regressions/$name" ] && regress="fuzz/regressions/$name"
  # shellcheck disable=SC2086
  if ! "$h" -runs=0 $limits $B/seeds/$name $regress >"$log" 2>&1; then
    echo "== $name: replay FAILED (see $log)"
    tail -n 40 "$log"
    return 1
  fi
  # shellcheck disable=SC2086
  if ! "$h" -max_total_time="$SECONDS_EACH" $limits -print_final_stats=1 \
      -artifact_prefix="$B/crash-$name-" "$work" $B/seeds/$name >>"$log" 2>&1; then
    echo "== $name: FINDING (see $log)"
    grep -v '^#\|^ranfold' "$log" | tail -n 60
    return 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  echo "== $name: ${SECONDS_EACH}s, $runs runs, $cov"
}

names=${FUZZ_ONLY:-$(for h in $B/bin/fuzz_*; do echo "${h##*/fuzz_}"; done)}
status=0
running=0
pids=""
for name in $names; do
  run_one "$name" &
  pids="$pids $!"
  running=$((running + 1))
  if [ "$running" -ge "$PARALLEL" ]; then
    for p in $pids; do wait "$p" || status=1; done
    pids=""
    running=0
  fi
done
for p in $pids; do wait "$p" || status=1; done
exit $status
