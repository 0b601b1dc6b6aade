#!/bin/sh
# What the viewer costs while it waits for a key in its SDL window: the
# processor time (utime + stime from /proc/PID/stat) of the running viewer
# over ten seconds in which no key comes, under Xvfb, once the first page is
# drawn. Prints the share of one core.
#   bench/waitcpu.sh [BUILD_DIR] [SECONDS]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
secs=${2:-10}
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (scripts/deps.sh)" >&2; exit 1; }
. bench/corpus.sh
corpus waitcpu ranfold
cd "$work"

cat > measure.sh <<'INNER'
#!/bin/sh
# Runs inside xvfb-run: $1 the viewer, $2 the seconds to measure.
set -eu
# utime and stime, fields 14 and 15; the name in field 2 may hold spaces.
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
RANFOLD_VIDEO=sdl RANFOLD_KEYS="wait:$(($2 + 30))" "$1" switch.tif /SIL >/dev/null 2>&1 &
pid=$!
sleep 3  # start-up and the first page
t0=$(ticks $pid)
sleep "$2"
t1=$(ticks $pid)
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "$t0 $t1"
INNER
chmod +x measure.sh
set -- $(xvfb-run -a ./measure.sh "$build/bin/ranfold" "$secs")
hz=$(getconf CLK_TCK)
awk -v a="$1" -v b="$2" -v hz="$hz" -v s="$secs" 'BEGIN {
  cpu = (b - a) / hz
  printf "waiting %d s: %.3f s of processor time, %.3f %% of one core\n", s, cpu, 100 * cpu / s
}'
