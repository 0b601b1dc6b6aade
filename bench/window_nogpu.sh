#!/bin/sh
# The viewer's window without a GPU, in a virtual X server (Xvfb, 1920x1080,
# as tests/window/xserver.sh makes it): the most memory (max RSS, by
# /usr/bin/time) and the most threads (sampled from /proc while it runs) of
# the viewer showing the corpus's switch.tif in the page view and scrolling
# down it forty times; then bench_window's own figures, the scroll step of
# the page view among them.
#   bench/window_nogpu.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
src=$(pwd)
build=$(cd "${1:-build}" && pwd)
. bench/corpus.sh
corpus window ranfold bench_window
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/deps.sh)" >&2; exit 1; }
cd "$work"
keys=""
i=0
while [ $i -lt 40 ]; do keys="$keys Down"; i=$((i + 1)); done
cat > run.sh <<RUN
#!/bin/sh
RANFOLD_VIDEO=sdl RANFOLD_VIEW=page RANFOLD_KEYS="wait:1 $keys wait:1 Esc" \
  /usr/bin/time -v -o time.txt "$build/bin/ranfold" switch.tif /SIL >/dev/null 2>&1 &
pid=\$!
most=0
while kill -0 \$pid 2>/dev/null; do
  # The viewer is the child of time.
  for c in \$(cat /proc/\$pid/task/\$pid/children 2>/dev/null); do
    n=\$(awk '/^Threads:/ { print \$2 }' /proc/\$c/status 2>/dev/null || echo 0)
    [ "\${n:-0}" -gt "\$most" ] && most=\$n
  done
  sleep 0.01
done
wait \$pid || true
echo "\$most" > threads.txt
"$build/bin/bench_window"
RUN
XSERVER_SCREEN=1920x1080 sh "$src/tests/window/xserver.sh" sh run.sh > window.txt 2>&1 || true
rss=$(awk -F': ' '/Maximum resident/ { print $2 }' time.txt)
printf "viewer in a window, page view, 40 scroll steps: max RSS %d KB, at most %d threads\n" \
  "${rss:-0}" "$(cat threads.txt)"
cat window.txt
