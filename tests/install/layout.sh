#!/bin/sh
# cmake --install lays the programs, the language file, the manual pages and
# the desktop files out as a Linux system expects them, and the installed
# viewer finds its language file from its own place, also after the whole
# tree has been moved.
. "$(dirname "$0")/common.sh"

PREFIX=$SCRATCH/first/usr
cmake --install "$BUILD" --prefix "$PREFIX" >"$SCRATCH/install.log" 2>&1 ||
  { cat "$SCRATCH/install.log" >&2; fail "cmake --install failed"; finish; }

for f in bin/ranfold share/man/man1/ranfold.1.gz share/man/man1/ranfold-export.1.gz \
    share/applications/org.ranfold.Ranfold.desktop share/mime/packages/org.ranfold.Ranfold.xml \
    share/icons/hicolor/scalable/apps/org.ranfold.Ranfold.svg \
    share/metainfo/org.ranfold.Ranfold.metainfo.xml share/thumbnailers/ranfold.thumbnailer bin/ranfold-thumbnailer \
    share/doc/ranfold/copyright share/doc/ranfold/changelog.gz; do
  [ -f "$PREFIX/$f" ] || fail "cmake --install did not install $f"
done
[ -x "$PREFIX/bin/ranfold" ] || fail "the installed ranfold is not executable"
[ -x "$PREFIX/bin/ranfold-export" ] || fail "cmake --install did not install ranfold-export"
cmp -s "$BIN/RANFOLD.LNG" "$PREFIX/share/ranfold/RANFOLD.LNG" ||
  fail "cmake --install did not install the language file into share/ranfold"
for f in "$PREFIX"/share/man/man1/*.gz "$PREFIX"/share/doc/ranfold/changelog.gz; do
  gzip -t "$f" || fail "$f is not a good gzip file"
done

# Started without arguments the viewer prints its banner and its help lines,
# which come from the language file.
check_viewer() {
  out=$(RANFOLD_VIDEO=headless "$1/bin/ranfold" 2>&1 </dev/null) || true
  case $out in
    *"cannot open"*) fail "the viewer in $1 does not find its language file: $out" ;;
  esac
  [ "$(printf '%s\n' "$out" | grep -c .)" -ge 3 ] || fail "the viewer in $1 printed no help: $out"
}
if require_program "$PREFIX/bin/ranfold"; then
  check_viewer "$PREFIX"
  mkdir -p "$SCRATCH/elsewhere/deeper"
  mv "$SCRATCH/first/usr" "$SCRATCH/elsewhere/deeper/opt"
  check_viewer "$SCRATCH/elsewhere/deeper/opt"
  # The build tree's own layout, language file beside the program, still
  # comes first.
  rm "$SCRATCH/elsewhere/deeper/opt/share/ranfold/RANFOLD.LNG"
  cp "$BIN/RANFOLD.LNG" "$SCRATCH/elsewhere/deeper/opt/bin/"
  check_viewer "$SCRATCH/elsewhere/deeper/opt"
  rm "$SCRATCH/elsewhere/deeper/opt/bin/RANFOLD.LNG"
  out=$(RANFOLD_VIDEO=headless "$SCRATCH/elsewhere/deeper/opt/bin/ranfold" 2>&1 </dev/null) || true
  case $out in
    *"cannot open $SCRATCH/elsewhere/deeper/opt/bin/RANFOLD.LNG (no such file or directory)"*) ;;
    *) fail "without a language file the viewer says: $out" ;;
  esac
fi
finish
