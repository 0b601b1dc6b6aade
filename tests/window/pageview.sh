#!/bin/sh
# The page view in a real window (under Xvfb, 1920x1080) against headless
# page-view snapshots of the same size, pixel for pixel: at fit width, after
# the wheel, Shift+wheel, Ctrl+wheel and a drag with the left button, and
# after resizing to 1500x500 and 700x900, Ctrl+=, a double click and Space;
# and the next- and previous-file
# keys through three files, told by the window's title. Headless alone: a
# page of one-pixel lines and digits at fit page against pamscale's area
# averaging, and a landscape page turned both ways against pamflip.
#
#   pageview.sh BIN_DIR SOURCE_DIR
set -u
bin=$1 src=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-pageview.XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
fail=0
bad() { echo "FAIL: $*"; fail=1; }
# Two pictures of the same size with the same pixels.
same() { [ "$(pamarith -difference "$1" "$2" 2>/dev/null | pamsumm -max -brief 2>/dev/null)" = 0 ]; }

# A letter page with text, as TIFF class F, and two more files.
pbmtext -builtin fixed "THE PAGE VIEW" | pamenlarge 6 > title.pbm
pbmtext -builtin fixed "Lines of text, 1728 pixels wide, 0123456789." | pamenlarge 2 > line.pbm
pamcat -topbottom -white title.pbm line.pbm line.pbm line.pbm > text.pbm 2>/dev/null ||
  pnmcat -tb -white title.pbm line.pbm line.pbm line.pbm > text.pbm
pnmpad -white -width 1728 -height 1100 -halign 0.2 -valign 0.3 text.pbm > page.pbm
pnmtotiff -g3 -rowsperstrip 1100 -xresolution 204 -yresolution 98 page.pbm > A.TIF 2>/dev/null || { echo "no page"; exit 1; }
cp A.TIF B.TIF
cp A.TIF C.TIF

# The headless page view of WxH after the keys: a PGM.
snap() {
  RANFOLD_VIEW=page RANFOLD_SIZE=$1 RANFOLD_VIDEO=headless RANFOLD_KEYS="$2 snap:$tmp/$3.pgm" \
    "$bin/ranfold" A.TIF /SIL > /dev/null 2>&1
  [ -s "$3.pgm" ] || bad "no headless snapshot $3"
}

# Headless checks first: they need no X server.
# One-pixel lines every 37 pixels down and every 41 rows across, and rows
# of digits 7 pixels high, on a fine page shown whole in 1600x1000.
pbmtext -builtin fixed "0123456789 0123456789 0123456789" > digits.pbm
pbmmake -white 1728 2200 > blank.pbm
{
  echo "P1 1728 2200"
  awk 'BEGIN { for (y = 0; y < 2200; y++) { s = ""; for (x = 0; x < 1728; x++) s = s ((x % 37 == 5 || y % 41 == 3) ? "1 " : "0 "); print s } }'
} > lines.pbm
pnmpaste -and digits.pbm 900 1000 lines.pbm > fine.pbm 2>/dev/null || cp lines.pbm fine.pbm
pnmtotiff -g3 -rowsperstrip 2200 -xresolution 204 -yresolution 196 fine.pbm > FINE.TIF 2>/dev/null
RANFOLD_VIEW=page RANFOLD_SIZE=1600x1000 RANFOLD_VIDEO=headless RANFOLD_KEYS="E snap:$tmp/fit.pgm" \
  "$bin/ranfold" FINE.TIF /SIL > /dev/null 2>&1
# The page area: below the status row (32 rows at this size), the page
# 1728 * 968 / 2200 = 760 pixels wide, centred.
h=968 w=$(( (1728 * 968 + 1100) / 2200 ))
pamcut -left $(( (1600 - w) / 2 )) -top 32 -width $w -height $h fit.pgm > fitpage.pgm
pamscale -linear -width $w -height $h fine.pbm > peer.pgm 2>/dev/null
diff=$(pamarith -difference fitpage.pgm peer.pgm | pamsumm -max -brief)
[ "${diff:-999}" -le 2 ] || bad "fit page differs from area averaging by up to $diff grey levels"
# Every line darker than the paper: the darkest pixel of each line's column
# and row, between the crossings.
pamtopnm fitpage.pgm | pnmtoplainpnm | tail -n +4 | tr -s ' \n' '\n\n' | grep -v '^$' > fit.txt
awk -v w=$w -v h=$h -v W=1728 -v H=2200 '
  { v[NR - 1] = $1 }
  END {
    bad = 0
    for (x = 5; x < W; x += 37) { c = int(x * w / W); m = 255
      for (y = 10; y < h - 10; y++) if (v[y * w + c] < m) m = v[y * w + c]
      if (m >= 230) { print "column line at " x " reaches only " m; bad = 1 } }
    for (y = 3; y < H; y += 41) { r = int(y * h / H); m = 255
      for (x = 10; x < w - 10; x++) if (v[r * w + x] < m) m = v[r * w + x]
      if (m >= 230) { print "row line at " y " reaches only " m; bad = 1 } }
    exit bad
  }' fit.txt || bad "a one-pixel line vanished at fit page"

# A landscape page, fine, turned a quarter each way at true size.
pnmpad -white -width 1728 -height 1200 -halign 0.2 -valign 0.3 text.pbm > land.pbm
pnmtotiff -g3 -rowsperstrip 1200 -xresolution 204 -yresolution 196 land.pbm > LAND.TIF 2>/dev/null
for turn in "C:-cw" "K:-ccw" "C C C:-ccw" "C K C:-cw"; do
  keys=${turn%%:*} flip=${turn##*:}
  RANFOLD_VIEW=page RANFOLD_SIZE=1200x1744 RANFOLD_VIDEO=headless RANFOLD_KEYS="T $keys snap:$tmp/turn.pgm" \
    "$bin/ranfold" LAND.TIF /SIL > /dev/null 2>&1
  pamcut -top 16 turn.pgm | pgmtopbm -threshold > turned.pbm 2>/dev/null
  pamflip $flip land.pbm > peer.pbm
  same turned.pbm peer.pbm || bad "turned with $keys, not as pamflip $flip"
done
# And back: two quarter turns each way give the page as it was.
RANFOLD_VIEW=page RANFOLD_SIZE=1728x1232 RANFOLD_VIDEO=headless RANFOLD_KEYS="T C K K C snap:$tmp/back.pgm" \
  "$bin/ranfold" LAND.TIF /SIL > /dev/null 2>&1
pamcut -top 32 back.pgm | pgmtopbm -threshold > back.pbm 2>/dev/null
same back.pbm land.pbm || bad "turned and back is not the page"

# In the window. The window of an X server without a window manager fills
# the usable area: 1920x1040.
size=1920x1040
# Each snapshot after what the window was given up to its screenshot.
steps="wheel:3"
snap $size "" fit
snap $size "$steps" wheel
steps="$steps Home hwheel:2"
snap $size "$steps" hwheel
steps="$steps zoom:1@600,500"
snap $size "$steps" zoom
steps="$steps drag:-100,-200"
snap $size "$steps" drag
steps="$steps W"
snap $size "$steps" wide
snap 1500x500 "$steps" small
snap 700x900 "$steps" narrow
# The page view's own keys and the double click, at the narrow size. (F11
# asks the window manager for the whole screen: this X server has none.)
steps="$steps Ctrl+="
snap 700x900 "$steps" ctrlplus
steps="$steps dblclick:300,300"
snap 700x900 "$steps" double
steps="$steps Space"
snap 700x900 "$steps" space
# Then through the three files: each file's page once it is drawn whole,
# since a key pressed while a page is decoded only asks to stop it.
snapfiles() {
  RANFOLD_VIEW=page RANFOLD_SIZE=$1 RANFOLD_VIDEO=headless RANFOLD_KEYS="$2 snap:$tmp/$3.pgm" \
    "$bin/ranfold" A.TIF B.TIF C.TIF /SIL > /dev/null 2>&1
  [ -s "$3.pgm" ] || bad "no headless snapshot $3"
}
snapfiles 700x900 "$steps ]" onB
snapfiles 700x900 "$steps ] ]" onC
snapfiles 700x900 "$steps ] ] [" backB
snapfiles 700x900 "$steps ] ] [ [" backA

cat > inner.sh <<INNER
#!/bin/sh
cd "$tmp"
RANFOLD_VIDEO=sdl ASAN_OPTIONS=detect_leaks=0 "$bin/ranfold" A.TIF B.TIF C.TIF /SIL > out.txt 2> err.txt &
pid=\$!
. "$(cd "$src/tests/window" && pwd)/inwindow.sh"
findwindow
# The page below the status row as in the headless snapshot \$1: for the
# steps from file to file, which wait for the page to be drawn before the
# next key. (Under a heavy load the row's scale has been seen one per cent
# off the snapshot's while the page itself was the same; that is left to
# the shots above, which compare the row too.)
pageshows() {
  xwd -id "\$win" -silent > "\$1.xwd" 2>/dev/null || return 1
  xwdtopnm "\$1.xwd" 2>/dev/null | pamchannel -infile - 0 | pamdepth 255 | pamcut -top 20 > "\$1.win.pam"
  pamcut -top 20 "\$1.pgm" > "\$1.page.pgm"
  [ "\$(pamarith -difference "\$1.page.pgm" "\$1.win.pam" 2>/dev/null | pamsumm -max -brief 2>/dev/null)" = 0 ]
}
pageshot() {
  await "pageshows \$1" || echo "FAIL: the window's page differs from the headless \$1 snapshot"
}
title() {
  want=\$1
  await '[ "\$(xdotool getwindowname "\$win")" = "\$want" ]' ||
    echo "FAIL: title '\$(xdotool getwindowname "\$win")', not '\$want'"
}
shot fit
# Up at the top beeps and changes nothing: the machine has no sound device,
# and nothing may be printed about it. The wheel's picture below shows that
# the key has been taken by then.
xdotool key Up
xdotool mousemove --window "\$win" 600 500
xdotool click 5 click 5 click 5
shot wheel
xdotool key Home
xdotool keydown shift click 5 click 5 keyup shift
shot hwheel
xdotool keydown ctrl click 4 keyup ctrl
shot zoom
xdotool mousemove --window "\$win" 600 500 mousedown 1 mousemove --window "\$win" 550 400 mousemove --window "\$win" 500 300 mouseup 1
shot drag
xdotool key w
shot wide
xdotool windowsize --sync "\$win" 1500 500 2>/dev/null || xdotool windowsize "\$win" 1500 500
shot small
xdotool windowsize --sync "\$win" 700 900 2>/dev/null || xdotool windowsize "\$win" 700 900
shot narrow
xdotool key ctrl+equal
shot ctrlplus
xdotool mousemove --window "\$win" 300 300 click --repeat 2 --delay 60 1
shot double
xdotool key space
shot space
title "Ranfold - A.TIF (1 of 3)"
xdotool key bracketright
title "Ranfold - B.TIF (2 of 3)"
pageshot onB
xdotool key bracketright
title "Ranfold - C.TIF (3 of 3)"
pageshot onC
xdotool key bracketleft
title "Ranfold - B.TIF (2 of 3)"
pageshot backB
xdotool key bracketleft
title "Ranfold - A.TIF (1 of 3)"
pageshot backA
xdotool key Escape
ended
exit 0
INNER
XSERVER_SCREEN=1920x1080 sh "$src/tests/window/xserver.sh" sh inner.sh > x.txt 2>&1 || bad "no X server run"
cat x.txt
grep -q FAIL x.txt && fail=1
exit $fail
