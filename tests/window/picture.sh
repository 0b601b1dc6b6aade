#!/bin/sh
# The test picture of each adapter in a real window (under Xvfb) must show
# exactly the headless snapshot of the same frame.
#
#   picture.sh BIN_DIR SOURCE_DIR
set -u
bin=$1 src=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-picture.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

cat > "$tmp/inner.sh" <<INNER
#!/bin/sh
fail=0
for mode in vga ega cga hgc; do
  RANFOLD_VIDEO=headless "$bin/showframe" \$mode 0 "$tmp/\$mode.pbm" || { fail=1; continue; }
  RANFOLD_VIDEO=sdl sh "$src/tests/window/shoot.sh" "$tmp/\$mode.xwd" "" "" \
    "$bin/showframe" \$mode 60000 || { echo "\$mode: no screenshot"; fail=1; continue; }
  printf '%s: ' \$mode
  "$bin/framecmp" "$tmp/\$mode.xwd" "$tmp/\$mode.pbm" || fail=1
done
exit \$fail
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" sh "$tmp/inner.sh"
