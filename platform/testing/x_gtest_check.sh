#!/usr/bin/env bash
# Runs the tests of a test program that need an X display and the clipboard tool (they skip
# themselves elsewhere) on a virtual X display of their own.
#   x_gtest_check.sh <test program> <test filter> <output folder>
# Exit 0: passed; 1: failed; 77: skipped (no X server or clipboard tool here).
set -u

program=$1
filter=$2
out=$3
limit=100 # seconds for the whole check

x_logs=(tests.out)
source "$(dirname "${BASH_SOURCE[0]}")/x_display_check.sh"
x_start_display xclip
rm -f "$out/tests.out"

WV_TEST_X_DISPLAY=1 "$program" --gtest_filter="$filter" >"$out/tests.out" 2>&1 &
app_pid=$!
x_track "$app_pid"
wait "$app_pid"
status=$?
app_pid=
[ "$status" = 0 ] || fail "the tests failed (exit $status)"
# A filter that matches nothing, or tests that skipped themselves, prove nothing.
grep -q '^\[  PASSED  \] [1-9]' "$out/tests.out" || fail "no test ran"
grep -q '^\[  SKIPPED \]' "$out/tests.out" && fail "a test skipped itself"
grep '^\[  PASSED  \]' "$out/tests.out"
echo "passed in ${SECONDS}s"
