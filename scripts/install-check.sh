#!/bin/sh
# On a clean machine (CI): the Debian package built from the tested tree
# installs with apt-get, `man ranfold` shows its page, the installed viewer
# opens a sample headless and the installed converter converts one; then the
# package is purged again. Run after scripts/test.sh, which builds build/.
set -eu
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

rm -f build/ranfold_*.deb
(cd build && cpack -G DEB >/dev/null)
set -- "$PWD"/build/ranfold_*.deb
$SUDO apt-get install -y -qq "$1"
trap '$SUDO apt-get purge -y -qq ranfold >/dev/null' EXIT
dpkg-query -W -f='${Status}\n' ranfold | grep -q "install ok installed"

MANPAGER=cat MANWIDTH=80 man ranfold | grep -q "^NAME"
MANPAGER=cat MANWIDTH=80 man ranfold-export | grep -q "^NAME"
[ "$(command -v ranfold)" = /usr/bin/ranfold ]

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"; $SUDO apt-get purge -y -qq ranfold >/dev/null' EXIT
# A fax made by peers from a picture made here, where a desktop keeps files.
mkdir -p "$TMP/my faxes" "$TMP/out"
pbmtext -builtin fixed "Ranfold installed" | pamenlarge 6 |
  pnmpad -white -width 1728 -height 300 > "$TMP/page.pbm"
pbm2g3 -r "$TMP/page.pbm" > "$TMP/my faxes/note.gr3"
set -- "$TMP/my faxes/note.gr3"
[ -f samples/LETTER.ZFX ] && cp samples/LETTER.ZFX "$TMP/my faxes/" && set -- "$@" "$TMP/my faxes/LETTER.ZFX"
for fax in "$@"; do
  rm -f "$TMP/screen.pbm"
  RANFOLD_VIDEO=headless RANFOLD_KEYS="P snap:$TMP/screen.pbm Esc" ranfold "$fax" </dev/null
  [ "$(head -c 2 "$TMP/screen.pbm")" = P4 ]
  ranfold-export -f png -o "$TMP/out" "$fax"
done
# The picture takes the case of the fax file's name.
[ -f "$TMP/my faxes/note.p1" ]
pcxtoppm "$TMP/my faxes/note.p1" | ppmtopgm | pamthreshold -simple | pamtopnm | cmp - "$TMP/page.pbm"
for png in "$TMP"/out/*.png; do pngtopam "$png" >/dev/null 2>&1; done
pngtopam "$TMP/out/note-1.png" 2>/dev/null | cmp - "$TMP/page.pbm"
echo "installed package checked: viewer, converter and manual pages work"
