#!/bin/sh
# The set-up: the README's first command installs only what building and
# running need, as the README lists it, and the test command the rest; with
# the package manager's lock held by another process, it says so, waits and
# goes on once the lock is free. apt-get, dpkg-query and sudo are stand-ins
# that record what they are asked, so nothing is installed.
. "$(dirname "$0")/common.sh"

STUB=$SCRATCH/stub
mkdir -p "$STUB"
cat > "$STUB/apt-get" <<STUBEND
#!/bin/sh
echo "\$*" >> "$SCRATCH/apt.log"
STUBEND
printf '#!/bin/sh\nexit 1\n' > "$STUB/dpkg-query"   # nothing is installed
printf '#!/bin/sh\nexit 1\n' > "$STUB/apt-cache"
printf '#!/bin/sh\nexec "$@"\n' > "$STUB/sudo"
chmod +x "$STUB"/*
LOCK=$SCRATCH/lock-frontend
: > "$LOCK"

deps() {
  PATH="$STUB:$PATH" RANFOLD_APT_LOCKS="$LOCK" "$SRC/scripts/deps.sh" "$@"
}
sorted() { tr ' ' '\n' | grep . | sort -u; }

# The packages the README names as those that building and running need:
# the indented line after the sentence that says so.
readme=$(awk '/only what building and running/ { found = 1; next }
              found && /^    [a-z]/ { print; exit }' "$SRC/README.md" | sorted)
[ -n "$readme" ] || fail "README.md lists no packages for building and running"
[ "$(deps --list | sorted)" = "$readme" ] || fail "deps.sh builds and runs with other packages than README.md lists"

# The first command's own call, as run.sh makes it, installs those and no more.
call=$(sed -n 's|^\(\./scripts/deps\.sh.*\)$|\1|p' "$SRC/scripts/run.sh")
[ "$call" = "./scripts/deps.sh" ] || fail "run.sh calls '$call', not ./scripts/deps.sh alone"
deps >/dev/null 2>&1 || fail "deps.sh failed"
asked=$(sed -n 's/.* install -y -qq --no-install-recommends //p' "$SCRATCH/apt.log" | sorted)
[ "$asked" = "$readme" ] || fail "deps.sh installed $(echo $asked) instead of $(echo $readme)"
for p in libgtest-dev clang valgrind lintian ghostscript xterm; do
  printf '%s\n' "$asked" | grep -qx "$p" && fail "the first command installs $p"
  deps --list test | grep -qx "$p" || fail "the test command does not install $p"
done
rm -f "$SCRATCH/apt.log"
deps test >/dev/null 2>&1 || fail "deps.sh test failed"
grep -q " libgtest-dev " "$SCRATCH/apt.log" || fail "deps.sh test does not install GoogleTest"
grep -q " cmake " "$SCRATCH/apt.log" || fail "deps.sh test does not install what building needs"

# Polls for a condition (a shell command), failing after a generous deadline.
await() {
  deadline=$(( $(date +%s) + 60 ))
  until eval "$1"; do
    [ "$(date +%s)" -lt "$deadline" ] || { fail "gave up waiting for: $2"; return 1; }
    sleep 0.1
  done
}

# One run against a lock that another process holds until the test lets it
# go: the wait is told, nothing is installed before the lock is free, and
# the run goes on and ends well after it.
held_run() {
  lock=$1
  rm -f "$SCRATCH/apt.log" "$SCRATCH/held" "$SCRATCH/out" "$SCRATCH/release"
  mkfifo "$SCRATCH/release"
  flock "$lock" sh -c 'echo held > "$0/held"; read x < "$0/release"' "$SCRATCH" &
  holder=$!
  await '[ -s "$SCRATCH/held" ]' "the lock holder" || return
  PATH="$STUB:$PATH" RANFOLD_APT_LOCKS="$lock" "$SRC/scripts/deps.sh" >"$SCRATCH/out" 2>&1 &
  run=$!
  await 'grep -q "waiting up to" "$SCRATCH/out"' "the message that deps.sh waits" || return
  grep -q "holds $lock" "$SCRATCH/out" || fail "the wait does not name $lock: $(cat "$SCRATCH/out")"
  kill -0 "$run" 2>/dev/null || fail "deps.sh did not wait for $lock"
  [ ! -e "$SCRATCH/apt.log" ] || fail "apt-get ran while $lock was held"
  echo go > "$SCRATCH/release"
  wait "$holder"
  status=0
  wait "$run" || status=$?
  [ "$status" -eq 0 ] || fail "deps.sh ended with $status after the lock was freed: $(cat "$SCRATCH/out")"
  grep -q "going on" "$SCRATCH/out" || fail "deps.sh did not say it goes on: $(cat "$SCRATCH/out")"
  grep -q " install " "$SCRATCH/apt.log" || fail "deps.sh did not install after the wait"
  rm -f "$SCRATCH/release"
}
held_run "$LOCK"
# The package manager's own lock, where this run may take it (flock locks
# and apt's fcntl locks do not exclude each other, so no real apt-get is
# held up by this).
REAL=/var/lib/dpkg/lock-frontend
if [ -w "$REAL" ]; then
  LOCK=$REAL
  held_run "$REAL"
fi

finish
