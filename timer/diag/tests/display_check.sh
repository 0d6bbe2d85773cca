#!/usr/bin/env bash
# Runs TicoraDiag as a user does, under a virtual X display and a private platform root:
# Space on "Diagnosis report..." (the first button has the focus), Enter in the save dialog
# (its proposed name "TicoraWRep.txt" in the current folder), Escape to end. Then checks the
# report.   display_check.sh <TicoraDiag program> <output folder>
# Exit 0 passed, 1 failed, 77 skipped (no X server or input tool here).
set -u

program=$1
out=$2
limit=40

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out/root" "$out/work"

xvfb_pid= diag_pid=
stop() {
  local pid=$1 i
  [ -n "$pid" ] || return
  kill "$pid" 2>/dev/null || return
  for i in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
trap 'stop "$diag_pid"; stop "$xvfb_pid"' EXIT
# One key to the program's window; tried twice, as the X server may be slow under load.
key() {
  timeout 5 xdotool key --window "$window" "$1" || { sleep 0.5 && timeout 5 xdotool key --window "$window" "$1"; } ||
    fail "xdotool key $1"
}
fail() {
  echo "FAILED: $*"
  [ -s "$out/diag.err" ] && { echo "--- diag.err"; tail -20 "$out/diag.err"; }
  exit 1
}

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
until [ -s "$out/display" ]; do
  [ "$SECONDS" -lt "$limit" ] && kill -0 "$xvfb_pid" 2>/dev/null || fail "the X server did not start"
  sleep 0.1
done
export DISPLAY=":$(head -1 "$out/display")"

# No opener on the path: the report is opened by nothing here.
(cd "$out/work" && exec env -u WV_HEADLESS WV_LANGID=1033 WV_PLATFORM_ROOT="$out/root" PATH=/nonexistent \
  "$program" >"$out/diag.out" 2>"$out/diag.err") &
diag_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$diag_pid" | head -1)
[ -n "$window" ] || fail "TicoraDiag's window was not mapped"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
sleep 1

report="$out/work/TicoraWRep.txt"
key space
sleep 1
key Return  # the save dialog
until [ -s "$report" ]; do
  [ "$SECONDS" -lt "$limit" ] && kill -0 "$diag_pid" 2>/dev/null || fail "no report was written"
  sleep 0.1
done
sleep 0.5
key Escape
for i in $(seq 50); do kill -0 "$diag_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$diag_pid" 2>/dev/null && fail "TicoraDiag did not end on Escape"
wait "$diag_pid"
diag_pid=

for line in "Tessary QRV-TIMER(WDM) Diagnosis Report " "     OS     : Microsoft Windows NT family" \
  "     CPU    : " "     Memory : " "     [Basic File]" "     [Option File]" "     Product Name    : SYSTEM TIMER"; do
  grep -qF "$line" "$report" || fail "the report lacks \"$line\""
done
[ "$(grep -c $'\r$' "$report")" = "$(wc -l <"$report")" ] || fail "the report's lines do not end in CR LF"
echo "passed: $(wc -l <"$report") report lines"
