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

# The real programs, once they are built: the placeholders of modules not
# yet written abort, so a program counts as there only when it starts and
# ends on its own.
have_program() {
  [ -x "$1" ] || return 1
  RANFOLD_VIDEO=headless "$1" >/dev/null 2>&1 </dev/null
  [ $? -lt 128 ]
}

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
