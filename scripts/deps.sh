#!/bin/sh
# Installs the Debian packages that building and testing need, when missing.
set -eu
PACKAGES="cmake g++ make pkg-config git
libsdl2-dev libtiff-dev libpng-dev zlib1g-dev libdeflate-dev libqpdf-dev
libgtest-dev libgmock-dev libbenchmark-dev
console-setup-linux
netpbm libtiff-tools mgetty-fax efax qpdf poppler-utils ghostscript imagemagick
xvfb xauth xdotool x11-apps tmux xterm
clang libclang-rt-14-dev llvm
hyperfine valgrind time
groff-base man-db desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin libxml2-utils
file dpkg-dev fakeroot util-linux lintian apt appstream"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
