#!/bin/sh
# Runs a command in a virtual X server of its own (Xvfb, 1280x1024, 24 bits,
# or the size in XSERVER_SCREEN).
# The server picks a free display number itself (-displayfd), so that tests
# running at the same time never race for one. It is never reset when its
# last client leaves (-noreset): a program starting just then would find no
# display.
#
#   xserver.sh COMMAND [ARGS...]
set -u
fifo=$(mktemp -u "${TMPDIR:-/tmp}/ranfold-xdisplay.XXXXXX")
mkfifo "$fifo" || exit 1
Xvfb -displayfd 3 -screen 0 "${XSERVER_SCREEN:-1280x1024}x24" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
read -r number < "$fifo"
rm -f "$fifo"
if [ -z "$number" ]; then
  echo "xserver: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
DISPLAY=":$number" "$@"
rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $rc
