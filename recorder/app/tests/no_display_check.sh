#!/usr/bin/env bash
# The run command without a display: one line that says so and how to get one, exit status 1,
# and nothing started or built. Then, over a built tree, a DISPLAY that names no X server (a
# stale one, or a virtual display not yet started): the recorder says it cannot open that display
# and how to get one, and ends with a non-zero status instead of running on without a window.
#   no_display_check.sh <repository> [<build folder>]
set -u
out=$(env -u DISPLAY -u WV_HEADLESS WV_BUILD_DIR=/nonexistent bash "$1/scripts/run-recorder.sh" 2>&1)
status=$?
[ "$status" = 1 ] || { echo "FAILED: exit status $status"; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || { echo "FAILED: more than one line: $out"; exit 1; }
for part in "no display" "xvfb-run" "WV_HEADLESS=1"; do
  [[ "$out" == *"$part"* ]] || { echo "FAILED: the line does not mention '$part': $out"; exit 1; }
done
echo "passed: $out"

# On a fresh machine the virtual X server is not installed yet: the line says how to install it
# before it suggests running under it. The machine is played by a PATH of every command but it.
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
for dir in /usr/local/bin /usr/bin /bin; do
  for command in "$dir"/*; do
    name=${command##*/}
    [ "$name" = xvfb-run ] || [ -e "$fresh/$name" ] || [ -L "$fresh/$name" ] || ln -s "$command" "$fresh/$name"
  done
done
out=$(env -u DISPLAY -u WV_HEADLESS PATH="$fresh" WV_BUILD_DIR=/nonexistent bash "$1/scripts/run-recorder.sh" 2>&1)
status=$?
[ "$status" = 1 ] || { echo "FAILED: without xvfb-run, exit status $status: $out"; exit 1; }
install="apt-get install -y xvfb, then xvfb-run"
[[ "$out" == *"$install"* ]] || { echo "FAILED: without xvfb-run the line does not say '$install': $out"; exit 1; }
echo "passed: $out"

build=${2:-}
[ -n "$build" ] || exit 0
[ -x "$build/recorder/SigmontProVKM" ] || { echo "FAILED: no recorder built in $build"; exit 1; }
# A display number no X server has taken (no socket, no lock).
number=77
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
display=":$number"
out=$(env -u WV_HEADLESS DISPLAY="$display" WV_NO_SETUP=1 WV_BUILD_DIR="$build" \
  timeout -k 2 60 bash "$1/scripts/run-recorder.sh" 2>&1 </dev/null)
status=$?
# The program ends as soon as the display does not answer; the bound only catches a hang.
[ "$status" != 124 ] && [ "$status" != 137 ] ||
  { echo "FAILED: with DISPLAY=$display the recorder was still running after 60 s: $out"; exit 1; }
[ "$status" != 0 ] || { echo "FAILED: with DISPLAY=$display the recorder ended with status 0: $out"; exit 1; }
line=$(printf '%s\n' "$out" | grep -F "$display")
[ -n "$line" ] || { echo "FAILED: nothing names the display $display (exit $status): $out"; exit 1; }
for part in "cannot open" "xvfb-run" "WV_HEADLESS=1"; do
  [[ "$line" == *"$part"* ]] || { echo "FAILED: the line does not mention '$part': $line"; exit 1; }
done
echo "passed (exit $status): $line"
