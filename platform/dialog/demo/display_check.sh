#!/usr/bin/env bash
# Drives the all-controls dialog program under a virtual X display with a real mouse and
# keyboard (X test events), then checks the values the program printed against what was done.
#   display_check.sh <dialog demo program> <output folder>
# Exit 0: passed; 1: failed; 77: skipped (no X server or input tool here).
# The output folder keeps the program's output, the control layout it reported and the
# screenshots (display.png as the X server showed it, screen.png as the program saw it).
set -u

demo=$1
out=$2
limit=30 # seconds for the whole check

x_logs=(demo.err)
source "$(dirname "${BASH_SOURCE[0]}")/../../testing/x_display_check.sh"
x_start_display xmodmap
rm -f "$out"/layout.txt "$out"/demo.out "$out"/demo.err "$out"/display.png "$out"/screen.png

env -u WV_HEADLESS WV_DIALOG_LAYOUT="$out/layout.txt" WV_DIALOG_SCREENSHOT="$out/screen.png" \
  "$demo" >"$out/demo.out" 2>"$out/demo.err" &
app_pid=$!
x_track "$app_pid"

window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$app_pid" | head -1)
[ -n "$window" ] || fail "the program's window was not mapped"
until [ -s "$out/layout.txt" ]; do
  time_left && kill -0 "$app_pid" 2>/dev/null || fail "the dialog did not report its layout"
  sleep 0.1
done

# The window shows the virtual screen 1:1: screen point = window origin + layout point.
geometry=$(timeout 5 xdotool getwindowgeometry --shell "$window") || fail "no geometry of window $window"
eval "$geometry"
[ "$WIDTH" = 1920 ] && [ "$HEIGHT" = 1080 ] || fail "window is ${WIDTH}x${HEIGHT}, not the screen's 1920x1080"
declare -A left top right bottom
while read -r key l t r b; do
  left[$key]=$l top[$key]=$t right[$key]=$r bottom[$key]=$b
done <"$out/layout.txt"
for key in name spin enable up ok; do
  [ -n "${left[$key]:-}" ] || fail "layout has no $key"
done

# Clicks a point given as fractions (percent) of a control's width and height.
click() {
  local key=$1 fx=${2:-50} fy=${3:-50}
  local x=$((X + left[$key] + (right[$key] - left[$key]) * fx / 100))
  local y=$((Y + top[$key] + (bottom[$key] - top[$key]) * fy / 100))
  xdo mousemove --sync "$x" "$y" click 1
  sleep 0.15
}
keys() {
  xdo key --delay 40 "$@"
  sleep 0.15
}

xdo windowfocus --sync "$window"

# Kanji are typed on two spare keys bound to them for good before the program sees a key.
# (Left to the input tool, each key is bound only for its own press and unbound at once, and
# a program that reads the press after that gets no character.)
spare=($(xmodmap -pke | awk 'NF == 3 && $1 == "keycode" { print $2 }' | tail -2))
[ "${#spare[@]}" = 2 ] || fail "no spare keys to bind kanji to"
timeout 5 xmodmap -e "keycode ${spare[0]} = U6CE2" -e "keycode ${spare[1]} = U5F62" || fail "xmodmap"
sleep 0.3

# The name: click into it, select its text from the end, type over it.
click name
keys End shift+Home
xdo type --delay 40 "Wave"
keys U6CE2 U5F62
xdo type --delay 40 "1"
# Copied text reaches the desktop's clipboard (UTF-8), where other programs paste it from.
if command -v xclip >/dev/null; then
  keys shift+Home ctrl+c
  # The program hands the text over on its own thread: poll until it arrives (a slow build,
  # a sanitizer, a loaded machine) or a generous limit passes.
  copied=
  for _ in $(seq 100); do
    copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) || copied=
    [ "$copied" = "Wave波形1" ] && break
    sleep 0.1
  done
  [ -n "$copied" ] || fail "nothing on the desktop's clipboard"
  [ "$copied" = "Wave波形1" ] || fail "the desktop's clipboard has '$copied', not the copied name"
fi
# The count: Tab selects it, typing replaces it, the Up key and the up-down's upper arrow
# (clicked) each step it by one.
keys Tab
xdo type --delay 40 "7"
keys Up
click spin 50 25
# The check box by mouse; the first radio button by mouse, then the arrows move through
# the group and check each button they reach.
click enable 10 50
click up 10 50
keys Down Down
# Tab into the combo box and on to the list; Down picks the next list item; Shift+Tab goes
# back to the combo box, where Down picks the next kind. Enter presses the default button.
keys Tab Tab Down shift+Tab Down

if command -v import >/dev/null; then
  timeout 10 import -display "$DISPLAY" -window root "$out/display.png" || echo "note: no display screenshot"
fi
keys Return

while kill -0 "$app_pid" 2>/dev/null; do
  time_left || fail "the program did not end after Enter"
  sleep 0.1
done
wait "$app_pid"
status=$?
app_pid=
[ "$status" = 0 ] || fail "the program exited with $status"

expected='result=IDOK
name=Wave波形1
count=9
factor=1.5
enabled=0
direction=none
kind=電流
list=三
memo=
date=2024-02-29'
if [ "$(cat "$out/demo.out")" != "$expected" ]; then
  diff <(echo "$expected") "$out/demo.out" | sed 's/^/  /'
  fail "the printed results differ from what was done (< expected, > printed)"
fi
echo "passed in ${SECONDS}s; screenshots in $out"
