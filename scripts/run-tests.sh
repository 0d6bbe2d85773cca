#!/usr/bin/env bash
# Sets up, builds everything (64-bit, and the 32-bit timer library) and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

"$here/scripts/setup.sh" "$here/build"
"$here/scripts/setup.sh" "$here/build-m32" -DWV_M32=ON -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32

status=0
echo "== 64-bit tests"
ctest --test-dir "$here/build" --output-on-failure -j "$jobs" || status=1
echo "== 32-bit tests"
ctest --test-dir "$here/build-m32" --output-on-failure -j "$jobs" || status=1
exit $status
