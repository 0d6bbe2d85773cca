#!/usr/bin/env bash
# Fuzzes a target that has a planted fault, starting from one input that reaches it, through
# run_fuzzer.sh as everyone runs it; the run must fail and keep that input in its work folder.
#   check_fault_kept.sh <run_fuzzer.sh> <fuzzer> <work-dir> <input>
set -uo pipefail
runner=$1 fuzzer=$2 work=$3 input=$4
rm -rf "$work"
mkdir -p "$work/seeds"
printf '%s' "$input" > "$work/seeds/planted"
if "$runner" "$fuzzer" "$work/seeds" "$work/run" 30 > "$work/log" 2>&1; then
  echo "check_fault_kept: the run over the input \"$input\" ended without a fault"
  exit 1
fi
for kept in "$work/run"/crash-* "$work/run"/oom-* "$work/run"/timeout-*; do
  if [ -f "$kept" ] && cmp -s "$kept" "$work/seeds/planted"; then
    echo "check_fault_kept: kept $kept"
    exit 0
  fi
done
echo "check_fault_kept: the fault's input was not kept in $work/run; the run said:"
tail -n 30 "$work/log"
exit 1
