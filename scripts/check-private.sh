#!/bin/sh
# Fails when a file outside the decoder includes one of its private headers:
# the bit reader, the line decoders and the page decoder's internals
# (faxread.h, faxcoding.h, faxpage.h, faxbits.h, fax2d.h). Everything else
# reaches the decoder through decode/fax.h. Only src/decode and the
# decoder's white-box tests include them: tests/decode, the decoder's traces
# for the differential tests (tools/fixture/decodetrace.*) and the line
# decoder's fuzzer (fuzz/d1decode.cpp).
# Usage: check-private.sh [project folder]   (default: this project)
set -eu
top=${1:-"$(dirname "$0")/.."}
[ -d "$top/src" ] || { echo "check-private: no folder $top/src" >&2; exit 2; }
cd "$top"
bad=0
for f in $(find src tests tools fuzz bench -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort); do
  case $f in
    src/decode/* | tests/decode/* | tools/fixture/decodetrace.* | fuzz/d1decode.cpp) continue ;;
  esac
  for h in $(grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"decode/(faxread|faxcoding|faxpage|faxbits|fax2d)\.h"' "$f" |
             sed 's/.*"\(.*\)"/\1/'); do
    echo "$f: includes $h, a header private to the decoder (use decode/fax.h)"
    bad=1
  done
done
exit "$bad"
