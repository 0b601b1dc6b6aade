#!/bin/sh
# Writes TIFF fax files as other programs write them, with the pages libtiff
# decodes from each, for the tests that hold the reader against libtiff:
#   tools/tiffcorpus.sh DIR
# DIR/tif/NAME.tif is a fax file; DIR/want/NAME.pnm holds its pages as
# libtiff decodes them (tiffcp -c none, then tifftopnm), one picture after
# another. DIR/list names the files, one a line. DIR/refused lists the files
# that are to be refused, each as NAME|the reason to be given. Every page is
# drawn here with netpbm, so nothing comes from elsewhere. ImageMagick's and
# Ghostscript's files are written only where they are installed.
set -eu
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
out=$1
mkdir -p "$out/src" "$out/tif" "$out/want" "$out/tmp"
src=$out/src
: > "$out/list"
: > "$out/refused"

# A page of `width` by `rows` pixels: a framed line of text, a black bar and
# a grid of dots, so that every coding meets long and short runs.
page() { # name width rows text
  pbmtext -nomargins "$4" > "$src/$1.text.pbm"
  pbmmake -black 37 11 | pnmpad -white -left 300 -top 9 -bottom 40 > "$src/$1.bar.pbm"
  pnmcat -tb "$src/$1.text.pbm" "$src/$1.bar.pbm" |
    pnmpad -white -left 40 -top 30 > "$src/$1.top.pbm"
  pnmpad -white -width "$2" -height "$3" "$src/$1.top.pbm" | pnmcut -width "$2" -height "$3" > "$src/$1.pbm"
  # The right edge: a black column one pixel wide at the last pixel.
  pbmmake -black 1 "$3" > "$src/$1.edge.pbm"
  pnmpaste -replace "$src/$1.edge.pbm" $(($2 - 1)) 0 "$src/$1.pbm" > "$src/$1.tmp.pbm"
  mv "$src/$1.tmp.pbm" "$src/$1.pbm"
}

# One page as an uncompressed TIFF at fax resolution.
rawtiff() { # name xres yres
  pnmtotiff -none -xresolution "$2" -yresolution "$3" "$src/$1.pbm" > "$src/$1.tif" 2>/dev/null
}

# What libtiff decodes from a file, page by page, in the order of its
# directories (tiffsplit names the pages aaa, aab, ... so that they sort), the
# rows as stored turned as the page's Orientation means them to be seen
# (TIFF 6.0: 2 mirrored, 3 turned half round, 4 upside down, 5 rows as
# columns, 6 turned right, 7 rows as columns turned half round, 8 turned
# left), each turn made by netpbm's pamflip.
oracle() { # name [the file libtiff is to read instead]
  rm -f "$out/tmp/"*
  : > "$out/want/$1.pnm"
  # No page turned: libtiff decodes them all at once.
  if ! tiffdump "${2:-$out/tif/$1.tif}" 2>/dev/null | grep -q '^Orientation (274) SHORT (3) 1<[2-8]>'; then
    tiffcp -c none "${2:-$out/tif/$1.tif}" "$out/tmp/raw.tif"
    tifftopnm -quiet -orientraw "$out/tmp/raw.tif" >> "$out/want/$1.pnm" 2>/dev/null
    rm -f "$out/tmp/raw.tif"
    echo "$1" >> "$out/list"
    return
  fi
  tiffsplit "${2:-$out/tif/$1.tif}" "$out/tmp/p" >/dev/null
  for p in "$out/tmp/"p*.tif; do
    tiffcp -c none "$p" "$out/tmp/raw.tif"
    turn=$(tiffdump "$out/tmp/raw.tif" 2>/dev/null | sed -n 's/^Orientation (274) SHORT (3) 1<\([0-9]\)>.*/\1/p' | head -1)
    case ${turn:-1} in
      2) flip=-lr ;; 3) flip=-r180 ;; 4) flip=-tb ;; 5) flip=-xy ;;
      6) flip=-r270 ;; 7) flip=-xform=transpose,leftright,topbottom ;; 8) flip=-r90 ;; *) flip=-null ;;
    esac
    tifftopnm -quiet -orientraw "$out/tmp/raw.tif" 2>/dev/null | pamflip $flip | pamtopnm >> "$out/want/$1.pnm"
    rm -f "$out/tmp/raw.tif"
  done
  echo "$1" >> "$out/list"
}

# A file that is to be refused, and the reason it is to be given.
refused() { # name reason
  echo "$1|$2" >> "$out/refused"
}

page p1 1728 260 "Page one: the quick brown fox"
page p2 1728 300 "Page two: jumps over the lazy dog"
page p3 1728 220 "Page three: 0123456789"
for p in p1 p2 p3; do rawtiff $p 204 196; done
tiffcp "$src/p1.tif" "$src/p2.tif" "$src/p3.tif" "$src/three.tif"

# Every compression and coding option tiffcp writes, in both byte orders,
# in one strip a page and in several.
for order in B L; do
  for c in none packbits lzw zip g3:1d g3:1d:fill g3:2d g3:2d:fill g4; do
    tag=$(echo "$c" | tr ':' '-')
    tiffcp -$order -c "$c" -r 100000 "$src/three.tif" "$out/tif/$order-$tag.tif"
    oracle "$order-$tag"
    tiffcp -$order -c "$c" -r 64 "$src/three.tif" "$out/tif/$order-$tag-strips.tif"
    oracle "$order-$tag-strips"
  done
  for c in g3:1d g3:2d g4; do
    tag=$(echo "$c" | tr ':' '-')
    tiffcp -$order -c "$c" -f lsb2msb "$src/three.tif" "$out/tif/$order-$tag-lsb.tif"
    oracle "$order-$tag-lsb"
  done
done

# Strips that begin inside a picture: a grey of alternating pixels across
# the boundaries at rows 64 and 128, where a two-dimensional strip starts
# again from a white reference line.
pbmmake -gray 1728 100 > "$src/checker.grey.pbm"
pbmmake -white 1728 200 > "$src/checker.white.pbm"
pnmpaste -replace "$src/checker.grey.pbm" 0 40 "$src/checker.white.pbm" > "$src/checker.pbm"
rawtiff checker 204 98
for c in g3:2d g4; do
  tag=$(echo "$c" | tr ':' '-')
  for order in B L; do
    tiffcp -$order -c "$c" -r 64 "$src/checker.tif" "$out/tif/checker-$order-$tag.tif"
    oracle "checker-$order-$tag"
  done
done

# Widths other than 1728, at the resolutions that give them.
for w in 1216 2048 2432 3456; do
  case $w in
    2432) x=300 ;;
    3456) x=400 ;;
    *) x=204 ;;
  esac
  page "w$w" $w 240 "A page of $w pixels"
  rawtiff "w$w" $x 196
  for c in g3:1d g3:2d g4 lzw; do
    tag=$(echo "$c" | tr ':' '-')
    tiffcp -B -c "$c" "$src/w$w.tif" "$out/tif/w$w-$tag.tif"
    oracle "w$w-$tag"
  done
done

# A grey page between two fax pages: only the two are a fax.
pgmramp -lr 1728 200 > "$src/grey.pgm"
pnmtotiff -none -xresolution 204 -yresolution 196 "$src/grey.pgm" > "$src/grey.tif" 2>/dev/null
tiffcp -c g3 "$src/p1.tif" "$src/g3-p1.tif"
tiffcp -c g4 "$src/p3.tif" "$src/g4-p3.tif"
tiffcp "$src/g3-p1.tif" "$src/grey.tif" "$src/g4-p3.tif" "$out/tif/grey.tif"

# fax2tiff from a stream of pbmtog3, in each of the codings it writes.
pbmtog3 "$src/p2.pbm" > "$src/p2.g3" 2>/dev/null
for f in 1 2 4; do
  fax2tiff -M -$f -o "$out/tif/fax2tiff-$f.tif" "$src/p2.g3" 2>/dev/null
  oracle "fax2tiff-$f"
done
fax2tiff -M -B -1 -o "$out/tif/fax2tiff-B1.tif" "$src/p2.g3" 2>/dev/null
oracle fax2tiff-B1

# ImageMagick's TIFF writer, where it is installed.
if convert -version 2>/dev/null | grep -q ImageMagick; then
  convert "$src/p1.pbm" "$src/p3.pbm" -compress Group4 "$out/tif/im-g4.tif"
  oracle im-g4
  convert "$src/p1.pbm" "$src/p3.pbm" -compress Fax "$out/tif/im-fax.tif"
  oracle im-fax
  for c in LZW Zip RLE None; do
    convert "$src/p1.pbm" -compress $c "$out/tif/im-$c.tif"
    oracle "im-$c"
  done
  convert "$src/p1.pbm" -compress Group4 -define tiff:fill-order=lsb "$out/tif/im-g4-lsb.tif"
  oracle im-g4-lsb
  convert "$src/p3.pbm" -compress Group4 -orient BottomRight "$out/tif/im-g4-turned.tif"
  oracle im-g4-turned
fi
# Pages wider than any fax: A3 at 600 pixels per inch and the widest line
# read. One pixel more is refused with the limit named.
for w in 7016 32768; do
  page "w$w" $w 64 "A page of $w pixels"
  rawtiff "w$w" 600 600
  for c in g3:1d g3:2d g4 packbits; do
    tag=$(echo "$c" | tr ':' '-')
    tiffcp -c "$c" "$src/w$w.tif" "$out/tif/w$w-$tag.tif"
    oracle "w$w-$tag"
  done
done
page w32769 32769 40 "One pixel too wide"
rawtiff w32769 600 600
tiffcp -c g4 "$src/w32769.tif" "$out/tif/w32769-g4.tif"
refused w32769-g4 "Page 1 is wider than 32768 pixels, the widest line read"

# More pages than a byte counts: 300 of them, each with its own number.
i=1
while [ $i -le 300 ]; do
  pbmtext -nomargins "$i" | pnmpad -white -left 20 -top 4 -width 1728 -height 24 > "$src/n.pbm"
  pnmtotiff -none -xresolution 204 -yresolution 98 "$src/n.pbm" > "$src/n$i.tif" 2>/dev/null
  i=$((i + 1))
done
tiffcp -c g4 $(i=1; while [ $i -le 300 ]; do echo "$src/n$i.tif"; i=$((i + 1)); done) "$out/tif/pages-300.tif"
oracle pages-300

# Every Orientation a page can have, in codings of one and two dimensions
# and uncompressed.
page turn 400 120 "Turn me: 12345"
rawtiff turn 204 196
for o in 2 3 4 5 6 7 8; do
  for c in g4 g3:2d none; do
    tag=$(echo "$c" | tr ':' '-')
    tiffcp -c "$c" "$src/turn.tif" "$out/tif/turn$o-$tag.tif"
    tiffset -s Orientation $o "$out/tif/turn$o-$tag.tif"
    oracle "turn$o-$tag"
  done
done

# Pages in tiles, which only libtiff puts together, some cut at the page's
# right and bottom edge.
for c in g4 g3:2d g3:1d none lzw; do
  tag=$(echo "$c" | tr ':' '-')
  tiffcp -t -w 256 -l 64 -c "$c" "$src/three.tif" "$out/tif/tiled-$tag.tif"
  oracle "tiled-$tag"
done

# Bytes whose first bit is the least significant one, with no FillOrder to
# say so: libtiff reads them the wrong way round, so the oracle is the same
# file with the tag.
for c in g3:1d g3:2d g4 g3:1d:fill; do
  tag=$(echo "$c" | tr ':' '-')
  for order in B L; do
    tiffcp -$order -c "$c" -f lsb2msb "$src/three.tif" "$src/nofill-$order-$tag.tif"
    cp "$src/nofill-$order-$tag.tif" "$out/tif/nofill-$order-$tag.tif"
    for d in 0 1 2; do tiffset -d $d -u FillOrder "$out/tif/nofill-$order-$tag.tif"; done
    oracle "nofill-$order-$tag" "$src/nofill-$order-$tag.tif"
  done
done
tiffcp -c g4 "$src/three.tif" "$src/nofill-msb.tif"
cp "$src/nofill-msb.tif" "$out/tif/nofill-msb.tif"
for d in 0 1 2; do tiffset -d $d -u FillOrder "$out/tif/nofill-msb.tif"; done
oracle nofill-msb

# JBIG, which is not read, and BigTIFF, which is not either.
tiffcp -c g4 "$src/p1.tif" "$out/tif/jbig.tif"
tiffset -s Compression 34661 "$out/tif/jbig.tif"
refused jbig "Page 1: JBIG compression is not supported"
tiffcp -8 -c g4 "$src/three.tif" "$out/tif/bigtiff.tif"
refused bigtiff "it is a BigTIFF file, which is not read"

# netpbm's own TIFF writer, in each of its codings and bit orders.
for o in "-g3" "-g3 -2d" "-g3 -fill" "-g4" "-packbits" "-lzw" "-flate" "-g3 -lsb2msb" "-g4 -lsb2msb" \
         "-g4 -miniswhite" "-none -minisblack" "-g3 -rowsperstrip=50"; do
  tag=pnmtotiff$(echo "$o" | tr -d ' =')
  pnmtotiff $o -xresolution 204 -yresolution 196 "$src/p2.pbm" > "$out/tif/$tag.tif" 2>/dev/null
  oracle "$tag"
done

# Ghostscript's fax devices, with and without the widths of fax machines.
if gs --version >/dev/null 2>&1; then
  printf '%%!\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Ghostscript page) show\n100 600 200 20 rectfill showpage\n72 700 moveto (Page two) show showpage\n' > "$src/gs.ps"
  for d in tiffg3 tiffg32d tiffg4 tiffcrle tiffpack tifflzw; do
    for adjust in 0 1; do
      gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=$d -r204x196 -g1700x2200 -dAdjustWidth=$adjust \
        -sOutputFile="$out/tif/gs-$d-$adjust.tif" "$src/gs.ps" >/dev/null 2>&1
      oracle "gs-$d-$adjust"
    done
  done
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiffg4 -r204x196 -g1728x2200 -dFillOrder=2 \
    -sOutputFile="$out/tif/gs-tiffg4-lsb.tif" "$src/gs.ps" >/dev/null 2>&1
  oracle gs-tiffg4-lsb
fi
rm -rf "$out/tmp"
