#!/bin/sh
# Fails when a file under src/ includes a header of a layer above its own.
# The layers from the bottom: host, system, video, container, then scan and
# decode side by side, pcx and page side by side, the text recognition (ocr),
# the thumbnailer (thumb) and the fax folder's list (desk) side by side above
# the page walk, then driver
# and export side by side at the top.
# Two layers on one level never include each other. No source declares a
# weak symbol either: a weak call into a higher layer would link as a null
# function and so pass the link check of cmake/52-layers.cmake.
# Usage: check-layers.sh [source folder]   (default: the project's src/)
set -eu
src=${1:-"$(dirname "$0")/../src"}
[ -d "$src" ] || { echo "check-layers: no folder $src" >&2; exit 2; }
cd "$src"
find . -type f \( -name '*.h' -o -name '*.cpp' \) | sort | awk '
BEGIN {
  n = split("host:0 system:1 video:2 container:3 scan:4 decode:4 pcx:5 page:5 ocr:6 thumb:6 desk:6 driver:7 export:7", pairs, " ")
  for (i = 1; i <= n; i++) { split(pairs[i], kv, ":"); rank[kv[1]] = kv[2] }
  bad = 0
}
{
  file = substr($0, 3)
  layer = file; sub(/\/.*/, "", layer)
  if (!(layer in rank)) { printf "%s: folder %s is in no layer\n", file, layer; bad = 1; next }
  while ((getline line < $0) > 0) {
    if (line ~ /__attribute__[ \t]*\(\([ \t]*weak|gnu::weak|#[ \t]*pragma[ \t]+weak/) {
      printf "%s: declares a weak symbol, which the link check cannot see\n", file; bad = 1
    }
    if (line !~ /^[ \t]*#[ \t]*include[ \t]*"[a-z]+\//) continue
    inc = line; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    to = inc; sub(/\/.*/, "", to)
    if (!(to in rank) || to == layer) continue
    if (rank[to] >= rank[layer]) { printf "%s: includes %s, a layer above or beside its own\n", file, inc; bad = 1 }
  }
  close($0)
}
END { exit bad }
'
