#!/bin/sh
# What a viewer waiting for a key costs: the CPU time of the program in a
# window (under Xvfb) for a short and a long wait without a key; the
# difference is the cost of waiting. Key waits sleep between polls, so it
# should stay near zero.
#
#   bench/idle.sh [BIN_DIR]
set -eu
bin=${1:-$(dirname "$0")/../build/bin}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-idle.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
pbmmake -white 1728 1100 | pnmtotiff -g3 -xresolution 204 -yresolution 98 > "$tmp/FAX.TIF" 2>/dev/null
cd "$tmp"
for secs in 2 22; do
  xvfb-run -a sh -c "RANFOLD_VIDEO=sdl RANFOLD_KEYS=wait:$secs /usr/bin/time -f '%U %S %e' '$bin/ranfold' FAX.TIF /SIL >/dev/null 2>time.txt"
  read -r user sys wall < time.txt
  echo "wait $secs s: user $user s, system $sys s, wall $wall s"
done
