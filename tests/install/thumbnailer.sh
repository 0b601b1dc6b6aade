#!/bin/sh
# The thumbnailer entry is in the freedesktop form file managers read
# ([Thumbnailer Entry] with TryExec, Exec and MimeType), names every type the
# MIME package defines, and its Exec line, filled in as a file manager fills
# it (%s size, %i input file, %o output file), makes a PNG of each sample.
. "$(dirname "$0")/common.sh"

entry=$SRC/data/ranfold.thumbnailer
mime=$SRC/data/org.ranfold.Ranfold.xml

[ "$(sed -n 1p "$entry")" = "[Thumbnailer Entry]" ] || fail "the entry does not begin with [Thumbnailer Entry]"
[ "$(grep -c '^\[' "$entry")" -eq 1 ] || fail "the entry has more than one group"
value() {
  sed -n "s/^$1=//p" "$entry"
}
[ "$(value TryExec)" = ranfold-thumbnailer ] || fail "TryExec is '$(value TryExec)'"
exec_line=$(value Exec)
case $exec_line in
  "ranfold-thumbnailer "*) ;;
  *) fail "Exec does not run ranfold-thumbnailer: $exec_line" ;;
esac
for code in %s %i %o; do
  case " $exec_line " in *" $code "*) ;; *) fail "Exec lacks $code: $exec_line" ;; esac
done
types=$(value MimeType | tr ';' '\n' | sed '/^$/d')
for t in image/tiff $(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime"); do
  printf '%s\n' "$types" | grep -qx "$t" || fail "MimeType lacks $t"
done

# As a file manager runs it, from the PATH.
PATH=$BIN:$PATH
command -v "$(value TryExec)" >/dev/null || fail "TryExec names no program on the PATH"
for f in "$SRC"/samples/*; do
  case $f in *.FAX) continue ;; esac
  out=$SCRATCH/$(basename "$f").png
  # shellcheck disable=SC2086
  set -- $(printf '%s\n' "$exec_line" | sed "s|%s|128|; s|%i|$f|; s|%o|$out|")
  "$@" || fail "the Exec line failed on $(basename "$f")"
  size=$(pngtopam "$out" 2>/dev/null | pamfile 2>/dev/null | sed -n 's/.*, \([0-9]*\) by \([0-9]*\) .*/\1 \2/p')
  set -- $size
  [ $# -eq 2 ] && { [ "$1" -eq 128 ] || [ "$2" -eq 128 ]; } ||
    fail "the picture of $(basename "$f") is '$size', not 128 on its longer side"
done
finish
