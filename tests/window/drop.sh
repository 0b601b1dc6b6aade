#!/bin/sh
# Files dropped on the viewer open in it, one after the other with ] as the
# files of its command line, and a folder dropped opens as the list of its
# faxes, from which Enter opens the first: headless, and in a real window
# under Xvfb (tests/window/xserver.sh), where the key script's drop comes as
# SDL's own drop events (SDL_DROPBEGIN, SDL_DROPFILE, SDL_DROPCOMPLETE,
# pushed into the window's event queue: no X client drags here). Each
# dropped file must show exactly as it shows opened from the command line.
#
#   drop.sh BIN_DIR SOURCE_DIR
set -u
bin=$(cd "$1" && pwd) src=$(cd "$2" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-drop.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir "$tmp/folder" "$tmp/state"
cp "$src/samples/LETTER.ZFX" "$src/samples/NOISY.SFX" "$src/samples/MEMO.GR3" "$tmp/"
cp "$src/samples/FORM.QFX" "$src/samples/REPORT.K01" "$tmp/folder/"
# The list is newest first.
touch -d "2026-03-01 12:00" "$tmp/folder/FORM.QFX"
touch -d "2026-03-01 11:00" "$tmp/folder/REPORT.K01"
cd "$tmp"

# run VIDEO FILE KEYS: the emulated screen, so that the window's snapshot
# and the headless one have one size; no view remembered from run to run.
run() {
  rm -rf "$tmp/state"
  XDG_STATE_HOME="$tmp/state" RANFOLD_VIEW=screen RANFOLD_VIDEO=$1 RANFOLD_KEYS="$3" \
    ASAN_OPTIONS=detect_leaks=0 "$bin/ranfold" "$2" > out.txt 2>&1 ||
    { cat out.txt; fail "the viewer failed ($1)"; }
  [ "$1" != sdl ] || ! grep -q "running headless" out.txt || { cat out.txt; fail "no window opened"; }
}
for f in LETTER.ZFX NOISY.SFX folder/FORM.QFX folder/REPORT.K01; do
  run headless "$f" "snap:$tmp/want-$(basename "$f").pbm Esc"
done
# The files dropped show; ] goes on from the first to the second.
check() {
  video=$1
  run "$video" MEMO.GR3 "drop:$tmp/LETTER.ZFX,$tmp/NOISY.SFX snap:$tmp/$video-1.pbm ] snap:$tmp/$video-2.pbm Esc"
  cmp -s "$tmp/$video-1.pbm" want-LETTER.ZFX.pbm || fail "$video: the first file dropped is not on view"
  cmp -s "$tmp/$video-2.pbm" want-NOISY.SFX.pbm || fail "$video: ] did not go to the second file dropped"
  run "$video" MEMO.GR3 "drop:$tmp/folder Enter snap:$tmp/$video-3.pbm ] snap:$tmp/$video-4.pbm Esc Esc"
  cmp -s "$tmp/$video-3.pbm" want-FORM.QFX.pbm || fail "$video: the folder's list did not open its first fax"
  cmp -s "$tmp/$video-4.pbm" want-REPORT.K01.pbm || fail "$video: ] did not go to the list's second fax"
}
check headless
cat > inner.sh <<INNER
#!/bin/sh
tmp="$tmp" bin="$bin"
$(sed -n '/^run() {/,/^}/p' "$src/tests/window/drop.sh")
$(sed -n '/^check() {/,/^}/p' "$src/tests/window/drop.sh")
fail() { echo "FAIL: \$*"; exit 1; }
cd "$tmp"
check sdl
INNER
sh "$src/tests/window/xserver.sh" sh inner.sh || exit 1
echo "drops: ok"
