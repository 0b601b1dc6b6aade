#!/bin/sh
# The layer check passes on the sources as they are and fails on a copy with
# one include that runs up a layer or across a level, or one weak symbol,
# naming the file.
# Usage: planted.sh <project folder>
set -u
top=$1
check="$top/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0

sh "$check" "$top/src" >"$work/out" 2>&1 || { echo "the sources fail the check:"; cat "$work/out"; fails=1; }

# plant <file under src> <include line> <what it shows>
plant() {
  rm -rf "$work/src"
  cp -R "$top/src" "$work/src"
  mkdir -p "$(dirname "$work/src/$1")"
  printf '%s\n' "$2" >>"$work/src/$1"
  if sh "$check" "$work/src" >"$work/out" 2>&1; then
    echo "not caught: $3 ($1: $2)"; fails=1
  elif ! grep -q "^$1: " "$work/out"; then
    echo "caught without naming $1: $3"; cat "$work/out"; fails=1
  fi
}

plant host/types.h '#include "system/faxmisc.h"' "the host layer reaching up"
plant system/keyboard.cpp '#  include "video/faxvinit.h"' "an include written with spaces"
plant container/faxhead.cpp '#include "scan/faxview.h"' "a reader reaching into the store"
plant scan/store.cpp '#include "decode/faxread.h"' "two layers of one level"
plant decode/faxpage.cpp '#include "scan/faxview.h"' "two layers of one level, the other way"
plant pcx/fax2pcx.cpp '#include "driver/viewer.h"' "the PCX writer reaching into the viewer"
plant pcx/fax2pcx.cpp '#include "page/pages.h"' "the PCX writer reaching into the page walk beside it"
plant page/pages.cpp '#include "pcx/fax2pcx.h"' "the page walk reaching into the PCX writer beside it"
plant page/pages.cpp '#include "export/run.h"' "the page walk reaching into the exporter"
plant export/walk.cpp '#include "driver/faxvhelp.h"' "the exporter reaching into the viewer"
plant host/sdl/window.cpp '#include "video/faxvinit.h"' "a file in a subfolder of a layer"
plant decode/faxpage.cpp 'void writescan() __attribute__((weak));' "a weak declaration hiding a call from the link"
plant system/lng.cpp '[[gnu::weak]] void setinverse(bool);' "a weak declaration written as an attribute"
plant scan/store.cpp '#pragma weak decode' "a weak symbol by pragma"
plant extra/thing.h '#include "host/types.h"' "a folder that is in no layer"

# A downward include is no fault.
rm -rf "$work/src"
cp -R "$top/src" "$work/src"
printf '%s\n' '#include "host/types.h"' >>"$work/src/export/walk.cpp"
printf '%s\n' '#include "page/pages.h"' >>"$work/src/driver/pageloop.cpp"
mkdir -p "$work/src/page"
printf '%s\n' '#include "scan/faxview.h"' '#include "decode/faxread.h"' >>"$work/src/page/pages.cpp"
sh "$check" "$work/src" >"$work/out" 2>&1 || { echo "a downward include fails the check:"; cat "$work/out"; fails=1; }

[ "$fails" -eq 0 ] && echo "layer check: sources pass, every planted include and weak symbol is caught"
exit "$fails"
