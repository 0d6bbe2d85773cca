#!/usr/bin/env bash
# Runs one fuzz target for a while on a copy of its seed corpus.
#   run_fuzzer.sh <fuzzer> <seed-dir> <work-dir> <seconds> [dictionary]
# New inputs stay in <work-dir>/corpus; a fault's input is written to <work-dir>/ and the run fails.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4 dict=${5:-}
mkdir -p "$work/corpus"
# A sanitizer's stop must abort the process: only then does the fuzzing engine catch it and write
# the input to the work folder (a plain exit, the behaviour sanitizer's default, leaves nothing).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}abort_on_error=1:halt_on_error=1:print_stacktrace=1"
cp -n "$seeds"/* "$work/corpus/" 2>/dev/null || true
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
      -artifact_prefix="$work/")
[ -n "$dict" ] && args+=(-dict="$dict")
exec "$fuzzer" "${args[@]}" "$work/corpus"
