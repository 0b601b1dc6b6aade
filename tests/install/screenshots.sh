#!/bin/sh
# The software centre's screenshots are what the viewer shows today: made
# again by scripts/screenshots.sh from this build's headless snapshots, they
# are the files kept in data/screenshots, byte for byte; the description
# names each of them with its size, and nothing else.
. "$(dirname "$0")/common.sh"

meta=$SRC/data/org.ranfold.Ranfold.metainfo.xml
sh "$SRC/scripts/screenshots.sh" "$BIN" "$SCRATCH/shots" >"$SCRATCH/shots.log" 2>&1 ||
  { cat "$SCRATCH/shots.log" >&2; fail "scripts/screenshots.sh failed"; finish; }
for made in "$SCRATCH"/shots/*.png; do
  name=$(basename "$made")
  kept=$SRC/data/screenshots/$name
  [ -f "$kept" ] || { fail "data/screenshots lacks $name (run scripts/screenshots.sh)"; continue; }
  cmp -s "$made" "$kept" || fail "data/screenshots/$name is not what the viewer shows now (run scripts/screenshots.sh)"
  size=$(pngtopam "$kept" 2>/dev/null | pamfile 2>/dev/null | sed -n "s/.*, \([0-9]*\) by \([0-9]*\).*/\1 \2/p")
  set -- $size
  grep -q "<image type=\"source\" width=\"$1\" height=\"$2\">https://[^<]*/screenshots/$name</image>" "$meta" ||
    fail "the metainfo shows no $name of $1 x $2"
done
for name in $(sed -n 's|.*/screenshots/\([^<]*\)</image>.*|\1|p' "$meta"); do
  [ -f "$SCRATCH/shots/$name" ] || fail "the metainfo shows $name, which scripts/screenshots.sh does not make"
done
finish
