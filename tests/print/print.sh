#!/bin/sh
# ranfold-export --print through a CUPS server of this test's own
# (cups.sh): every printed page a sheet of the paper asked for that shows
# the page's pixels, as the exporter writes them, at the page's place.
set -eu
: "${RANFOLD_SOURCE_DIR:?}" "${RANFOLD_BIN_DIR:?}"
SRC=$RANFOLD_SOURCE_DIR
EXPORT=$RANFOLD_BIN_DIR/ranfold-export
D=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-print.XXXXXX")
. "$SRC/tests/print/cups.sh"
cleanup() {
  cups_stop
  rm -rf "$D"
}
trap cleanup EXIT
cups_start

jobs=0
# A4 sheets: the 215 mm line is made a little smaller to fit 210 mm. Pages
# 1 and 2 only, in two copies, on the printer named.
cp "$SRC/samples/LETTER.ZFX" "$D/LETTER.ZFX"
reference "$D/ref-a4" -p 1-2 "$D/LETTER.ZFX"
"$EXPORT" --print=keeper --paper=a4 --copies=2 -p 1-2 "$D/LETTER.ZFX" >"$D/out" 2>&1 ||
  { cat "$D/out" >&2; fail "--print=keeper failed"; }
jobs=$((jobs + 1))
await "job $jobs" jobs_done $jobs
job=$(ls "$D"/jobs/job-*.pdf | sort -V | tail -n 1)
check_job "$job" "$D/ref-a4" 595.28 841.89
[ "$(cat "${job%.pdf}.copies")" = 2 ] || fail "the job asked for $(cat "${job%.pdf}.copies") copies, not 2"
grep -q 'media=A4' "${job%.pdf}.options" || fail "the job's options name no A4 media: $(cat "${job%.pdf}.options")"

# Letter sheets on the default printer: the line at its true size, every
# page of each sample; the long page is made smaller to fit the sheet.
for sample in MEMO.GR3 NOISY.SFX LONG.TIF REPORT.K01; do
  cp "$SRC/samples/$sample" "$D/$sample"
  reference "$D/ref-$sample" "$D/$sample"
  "$EXPORT" --print --paper=letter "$D/$sample" >"$D/out" 2>&1 || { cat "$D/out" >&2; fail "--print failed on $sample"; }
  jobs=$((jobs + 1))
  await "job $jobs" jobs_done $jobs
  job=$(ls "$D"/jobs/job-*.pdf | sort -V | tail -n 1)
  check_job "$job" "$D/ref-$sample" 612 792
  [ "$(cat "${job%.pdf}.copies")" = 1 ] || fail "$sample: the job asked for $(cat "${job%.pdf}.copies") copies"
done

# Without --paper: the printer's own paper where it has one, else the
# system's.
for case in "spare a4 612 792" "keeper a4 595.28 841.89" "keeper letter 612 792"; do
  set -- $case
  PAPERSIZE=$2 "$EXPORT" --print=$1 "$D/MEMO.GR3" >"$D/out" 2>&1 || { cat "$D/out" >&2; fail "--print=$1 failed"; }
  jobs=$((jobs + 1))
  await "job $jobs" jobs_done $jobs
  job=$(ls "$D"/jobs/job-*.pdf | sort -V | tail -n 1)
  check_job "$job" "$D/ref-MEMO.GR3" "$3" "$4"
done

# A printer that does not answer: the reason, a failed exit, no file left.
rm -f "$D"/*.pdf
if CUPS_SERVER="$D/none.sock" "$EXPORT" --print "$D/MEMO.GR3" >"$D/out" 2>&1; then
  fail "--print without a server succeeded"
fi
grep -q "lp could not print" "$D/out" || fail "--print without a server says: $(cat "$D/out")"
[ -z "$(find "$D" -maxdepth 1 -name '*.pdf')" ] || fail "--print left a PDF file behind"
# Options that do not go with printing are refused.
for bad in "--print -f png" "--print -o $D/x" "--print --info" "--print --copies=0" "--print= " "--paper=a5"; do
  # shellcheck disable=SC2086
  if "$EXPORT" $bad "$D/MEMO.GR3" >/dev/null 2>&1; then fail "$bad was taken"; fi
done

if [ "$FAILURES" -ne 0 ]; then
  echo "$FAILURES check(s) failed" >&2
  exit 1
fi
echo "all print checks passed"
