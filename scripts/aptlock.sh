# Waiting for the package manager's locks, for scripts/deps.sh (sourced).
# Another apt-get, an upgrade running in the background or a software
# centre holds them for as long as it works; apt-get itself would fail at
# once, or wait without a word. These say what is going on, and wait.

# The locks apt-get and dpkg take; RANFOLD_APT_LOCKS names others (tests).
APT_LOCKS=${RANFOLD_APT_LOCKS:-"/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock"}
# How long to wait, in seconds, before giving up.
APT_LOCK_WAIT=${RANFOLD_APT_LOCK_WAIT:-600}

# The process that holds a lock on the file (flock or fcntl, as the kernel
# lists them in /proc/locks), or nothing when none does.
lock_holder() {
  [ -e "$1" ] || return 0
  # /proc/locks names a file by its device (major:minor in hex) and inode.
  id=$(stat -L -c '%Hd %Ld %i' "$1" 2>/dev/null) || return 0
  # shellcheck disable=SC2086
  set -- $id
  key=$(printf '%02x:%02x:%s' "$1" "$2" "$3")
  awk -v key="$key" '$0 !~ /->/ && $6 == key { print $5; exit }' /proc/locks 2>/dev/null
}

# The first of the package manager's locks that is held, as "PID PATH".
held_lock() {
  for lock in $APT_LOCKS; do
    pid=$(lock_holder "$lock")
    if [ -n "$pid" ]; then
      echo "$pid $lock"
      return 0
    fi
  done
  return 0
}

# Waits until no process holds the package manager's locks; says once that
# it waits and for whom, and once that it goes on. Fails when they are still
# held after APT_LOCK_WAIT seconds.
wait_for_apt_lock() {
  held=$(held_lock)
  [ -z "$held" ] && return 0
  pid=${held%% *}
  lock=${held#* }
  name=$(cat "/proc/$pid/comm" 2>/dev/null || echo "a process")
  echo "deps.sh: another package manager is at work ($name, process $pid, holds $lock);" \
    "waiting up to $APT_LOCK_WAIT s for it to finish..." >&2
  start=$(date +%s)
  while [ -n "$(held_lock)" ]; do
    if [ $(( $(date +%s) - start )) -ge "$APT_LOCK_WAIT" ]; then
      echo "deps.sh: $lock is still held after $APT_LOCK_WAIT s; run this again when the other package manager is done" >&2
      return 1
    fi
    sleep 1
  done
  echo "deps.sh: the package manager is free; going on" >&2
}
