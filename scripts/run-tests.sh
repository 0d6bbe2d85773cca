#!/usr/bin/env bash
# Sets up, builds everything (64-bit, and the 32-bit programs: the timer library and SetUp with
# the layers under them) and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

# CI builds no benchmarks (they are never run there); a developer's run builds them as before.
bench=ON
[[ -n "${CI:-}" ]] && bench=OFF
"$here/scripts/setup.sh" "$here/build" "-DWV_BENCHMARKS=$bench"

# Some kernels are built without 32-bit program support: run those tests under qemu-i386 there.
m32_args=(-DWV_M32=ON -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32)
probe="$(mktemp -d)"
echo 'int main(void){return 0;}' > "$probe/p.c"
if gcc -m32 "$probe/p.c" -o "$probe/p" && ! "$probe/p" 2>/dev/null; then
  m32_args+=("-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/qemu-i386;-L;/")
fi
rm -rf "$probe"
"$here/scripts/setup.sh" "$here/build-m32" "${m32_args[@]}"
# The package folder the installer copies from (<build>/package) gets the 32-bit SetUp.
"$here/scripts/setup.sh" "$here/build" "-DWV_SETUP_PROGRAM=$here/build-m32/tools/setup/SetUp" --target setup_package

# The fuzzers, instrumented and under the sanitizers; CI runs each briefly (see README to run longer).
"$here/scripts/setup.sh" "$here/build-fuzz" -DWV_FUZZ=ON -DWV_SANITIZE=ON -DWV_BENCHMARKS=OFF \
  "-DWV_FUZZ_SECONDS=${WV_FUZZ_SECONDS:-10}" --target wv_fuzz_all

status=0
echo "== 64-bit tests"
ctest --test-dir "$here/build" --output-on-failure -j "$jobs" || status=1
echo "== 32-bit tests"
ctest --test-dir "$here/build-m32" --output-on-failure -j "$jobs" || status=1
echo "== fuzzing"
ctest --test-dir "$here/build-fuzz" --output-on-failure -L fuzz -j "$jobs" || status=1
exit $status
