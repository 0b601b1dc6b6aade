#!/bin/sh
# The page overview in a real window (under Xvfb, 1920x1080) against
# headless page-view snapshots of the same size, pixel for pixel: the grid
# of three pages once every picture is drawn, the frame moved by a key, a
# click of the left button on the third page, which opens it, and the grid
# drawn again when the window changes its size while it shows.
#
#   overview.sh BIN_DIR SOURCE_DIR
set -u
bin=$(cd "$1" && pwd) src=$(cd "$2" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-overview.XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# Three pages of a TIFF file, each of its own text: normal, fine, normal.
for n in 1 2 3; do
  pbmtext -builtin fixed "PAGE $n OF THREE" | pamenlarge 8 > title$n.pbm
  pnmpad -white -width 1728 -height 1100 -halign 0.$n -valign 0.$n title$n.pbm > page$n.pbm
done
pnmtotiff -g3 -rowsperstrip 1100 -xresolution 204 -yresolution 98 page1.pbm > p1.tif 2>/dev/null &&
  pamenlarge -xscale 1 -yscale 2 page2.pbm | pnmtotiff -g3 -rowsperstrip 2200 -xresolution 204 -yresolution 196 > p2.tif 2>/dev/null &&
  pnmtotiff -g3 -rowsperstrip 1100 -xresolution 204 -yresolution 98 page3.pbm > p3.tif 2>/dev/null &&
  tiffcp p1.tif p2.tif p3.tif PAGES.TIF || { echo "no pages"; exit 1; }

# No run remembers the page it left for the next.
export XDG_STATE_HOME="$tmp/state"

# The headless page view of WxH after the keys: a PGM.
snap() {
  rm -rf "$tmp/state"
  RANFOLD_VIEW=page RANFOLD_SIZE=$1 RANFOLD_VIDEO=headless RANFOLD_KEYS="$2 snap:$tmp/$3.pgm" \
    "$bin/ranfold" PAGES.TIF /SIL > /dev/null 2>&1
  [ -s "$3.pgm" ] || bad "no headless snapshot $3"
}
# The window of an X server without a window manager fills the usable
# area: 1920x1040.
size=1920x1040
snap $size "" fit
snap $size "O await" grid
snap $size "O await Right" right
snap $size "+ +" third
snap 1500x500 "+ + O await" gridsmall
# Three pages of one shape lie in one row of the grid: the middle of the
# window's right third is on the third page's picture, not on the ground.
x=1600 y=520
ground=$(pamcut -left $x -top $y -width 1 -height 1 grid.pgm | pamsumm -mean -brief)
[ "${ground%.*}" != 80 ] || bad "the point to click is not on a page of the grid"

cat > inner.sh <<INNER
#!/bin/sh
cd "$tmp"
rm -rf "$tmp/state"
RANFOLD_VIDEO=sdl ASAN_OPTIONS=detect_leaks=0 "$bin/ranfold" PAGES.TIF /SIL > out.txt 2> err.txt &
pid=\$!
. "$(cd "$src/tests/window" && pwd)/inwindow.sh"
findwindow
shot fit
xdotool key o
shot grid
xdotool key Right
shot right
xdotool mousemove --window "\$win" $x $y click 1
shot third
xdotool key o
xdotool windowsize --sync "\$win" 1500 500 2>/dev/null || xdotool windowsize "\$win" 1500 500
shot gridsmall
xdotool key Escape Escape
ended
exit 0
INNER
XSERVER_SCREEN=1920x1080 sh "$src/tests/window/xserver.sh" sh inner.sh > x.txt 2>&1 || bad "no X server run"
cat x.txt
grep -q FAIL x.txt && fail=1
exit $fail
