#!/bin/sh
# How often the viewer wakes while it waits for a key in its window (under
# Xvfb), in the page view and in the emulated screen: the voluntary context
# switches of all its threads (/proc/PID/task/*/status) over a stretch with
# no key and no timer pending, once the first page is drawn, and over one
# that ends with the help screen's time-out pending. With no timer pending
# it sleeps in the event wait: 0 wake-ups a second.
#   bench/wakeups.sh [BUILD_DIR] [SECONDS]
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
build=$(cd "${1:-build}" && pwd)
secs=${2:-10}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/deps.sh)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-wakeups.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
pbmtext -builtin fixed "WAITING" | pamenlarge 8 | pnmpad -white -width 1728 -height 2200 > page.pbm
pnmtotiff -g3 -rowsperstrip 2200 -xresolution 204 -yresolution 196 page.pbm > FAX.TIF 2>/dev/null

cat > measure.sh <<'INNER'
#!/bin/sh
# Runs inside the X server: $1 the viewer, $2 the view (page or screen), $3
# the seconds, $4 a key to type first (an xdotool name) or "-".
switches() { cat /proc/$1/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
RANFOLD_VIEW=$2 RANFOLD_VIDEO=sdl "$1" FAX.TIF /SIL >/dev/null 2>&1 &
pid=$!
sleep 3
if [ "$4" != - ]; then
  win=$(xdotool search --onlyvisible --name '^Ranfold' | head -n 1)
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key "$4"
  sleep 1
fi
a=$(switches $pid)
sleep "$3"
b=$(switches $pid)
kill $pid
wait $pid 2>/dev/null
echo "$a $b"
INNER
for view in page screen; do
  for keys in - F1; do
    set -- $(XSERVER_SCREEN=1920x1080 sh "$src/tests/window/xserver.sh" sh measure.sh "$build/bin/ranfold" $view "$secs" $keys)
    what="no timer pending"
    [ "$keys" = F1 ] && what="the help screen's 15 s time-out pending"
    awk -v a="$1" -v b="$2" -v s="$secs" -v v="$view" -v w="$what" 'BEGIN {
      printf "%-6s view, %s: %d wake-ups in %d s, %.2f a second\n", v, w, b - a, s, (b - a) / s }'
  done
done
