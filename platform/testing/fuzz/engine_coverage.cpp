// Coverage for the fuzzing engine from g++'s instrumentation.
//
// g++ reports each basic block through __sanitizer_cov_trace_pc (and comparisons through
// __sanitizer_cov_trace_cmp*, which the engine reads itself). The engine no longer counts plain
// block calls, so each pair of consecutive blocks is folded into one of its "extra counters":
// a new pair is new coverage. This file is compiled without instrumentation.
#include <cstddef>
#include <cstdint>

namespace {
constexpr std::size_t kCounterCount = 1u << 16;
__attribute__((section("__libfuzzer_extra_counters"), used)) std::uint8_t g_edgeCounters[kCounterCount];
thread_local std::uintptr_t g_previousBlock = 0;
}  // namespace

extern "C" {

__attribute__((no_sanitize_address, no_sanitize_undefined)) void __sanitizer_cov_trace_pc() {
  const auto block = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  const std::size_t edge = (block ^ (g_previousBlock >> 1)) & (kCounterCount - 1);
  g_previousBlock = block;
  ++g_edgeCounters[edge];
}

// g++ also reports floating-point comparisons; the engine has no use for them.
void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}

}  // extern "C"
