#!/bin/sh
# The link check of a layer fails on a planted call up a layer or across a
# level, at the link, naming the function called and the planted object
# (ld: "lib.a(file.cpp.o)", lld: "file.cpp.o:(...)"), and passes on a planted
# call down a layer (cmake/52-layers.cmake builds the plants).
# Usage: linkplanted.sh <build folder>
set -u
build=$1
# Beside the build, away from whatever else cleans the shared /tmp.
work=$(mktemp -d "$build/linkplanted.XXXXXX")
trap 'rm -rf "$work"' EXIT
fails=0

build_plant() {
  cmake --build "$build" --target "layercheck_plant_$1" >"$work/out" 2>&1
}

# refused <plant> <function the linker must name> <what it shows>
refused() {
  if build_plant "$1"; then
    echo "not caught: $3 (layercheck_plant_$1 linked)"; fails=1
  elif ! grep -Eq "undefined (reference to \`|symbol: )[^']*$2\(" "$work/out"; then
    echo "failed, but not as a link naming $2: $3"; cat "$work/out"; fails=1
  elif ! grep -Eq "$1\.cpp\.o(\)|:\()" "$work/out"; then
    echo "failed on $2, but the linker does not name the planted object: $3"; cat "$work/out"; fails=1
  fi
}

refused host_up closeLng "the host layer calling up into the system layer"
refused decode_beside writescan "the decoder calling the store, beside it"
refused export_beside ranfold_main "the exporter calling the viewer, beside it"

# A downward call is no fault, so the harness itself is not what fails.
build_plant decode_down || { echo "a call down a layer fails the link check:"; cat "$work/out"; fails=1; }

[ "$fails" -eq 0 ] && echo "link check: every planted call up or across is refused at the link"
exit "$fails"
