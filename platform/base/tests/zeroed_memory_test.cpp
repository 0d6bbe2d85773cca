// Zeroed blocks: every size, from the heap and in a mapping of its own, starts zero and can be
// written over its whole length; freed blocks give their memory back for the next.
#include "platform/base/zeroed_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ZeroedMemory, EveryBlockStartsZeroAndIsWritableToItsEnd) {
  constexpr std::size_t kMB = std::size_t{1} << 20;
  const std::size_t sizes[] = {0, 1, 4096, 2 * kMB - 1, 2 * kMB, 2 * kMB + 1, 9 * kMB + 12345};
  for (int round = 0; round < 2; ++round)  // the second round reuses what the first gave back
    for (std::size_t bytes : sizes) {
      auto* block = static_cast<unsigned char*>(wv::AllocateZeroed(bytes));
      ASSERT_NE(block, nullptr);
      std::size_t nonZero = 0;
      for (std::size_t i = 0; i < bytes; ++i) nonZero += block[i] != 0;
      EXPECT_EQ(nonZero, 0u) << bytes << " bytes";
      std::memset(block, 0xA5, bytes);
      EXPECT_TRUE(bytes == 0 || block[bytes - 1] == 0xA5);
      wv::FreeZeroed(block, bytes);
    }
}

}  // namespace
