#!/bin/sh
# Writes TIFF fax files as other programs write them, with the pages libtiff
# decodes from each, for the tests that hold the reader against libtiff:
#   tools/tiffcorpus.sh DIR
# DIR/tif/NAME.tif is a fax file; DIR/want/NAME.pnm holds its pages as
# libtiff decodes them (tiffcp -c none, then tifftopnm), one picture after
# another. DIR/list names the files, one a line. Every page is drawn here
# with netpbm, so nothing comes from elsewhere. ImageMagick's files are
# written only where its convert is installed.
set -eu
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
out=$1
mkdir -p "$out/src" "$out/tif" "$out/want" "$out/tmp"
src=$out/src
: > "$out/list"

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

# What libtiff decodes from a file, page by page.
oracle() { # name
  rm -f "$out/tmp/"*
  tiffsplit "$out/tif/$1.tif" "$out/tmp/p" >/dev/null
  : > "$out/want/$1.pnm"
  for p in "$out/tmp/"p*.tif; do
    tiffcp -c none "$p" "$out/tmp/raw.tif"
    tifftopnm -quiet "$out/tmp/raw.tif" >> "$out/want/$1.pnm" 2>/dev/null
    rm -f "$out/tmp/raw.tif"
  done
  echo "$1" >> "$out/list"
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
fi
rm -rf "$out/tmp"
