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
cp samples/LETTER.ZFX "$TMP/"
RANFOLD_VIDEO=headless RANFOLD_KEYS="snap:$TMP/screen.pbm Esc" ranfold "$TMP/LETTER.ZFX"
[ "$(head -c 2 "$TMP/screen.pbm")" = P4 ]
ranfold-export -f png -o "$TMP" "$TMP/LETTER.ZFX"
for png in "$TMP"/*.png; do pngtopam "$png" >/dev/null; done
echo "installed package checked: viewer, converter and manual pages work"
