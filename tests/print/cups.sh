#!/bin/sh
# A CUPS server of a test's own and the checks of what it printed, shared
# by the tests that print: sourced (". cups.sh", with D the scratch folder
# and EXPORT the exporter), or run as "sh cups.sh DIR COMMAND ARGS..." for
# one of its functions: start, stop, check_job, reference.
#
# The server is cupsd in the scratch folder, listening on a socket there
# (CUPS_SERVER), with two queues whose backend keeps each job as a file in
# $D/jobs: "keeper", the default, and "spare", whose default media is
# Letter. Every printed page is a sheet
# of the paper asked for, and rendered by poppler at the page's own dots
# per inch (made larger by as much as the page was made smaller to fit the
# sheet) the sheet shows the page's pixels, as the exporter writes them, at
# the page's place.

FAILURES=${FAILURES:-0}
fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

cups_tools() {
  for tool in cupsd lpadmin lp lpstat pdfinfo pdftoppm pamfile pamarith pamsumm; do
    command -v "$tool" >/dev/null 2>&1 || PATH=$PATH:/usr/sbin
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed (scripts/deps.sh)" >&2; exit 1; }
  done
}

# Waits until `$@` succeeds, polling; fails only when it never does.
await() {
  what=$1
  shift
  tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -lt 600 ] || { echo "FAIL: $what never came" >&2; [ -f "$D/log/error_log" ] && cat "$D/log/error_log" >&2; exit 1; }
    sleep 0.1
  done
}

# lpstat -r ends well whether the scheduler runs or not: its words tell.
running() {
  [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]
}

cups_start() {
  cups_tools
  mkdir -p "$D/etc/ppd" "$D/spool" "$D/cache" "$D/state" "$D/log" "$D/bin/backend" "$D/jobs"
  chmod 755 "$D"
  cat > "$D/etc/cupsd.conf" <<CONF
Listen $D/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat > "$D/etc/cups-files.conf" <<CONF
ServerRoot $D/etc
RequestRoot $D/spool
CacheDir $D/cache
StateDir $D/state
ServerBin $D/bin
DataDir /usr/share/cups
ErrorLog $D/log/error_log
AccessLog $D/log/access_log
PageLog $D/log/page_log
CONF
  # cupsd starts backends through its helper.
  ln -sf /usr/lib/cups/daemon "$D/bin/daemon"
  # The backend keeps the document, the copies asked for, the options and
  # the queue; the job's file appears whole, renamed once written. Run by
  # cupsd as root (mode 0700), it may write into the scratch folder.
  cat > "$D/bin/backend/keep" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct keep "Unknown" "Keeps each job"'; exit 0; }
out=${DEVICE_URI#keep:}/job-$1
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$out.tmp" || exit 1
printf '%s\n' "$4" > "$out.copies"
printf '%s\n' "$5" > "$out.options"
printf '%s\n' "$PRINTER" > "$out.printer"
mv "$out.tmp" "$out.pdf"
BACKEND
  chmod 700 "$D/bin/backend/keep"
  cupsd -f -c "$D/etc/cupsd.conf" -s "$D/etc/cups-files.conf" </dev/null >"$D/log/cupsd.out" 2>&1 &
  echo $! > "$D/cupsd.pid"
  export CUPS_SERVER="$D/cups.sock"
  await "cupsd's socket" running
  for queue in keeper spare; do
    lpadmin -p $queue -E -v "keep:$D/jobs" 2>"$D/lpadmin.err" || { cat "$D/lpadmin.err" >&2; exit 1; }
  done
  # The spare printer is set up for Letter; the keeper for no paper.
  lpadmin -p spare -o media-default=na_letter_8.5x11in
  lpadmin -d keeper
  await "the queue" lpstat -p keeper
}

cups_stop() {
  [ -f "$D/cupsd.pid" ] || return 0
  pid=$(cat "$D/cupsd.pid")
  kill "$pid" 2>/dev/null || true
  # Gone once the signal is taken (not a child of this shell to wait for).
  tries=0
  while kill -0 "$pid" 2>/dev/null && [ $tries -lt 600 ]; do
    tries=$((tries + 1))
    sleep 0.1
  done
  rm -f "$D/cupsd.pid"
}

jobs_done() {
  n=$(find "$D/jobs" -name 'job-*.pdf' | wc -l)
  [ "$n" -ge "$1" ]
}

# check_job PDF REFDIR PAPER_W PAPER_H: each page of the job against the
# exporter's PBM of the same page (REFDIR, in order).
check_job() {
  pdf=$1 refs=$2 pw=$3 ph=$4
  # One name a line: the names may hold blanks.
  find "$refs" -name '*.pbm' | sort -V > "$D/refs.list"
  count=$(wc -l < "$D/refs.list")
  pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
  [ "$pages" = "$count" ] || fail "$(basename "$pdf") has $pages pages, not $count"
  n=0
  while IFS= read -r ref; do
    n=$((n + 1))
    size=$(pdfinfo -f $n -l $n "$pdf" | sed -n "s/^Page *$n size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1 \2/p")
    [ "$size" = "$pw $ph" ] || fail "page $n is a sheet of $size points, not $pw x $ph"
    set -- $(pamfile "$ref" | sed 's/.*, \([0-9]*\) by \([0-9]*\).*/\1 \2/')
    w=$1 h=$2
    # The page's dots per inch: the exporter's PBM of a fine page has every
    # line, of a normal one half as many an inch.
    ydpi=$(cat "$refs/ydpi.$(basename "$ref" .pbm)")
    # True size in points, and how much smaller it had to be made.
    scale=$(awk -v w="$w" -v h="$h" -v y="$ydpi" -v pw="$pw" -v ph="$ph" 'BEGIN {
      tw = w * 72 / 204; th = h * 72 / y; s = 1
      if (pw / tw < s) s = pw / tw
      if (ph / th < s) s = ph / th
      printf "%.6f", s }')
    rx=$(awk -v s="$scale" 'BEGIN { printf "%.4f", 204 / s }')
    ry=$(awk -v s="$scale" -v y="$ydpi" 'BEGIN { printf "%.4f", y / s }')
    # Across the middle of the sheet, from its top.
    x0=$(awk -v pw="$pw" -v w="$w" -v s="$scale" -v rx="$rx" 'BEGIN { printf "%d", (pw - w * 72 / 204 * s) / 2 * rx / 72 + 0.5 }')
    # The page's place on the sheet rounds to a pixel either way.
    best=""
    for dx in -1 0 1; do
      for dy in 0 1; do
        [ $((x0 + dx)) -ge 0 ] || continue
        pdftoppm -f $n -l $n -rx "$rx" -ry "$ry" -x $((x0 + dx)) -y $dy -W "$w" -H "$h" -mono -aa no -aaVector no \
          "$pdf" "$D/shown" || { fail "poppler cannot render page $n"; continue; }
        shown=$(ls "$D"/shown*.pbm)
        d=$(pamarith -xor "$shown" "$ref" 2>/dev/null | pamsumm -sum -brief 2>/dev/null) || d=""
        rm -f "$shown"
        [ -n "$d" ] || continue
        d=${d%.*}
        if [ -z "$best" ] || [ "$d" -lt "$best" ]; then best=$d; fi
      done
    done
    [ -n "$best" ] || { fail "page $n: no rendering of the sheet compares with the page, $w x $h"; continue; }
    differ=$best
    [ "$differ" -eq 0 ] ||
      fail "page $n of $(basename "$pdf"): $differ of $((w * h)) pixels differ from the page"
  done < "$D/refs.list"
}

# reference OUT ARGS...: the exporter's pictures of the pages asked for,
# with each page's lines an inch.
reference() {
  out=$1
  shift
  mkdir -p "$out"
  "$EXPORT" -q -f pbm -o "$out" "$@" || fail "the exporter made no pictures of $*"
  json=$("$EXPORT" --json "$@")
  for ref in "$out"/*.pbm; do
    label=${ref##*-}
    label=${label%.pbm}
    res=$(printf '%s\n' "$json" | tr '{' '\n' | grep "\"label\":\"$label\"" | grep -o '"resolution":"[a-z]*"')
    case $res in *fine*) echo 196 ;; *) echo 98 ;; esac > "$out/ydpi.$(basename "$ref" .pbm)"
  done
}

# Run as a command: the function named, in the scratch folder given; the
# exit status tells whether every check held.
case ${0##*/} in
  cups.sh)
    if [ $# -ge 2 ]; then
      set -eu
      D=$1
      shift
      EXPORT=${RANFOLD_BIN_DIR:-.}/ranfold-export
      export CUPS_SERVER="$D/cups.sock"
      "$@"
      [ "$FAILURES" -eq 0 ] || exit 1
    fi
    ;;
esac
