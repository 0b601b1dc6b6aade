# Shared by the install checks: where things are, a private scratch
# directory, and how a check fails.
set -eu
: "${RANFOLD_SOURCE_DIR:?}" "${RANFOLD_BIN_DIR:?}"
SRC=$RANFOLD_SOURCE_DIR
BIN=$RANFOLD_BIN_DIR
BUILD=${RANFOLD_BUILD_DIR:-$BIN/..}
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-install.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
export LC_ALL=C.UTF-8
FAILURES=0

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

# A program that is there and, started without arguments, ends on its own
# (with its help or its usage message) rather than by a signal.
require_program() {
  if [ ! -x "$1" ]; then
    fail "$1 is missing"
    return 1
  fi
  RANFOLD_VIDEO=headless "$1" >/dev/null 2>&1 </dev/null
  status=$?
  [ "$status" -lt 128 ] && return 0
  fail "$1 ends with status $status when started without arguments"
  return 1
}

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
