#!/bin/sh
# The manual pages: no warning from groff or man, and every option, key,
# environment variable and file of the programs described.
. "$(dirname "$0")/common.sh"

# Rendered without hyphenation on very long lines, so every word stands
# whole on one line for the searches below.
render() {
  groff -man -Tutf8 -rHY=0 -rLL=400n -P-cbou "$1" 2>/dev/null
}

for page in "$SRC"/man/*.1; do
  out=$(groff -ww -z -man "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$out" ] || fail "groff warns on $page: $out"
  out=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man failed on $page"
  [ -z "$out" ] || fail "man warns on $page: $out"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^\.SH \"*$section\"*\$" "$page" || fail "$page has no section $section"
  done
done

# Every word of the viewer's option table, every key of its key table, its
# environment and its files.
viewer=$(render "$SRC/man/ranfold.1")
for word in /VGA /EGA /CGA /HGC /VGA+ /REV /INV /HIGH /LOW /BAD /Bn /LONG /Ln /SIL /KORVEL \
    Tamsk TAMSK .GR3 \
    Esc Q X Alt+Q Alt+X F10 + Ctrl+PgDn - Ctrl+PgUp Ctrl+Home "Ctrl+keypad -" Ctrl+End \
    "Ctrl+keypad +" 1 End 2 Down 3 PgDn Ctrl+Down 7 Home 8 Up 9 PgUp Ctrl+Up 4 Left 6 Right \
    Ctrl+Left Ctrl+Right 5 S "keypad 5" B R "*" I / F H V P F1 Alt+F1 "Alt+keypad +" \
    RANFOLD_VIDEO RANFOLD_KEYS RANFOLD_ADAPTER RANFOLD_TTY sdl headless tty sixel kitty braille blocks wait:n snap:file \
    RANFOLD.LNG name.FAX FAX.P7 FAX.P7B FAX.23; do
  printf '%s\n' "$viewer" | grep -qF -- "$word" || fail "ranfold.1 does not mention $word"
done
# An option or a key stands at the start of an entry of its list, alone or
# in a comma-separated group.
has_entry() {
  pattern=$(printf '%s' "$2" | sed 's/[][+*/.^$]/\\&/g')
  printf '%s\n' "$1" | grep -qE -- "^ +(.*, )?$pattern(,|=|\$| )"
}
for entry in /VGA /EGA /CGA /HGC /VGA+ /REV /INV /HIGH /LOW /BAD /Bn /LONG /Ln /SIL /KORVEL \
    Tamsk Esc + - 1 2 3 4 5 6 7 8 9 S B R "*" I / F H V P F1 \
    RANFOLD_VIDEO RANFOLD_KEYS RANFOLD_ADAPTER RANFOLD_TTY RANFOLD.LNG; do
  has_entry "$viewer" "$entry" || fail "ranfold.1 has no entry for $entry"
done

# Every option its help lines name has its entry.
if require_program "$BIN/ranfold"; then
  help=$(RANFOLD_VIDEO=headless "$BIN/ranfold" 2>&1 </dev/null) || true
  words=$(printf '%s\n' "$help" | grep -oE -- '(^| )/[A-Z][A-Za-z+]*' | sed 's/^ //' | sort -u)
  [ "$(printf '%s\n' "$words" | grep -c .)" -ge 10 ] || fail "the viewer's help names no options: $help"
  for word in $words; do
    has_entry "$viewer" "$word" || has_entry "$viewer" "${word}n" ||
      fail "ranfold.1 has no entry for $word of the viewer's help"
  done
fi

exporter=$(render "$SRC/man/ranfold-export.1")
for word in -f --format -o --out -p --pages --bad pattern decoded repeat --skip-lines --invert \
    --reverse-bits --max-length -i --info --json -q --quiet -v --verbose -h --help -V --version \
    png tiff pbm pcx FAX-2A.png FAX.tif FAX.P1 RANFOLD.LNG; do
  printf '%s\n' "$exporter" | grep -qF -- "$word" || fail "ranfold-export.1 does not mention $word"
done

for entry in -f --format -o --out -p --pages --bad --skip-lines --invert --reverse-bits \
    --max-length -i --info --json -q --quiet -v --verbose -h --help -V --version; do
  has_entry "$exporter" "$entry" || fail "ranfold-export.1 has no entry for $entry"
done

# The converter's own help and the page name the same long
# options.
if require_program "$BIN/ranfold-export"; then
  help=$("$BIN/ranfold-export" --help) || fail "ranfold-export --help failed"
  for opt in $(printf '%s\n' "$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    printf '%s\n' "$exporter" | grep -qF -- "$opt" || fail "ranfold-export.1 lacks $opt of --help"
  done
  for opt in $(printf '%s\n' "$exporter" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    printf '%s\n' "$help" | grep -qF -- "$opt" || fail "ranfold-export --help lacks $opt of the page"
  done
fi

finish
