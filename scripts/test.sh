#!/bin/sh
# Builds everything and runs the tests: first a normal build, then the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer, then the
# decoder's and the readers' tests with ThreadSanitizer; any report fails the
# run. These developer builds treat warnings as errors.
set -eu
cd "$(dirname "$0")/.."
./scripts/deps.sh test
# The layers run one way; this is also one of the tests, but it needs no build.
sh ./scripts/check-layers.sh
# Nothing outside the decoder includes its private headers.
sh ./scripts/check-private.sh
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The tests are asked for by name: scripts/run.sh configures the same build
# folder without them, and a run that finds no test must fail, not pass.
# The text recognition is asked for: a machine without it fails here rather
# than leaving its tests out.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANFOLD_TESTS=ON -DRANFOLD_WERROR=ON -DRANFOLD_OCR=ON
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure --no-tests=error -j "$JOBS"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DRANFOLD_SANITIZE=ON -DRANFOLD_TESTS=ON -DRANFOLD_WERROR=ON \
  -DRANFOLD_OCR=ON
cmake --build build-asan -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$JOBS"

# Documents decoded on several threads at once, with the decoder's and the
# container readers' own tests, built with ThreadSanitizer: a state two
# documents share is reported, and any report fails the run.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANFOLD_TSAN=ON -DRANFOLD_TESTS=ON -DRANFOLD_WERROR=ON
cmake --build build-tsan -j "$JOBS" --target test_decode test_container test_page language ranfold
for t in test_decode test_container test_page; do
  TSAN_OPTIONS=halt_on_error=1 RANFOLD_VIDEO=headless "./build-tsan/bin/$t"
done

# The fuzz harnesses: their seeds and regression inputs replayed, then each
# fuzzed for a bounded time (a few minutes in all).
FUZZ_PARALLEL=${FUZZ_PARALLEL:-3} ./scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
