#!/bin/sh
# The test picture of each adapter in a real window (under Xvfb) must show
# exactly the headless snapshot of the same frame, also letterboxed in a
# window of other proportions, and keys typed through X
# must arrive as the BIOS codes, Esc ending the program.
#
#   picture.sh BIN_DIR SOURCE_DIR
set -u
bin=$1 src=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-picture.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# X key names and what the program must get for them: extended keys as the
# scan code times 256, characters as themselves; text typed with Ctrl gives
# no second key.
xkeys="ctrl+Home ctrl+Next alt+x alt+F1 shift+F1 F10 a plus KP_Add ctrl+KP_Subtract ctrl+KP_Add alt+KP_Add KP_Begin ctrl+Up Escape"
want="7700 7600 2D00 6800 5400 4400 0061 002B 002B 8E00 9000 4E00 4C00 8D00 001B"

cat > "$tmp/inner.sh" <<INNER
#!/bin/sh
fail=0
for mode in vga ega cga hgc; do
  RANFOLD_VIDEO=headless "$bin/showframe" \$mode 0 "$tmp/\$mode.pbm" || { fail=1; continue; }
  keys=Escape want=001B
  [ \$mode = vga ] && keys="$xkeys" want="$want"
  [ \$mode = cga ] && keys=close  # closing the window is Esc
  # Each key is typed once the one before has come out of the program.
  taken='[ "\$(wc -l < "$tmp/'\$mode'.keys")" -ge \$n ]'
  SHOOT_XCLOSE="$bin/xclose" SHOOT_FRAMECMP="$bin/framecmp" SHOOT_WANT="$tmp/\$mode.pbm" SHOOT_TAKEN="\$taken" \
    SHOOT_RESIZE="1000 600" RANFOLD_VIDEO=sdl ASAN_OPTIONS=detect_leaks=0 sh "$src/tests/window/shoot.sh" "$tmp/\$mode.xwd" "" "\$keys" \
    "$bin/showframe" \$mode > "$tmp/\$mode.keys" 2> "$tmp/\$mode.err" || {
    echo "\$mode: no screenshot or no end"; grep -v '^ALSA lib' "$tmp/\$mode.err"; fail=1; continue; }
  got=\$(tr '\n' ' ' < "$tmp/\$mode.keys" | sed 's/ \$//')
  [ "\$got" = "\$want" ] || { echo "\$mode: keys \$got, not \$want"; fail=1; }
  printf '%s: ' \$mode
  "$bin/framecmp" "$tmp/\$mode.xwd" "$tmp/\$mode.pbm" || fail=1
  printf '%s resized: ' \$mode
  "$bin/framecmp" "$tmp/\$mode.xwd.resized" "$tmp/\$mode.pbm" || fail=1
done
exit \$fail
INNER
sh "$src/tests/window/xserver.sh" sh "$tmp/inner.sh"
