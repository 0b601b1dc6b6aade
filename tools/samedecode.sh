#!/bin/sh
# Holds two builds of the exporter to the same output: every fax file given,
# and bit-flipped copies of them, through both as PBM pictures (in each mode
# of --bad) and as --info listings; the picture bytes, the messages, the
# exit codes and the listings must agree. For changing the decoder without
# changing what it gives.
#   tools/samedecode.sh OLD_EXPORTER NEW_EXPORTER FLIPS FILE...
# FLIPS bit-flipped copies are made of each FILE (a few bits each, past its
# first 16 bytes, at places drawn from a fixed seed, so every run flips the
# same bits). Prints the count of runs compared; exits 1 at the first
# difference, naming it.
set -eu
[ $# -ge 4 ] || { echo "usage: $0 OLD_EXPORTER NEW_EXPORTER FLIPS FILE..." >&2; exit 2; }
old=$1 new=$2 flips=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-samedecode.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"

# The files, then their flipped copies.
i=0
for f in "$@"; do
  i=$((i + 1))
  cp "$f" "$work/in/$i-$(basename "$f")"
done
python3 - "$work/in" "$flips" <<'EOF'
import os, random, sys
folder, flips = sys.argv[1], int(sys.argv[2])
rng = random.Random(3141)
for name in sorted(os.listdir(folder)):
    data = open(os.path.join(folder, name), "rb").read()
    if len(data) <= 16:
        continue
    for n in range(flips):
        b = bytearray(data)
        for _ in range(rng.randint(1, 4)):
            at = rng.randrange(16, len(b))
            b[at] ^= 1 << rng.randrange(8)
        open(os.path.join(folder, "flip%03d-%s" % (n, name)), "wb").write(b)
EOF

# What one exporter makes of one file in one mode: the exit code, the
# messages, and each picture's name and checksum.
run() {  # exporter file mode label
  out=$work/out-$4
  rm -rf "$out"
  mkdir "$out"
  rc=0
  case $3 in
    info) "$1" --info "$2" > "$out/info" 2> "$out/err" || rc=$? ;;
    *) "$1" -f pbm --bad="$3" -o "$out" "$2" > "$out/msg" 2> "$out/err" || rc=$? ;;
  esac
  echo "exit $rc" > "$work/sum-$4"
  # The messages name the output folder: the same name for both.
  for m in msg err info; do
    [ -f "$out/$m" ] && sed "s|$out|OUT|g" "$out/$m" >> "$work/sum-$4"
  done
  (cd "$out" && find . -name '*.pbm' -type f | sort | xargs -r md5sum) >> "$work/sum-$4"
}

count=0
for f in "$work"/in/*; do
  for mode in pattern decoded repeat info; do
    run "$old" "$f" "$mode" old
    run "$new" "$f" "$mode" new
    if ! cmp -s "$work/sum-old" "$work/sum-new"; then
      echo "differ: $(basename "$f") ($mode)"
      diff "$work/sum-old" "$work/sum-new" | head -20
      exit 1
    fi
    count=$((count + 1))
  done
done
echo "$count runs alike"
