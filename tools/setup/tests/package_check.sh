#!/usr/bin/env bash
# Runs SetUp as a user does, under a virtual X display: started from a terminal in the home
# folder (not from the package folder, which it finds beside its program file), against a
# private C: drive and a private home, "開始" (Enter), the completion box (Enter), "終了"
# (Escape). Then checks what was installed and linked.
#   package_check.sh <package folder> <output folder> <SetUp program> [its launcher words...]
# (a 32-bit SetUp may be given as: qemu-i386 -L / <SetUp>). Exit 0 passed, 1 failed, 77 skipped.
set -u

package=$1
out=$2
shift 2
limit=40
x_logs=(setup.err)
source "$(dirname "${BASH_SOURCE[0]}")/../../../platform/testing/x_display_check.sh"

rm -rf "$out"
x_start_display
mkdir -p "$out/root" "$out/home" "$out/package"

# The package as it is handed out: the two files and SetUp beside them (the last word given).
words=("$@")
cp "$package/SigmontPro.exe" "$package/kvsa.dll" "$out/package/" || fail "the package folder is incomplete"
cp "${words[-1]}" "$out/package/SetUp" || fail "no SetUp program at ${words[-1]}"
words[-1]="$out/package/SetUp"

(cd "$out/home" && exec env -u WV_HEADLESS -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$out/home" \
  WV_PLATFORM_ROOT="$out/root" "${words[@]}" >"$out/setup.out" 2>"$out/setup.err") &
app_pid=$!
x_track "$app_pid"
x_find_window "$app_pid" SetUp
sleep 1

installed="$out/root/drive_c/Program Files/VoDozedu"
desktop="$out/home/Desktop/Sigmont Pro.desktop"
menu="$out/home/.local/share/applications/Sigmont Pro.desktop"
x_key Return
until [ -f "$menu" ]; do
  time_left && kill -0 "$app_pid" 2>/dev/null || fail "the installation did not end"
  sleep 0.1
done
sleep 0.5
command -v import >/dev/null && import -window root "$out/completed.png" 2>/dev/null
x_key Return  # the completion box
sleep 0.5
x_key Escape  # 終了
x_wait_app_exit "SetUp did not end on 終了"

cmp -s "$package/SigmontPro.exe" "$installed/SigmontPro.exe" || fail "SigmontPro.exe was not installed"
cmp -s "$package/kvsa.dll" "$installed/kvsa.dll" || fail "kvsa.dll was not installed"
for link in "$desktop" "$menu"; do
  grep -qxF "Exec=\"$installed/SigmontPro.exe\"" "$link" || fail "$link does not start the installed program"
  grep -qxF "X-VoDozedu-HotKey=Ctrl+Shift+W" "$link" || fail "$link has no hot key"
  grep -qxF "X-VoDozedu-ShowCommand=maximized" "$link" || fail "$link does not open maximised"
done
echo "passed: installed into $installed and linked on the desktop and in the applications menu"
