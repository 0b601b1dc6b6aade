#!/bin/sh
# Builds the viewer (installing what is missing) and opens the bundled sample.
set -eu
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANFOLD_TESTS=OFF
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target ranfold
exec ./build/bin/ranfold "${1:-samples/LETTER.ZFX}"
