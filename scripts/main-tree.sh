# Sourced by the run command and the test command: how both configure the 64-bit tree, so that
# one build serves both and the run command starts what the tests tested.
#   main_tree_args   the CMake arguments of that tree (build/)
#   lines_only FLAGS sets lines_only_args: the build type's flags FLAGS with line tables only

# The build type's flags (RelWithDebInfo) with line tables only for debug information: the same
# code and a file and line in every backtrace, compiled much faster than with full information.
lines_only() {
  lines_only_args=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=$1 -g1 -DNDEBUG"
                   "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$1 -g1 -DNDEBUG")
}

# Every tree is a unity build: the compiler reads the headers shared by a target's sources once per
# batch of sources instead of once per source, which makes a cold build several times cheaper.
unity=-DCMAKE_UNITY_BUILD=ON

# CI builds no benchmarks (they are never run there) and line tables only; a developer's run
# builds the benchmarks and full debug information as before, with the same optimisation.
main_tree_args=("$unity" -DWV_BENCHMARKS=ON)
if [[ -n "${CI:-}" ]]; then
  lines_only -O2
  main_tree_args=("$unity" -DWV_BENCHMARKS=OFF "${lines_only_args[@]}")
fi
