#!/bin/sh
# Builds and tests the builds people make besides the developer build of
# scripts/test.sh: the usual Release build (-O3) and RelWithDebInfo with the
# flags Debian builds its packages with (scripts/debian-flags.sh), each
# under GCC and under clang, with warnings as errors. Each build has a
# folder of its own, build-<name>; each runs the whole suite.
#   scripts/build-types.sh [--no-tests] [NAME...]
# Names: release-gcc release-clang debian-gcc debian-clang (default: all).
set -eu
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
ALL="release-gcc release-clang debian-gcc debian-clang"
TESTS=yes
if [ "${1:-}" = --no-tests ]; then
  TESTS=""
  shift
fi

unknown() {
  echo "build-types: unknown build $1 (known: $ALL)" >&2
  exit 2
}

# Configures, builds and tests one build in a shell of its own, so that the
# compiler and flags of one never reach the next. The flags are given to
# CMake each time: a folder configured before keeps its own otherwise.
one() (
  name=$1
  case $name in
    *-gcc) CC=gcc CXX=g++ ;;
    *-clang) CC=clang CXX=clang++ ;;
    *) unknown "$name" ;;
  esac
  export CC CXX
  CFLAGS="" CXXFLAGS="" LDFLAGS=""
  case $name in
    release-*) type=Release ;;
    debian-*) type=RelWithDebInfo; . ./scripts/debian-flags.sh ;;
    *) unknown "$name" ;;
  esac
  dir=build-$name
  echo "== $name: $type, $CXX $CXXFLAGS"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=$type -DRANFOLD_TESTS=ON -DRANFOLD_WERROR=ON \
    -DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" >/dev/null
  cmake --build "$dir" -j "$JOBS"
  [ -z "$TESTS" ] || ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$JOBS"
)

# shellcheck disable=SC2086
for name in ${*:-$ALL}; do one "$name"; done
