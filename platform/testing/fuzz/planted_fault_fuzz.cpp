// A fuzz target with planted faults, for the check that a fuzzing run keeps the input of every
// fault it finds: an input that begins with "UB" overflows a signed addition (a stop of the
// behaviour sanitizer), one that begins with "OOB" reads past the end of a heap block (a stop of
// the address sanitizer). Any other input does nothing.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
volatile int g_sink = 0;

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* prefix) {
  const std::size_t length = std::strlen(prefix);
  return size >= length && std::memcmp(data, prefix, length) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (StartsWith(data, size, "UB")) {
    volatile int largest = INT_MAX;
    g_sink = largest + 1 + (size > 2 ? data[2] : 0);
  } else if (StartsWith(data, size, "OOB")) {
    const std::vector<std::uint8_t> block(data, data + size);
    volatile std::size_t past = block.size();
    g_sink = block.data()[past];
  }
  return 0;
}
