#!/usr/bin/env bash
# Runs SetUp as a user does, under a virtual X display: from the package folder, against a
# private C: drive and a private home, "開始" (Enter), the completion box (Enter), "終了"
# (Escape). Then checks what was installed and linked.
#   package_check.sh <package folder> <output folder> <SetUp program> [its launcher words...]
# (a 32-bit SetUp may be given as: qemu-i386 -L / <SetUp>). Exit 0 passed, 1 failed, 77 skipped.
set -u

package=$1
out=$2
shift 2
limit=40

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out/root" "$out/home"

xvfb_pid= setup_pid=
stop() {
  local pid=$1 i
  [ -n "$pid" ] || return
  kill "$pid" 2>/dev/null || return
  for i in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
trap 'stop "$setup_pid"; stop "$xvfb_pid"' EXIT
# One key to the program's window; tried twice, as the X server may be slow under load.
key() {
  timeout 5 xdotool key --window "$window" "$1" || { sleep 0.5 && timeout 5 xdotool key --window "$window" "$1"; } ||
    fail "xdotool key $1"
}
fail() {
  echo "FAILED: $*"
  [ -s "$out/setup.err" ] && { echo "--- setup.err"; tail -20 "$out/setup.err"; }
  exit 1
}

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
until [ -s "$out/display" ]; do
  [ "$SECONDS" -lt "$limit" ] && kill -0 "$xvfb_pid" 2>/dev/null || fail "the X server did not start"
  sleep 0.1
done
export DISPLAY=":$(head -1 "$out/display")"

(cd "$package" && exec env -u WV_HEADLESS -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$out/home" \
  WV_PLATFORM_ROOT="$out/root" "$@" >"$out/setup.out" 2>"$out/setup.err") &
setup_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$setup_pid" | head -1)
[ -n "$window" ] || fail "SetUp's window was not mapped"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
sleep 1

installed="$out/root/drive_c/Program Files/VoDozedu"
desktop="$out/home/Desktop/Sigmont Pro.desktop"
menu="$out/home/.local/share/applications/Sigmont Pro.desktop"
key Return
until [ -f "$menu" ]; do
  [ "$SECONDS" -lt "$limit" ] && kill -0 "$setup_pid" 2>/dev/null || fail "the installation did not end"
  sleep 0.1
done
sleep 0.5
command -v import >/dev/null && import -window root "$out/completed.png" 2>/dev/null
key Return  # the completion box
sleep 0.5
key Escape  # 終了
for i in $(seq 50); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$setup_pid" 2>/dev/null && fail "SetUp did not end on 終了"
wait "$setup_pid"
setup_pid=

cmp -s "$package/SigmontPro.exe" "$installed/SigmontPro.exe" || fail "SigmontPro.exe was not installed"
cmp -s "$package/kvsa.dll" "$installed/kvsa.dll" || fail "kvsa.dll was not installed"
for link in "$desktop" "$menu"; do
  grep -qxF "Exec=\"$installed/SigmontPro.exe\"" "$link" || fail "$link does not start the installed program"
  grep -qxF "X-VoDozedu-HotKey=Ctrl+Shift+W" "$link" || fail "$link has no hot key"
  grep -qxF "X-VoDozedu-ShowCommand=maximized" "$link" || fail "$link does not open maximised"
done
echo "passed: installed into $installed and linked on the desktop and in the applications menu"
