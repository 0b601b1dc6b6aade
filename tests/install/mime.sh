#!/bin/sh
# The MIME package, installed into a private XDG_DATA_HOME as the package
# installs it, makes the desktop recognise the fax containers by their first
# bytes whatever the file is called, and offer the viewer for them.
. "$(dirname "$0")/common.sh"

ID=org.ranfold.Ranfold
DATA=$SCRATCH/data
mkdir -p "$DATA/mime/packages" "$DATA/applications"
cp "$SRC/data/$ID.xml" "$DATA/mime/packages/"
cp "$SRC/data/$ID.desktop" "$DATA/applications/"
# GNOME's look-up (GIO) is what the file manager uses; the generic one of
# xdg-mime asks file(1), which knows nothing of the package.
export XDG_DATA_HOME="$DATA" XDG_DATA_DIRS=/usr/local/share:/usr/share XDG_CURRENT_DESKTOP=GNOME
export HOME="$SCRATCH" XDG_CONFIG_HOME="$SCRATCH/config"
update-mime-database "$DATA/mime" || fail "update-mime-database failed"
update-desktop-database "$DATA/applications" || fail "update-desktop-database failed"

expect_type() {
  got=$(xdg-mime query filetype "$1" 2>/dev/null) || true
  [ "$got" = "$2" ] || fail "$(basename "$1") is '$got', not '$2'"
}

# The type a file should have, by its signature.
type_of() {
  case $(head -c 8 "$1" | od -An -c | tr -d ' \n') in
    ZyXEL*) echo application/x-zfax ;;
    QLIIFAX) echo application/x-qliifax ;;
    APF10032*) echo application/x-sfmail-fax ;;
    II\**)
      if [ "$(dd if="$1" bs=1 skip=52 count=6 2>/dev/null)" = Korvel ]; then
        echo application/x-korvel-fax
      else
        echo image/tiff
      fi ;;
    *) case $1 in *.[Gg][Rr]3) echo image/g3fax ;; esac ;;
  esac
}

# Files made here, named as faxes arrive: numbered, without an extension, or
# with the viewer's default extension.
F=$SCRATCH/files
mkdir -p "$F"
pad() { head -c "$1" /dev/zero; }
{ printf 'ZyXEL\002'; pad 10; } > "$F/LETTER.ZFX"
{ printf 'ZyXEL\002'; pad 10; } > "$F/FAX0001"
{ printf 'QLIIFAX '; pad 1528; } > "$F/FAX.001"
{ printf 'APF10\032'; pad 58; } > "$F/incoming-17"
{ printf 'II*\000\010\000\000\000'; pad 44; printf 'Korvel'; pad 64; } > "$F/FAX.K01"
{ printf 'II*\000\010\000\000\000'; pad 120; } > "$F/page.tif"
printf '\000\001\200\000\000\001' > "$F/FAX.GR3"
expect_type "$F/LETTER.ZFX" application/x-zfax
expect_type "$F/FAX0001" application/x-zfax
expect_type "$F/FAX.001" application/x-qliifax
expect_type "$F/incoming-17" application/x-sfmail-fax
expect_type "$F/FAX.K01" application/x-korvel-fax
expect_type "$F/page.tif" image/tiff
expect_type "$F/FAX.GR3" image/g3fax
# A signature near the start is not enough: it must stand at byte 0.
{ printf ' ZyXEL'; pad 10; } > "$F/NOTZFAX"
got=$(xdg-mime query filetype "$F/NOTZFAX" 2>/dev/null) || true
[ "$got" != application/x-zfax ] || fail "a file with ZyXEL at byte 1 is taken for ZFax"

# The bundled samples, each of the kind its first bytes tell.
kinds=""
for f in "$SRC"/samples/*; do
  [ -f "$f" ] || continue
  want=$(type_of "$f")
  [ -n "$want" ] || continue
  expect_type "$f" "$want"
  kinds="$kinds $want"
done
if [ -n "$kinds" ]; then
  for t in application/x-zfax application/x-qliifax application/x-sfmail-fax \
      application/x-korvel-fax image/tiff image/g3fax; do
    case "$kinds " in *" $t "*) ;; *) fail "no sample of $t" ;; esac
  done
fi

# The viewer is offered for every kind of fax.
for t in application/x-zfax application/x-qliifax application/x-sfmail-fax \
    application/x-korvel-fax image/g3fax; do
  got=$(xdg-mime query default "$t" 2>/dev/null) || true
  [ "$got" = "$ID.desktop" ] || fail "the default for $t is '$got', not $ID.desktop"
done
finish
