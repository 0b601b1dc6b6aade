#!/bin/sh
# The private-header check passes on the project as it is and fails on a
# copy where a file outside the decoder includes one of its private headers,
# naming the file.
# Usage: private.sh <project folder>
set -u
top=$1
check="$top/scripts/check-private.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0

sh "$check" "$top" >"$work/out" 2>&1 || { echo "the project fails the check:"; cat "$work/out"; fails=1; }

# plant <file> <include line> <what it shows>: the file under a copy of src
# and tests.
copy() {
  rm -rf "$work/p"
  mkdir -p "$work/p"
  cp -R "$top/src" "$top/tests" "$work/p/"
}
plant() {
  copy
  mkdir -p "$(dirname "$work/p/$1")"
  printf '%s\n' "$2" >>"$work/p/$1"
  if sh "$check" "$work/p" >"$work/out" 2>&1; then
    echo "not caught: $3 ($1: $2)"; fails=1
  elif ! grep -q "^$1: " "$work/out"; then
    echo "caught without naming $1: $3"; cat "$work/out"; fails=1
  fi
}

plant src/driver/pageloop.cpp '#include "decode/faxread.h"' "the viewer reaching into the bit reader"
plant src/export/walk.cpp '#  include "decode/faxcoding.h"' "an include written with spaces"
plant src/pcx/fax2pcx.cpp '#include "decode/faxpage.h"' "the PCX writer reaching into the page decoder"
plant tests/export/walk_test.cpp '#include "decode/faxbits.h"' "a test of another layer"
plant src/scan/store.cpp '#include "decode/fax2d.h"' "the store reaching into the line decoders"

# The public header, and the decoder's own tests, are no fault.
copy
printf '%s\n' '#include "decode/fax.h"' >>"$work/p/src/export/walk.cpp"
printf '%s\n' '#include "decode/faxbits.h"' >>"$work/p/tests/decode/harness.cpp"
sh "$check" "$work/p" >"$work/out" 2>&1 || { echo "a permitted include fails the check:"; cat "$work/out"; fails=1; }

[ "$fails" -eq 0 ] && echo "private-header check: the project passes, every planted include is caught"
exit "$fails"
