#!/bin/sh
# Makes the screenshots of the package's software-centre description
# (data/org.ranfold.Ranfold.metainfo.xml) from the viewer's own headless
# snapshots of the bundled samples: the page view as wide as a window, the
# whole page, and the emulated screen with the status row.
# Usage: screenshots.sh [BUILD_BIN_DIR [OUT_DIR]]   (default build/bin, data/screenshots)
# The same build makes the same files, byte for byte: the samples' file
# times are fixed, and the clock's zone.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
out=${2:-$root/data/screenshots}
[ -x "$bin/ranfold" ] || { echo "screenshots: no viewer in $bin (build it first)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-shots.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TZ=UTC RANFOLD_VIDEO=headless
for f in LETTER.ZFX REPORT.K01 NOISY.SFX; do
  cp "$root/samples/$f" "$work/$f"
  # A file without a date of its own is dated by its file time.
  touch -d "1997-03-14 09:30:00" "$work/$f"
done

# shot NAME FILE KEYS [VAR=VALUE...]: the screen after KEYS, as PNG.
shot() {
  name=$1 file=$2 keys=$3
  shift 3
  (cd "$work" && env "$@" RANFOLD_KEYS="wait:5 $keys wait:5 snap:$work/$name.pnm Esc" \
    "$bin/ranfold" "$file" </dev/null >"$work/viewer.out" 2>&1) ||
    { cat "$work/viewer.out" >&2; echo "screenshots: the viewer failed on $file" >&2; exit 1; }
  pnmtopng -compression 9 "$work/$name.pnm" > "$out/$name.png" 2>/dev/null
}

shot page-view LETTER.ZFX "" RANFOLD_VIEW=page RANFOLD_SIZE=1280x800
shot whole-page REPORT.K01 "E" RANFOLD_VIEW=page RANFOLD_SIZE=1280x800
shot emulated-screen NOISY.SFX ""
echo "screenshots written to $out"
