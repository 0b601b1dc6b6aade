#!/bin/sh
# The view of each fax is remembered: reopened, a fax shows the page, scale
# and turn it was left at (the headless snapshot of the page view, status
# row and all, is the same), under another name too, since it is known by
# its content; another file under the same name is not; --forget and
# Ctrl+Del forget it. Nothing is written beside the fax.
#
#   remember.sh BIN_DIR SOURCE_DIR
set -u
bin=$1 src=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-remember.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/faxes"
cp "$src/samples/LETTER.ZFX" "$tmp/faxes/a.zfx"
cp "$src/samples/MEMO.GR3" "$tmp/memo.gr3"
fail() { echo "FAIL: $*"; exit 1; }

# view STATE FILE KEYS [OPTIONS]: the viewer headless in the page view.
view() {
  state=$1 file=$2 keys=$3
  shift 3
  XDG_STATE_HOME="$tmp/$state" RANFOLD_VIDEO=headless RANFOLD_VIEW=page RANFOLD_SIZE=800x600 \
    RANFOLD_KEYS="$keys" "$bin/ranfold" "$file" "$@" > "$tmp/out.txt" 2>&1 ||
    { cat "$tmp/out.txt"; fail "the viewer failed on $file"; }
}
same() { cmp -s "$1" "$2" || fail "$3"; }
differ() { cmp -s "$1" "$2" && fail "$3"; return 0; }

f=$tmp/faxes/a.zfx
view fresh "$f" "snap:$tmp/fresh.pbm Esc"
[ -s "$tmp/fresh.pbm" ] || fail "no snapshot"
# The second page, the whole page zoomed in twice, a quarter turn.
view state "$f" "E . . C + snap:$tmp/left.pbm Esc"
differ "$tmp/left.pbm" "$tmp/fresh.pbm" "the keys changed nothing on view"
[ "$(ls "$tmp/state/ranfold/views" | wc -l)" -eq 1 ] || fail "no one record under the state folder"
rec=$(ls "$tmp/state/ranfold/views/"*)
[ "$(ls "$tmp/faxes")" = "a.zfx" ] || fail "something was written beside the fax"

view state "$f" "snap:$tmp/again.pbm Esc"
same "$tmp/again.pbm" "$tmp/left.pbm" "reopened, the fax does not show the page and scale it was left at"

# Known by its content: moved to another folder it keeps its view (under
# the same last name, which the status row shows); another file under its
# old path does not take it.
mkdir "$tmp/moved"
mv "$f" "$tmp/moved/a.zfx"
view state "$tmp/moved/a.zfx" "snap:$tmp/moved.pbm Esc"
same "$tmp/moved.pbm" "$tmp/left.pbm" "a moved fax lost its view"
cp "$tmp/memo.gr3" "$f"
view state "$f" "snap:$tmp/other.pbm Esc"
mkdir "$tmp/m"
cp "$tmp/memo.gr3" "$tmp/m/a.zfx"
view fresh "$tmp/m/a.zfx" "snap:$tmp/memofresh.pbm Esc"
same "$tmp/other.pbm" "$tmp/memofresh.pbm" "another file under the same path took the fax's view"
mv "$tmp/moved/a.zfx" "$f"

# A record that is damaged is passed over.
cp "$rec" "$tmp/record"
printf 'ranfold-view 1\npage 99999\n' > "$rec"
view state "$f" "snap:$tmp/damaged.pbm Esc"
same "$tmp/damaged.pbm" "$tmp/fresh.pbm" "a damaged record changed the view"
cp "$tmp/record" "$rec"

# Ctrl+Del forgets, and nothing is kept when the viewer leaves.
view state "$f" "Ctrl+Del snap:$tmp/notice.pbm Esc"
[ ! -e "$rec" ] || fail "Ctrl+Del left the record"
differ "$tmp/notice.pbm" "$tmp/left.pbm" "Ctrl+Del said nothing"
view state "$f" "snap:$tmp/forgot.pbm Esc"
same "$tmp/forgot.pbm" "$tmp/fresh.pbm" "after Ctrl+Del the fax still opens at its old view"

# --forget drops the record and keeps none of this run.
view state "$f" "E + Esc"
view state "$f" "snap:$tmp/kept.pbm Esc"
differ "$tmp/kept.pbm" "$tmp/fresh.pbm" "the view was not kept again"
view state "$f" "snap:$tmp/option.pbm C Esc" --forget
same "$tmp/option.pbm" "$tmp/fresh.pbm" "--forget still showed the old view"
[ ! -e "$rec" ] || fail "--forget kept the record"
echo "remembered views: ok"
