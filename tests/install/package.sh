#!/bin/sh
# The Debian package: built by CPack from this tree, with the files and the
# run-time dependencies it must have, clean for lintian, installable, and
# working once unpacked into a scratch root far from the build tree.
. "$(dirname "$0")/common.sh"

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$SCRATCH/pkg" >"$SCRATCH/cpack.log" 2>&1 ||
  { cat "$SCRATCH/cpack.log" >&2; fail "cpack failed"; finish; }
set -- "$SCRATCH"/pkg/ranfold_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { fail "cpack made no single ranfold_*.deb: $*"; finish; }
DEB=$1

field() {
  dpkg-deb --field "$DEB" "$1"
}
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
[ "$(field Package)" = ranfold ] || fail "package name is '$(field Package)'"
[ -n "$version" ] && [ "$(field Version)" = "$version" ] || fail "version is '$(field Version)', not '$version'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no maintainer"

# Every shared library a program needs is provided by a package that the
# package depends on.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//; s/:.*//' | sort -u)
programs="ranfold ranfold-export ranfold-thumbnailer"
[ -f "$BIN/ranfold-ocr.so" ] && programs="$programs ranfold-ocr.so"
for program in $programs; do
  for soname in $(readelf -d "$BIN/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldconfig -p | awk -v so="$soname" '$1 == so { print $NF; exit }')
    [ -n "$path" ] || { fail "$program needs $soname, which ldconfig does not know"; continue; }
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null) || true
    owner=$(printf '%s\n' "$owner" | head -n 1 | sed 's/:.*//')
    [ -n "$owner" ] || { fail "no package owns $path ($soname)"; continue; }
    printf '%s\n' "$depends" | grep -qx "$owner" ||
      fail "$program needs $soname of $owner, but Depends is '$(field Depends)'"
  done
done

# The files: the programs, their manual pages, the desktop integration and
# the documentation, and nothing of the build besides.
dpkg-deb --contents "$DEB" | awk '{ print $NF }' | sed 's|^\./|/|' > "$SCRATCH/contents"
want="/usr/bin/ranfold /usr/share/man/man1/ranfold.1.gz /usr/share/man/man1/ranfold-export.1.gz
/usr/share/applications/org.ranfold.Ranfold.desktop /usr/share/mime/packages/org.ranfold.Ranfold.xml
/usr/share/icons/hicolor/scalable/apps/org.ranfold.Ranfold.svg
/usr/share/metainfo/org.ranfold.Ranfold.metainfo.xml /usr/share/doc/ranfold/copyright /usr/share/doc/ranfold/changelog.gz"
want="$want /usr/bin/ranfold-export /usr/share/ranfold/RANFOLD.LNG /usr/lib/ranfold/plugins/ranfold-pdf.so"
# The thumbnailer and its entry, where file managers look for entries.
want="$want /usr/bin/ranfold-thumbnailer /usr/share/thumbnailers/ranfold.thumbnailer /usr/share/man/man1/ranfold-thumbnailer.1.gz"
# The text recognition's module, where the build has it.
[ -f "$BIN/ranfold-ocr.so" ] && want="$want /usr/lib/ranfold/plugins/ranfold-ocr.so"
for f in $want; do
  grep -qx "$f" "$SCRATCH/contents" || fail "the package lacks $f"
done
outside=$(grep -v -e '^/usr/' -e '^/$' "$SCRATCH/contents") || true
[ -z "$outside" ] || fail "files outside /usr: $outside"
for f in $(grep '^/usr/bin/.' "$SCRATCH/contents"); do
  printf '%s\n' $want | grep -qx "$f" || fail "the package carries $f"
done

if command -v lintian >/dev/null 2>&1; then
  lintian "$DEB" >"$SCRATCH/lintian" 2>/dev/null || true
  if grep -E '^[EW]: ' "$SCRATCH/lintian" >&2; then fail "lintian complains"; fi
fi

# apt resolves the dependencies from what this machine has.
apt-get install --simulate --no-download "$DEB" >"$SCRATCH/apt" 2>&1 ||
  { cat "$SCRATCH/apt" >&2; fail "apt-get cannot install $DEB"; }

# Unpacked far from the build tree: the manual page reads, and the programs
# find their language file beside themselves.
ROOT=$SCRATCH/root
dpkg-deb -x "$DEB" "$ROOT" || fail "dpkg-deb -x failed"
for page in ranfold ranfold-export ranfold-thumbnailer; do
  gz=$ROOT/usr/share/man/man1/$page.1.gz
  zcat "$gz" | cmp -s - "$SRC/man/$page.1" || fail "$page.1.gz is not the page of the source"
  out=$(MANWIDTH=80 man --warnings -l "$gz" 2>&1 >"$SCRATCH/$page.txt") || fail "man -l $gz failed"
  [ -z "$out" ] || fail "man warns on the installed $page.1.gz: $out"
  grep -q "^NAME" "$SCRATCH/$page.txt" || fail "the installed $page.1.gz shows no NAME"
done
for f in $(grep '^/usr/bin/.' "$SCRATCH/contents"); do
  if grep -qF "$BUILD" "$ROOT$f"; then fail "$f holds the build directory's path"; fi
done
cmp -s "$ROOT/usr/share/thumbnailers/ranfold.thumbnailer" "$SRC/data/ranfold.thumbnailer" ||
  fail "the packaged ranfold.thumbnailer is not the entry of the source"
grep -qx 'TryExec=ranfold-thumbnailer' "$ROOT/usr/share/thumbnailers/ranfold.thumbnailer" ||
  fail "the packaged thumbnailer entry tries no ranfold-thumbnailer"

# A fax made by peers from a picture made here: a bare stream, first bit in
# the low bit of each byte, in a directory as a desktop passes it.
FAX="$SCRATCH/my faxes/letter.gr3"
mkdir -p "$SCRATCH/my faxes" "$SCRATCH/out"
pbmtext -builtin fixed "Ranfold installed" | pamenlarge 6 |
  pnmpad -white -width 1728 -height 300 > "$SCRATCH/page.pbm"
pbm2g3 -r "$SCRATCH/page.pbm" > "$FAX"
# Pictures decoded back to bilevel PBM, for a comparison with the page.
same_page() {
  pamthreshold -simple 2>/dev/null | pamtopnm | cmp -s - "$SCRATCH/page.pbm"
}

if require_program "$ROOT/usr/bin/ranfold"; then
  (cd "$SCRATCH" && RANFOLD_VIDEO=headless RANFOLD_KEYS="P snap:$SCRATCH/screen.pbm Esc" \
    "$ROOT/usr/bin/ranfold" "$FAX" >"$SCRATCH/viewer.out" 2>&1) ||
    { cat "$SCRATCH/viewer.out" >&2; fail "the installed ranfold failed on $FAX"; }
  [ "$(head -c 2 "$SCRATCH/screen.pbm" 2>/dev/null)" = P4 ] ||
    fail "the installed ranfold wrote no screen picture"
  pcx="$SCRATCH/my faxes/letter.p1"  # in the case of the fax file's name
  [ -f "$pcx" ] || fail "the installed ranfold wrote no PCX picture beside the fax"
  pcxtoppm "$pcx" 2>/dev/null | ppmtopgm | same_page || fail "the PCX picture is not the page"
fi
if require_program "$ROOT/usr/bin/ranfold-thumbnailer"; then
  "$ROOT/usr/bin/ranfold-thumbnailer" -s 96 "$FAX" "$SCRATCH/thumb.png" ||
    fail "the installed ranfold-thumbnailer failed on $FAX"
  # 1728 x 300 lines at 204 x 98 dpi: 215 mm across, 78 mm long.
  [ "$(pngtopam "$SCRATCH/thumb.png" 2>/dev/null | pamfile 2>/dev/null | sed 's/.*, //')" = "96 by 35  maxval 255" ] ||
    fail "the installed ranfold-thumbnailer made no 96 x 35 picture of $FAX"
fi
if require_program "$ROOT/usr/bin/ranfold-export"; then
  "$ROOT/usr/bin/ranfold-export" -f pbm -o "$SCRATCH/out" "$FAX" >"$SCRATCH/export.out" 2>&1 ||
    { cat "$SCRATCH/export.out" >&2; fail "the installed ranfold-export failed on $FAX"; }
  cmp -s "$SCRATCH/out/letter-1.pbm" "$SCRATCH/page.pbm" ||
    cmp -s "$SCRATCH/out/LETTER-1.pbm" "$SCRATCH/page.pbm" || fail "the exported PBM is not the page"
  # The PDF writer is a module of the package, found from the program.
  "$ROOT/usr/bin/ranfold-export" -f pdf -o "$SCRATCH/pdf" "$FAX" >"$SCRATCH/export.out" 2>&1 ||
    { cat "$SCRATCH/export.out" >&2; fail "the installed ranfold-export wrote no PDF of $FAX"; }
  set -- "$SCRATCH"/pdf/*.pdf
  [ -f "$1" ] && qpdf --check "$1" >/dev/null 2>&1 || fail "the installed ranfold-export wrote no sound PDF"
fi

# And a bundled sample, converted from the source tree without writing there.
sample=$SRC/samples/LETTER.ZFX
[ -f "$sample" ] || fail "there is no sample $sample"
if [ -f "$sample" ]; then
  rm -f "$SCRATCH/screen.pbm"
  RANFOLD_VIDEO=headless RANFOLD_KEYS="snap:$SCRATCH/screen.pbm Esc" \
    "$ROOT/usr/bin/ranfold" "$sample" >"$SCRATCH/viewer.out" 2>&1 </dev/null ||
    { cat "$SCRATCH/viewer.out" >&2; fail "the installed ranfold failed on $sample"; }
  [ "$(head -c 2 "$SCRATCH/screen.pbm" 2>/dev/null)" = P4 ] ||
    fail "the installed ranfold wrote no screen picture of $sample"

  rm -f "$SCRATCH"/out/*
  "$ROOT/usr/bin/ranfold-export" -f png -o "$SCRATCH/out" "$sample" >"$SCRATCH/export.out" 2>&1 ||
    { cat "$SCRATCH/export.out" >&2; fail "the installed ranfold-export failed on $sample"; }
  set -- "$SCRATCH"/out/*.png
  [ -f "$1" ] || fail "the installed ranfold-export wrote no PNG of $sample"
  for png in "$@"; do
    pngtopam "$png" >/dev/null 2>&1 || fail "$(basename "$png") does not decode"
  done
fi
finish
