#!/bin/sh
# Runs the whole suite of a build folder on a machine kept busy: as many
# busy loops as there are cores beside ctest -j<cores>, ROUNDS times, and
# tells which tests failed in which round. A test that waits for time to
# pass instead of for its event shows up here.
#   scripts/stress.sh BUILD_DIR [ROUNDS]   (default 5)
# The load is stopped however the run ends.
set -u
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [ROUNDS]" >&2; exit 2; }
BUILD=$1
ROUNDS=${2:-5}
[ -f "$BUILD/CTestTestfile.cmake" ] || { echo "$BUILD has no tests; build it with -DRANFOLD_TESTS=ON" >&2; exit 2; }
CORES=$(nproc 2>/dev/null || echo 2)
LOG=$BUILD/stress
mkdir -p "$LOG"
load_pids=""
ctest_pid=""

start_load() {
  if command -v stress-ng >/dev/null 2>&1; then
    stress-ng --cpu "$CORES" --quiet >/dev/null 2>&1 &
    load_pids=$!
  else
    i=0
    while [ $i -lt "$CORES" ]; do
      sh -c 'while :; do :; done' &
      load_pids="$load_pids $!"
      i=$((i + 1))
    done
  fi
}

stop_load() {
  [ -z "$ctest_pid" ] || kill "$ctest_pid" 2>/dev/null
  for p in $load_pids; do kill "$p" 2>/dev/null; done
  for p in $load_pids; do wait "$p" 2>/dev/null; done
  load_pids=""
}
trap stop_load EXIT
trap 'exit 130' INT TERM HUP

start_load
echo "load: $CORES busy loops ($(command -v stress-ng >/dev/null 2>&1 && echo stress-ng || echo shell))"
failed_rounds=0
round=1
while [ $round -le "$ROUNDS" ]; do
  log=$LOG/round-$round.log
  # In the background, so that a signal stops the run at once.
  ctest --test-dir "$BUILD" --no-tests=error --output-on-failure -j "$CORES" >"$log" 2>&1 &
  ctest_pid=$!
  wait "$ctest_pid"
  rc=$?
  ctest_pid=""
  # ctest lists each failed test as "<tab><n> - <name> (Failed)" at the end.
  failures=$(sed -n '/tests failed out of/,$ s/^[[:space:]]*[0-9][0-9]* - \(.*\)$/\1/p' "$log")
  summary=$(grep 'tests passed' "$log" | tail -n 1)
  if [ $rc -eq 0 ]; then
    echo "round $round: ${summary:-passed}"
  else
    failed_rounds=$((failed_rounds + 1))
    echo "round $round: ${summary:-ctest failed ($rc)}; see $log"
    [ -n "$failures" ] && printf '%s\n' "$failures" | sed 's/^/  failed: /'
  fi
  round=$((round + 1))
done
echo "$failed_rounds of $ROUNDS rounds had failures"
[ $failed_rounds -eq 0 ]
