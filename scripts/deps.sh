#!/bin/sh
# Installs the Debian packages that are missing. Without an argument, only
# what building and running the programs need (README, "Two commands");
# with "test", also what the tests, the benchmarks and CI use. "--list" and
# "--list test" print the packages instead of installing them.
set -eu
cd "$(dirname "$0")/.."
. ./scripts/aptlock.sh

# The compiler and CMake, and the libraries the programs link: SDL2, libtiff,
# zlib, libdeflate, libdbus; the console fonts become the emulated ROM fonts.
RUN_PACKAGES="cmake g++ make pkg-config
libsdl2-dev libtiff-dev zlib1g-dev libdeflate-dev libdbus-1-dev
console-setup-linux"

# GoogleTest and Google Benchmark; the peer fax tools the tests use as
# oracles; Xvfb, tmux and xterm for the window and terminal tests; the bus
# daemon for the notification tests' own session bus; clang for
# the sanitizer builds; valgrind and hyperfine for measuring; the checks of
# the manual pages, the desktop files and the Debian package.
TEST_PACKAGES="git libpng-dev
libtesseract-dev tesseract-ocr-eng fonts-dejavu-core ocrmypdf
libgtest-dev libgmock-dev libbenchmark-dev
netpbm libtiff-tools mgetty-fax efax qpdf poppler-utils ghostscript imagemagick
xvfb xauth xdotool x11-apps tmux xterm dbus-daemon
clang llvm
hyperfine valgrind time faketime tzdata
groff-base man-db desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin libxml2-utils
file dpkg-dev fakeroot util-linux lintian apt appstream
cups-daemon cups-client libgdk-pixbuf2.0-bin
binutils stress-ng"

want=run
list=""
for arg in "$@"; do
  case $arg in
    --list) list=yes ;;
    test) want=test ;;
    *) echo "usage: $0 [--list] [test]" >&2; exit 2 ;;
  esac
done
PACKAGES=$RUN_PACKAGES
[ "$want" = test ] && PACKAGES="$RUN_PACKAGES $TEST_PACKAGES"
if [ -n "$list" ]; then
  # shellcheck disable=SC2086
  printf '%s\n' $PACKAGES
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# The locks are waited for here first, with a word on who holds them; apt's
# own timeout covers one taken in the moment between.
APT="apt-get -o DPkg::Lock::Timeout=$APT_LOCK_WAIT"
updated=""

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

update_once() {
  [ -n "$updated" ] && return 0
  wait_for_apt_lock
  $SUDO $APT update -qq
  updated=yes
}

# Installs those of the named packages that are missing.
install_missing() {
  missing=""
  for p in "$@"; do
    installed "$p" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "installing:$missing"
  update_once
  wait_for_apt_lock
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
if [ "$want" = test ] && ! has_sanitizer_runtime; then
  update_once
  install_missing "$(sanitizer_runtime)"
fi
