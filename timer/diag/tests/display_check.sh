#!/usr/bin/env bash
# Runs TicoraDiag as a user does, under a virtual X display, a private platform root and a
# private home: Space on "Diagnosis report..." (the first button has the focus), Enter in the
# save dialog (its proposed name "TicoraWRep.txt" in the documents folder, where a program's
# first file dialog opens), Escape for the box that names the report (no program opens it
# here), Escape to end. Then checks the report.
#   display_check.sh <TicoraDiag program> <output folder>
# Exit 0 passed, 1 failed, 77 skipped (no X server or input tool here).
set -u

program=$1
out=$2
limit=40
x_logs=(diag.err)
source "$(dirname "${BASH_SOURCE[0]}")/../../../platform/testing/x_display_check.sh"

rm -rf "$out"
x_start_display
mkdir -p "$out/root" "$out/work" "$out/home/Documents"

# No opener on the path: the report is opened by nothing here.
(cd "$out/work" && exec env -u WV_HEADLESS -u XDG_CONFIG_HOME HOME="$out/home" WV_LANGID=1033 \
  WV_PLATFORM_ROOT="$out/root" PATH=/nonexistent \
  "$program" >"$out/diag.out" 2>"$out/diag.err") &
app_pid=$!
x_track "$app_pid"
x_find_window "$app_pid" TicoraDiag
sleep 1

report="$out/home/Documents/TicoraWRep.txt"
x_key space
sleep 1
x_key Return  # the save dialog
until [ -s "$report" ]; do
  time_left && kill -0 "$app_pid" 2>/dev/null || fail "no report was written"
  sleep 0.1
done
# Nothing opens the report here: a box names where it went. Escape answers it and the
# program stays; the next Escape ends it.
sleep 1
x_key Escape
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "no box told where the report went: TicoraDiag ended on the first Escape"
x_key Escape
x_wait_app_exit "TicoraDiag did not end on Escape"

for line in "Tessary QRV-TIMER(WDM) Diagnosis Report " "     OS     : Microsoft Windows NT family" \
  "     CPU    : " "     Memory : " "     [Basic File]" "     [Option File]" "     Product Name    : SYSTEM TIMER"; do
  grep -qF "$line" "$report" || fail "the report lacks \"$line\""
done
[ "$(grep -c $'\r$' "$report")" = "$(wc -l <"$report")" ] || fail "the report's lines do not end in CR LF"
echo "passed: $(wc -l <"$report") report lines"
