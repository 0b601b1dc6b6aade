#!/bin/sh
# Inside an X server: runs a program, waits for its window, types keys into
# it with xdotool, waits until the window's picture stops changing, saves it
# as an X window dump, then sends the closing keys and waits for the end.
# With SHOOT_RESIZE="W H" it then also resizes the window and saves the
# picture at that size as OUT.xwd.resized. The closing key "close" asks the
# window to close (with the program SHOOT_XCLOSE), as a close button does.
#
#   shoot.sh OUT.xwd "KEYS" "CLOSING KEYS" PROGRAM [ARGS...]
set -u
out=$1 keys=$2 closing=$3
shift 3

"$@" &
pid=$!

# A loaded machine may take long to start the program; one that has ended
# will show no window at all.
win=""
i=0
while [ -z "$win" ] && [ $i -lt 600 ] && kill -0 "$pid" 2>/dev/null; do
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
sleep 0.3
for k in $keys; do
  xdotool key --clearmodifiers "$k"
  sleep 0.3
done

# The picture is taken once three dumps half a second apart agree.
steady_shot() {
  i=0 same=0
  rm -f "$1"
  while [ $i -lt 60 ] && [ $same -lt 2 ]; do
    sleep 0.5
    xwd -id "$win" -silent > "$1.new" 2>/dev/null || break
    if [ -f "$1" ] && cmp -s "$1.new" "$1"; then
      same=$((same + 1))
    else
      same=0
      mv "$1.new" "$1"
    fi
    i=$((i + 1))
  done
  rm -f "$1.new"
}
steady_shot "$out"
if [ -n "${SHOOT_RESIZE:-}" ]; then
  # shellcheck disable=SC2086
  xdotool windowsize --sync "$win" $SHOOT_RESIZE 2>/dev/null || xdotool windowsize "$win" $SHOOT_RESIZE
  steady_shot "$out.resized"
fi

# Without closing keys the program is simply stopped; with them it must end.
for k in $closing; do
  if [ "$k" = close ]; then "$SHOOT_XCLOSE" "$win"; else xdotool key --clearmodifiers "$k"; fi
  sleep 0.2
done
i=0
while [ -n "$closing" ] && kill -0 "$pid" 2>/dev/null && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -n "$closing" ]; then
    echo "shoot: the program did not end after $closing" >&2
    exit 1
  fi
fi
[ -s "$out" ]
