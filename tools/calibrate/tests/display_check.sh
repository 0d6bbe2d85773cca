#!/usr/bin/env bash
# Runs the calibration launcher as a user does, under a virtual X display and a private
# platform root. A device that is not there: its box comes up as a real window, Enter answers
# it, and the launcher ends with a failure status. The demo board's device: the launcher ends
# with 0 and the calibration program's box comes up as a real window, answered with Enter.
#   display_check.sh <KVsaCal program> <output folder>
# Exit 0 passed, 1 failed, 77 skipped (no X server or input tool here).
set -u

program=$1
out=$2
limit=50
x_logs=(launcher.err)
source "$(dirname "${BASH_SOURCE[0]}")/../../../platform/testing/x_display_check.sh"

rm -rf "$out"
x_start_display
mkdir -p "$out/root"

# Presses Return on $window until process $1 ends (a box that maps before its program takes keys
# may miss the first press on a loaded machine); fails with the text $2 after 10 s.
answer_until_gone() {
  local i j
  for i in $(seq 10); do
    # Once the box is gone the window no longer takes keys: only the wait goes on.
    timeout 5 xdotool key --window "$window" Return 2>/dev/null
    for j in $(seq 10); do
      kill -0 "$1" 2>/dev/null || return 0
      sleep 0.1
    done
  done
  fail "$2"
}

# Waits up to 20 s for $app_pid to end (it may start the kernel host first), reaping it into
# $app_status; fails with the text $1 otherwise.
wait_launcher_exit() {
  local i
  for i in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  x_wait_app_exit "$1"
}

# Starts the launcher with the given command line; sets app_pid.
start_launcher() {
  (exec env -u WV_HEADLESS WV_LANGID=1033 WV_PLATFORM_ROOT="$out/root" "$program" "$@" \
    >"$out/launcher.out" 2>"$out/launcher.err") &
  app_pid=$!
  x_track "$app_pid"
}

start_launcher VSA009
x_find_window "$app_pid" "the launcher's box"
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "the launcher ended before its box was answered"
answer_until_gone "$app_pid" "the launcher did not end when its box was answered"
x_wait_app_exit "the launcher did not end when its box was answered"
[ "$app_status" != 0 ] || fail "the launcher ended with 0 though it found no device"
grep -qF "Can't find any devices." "$out/launcher.err" && fail "the box went to standard error"

start_launcher VSA000
wait_launcher_exit "the launcher did not end after starting the calibration program"
[ "$app_status" = 0 ] || fail "the launcher ended with $app_status though it started the calibration program"
window=$(timeout 20 xdotool search --sync --onlyvisible --name VoDozedu | head -1)
[ -n "$window" ] || fail "the calibration program's box was not mapped"
standin=$(xdotool getwindowpid "$window") || fail "no process for the calibration program's window"
x_track "$standin"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
sleep 0.5
grep -qF "board: VSA000 Demo Device" "$out/root/kvsacalf-started.txt" || fail "the calibration program named no board"
kill -0 "$standin" 2>/dev/null || fail "the calibration program ended before its box was answered"
answer_until_gone "$standin" "the calibration program did not end when its box was answered"
echo "passed: both boxes were windows, answered with Enter; the launcher ended with a failure, then with 0"
