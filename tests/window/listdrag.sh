#!/bin/sh
# A fax of the folder list dragged with the left button in a real window
# (under Xvfb, tests/window/xserver.sh, the pointer moved by xdotool: press,
# moves, release) onto the subfolder beside the list moves into it, and U
# brings it back. Where the list's rows are drawn is read from the list's
# dump (RANFOLD_LIST_DUMP), as the window shows them.
#
#   listdrag.sh BIN_DIR SOURCE_DIR
set -u
bin=$(cd "$1" && pwd) src=$(cd "$2" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-listdrag.XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/box/old" "$tmp/state"
cp "$src/samples/MEMO.GR3" "$src/samples/LETTER.ZFX" "$src/samples/FORM.QFX" "$tmp/box/"
cp "$src/samples/NOISY.SFX" "$tmp/box/old/"
# Newest first: LETTER.ZFX is the second row.
touch -d "2026-03-01 12:00" "$tmp/box/MEMO.GR3"
touch -d "2026-03-01 11:00" "$tmp/box/LETTER.ZFX"
touch -d "2026-03-01 10:00" "$tmp/box/FORM.QFX"
cd "$tmp" || exit 1

cat > inner.sh <<INNER
#!/bin/sh
cd "$tmp"
XDG_STATE_HOME="$tmp/state" XDG_DATA_HOME="$tmp/data" RANFOLD_LIST_DUMP="$tmp/list.txt" RANFOLD_VIDEO=sdl \\
  ASAN_OPTIONS=detect_leaks=0 "$bin/ranfold" box > out.txt 2> err.txt &
pid=\$!
. "$(cd "$src/tests/window" && pwd)/inwindow.sh"
findwindow
# The list read whole, drawn in the window as a panel.
settled() { grep -q "^Cells: " list.txt 2>/dev/null && ! head -n 1 list.txt | grep -q "reading"; }
await settled || { echo "FAIL: no list in the window"; cat list.txt err.txt; exit 1; }
set -- \$(sed -n 's/^Cells: \([0-9]*\),\([0-9]*\) \([0-9]*\)x\([0-9]*\)\$/\1 \2 \3 \4/p' list.txt)
x=\$1 y=\$2 w=\$3 h=\$4
# The middle of a cell: row 0 the column names, then the faxes; the
# folders' column after the list's 80 and " | ".
cell() { echo "\$((x + \$2 * w + w / 2)) \$((y + \$1 * h + h / 2))"; }
xdotool mousemove --window "\$win" \$(cell 2 20) mousedown 1
xdotool mousemove --window "\$win" \$(cell 3 40)
xdotool mousemove --window "\$win" \$(cell 1 84)
await 'grep -q "^+old (1)" list.txt' || { echo "FAIL: the folder under the fax is not marked"; cat list.txt; }
xdotool mouseup 1
await '[ -f box/old/LETTER.ZFX ] && grep -q "^ old (2)" list.txt' ||
  { echo "FAIL: the fax dragged did not move into the folder"; cat list.txt; ls -R box; }
[ ! -e box/LETTER.ZFX ] || echo "FAIL: the fax dragged is still in the folder"
grep -q "LETTER.ZFX" list.txt && echo "FAIL: the list still shows the fax dragged"
xdotool key u
await '[ -f box/LETTER.ZFX ] && grep -q "^ old (1)" list.txt' || { echo "FAIL: U did not bring the fax back"; cat list.txt; }
cmp -s box/LETTER.ZFX "$src/samples/LETTER.ZFX" || echo "FAIL: the fax came back changed"
xdotool key Escape
ended
exit 0
INNER
XSERVER_SCREEN=1920x1080 sh "$src/tests/window/xserver.sh" sh inner.sh > x.txt 2>&1 || { cat x.txt; echo "FAIL: no X server run"; exit 1; }
cat x.txt
grep -q FAIL x.txt && exit 1
echo "list drag: ok"
exit 0
