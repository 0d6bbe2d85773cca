#!/usr/bin/env bash
# Runs every test of the given GoogleTest programs alone: one process and one fresh platform
# root per test, so a test that needs what an earlier test left behind fails here.
#   scripts/run-each-alone.sh [-j jobs] <test program>...
# Prints each failing test with its output's tail; fails when any test failed.
set -euo pipefail
jobs="$(nproc)"
if [[ ${1:-} == -j ]]; then
  jobs=$2
  shift 2
fi
(($#)) || { echo "usage: $0 [-j jobs] <test program>..." >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for program in "$@"; do
  # "Suite." lines, then indented test names (parameterised ones carry a comment after them).
  "$program" --gtest_list_tests | awk -v p="$(realpath "$program")" '
    /^[^ ]/ { suite = $1; next }
    { print p "\t" suite $1 }'
done > "$work/list"

run_one() {
  local program=$1 test=$2 work=$3
  local name="${test//\//_}"
  local root="$work/roots/$name"
  mkdir -p "$root"
  if ! WV_PLATFORM_ROOT="$root" WV_HEADLESS=1 "$program" --gtest_filter="$test" > "$work/$name.log" 2>&1; then
    echo "$test" >> "$work/failed"
    { echo "== $test ($program)"; tail -n 25 "$work/$name.log"; } >> "$work/report"
  fi
  rm -rf "$root" "$work/$name.log"
}
export -f run_one

total=$(wc -l < "$work/list")
tr '\t' '\n' < "$work/list" | xargs -d '\n' -n 2 -P "$jobs" bash -c 'run_one "$0" "$1" "'"$work"'"'
if [[ -s $work/failed ]]; then
  cat "$work/report"
  echo "run-each-alone: $(wc -l < "$work/failed") of $total tests failed alone"
  exit 1
fi
echo "run-each-alone: all $total tests passed alone"
