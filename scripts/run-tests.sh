#!/usr/bin/env bash
# Sets up, builds everything (64-bit, and the 32-bit programs: the timer library and SetUp with
# the layers under them) and runs every test: the 64-bit suite plain and again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the 32-bit suite, and each fuzzer briefly.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
# Each stage says when it starts, so a slow run shows where its time went.
stage() { echo "== $1 (at ${SECONDS} s)"; }

source "$here/scripts/main-tree.sh"
stage "64-bit build"
"$here/scripts/setup.sh" "$here/build" "${main_tree_args[@]}"
# Every source compiles on its own too, not only inside its batch of the unity build.
stage "each source alone"
cmake -DBUILD_DIR="$here/build" -DJOBS="$jobs" -DWITH_TESTS=ON -P "$here/cmake/sources_alone.cmake"

# Some kernels are built without 32-bit program support: run those tests under qemu-i386 there.
m32_args=(-DWV_M32=ON -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32 "$unity")
[[ -n "${CI:-}" ]] && m32_args+=("${lines_only_args[@]}")
probe="$(mktemp -d)"
echo 'int main(void){return 0;}' > "$probe/p.c"
if gcc -m32 "$probe/p.c" -o "$probe/p" && ! "$probe/p" 2>/dev/null; then
  m32_args+=("-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/qemu-i386;-L;/")
fi
rm -rf "$probe"
stage "32-bit build"
"$here/scripts/setup.sh" "$here/build-m32" "${m32_args[@]}"
# The package folder the installer copies from (<build>/package) gets the 32-bit SetUp.
"$here/scripts/setup.sh" "$here/build" "-DWV_SETUP_PROGRAM=$here/build-m32/tools/setup/SetUp" --target setup_package

# The whole 64-bit suite under AddressSanitizer and UndefinedBehaviorSanitizer, in a tree of its
# own at -O1 (the sanitizers' usual level: it compiles in half the time of -O2 and keeps the
# reports' stacks whole).
lines_only -O1
stage "64-bit build under the sanitizers"
"$here/scripts/setup.sh" "$here/build-asan" -DWV_SANITIZE=ON -DWV_BENCHMARKS=OFF "$unity" "${lines_only_args[@]}"

# The fuzzers, instrumented and under the sanitizers; CI runs each briefly (see README to run longer).
fuzz_args=(-DWV_FUZZ=ON -DWV_SANITIZE=ON -DWV_BENCHMARKS=OFF "$unity" "-DWV_FUZZ_SECONDS=${WV_FUZZ_SECONDS:-10}")
if [[ -n "${CI:-}" ]]; then
  # CI fuzzes each target for seconds only: -O1 halves the tree's compile time for that.
  lines_only -O1
  fuzz_args+=("${lines_only_args[@]}")
fi
stage "fuzzers build"
"$here/scripts/setup.sh" "$here/build-fuzz" "${fuzz_args[@]}" --target wv_fuzz_all

status=0
stage "64-bit tests"
ctest --test-dir "$here/build" --output-on-failure -j "$jobs" || status=1
stage "32-bit tests"
ctest --test-dir "$here/build-m32" --output-on-failure -j "$jobs" || status=1
stage "64-bit tests under the sanitizers"
# A report fails its test (the behaviour sanitizer stops at its first finding, the build makes it
# so). The reports also go to files, so that one in a program no test waits for (the kernel host,
# a program a test starts and leaves) fails the run as well.
reports="$here/build-asan/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan" UBSAN_OPTIONS="print_stacktrace=1:log_path=$reports/ubsan" \
  ctest --test-dir "$here/build-asan" --output-on-failure -j "$jobs" || status=1
if compgen -G "$reports/*" > /dev/null; then
  echo "sanitizer reports:"
  for report in "$reports"/*; do
    echo "--- $report"
    cat "$report"
  done
  status=1
fi
stage "fuzzing"
ctest --test-dir "$here/build-fuzz" --output-on-failure -L fuzz -j "$jobs" || status=1
stage "end"
exit $status
