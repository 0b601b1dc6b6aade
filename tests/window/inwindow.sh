# Sourced by a window test's script inside its X server once it has started
# the viewer as $pid, in the folder of its out.txt and err.txt.

# Every wait is for the thing itself, up to a minute (600 tenths).
await() {
  i=0
  until eval "$1"; do
    [ $i -lt 600 ] && kill -0 $pid 2>/dev/null || return 1
    sleep 0.1
    i=$((i + 1))
  done
}

# The viewer's window, focused, as $win; without one the test ends.
findwindow() {
  win=""
  await 'win=$(xdotool search --onlyvisible --name "^Ranfold" 2>/dev/null | head -n 1); [ -n "$win" ]'
  [ -n "$win" ] || { echo "no window"; cat err.txt; exit 1; }
  xdotool windowfocus --sync "$win" 2>/dev/null
}

# The window as grey levels is the headless snapshot $1.
shows() {
  xwd -id "$win" -silent > "$1.xwd" 2>/dev/null || return 1
  xwdtopnm "$1.xwd" 2>/dev/null | pamchannel -infile - 0 | pamdepth 255 > "$1.win.pam"
  [ "$(pamarith -difference "$1.pgm" "$1.win.pam" 2>/dev/null | pamsumm -max -brief 2>/dev/null)" = 0 ]
}

# Waits for the window to show the snapshot $1, and says so when it never does.
shot() {
  await "shows $1" && return
  d=$(pamarith -difference "$1.pgm" "$1.win.pam" 2>/dev/null | pamsumm -max -brief 2>/dev/null)
  echo "FAIL: the window differs from the headless $1 snapshot (${d:-other size})"
}

# The viewer, told to leave, must end and have written nothing to the terminal.
ended() {
  await false
  kill -0 $pid 2>/dev/null && { echo "FAIL: the viewer did not end"; kill $pid; }
  grep -q . err.txt && { echo "FAIL: the viewer wrote to the terminal:"; cat err.txt; }
}
