#!/bin/sh
# The viewer in xterm as a VT340 (sixel graphics) on an X server of its own:
# waits for the snapshot of the first page, then for the screen to stop
# changing, and dumps it.
#
#   xterm.sh VIEWER FAX OUTDIR      writes OUTDIR/frame.pbm and OUTDIR/shot.ppm
set -u
viewer=$1 fax=$2 out=$3
here=$(dirname "$0")

if [ -z "${XTERM_INSIDE:-}" ]; then
  XTERM_INSIDE=1 exec sh "$here/../window/xserver.sh" sh "$0" "$@"
fi

xterm -ti vt340 -geometry 120x45+0+0 -e env -u RANFOLD_TTY RANFOLD_VIEW=screen RANFOLD_VIDEO=tty \
  RANFOLD_KEYS="snap:$out/frame.pbm wait:60" "$viewer" "$fax" 2>/dev/null &
term=$!

i=0
while [ ! -s "$out/frame.pbm" ] && [ $i -lt 300 ]; do
  sleep 0.1
  i=$((i + 1))
done

# The screen is taken once two dumps half a second apart agree.
i=0
rm -f "$out/a.xwd" "$out/b.xwd"
while [ $i -lt 40 ]; do
  sleep 0.5
  xwd -root -silent > "$out/b.xwd" 2>/dev/null
  if [ -s "$out/a.xwd" ] && cmp -s "$out/a.xwd" "$out/b.xwd"; then break; fi
  mv "$out/b.xwd" "$out/a.xwd"
  i=$((i + 1))
done
kill "$term" 2>/dev/null
wait "$term" 2>/dev/null
xwdtopnm "$out/b.xwd" > "$out/shot.ppm" 2>/dev/null
[ -s "$out/frame.pbm" ] && [ -s "$out/shot.ppm" ]
