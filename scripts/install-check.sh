#!/bin/sh
# On a clean machine (CI): the Debian package, built as Debian builds its
# packages (the flags of dpkg-buildflags, in build-debian-gcc, which
# scripts/build-types.sh tests), installs with apt-get, its programs carry
# the hardening of those flags, `man ranfold` shows its page, the installed
# viewer opens a sample headless and the installed converter converts one;
# then the package is purged again.
set -eu
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
B=build-debian-gcc

./scripts/build-types.sh --no-tests debian-gcc
rm -f $B/ranfold_*.deb
(cd $B && cpack -G DEB >/dev/null)
set -- "$PWD"/$B/ranfold_*.deb
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$1"
trap '$SUDO apt-get -o DPkg::Lock::Timeout=600 purge -y -qq ranfold >/dev/null' EXIT
dpkg-query -W -f='${Status}\n' ranfold | grep -q "install ok installed"

# Stack protection and checked string and memory functions in the code,
# relocations read-only before the programs start.
modules="/usr/lib/ranfold/plugins/ranfold-pdf.so /usr/lib/ranfold/plugins/ranfold-window.so /usr/lib/ranfold/plugins/ranfold-tiff.so /usr/lib/ranfold/plugins/ranfold-notify.so"
[ -f /usr/lib/ranfold/plugins/ranfold-ocr.so ] && modules="$modules /usr/lib/ranfold/plugins/ranfold-ocr.so"
for program in /usr/bin/ranfold /usr/bin/ranfold-export /usr/bin/ranfold-thumbnailer $modules; do
  nm -D "$program" | grep -q ' U __stack_chk_fail' || { echo "$program: no stack protection" >&2; exit 1; }
  readelf -lW "$program" | grep -q GNU_RELRO || { echo "$program: no read-only relocations" >&2; exit 1; }
  readelf -dW "$program" | grep -q 'BIND_NOW\|FLAGS.*NOW' || { echo "$program: relocations bound late" >&2; exit 1; }
done
for program in /usr/bin/ranfold /usr/bin/ranfold-export; do
  nm -D "$program" | grep -q ' U __[a-z0-9_]*_chk' || { echo "$program: no checked functions" >&2; exit 1; }
done

MANPAGER=cat MANWIDTH=80 man ranfold | grep -q "^NAME"
MANPAGER=cat MANWIDTH=80 man ranfold-export | grep -q "^NAME"
[ "$(command -v ranfold)" = /usr/bin/ranfold ]

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"; $SUDO apt-get -o DPkg::Lock::Timeout=600 purge -y -qq ranfold >/dev/null' EXIT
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
