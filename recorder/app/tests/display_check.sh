#!/usr/bin/env bash
# Starts the recorder through the run command under a virtual X display, checks that its window
# shows the virtual screen, opens the file menu with a real mouse click and ends the program
# with that menu's exit item (chosen with the keys), as a user would.
#   display_check.sh <repository> <build folder> <output folder> [as-given]
# With "as-given" the run command is started as a user starts it, set-up and build included, over
# the tree the tests built: its build must find nothing to do, or it configures the tree otherwise
# than the test command and would not start what was tested.
# Exit 0: passed; 1: failed; 77: skipped (no X server or input tool here).
set -u

repo=$1
build=$2
out=$3
as_given=${4:-}
# Bounds that only catch a hang: a loaded machine (two busy cores, the sanitizers) starts the
# program in seconds.
limit=100 # seconds for the whole check
wait_for_window=60
no_setup=(WV_NO_SETUP=1)
if [ "$as_given" = as-given ]; then
  limit=160 # the set-up checks the packages and configures the tree again first
  wait_for_window=120
  no_setup=()
fi

x_logs=(recorder.err)
source "$(dirname "${BASH_SOURCE[0]}")/../../../platform/testing/x_display_check.sh"
x_start_display
rm -f "$out"/recorder.out "$out"/recorder.err

env -u WV_HEADLESS -u WV_NO_SETUP "${no_setup[@]}" WV_BUILD_DIR="$build" bash "$repo/scripts/run-recorder.sh" \
  >"$out/recorder.out" 2>"$out/recorder.err" &
app_pid=$!
x_track "$app_pid"

window=$(timeout "$wait_for_window" xdotool search --sync --onlyvisible --pid "$app_pid" | head -1)
[ -n "$window" ] || fail "the recorder's window was not mapped"
geometry=$(timeout 5 xdotool getwindowgeometry --shell "$window") || fail "no geometry of window $window"
eval "$geometry"
[ "$WIDTH" = 1920 ] && [ "$HEIGHT" = 1080 ] || fail "window is ${WIDTH}x${HEIGHT}, not the screen's 1920x1080"
name=$(timeout 5 xdotool getwindowname "$window") || fail "no window name"
echo "window: $name"

# Let the start-up finish, then click the menu bar's file menu ("ファイル(F)", top left of
# the maximised frame, under its caption) and choose its exit item with the keys.
# On a loaded machine the start-up can outlast the first try: a try that does not end the
# program closes whatever menu it left open and clicks again.
# (Each try points a little further right inside the menu's title: a move to where the pointer
# already is would never report itself done.)
sleep 1.5
try=0
while kill -0 "$app_pid" 2>/dev/null; do
  time_left || fail "the recorder did not end through its file menu (did the menu open?)"
  try=$((try + 1))
  xdo windowfocus --sync "$window"
  xdo mousemove --sync $((X + 20 + 3 * try)) $((Y + 33)) click 1
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || fail "the recorder ended on the click"
  xdo key --delay 80 Down Return
  for _ in $(seq 60); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && xdo key Escape Escape
done
wait "$app_pid"
status=$?
app_pid=
[ "$status" = 0 ] || fail "the recorder exited with $status"
if [ "$as_given" = as-given ]; then
  grep -q "^ninja: no work to do" "$out/recorder.out" ||
    fail "the run command's build did work over the tested tree (another configuration?): $(grep -m3 '^\[[1-9]' "$out/recorder.out")"
fi
store="${WV_PLATFORM_ROOT:-}/registry.txt"
if [ -n "${WV_PLATFORM_ROOT:-}" ]; then
  grep -q "SerialPortNoParaSection" "$store" || fail "the settings were not written at the end"
fi
echo "passed in ${SECONDS}s"
