#!/bin/sh
# Inside an X server: runs a program, waits for its window, types keys into
# it with xdotool, waits until the window shows the picture it must show,
# saves it as an X window dump, then sends the closing keys and waits for
# the end. Every wait is for the thing itself, up to a minute; what never
# came is told, and the dump is the last one taken.
#
#   shoot.sh OUT.xwd "KEYS" "CLOSING KEYS" PROGRAM [ARGS...]
#
# SHOOT_FRAMECMP  the program that compares a dump with a frame (framecmp)
# SHOOT_WANT      the frame (PBM) the window must show at the end
# SHOOT_STEPS     before the n-th key the window must show SHOOT_STEPS<n-1>.pbm
# SHOOT_TAKEN     a shell test, true once the program has taken $n keys
# SHOOT_RESIZE    "W H": then also resized, and the picture at that size
#                 (SHOOT_WANT letterboxed) saved as OUT.xwd.resized
# SHOOT_XCLOSE    the program that asks the window to close; the closing
#                 key "close" uses it, as a close button does
set -u
out=$1 keys=$2 closing=$3
shift 3
PATIENCE=600  # tenths of a second

"$@" &
pid=$!

# A loaded machine may take long to start the program; one that has ended
# will show no window at all.
win=""
i=0
while [ -z "$win" ] && [ $i -lt $PATIENCE ] && kill -0 "$pid" 2>/dev/null; do
  win=$(xdotool search --onlyvisible --name '^Ranfold' 2>/dev/null | head -n 1)
  [ -n "$win" ] || sleep 0.1
  i=$((i + 1))
done
if [ -z "$win" ]; then
  if kill -0 "$pid" 2>/dev/null; then
    echo "shoot: no window appeared" >&2
    kill "$pid" 2>/dev/null
  else
    wait "$pid"
    echo "shoot: the program ended (status $?) before its window appeared" >&2
  fi
  exit 1
fi
xdotool windowfocus --sync "$win" 2>/dev/null || true

# Waits until the shell test $1 holds, or the program has ended, or the
# patience is spent (false then).
await() {
  i=0
  until eval "$1"; do
    kill -0 "$pid" 2>/dev/null || return 1
    [ $i -lt $PATIENCE ] || return 1
    sleep 0.1
    i=$((i + 1))
  done
}

# A dump of the window as $1 that shows the frame $2.
shows() {
  xwd -id "$win" -silent > "$1.new" 2>/dev/null && mv "$1.new" "$1" &&
    "$SHOOT_FRAMECMP" "$1" "$2" > /dev/null 2>&1
}

# The dump $1 once the window shows the frame $2, or the last one taken.
shot() {
  rm -f "$1"
  if [ -n "$2" ]; then
    await "shows '$1' '$2'" || echo "shoot: the window never showed $2" >&2
  else
    xwd -id "$win" -silent > "$1" 2>/dev/null
  fi
}

n=0
# Types one key, once the window shows what comes before it, and waits
# until the program has taken it.
type_key() {
  if [ -n "${SHOOT_STEPS:-}" ]; then
    await "shows '$out.step' '$SHOOT_STEPS$n.pbm'" || echo "shoot: the window never showed $SHOOT_STEPS$n.pbm" >&2
  fi
  xdotool key --clearmodifiers "$1"
  n=$((n + 1))
  if [ -n "${SHOOT_TAKEN:-}" ]; then
    await "$SHOOT_TAKEN" || echo "shoot: key $n ($1) was not taken" >&2
  fi
}

for k in $keys; do type_key "$k"; done
rm -f "$out.step"
shot "$out" "${SHOOT_WANT:-}"
if [ -n "${SHOOT_RESIZE:-}" ]; then
  # shellcheck disable=SC2086
  xdotool windowsize --sync "$win" $SHOOT_RESIZE 2>/dev/null || xdotool windowsize "$win" $SHOOT_RESIZE
  shot "$out.resized" "${SHOOT_WANT:-}"
fi

# Without closing keys the program is simply stopped; with them it must end.
for k in $closing; do
  if [ "$k" = close ]; then "$SHOOT_XCLOSE" "$win"; else type_key "$k"; fi
done
[ -n "$closing" ] && await false
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -n "$closing" ]; then
    echo "shoot: the program did not end after $closing" >&2
    exit 1
  fi
fi
[ -s "$out" ]
