#!/usr/bin/env bash
# SetUp over an earlier installation, run as a user runs it under a virtual X display, twice:
#  1. cut short during the program's copy (the package's program comes through a pipe that stalls
#     part-way, and SetUp is killed there): the new program is left part-copied, the earlier one
#     set aside;
#  2. run again on a disk that is still full (a file-size limit smaller than the program): SetUp is
#     not ended by the limit, it shows its failure box, ends normally with "終了", and the earlier
#     program is back in place, whole and runnable, with nothing set aside or part-copied left.
#   cut_short_check.sh <package folder> <output folder> <SetUp program>
# Exit 0 passed, 1 failed, 77 skipped.
set -u

package=$1
out=$2
setup=$3
limit=60
x_logs=(cut.err full.err)
rm -rf "$out"
source "$(dirname "${BASH_SOURCE[0]}")/../../../platform/testing/x_display_check.sh"
x_start_display
mkdir -p "$out/root" "$out/home" "$out/package"
cp "$package/kvsa.dll" "$out/package/" && cp "$setup" "$out/package/SetUp" || fail "the package folder is incomplete"
program_size=$(stat -c %s "$package/SigmontPro.exe") || fail "no program in the package"
[ "$program_size" -gt 300000 ] || fail "the package's program is too small for this check ($program_size bytes)"

installed="$out/root/drive_c/Program Files/VoDozedu"
mkdir -p "$installed"
printf '#!/bin/sh\necho earlier recorder\n' >"$installed/SigmontPro.exe"
chmod 755 "$installed/SigmontPro.exe"
printf 'older library' >"$installed/kvsa.dll"
earlier="$out/earlier.exe"
cp "$installed/SigmontPro.exe" "$earlier"

# Starts SetUp from the home folder (log name, then words that start it) and finds its window.
start_setup() {
  local log=$1
  shift
  (cd "$out/home" && exec env -u WV_HEADLESS -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$out/home" \
    WV_PLATFORM_ROOT="$out/root" "$@" "$out/package/SetUp" >"$out/$log.out" 2>"$out/$log.err") &
  app_pid=$!
  x_track "$app_pid"
  x_find_window "$app_pid" SetUp
  sleep 1
}
# "開始", then the two notices of a replacement ("既存プログラムを削除します。", "プログラムをコピーします。").
start_installation() {
  local key
  for key in Return Return Return; do
    x_key "$key"
    sleep 0.5
  done
}

# 1. Cut short.
mkfifo "$out/package/SigmontPro.exe"
(head -c 200000 "$package/SigmontPro.exe" && exec sleep "$limit") >"$out/package/SigmontPro.exe" &
feeder_pid=$!
x_track "$feeder_pid"
start_setup cut
start_installation
until [ -f "$installed/SigmontPro.exe.previous" ] && [ "$(stat -c %s "$installed/SigmontPro.exe" 2>/dev/null)" = 200000 ]; do
  time_left && kill -0 "$app_pid" 2>/dev/null || fail "the first run did not get to its copy"
  sleep 0.1
done
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=
kill "$feeder_pid" 2>/dev/null
wait "$feeder_pid" 2>/dev/null
cmp -s "$earlier" "$installed/SigmontPro.exe.previous" || fail "the cut-short run did not set the earlier program aside"
echo "cut short: $(stat -c %s "$installed/SigmontPro.exe") of $program_size bytes copied, the earlier program set aside"

# 2. The next run, the disk still full.
rm "$out/package/SigmontPro.exe"
cp "$package/SigmontPro.exe" "$out/package/"
start_setup full bash -c 'ulimit -f 100 && exec "$@"' limited
start_installation
# The failure puts the earlier installation back before its box shows. (Waited for well inside the
# check's limit, so that a failure still ends SetUp itself.)
deadline=$((SECONDS + 20))
until cmp -s "$earlier" "$installed/SigmontPro.exe" && [ ! -e "$installed/SigmontPro.exe.previous" ]; do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"
    status=$?
    app_pid=
    [ "$status" -gt 128 ] && fail "SetUp was ended by signal $((status - 128)) without a box"
    fail "SetUp ended (status $status) without the earlier program back in place"
  fi
  [ "$SECONDS" -lt "$deadline" ] || fail "the earlier program did not come back: $(ls -l "$installed")"
  sleep 0.1
done
sleep 1
command -v import >/dev/null && import -window root "$out/failure_box.png" 2>/dev/null
kill -0 "$app_pid" 2>/dev/null || fail "SetUp ended instead of showing its failure box"
x_key Return  # the failure box
sleep 0.5
x_key Escape  # 終了
x_wait_app_exit "SetUp did not end on 終了"
[ "$app_status" = 0 ] || fail "SetUp ended with status $app_status"

[ "$(ls "$installed")" = "$(printf 'SigmontPro.exe\nkvsa.dll')" ] || fail "left in the program folder: $(ls "$installed")"
[ "$("$installed/SigmontPro.exe")" = "earlier recorder" ] || fail "the earlier program does not run"
[ "$(cat "$installed/kvsa.dll")" = "older library" ] || fail "the earlier library was changed"
[ ! -e "$out/home/Desktop/Sigmont Pro.desktop" ] || fail "a desktop link was left"
echo "passed: the earlier program is back whole after a cut-short run and a failed one"
