#!/bin/sh
# The viewer in xterm as a VT340 (sixel graphics) on an X server of its own:
# once the viewer has written the snapshot of the first page, the screen is
# dumped again and again to OUTDIR/shot.ppm (each dump whole when it takes
# that name) until OUTDIR/enough appears, or for two minutes at most.
#
#   xterm.sh VIEWER FAX OUTDIR      writes OUTDIR/frame.pbm and OUTDIR/shot.ppm
set -u
viewer=$1 fax=$2 out=$3
here=$(dirname "$0")
PATIENCE=1200  # tenths of a second

if [ -z "${XTERM_INSIDE:-}" ]; then
  XTERM_INSIDE=1 exec sh "$here/../window/xserver.sh" sh "$0" "$@"
fi

xterm -ti vt340 -geometry 120x45+0+0 -e env -u RANFOLD_TTY RANFOLD_VIEW=screen RANFOLD_VIDEO=tty \
  RANFOLD_KEYS="snap:$out/frame.pbm wait:100000" "$viewer" "$fax" 2>/dev/null &
term=$!

i=0
while [ ! -s "$out/frame.pbm" ] && [ $i -lt $PATIENCE ] && kill -0 "$term" 2>/dev/null; do
  sleep 0.1
  i=$((i + 1))
done
i=0
while [ -s "$out/frame.pbm" ] && [ ! -e "$out/enough" ] && [ $i -lt $PATIENCE ]; do
  xwd -root -silent 2>/dev/null | xwdtopnm > "$out/shot.new" 2>/dev/null && mv "$out/shot.new" "$out/shot.ppm"
  sleep 0.1
  i=$((i + 1))
done
kill "$term" 2>/dev/null
wait "$term" 2>/dev/null
[ -s "$out/frame.pbm" ] && [ -s "$out/shot.ppm" ]
