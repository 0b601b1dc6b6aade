#!/bin/sh
# The viewer in a real window (under Xvfb, tests/window/xserver.sh): after
# the same keys, a screenshot of the window must show exactly the headless
# snapshot, and closing the window must end the viewer. Each key is typed
# once the window shows the headless screen before it, as a user watching
# the screen types. The page is made
# here with netpbm: text on a letter-sized fax page, as TIFF class F.
#
#   viewer.sh BIN_DIR SOURCE_DIR
set -u
bin=$1 src=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-viewer.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# Names that xdotool and the key script both know: 9 steps right, full size,
# 32 lines down.
keys="ctrl+Right s s Down Down"

pbmtext -builtin fixed "RANFOLD IN A WINDOW" | pamenlarge 6 > "$tmp/title.pbm"
pbmtext -builtin fixed "Line after line, 1728 pixels wide." | pamenlarge 3 > "$tmp/line.pbm"
pamcat -topbottom -white "$tmp/title.pbm" "$tmp/line.pbm" "$tmp/line.pbm" 2>/dev/null > "$tmp/text.pbm" ||
  pnmcat -tb -white "$tmp/title.pbm" "$tmp/line.pbm" "$tmp/line.pbm" > "$tmp/text.pbm"
pnmpad -white -width 1728 -height 1100 -halign 0.1 -valign 0.1 "$tmp/text.pbm" > "$tmp/page.pbm" &&
  pnmtotiff -g3 -rowsperstrip 1100 -xresolution 204 -yresolution 98 "$tmp/page.pbm" > "$tmp/FAX.TIF" 2>/dev/null ||
  { echo "cannot make the sample page"; exit 1; }

cd "$tmp"
# The screen before each key (step0.pbm, step1.pbm, ...) and after the last.
script="" n=0
for k in $keys; do
  script="$script snap:$tmp/step$n.pbm $k"
  n=$((n + 1))
done
RANFOLD_VIEW=screen RANFOLD_VIDEO=headless RANFOLD_KEYS="$script snap:$tmp/view.pbm" "$bin/ranfold" FAX.TIF > out.txt 2> err.txt
[ -s view.pbm ] || { echo "no headless snapshot"; cat out.txt err.txt; exit 1; }
# A page is on view: neither a blank nor a black screen.
white=$(pamsumm -mean -brief view.pbm)
awk -v w="$white" 'BEGIN { exit !(w > 0.3 && w < 0.98) }' || { echo "the snapshot shows no page (white $white)"; exit 1; }

cat > inner.sh <<INNER
#!/bin/sh
SHOOT_XCLOSE="$bin/xclose" SHOOT_FRAMECMP="$bin/framecmp" SHOOT_STEPS="$tmp/step" SHOOT_WANT="$tmp/view.pbm" \
  RANFOLD_VIEW=screen RANFOLD_VIDEO=sdl ASAN_OPTIONS=detect_leaks=0 \
  sh "$src/tests/window/shoot.sh" "$tmp/view.xwd" "$keys" "close" \
  "$bin/ranfold" FAX.TIF || exit 1
"$bin/framecmp" "$tmp/view.xwd" "$tmp/view.pbm"
INNER
sh "$src/tests/window/xserver.sh" sh inner.sh
