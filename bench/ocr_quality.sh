#!/bin/sh
# The text recognition's quality and speed against ocrmypdf's on the same
# pages: letters set in DejaVu Sans and DejaVu Serif at 10 to 12 points,
# scanned at normal and at fine resolution with a slight skew and speckle,
# coded as a one-dimensional TIFF-F fax, with a few coded bytes damaged so
# that lines are lost. Ranfold reads the fax (-f txt); ocrmypdf reads the
# same pages as Ranfold's PDF of them (without --ocr, so both see the same
# pixels) and pdftotext takes its text. Printed for each resolution: the
# character error rate (edit distance to the known text over its length,
# blanks folded) and the time a page, both on one processor.
# Usage: bench/ocr_quality.sh [BUILD]   (default: build)
set -eu
BUILD=${1:-build}
EXPORT=$(cd "$BUILD/bin" && pwd)/ranfold-export
[ -x "$EXPORT" ] || { echo "ocr_quality: no $EXPORT" >&2; exit 2; }
command -v ocrmypdf >/dev/null || { echo "ocr_quality: ocrmypdf is missing (apt install ocrmypdf)" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

cat >p1.txt <<'T'
Harbour Shipping Ltd, 14 Quay Street, Portsmouth PO1 3AB
Invoice number 4711-2026, dated 12 March 2026
Dear Mrs Margaret Olsen,
please find below the charges for the delivery of October.
Freight from Rotterdam to Portsmouth, 3 pallets: 1,240.00 EUR
Customs clearance and handling at the terminal: 185.50 EUR
Storage for nine days in the bonded warehouse: 96.75 EUR
The total of 1,522.25 EUR is due within thirty days.
Kindly quote the invoice number with your payment.
Yours sincerely, Peter Hansen, Accounts Department
T
cat >p2.txt <<'T'
Minutes of the meeting held on Tuesday, 4 November
Present: J. Smith (chair), A. Brown, K. Miller, D. Novak
1. The budget for the next quarter was approved as drafted.
2. The new warehouse in Leeds opens on the first of December;
   staff are asked to move their files before the weekend.
3. Orders above 5,000 pounds need the signature of two managers.
4. The quick brown fox jumps over the lazy dog near the river.
Next meeting: Thursday, 20 November, at 10:30 in room 204.
Please send corrections to the secretary by Friday noon.
T
cat >p3.txt <<'T'
URGENT - please forward to the purchasing office
We confirm your order no. 88-1937 for the following items:
  200 boxes of printer paper, A4, 80 g/m2, white
  12 toner cartridges, black, type TK-5240
  6 desk lamps with adjustable arm, grey
Delivery is planned for Monday morning between 8 and 11.
If anything is missing, call us on 0161 496 0832 at once.
Our terms of payment are net 14 days from the invoice date.
Thank you for your business and kind regards.
T

# page FONT POINTS TEXT DENSITY-Y SKEW -> PBM on stdout
page() {
  h=$((2200 * $4 / 196))
  convert -units PixelsPerInch -density "204x$4" -background white -fill black -font "$1" -pointsize "$2" \
    label:"$(cat "$3")" -bordercolor white -border 120x"$((120 * $4 / 196))" -rotate "$5" \
    -gravity northwest -background white -extent "1728x$h" \
    -seed 7 -attenuate 0.04 +noise Impulse -colorspace gray -threshold 50% -monochrome pbm:-
}

# fax NAME DENSITY-Y: three pages, coded one-dimensionally, a few bytes damaged.
fax() {
  page DejaVu-Sans 11 p1.txt "$2" 0.4 >a.pbm
  page DejaVu-Serif 12 p2.txt "$2" -0.3 >b.pbm
  page DejaVu-Sans 10 p3.txt "$2" 0.2 >c.pbm
  convert a.pbm b.pbm c.pbm -units PixelsPerInch -density "204x$2" -compress Fax "$1.tif"
  python3 - "$1.tif" <<'P'
import struct, sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
ifd = struct.unpack('<I', b[4:8])[0] if b[:2] == b'II' else struct.unpack('>I', b[4:8])[0]
# Bytes of coded data only: between the header and the first directory,
# which ImageMagick writes after each page's strip.
for k in range(1, 7):
    at = 8 + (min(ifd, len(b)) - 8) * k // 7
    b[at] ^= 0x5A
open(p, 'wb').write(b)
P
}

cat p1.txt p2.txt p3.txt >known.txt
for res in normal fine; do
  [ "$res" = fine ] && y=196 || y=98
  fax "$res" "$y"
  "$EXPORT" -q -f pdf "$res.tif"
  t0=$(date +%s.%N)
  OMP_THREAD_LIMIT=1 "$EXPORT" -q -j1 -f txt "$res.tif"
  t1=$(date +%s.%N)
  OMP_THREAD_LIMIT=1 ocrmypdf -q -l eng --jobs 1 --output-type pdf "$res.pdf" "$res-peer.pdf"
  t2=$(date +%s.%N)
  pdftotext "$res-peer.pdf" "$res-peer.txt"
  python3 - "$res" "$t0" "$t1" "$t2" known.txt "$res.txt" "$res-peer.txt" <<'P'
import re, sys
res, t0, t1, t2, known, ours, peer = sys.argv[1:]
fold = lambda s: re.sub(r'\s+', ' ', s).strip()
def distance(a, b):
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        cur = [i]
        for j, cb in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca != cb)))
        prev = cur
    return prev[-1]
k = fold(open(known).read())
for who, path, secs in (('ranfold', ours, float(t1) - float(t0)), ('ocrmypdf', peer, float(t2) - float(t1))):
    got = fold(open(path, encoding='utf-8', errors='replace').read())
    print(f'{res:6} {who:8} CER {100 * distance(k, got) / len(k):5.2f} %   {secs / 3:6.2f} s a page')
P
done
