#!/usr/bin/env bash
# The run command without a display: one line that says so and how to get one, exit status 1,
# and nothing started or built.
#   no_display_check.sh <repository>
set -u
out=$(env -u DISPLAY -u WV_HEADLESS WV_BUILD_DIR=/nonexistent bash "$1/scripts/run-recorder.sh" 2>&1)
status=$?
[ "$status" = 1 ] || { echo "FAILED: exit status $status"; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || { echo "FAILED: more than one line: $out"; exit 1; }
for part in "no display" "xvfb-run" "WV_HEADLESS=1"; do
  [[ "$out" == *"$part"* ]] || { echo "FAILED: the line does not mention '$part': $out"; exit 1; }
done
echo "passed: $out"
