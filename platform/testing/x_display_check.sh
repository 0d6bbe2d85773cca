# Shared by the checks that drive a program under a virtual X display with a real mouse and
# keyboard. Source it after setting:
#   out         the output folder (the X server's log and the display number go there)
#   limit       seconds for the whole check
#   x_logs      files in $out whose tails a failure shows (the X server's log is added)
# then call x_start_display with the tools the check needs besides Xvfb; it exits 77 (skipped)
# when one is missing. Set app_pid to the program's process and hand it to x_track; it is ended
# with the check, also when the check itself is killed (the watchdog ends what it tracked).

xvfb_pid=
app_pid=
watchdog_pid=

# Ends one of our processes: politely, then for good if it does not go within 2 s.
x_stop() {
  local pid=$1 i
  [ -n "$pid" ] || return
  kill "$pid" 2>/dev/null || return
  for i in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

x_cleanup() {
  x_stop "$app_pid"
  x_stop "$xvfb_pid"
  x_stop "$watchdog_pid"
}

fail() {
  echo "FAILED: $*"
  local f
  for f in "${x_logs[@]}" xvfb.log; do
    [ -s "$out/$f" ] && { echo "--- $f"; tail -20 "$out/$f"; }
  done
  exit 1
}

# Remembers a process the watchdog ends if the check is killed before its clean-up.
x_track() { echo "$1" >>"$out/pids"; }

time_left() { [ "$SECONDS" -lt "$limit" ]; }
# Runs an input tool command with its own time-out.
xdo() { timeout 5 xdotool "$@" || fail "xdotool $*"; }

x_start_display() {
  local tool
  for tool in Xvfb xdotool "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  mkdir -p "$out"
  rm -f "$out"/display "$out"/xvfb.log
  trap x_cleanup EXIT
  trap 'echo "FAILED: stopped (time-out or signal)"; exit 1' INT TERM
  : >"$out/pids"
  # Whatever hangs, the check ends after its time limit; a check killed from outside (no clean-up
  # of its own) leaves nothing running: the watchdog ends the processes it tracked.
  local parent=$$ end=$((SECONDS + limit))
  (
    trap 'exit 0' TERM
    while kill -0 "$parent" 2>/dev/null; do
      if [ "$SECONDS" -ge "$end" ]; then
        kill -TERM "$parent"
        exit 0
      fi
      sleep 0.5
    done
    while read -r pid; do kill -KILL "$pid" 2>/dev/null; done <"$out/pids"
  ) >/dev/null 2>&1 </dev/null &
  watchdog_pid=$!
  # The server picks a free display number itself and writes it once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  x_track "$xvfb_pid"
  until [ -s "$out/display" ]; do
    time_left && kill -0 "$xvfb_pid" 2>/dev/null || fail "the X server did not start"
    sleep 0.1
  done
  export DISPLAY=":$(head -1 "$out/display")"
}

# Finds the first visible window of a program (process $1), activates it and sets $window.
x_find_window() {
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$1" | head -1)
  [ -n "$window" ] || fail "${2:-the program}'s window was not mapped"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
}

# One key to $window; tried twice, as the X server may be slow under load.
x_key() {
  timeout 5 xdotool key --window "$window" "$1" || { sleep 0.5 && timeout 5 xdotool key --window "$window" "$1"; } ||
    fail "xdotool key $1"
}

# Waits for process $1 to end, failing with the text $2 otherwise: up to 20 s (a program under
# the sanitizers on a busy machine may take seconds to end), within the check's own limit.
x_wait_gone() {
  local end=$((SECONDS + 20))
  while kill -0 "$1" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] && time_left || fail "$2"
    sleep 0.1
  done
}

# Waits for $app_pid to end (failing with the given text otherwise), reaps it and
# keeps its exit status in $app_status.
x_wait_app_exit() {
  x_wait_gone "$app_pid" "$1"
  wait "$app_pid"
  app_status=$?
  app_pid=
}
