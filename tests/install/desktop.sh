#!/bin/sh
# The desktop entry passes desktop-file-validate without a remark, starts
# one viewer on all the files it is given, and offers it for every kind of fax file
# the MIME package defines; the MIME package and the icon are well formed.
. "$(dirname "$0")/common.sh"

ID=org.ranfold.Ranfold
entry=$SRC/data/$ID.desktop
mime=$SRC/data/$ID.xml

out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $entry: $out"
[ -z "$out" ] || fail "desktop-file-validate remarks on $entry: $out"

value() {
  sed -n "s/^$1=//p" "$entry"
}
[ "$(value Type)" = Application ] || fail "Type is not Application"
[ "$(value Exec)" = "ranfold %F" ] || fail "Exec is not 'ranfold %F'"
[ "$(value Terminal)" = false ] || fail "Terminal is not false"
[ "$(value Icon)" = "$ID" ] || fail "Icon is not $ID"
[ -f "$SRC/data/$(value Icon).svg" ] || fail "no icon file for $(value Icon)"

types=$(value MimeType | tr ';' '\n' | sed '/^$/d')
for t in image/tiff image/g3fax; do
  printf '%s\n' "$types" | grep -qx "$t" || fail "MimeType lacks $t"
done
for t in $(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime"); do
  printf '%s\n' "$types" | grep -qx "$t" || fail "MimeType lacks $t, defined by $ID.xml"
done

# The software centre's description of the program: valid, and it offers
# the program for the same types as the desktop entry.
meta=$SRC/data/$ID.metainfo.xml
out=$(appstreamcli validate --no-net "$meta" 2>&1) || fail "appstreamcli rejects $meta: $out"
for t in $types; do
  grep -qF "<mediatype>$t</mediatype>" "$meta" || fail "$ID.metainfo.xml does not provide $t"
done
grep -qF "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$meta" ||
  fail "$ID.metainfo.xml does not launch $ID.desktop"

# Two files opened from a file manager: %F gives them to one viewer, as
# arguments of their own whatever their names hold, and ] goes from the
# first to the second; each shows as it does alone.
mkdir -p "$SCRATCH/my faxes"
cp "$SRC/samples/LETTER.ZFX" "$SRC/samples/MEMO.GR3" "$SCRATCH/my faxes/"
one=LETTER.ZFX two=MEMO.GR3
cd "$SCRATCH/my faxes"
program=$(value Exec | sed 's/ %F$//')
[ "$program" = ranfold ] || fail "Exec runs '$program' before %F"
if require_program "$BIN/ranfold"; then
  RANFOLD_VIDEO=headless RANFOLD_KEYS="wait:5 snap:$SCRATCH/first.pbm ] wait:5 snap:$SCRATCH/second.pbm Esc" \
    "$BIN/$program" "$one" "$two" </dev/null >"$SCRATCH/viewer.out" 2>&1 ||
    { cat "$SCRATCH/viewer.out" >&2; fail "the viewer failed on two files"; }
  for f in "$one" "$two"; do
    RANFOLD_VIDEO=headless RANFOLD_KEYS="wait:5 snap:$SCRATCH/alone-$(basename "$f").pbm Esc" \
      "$BIN/ranfold" "$f" </dev/null >/dev/null 2>&1 || fail "the viewer failed on $(basename "$f")"
  done
  cmp -s "$SCRATCH/first.pbm" "$SCRATCH/alone-LETTER.ZFX.pbm" || fail "the first of two files is not shown as alone"
  cmp -s "$SCRATCH/second.pbm" "$SCRATCH/alone-MEMO.GR3.pbm" || fail "] does not show the second of two files"
  cmp -s "$SCRATCH/first.pbm" "$SCRATCH/second.pbm" && fail "both files look alike"
fi

for xml in "$mime" "$meta" "$SRC/data/$ID.svg"; do
  out=$(xmllint --noout "$xml" 2>&1) || fail "$xml is not well formed: $out"
done
finish
