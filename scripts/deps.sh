#!/bin/sh
# Installs the Debian packages that building and testing need, when missing.
set -eu
PACKAGES="cmake g++ make pkg-config git
libsdl2-dev libtiff-dev libpng-dev zlib1g-dev libdeflate-dev libqpdf-dev
libtesseract-dev tesseract-ocr-eng fonts-dejavu-core ocrmypdf
libgtest-dev libgmock-dev libbenchmark-dev
console-setup-linux
netpbm libtiff-tools mgetty-fax efax qpdf poppler-utils ghostscript imagemagick
xvfb xauth xdotool x11-apps tmux xterm
clang llvm
hyperfine valgrind time faketime tzdata
groff-base man-db desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin libxml2-utils
file dpkg-dev fakeroot util-linux lintian apt appstream
cups-daemon cups-client libgdk-pixbuf2.0-bin
binutils stress-ng"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another apt (an upgrade, another build) holds the lock: wait for it.
APT="apt-get -o DPkg::Lock::Timeout=600"
updated=""

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# Installs those of the named packages that are missing.
install_missing() {
  missing=""
  for p in "$@"; do
    installed "$p" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "installing:$missing"
  if [ -z "$updated" ]; then
    $SUDO $APT update -qq
    updated=yes
  fi
  # shellcheck disable=SC2086
  $SUDO $APT install -y -qq --no-install-recommends $missing
}

# The sanitizer runtime must be the one of the clang that is installed, and
# its package name changes with the release: the metapackage where the
# release has one, else the package named after clang's major version.
sanitizer_runtime() {
  if apt-cache show libclang-rt-dev >/dev/null 2>&1; then
    echo libclang-rt-dev
    return
  fi
  major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
  echo "libclang-rt-$major-dev"
}

# Whether the installed clang finds its AddressSanitizer runtime.
has_sanitizer_runtime() {
  rt=$(clang -print-file-name="libclang_rt.asan-$(uname -m).a" 2>/dev/null) && [ -f "$rt" ]
}

# shellcheck disable=SC2086
install_missing $PACKAGES
if ! has_sanitizer_runtime; then
  [ -n "$updated" ] || { $SUDO $APT update -qq; updated=yes; }
  install_missing "$(sanitizer_runtime)"
fi
