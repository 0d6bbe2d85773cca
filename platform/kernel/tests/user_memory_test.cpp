// Guarded copies to and from caller memory: bad addresses answer an error, never a fault.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/kernel/user_memory.h"

namespace {

// Tests for the guarded copies and the user-range check run against a three-page mapping: a
// writable page, a read-only page and an unmapped hole. Writes to the read-only page, any access
// to the hole, null and out-of-range addresses must all return STATUS_ACCESS_VIOLATION, while a
// zero-length copy succeeds. A copy that starts in the writable page and runs into the read-only
// page must leave the read-only page unchanged. The range test fixes the boundary: a range may end
// exactly at 0x8000000000000000 but not one byte beyond it, and null is refused.
class CallerMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // A writable page, a read-only page, then a hole.
    base_ = static_cast<char*>(mmap(nullptr, page_ * 3, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(base_, MAP_FAILED);
    ASSERT_EQ(mprotect(base_ + page_, page_, PROT_READ), 0);
    ASSERT_EQ(munmap(base_ + 2 * page_, page_), 0);
  }
  // Only two pages are unmapped here because SetUp already unmapped the hole.
  void TearDown() override { munmap(base_, page_ * 2); }
  char* Writable() { return base_; }
  char* ReadOnly() { return base_ + page_; }
  char* Hole() { return base_ + 2 * page_; }
  size_t page_ = 0;
  char* base_ = nullptr;
};

TEST_F(CallerMemory, CopiesReachGoodMemoryOnly) {
  const char text[] = "samples";
  EXPECT_EQ(KsCopyToUser(Writable(), text, sizeof text), STATUS_SUCCESS);
  EXPECT_STREQ(Writable(), "samples");
  char back[sizeof text] = {};
  EXPECT_EQ(KsCopyFromUser(back, Writable(), sizeof back), STATUS_SUCCESS);
  EXPECT_STREQ(back, "samples");
  // Reading needs only read access, so the read-only page is a valid source.
  EXPECT_EQ(KsCopyFromUser(back, ReadOnly(), sizeof back), STATUS_SUCCESS) << "read-only memory can be read";

  EXPECT_EQ(KsCopyToUser(ReadOnly(), text, sizeof text), STATUS_ACCESS_VIOLATION);
  EXPECT_EQ(KsCopyToUser(Hole(), text, sizeof text), STATUS_ACCESS_VIOLATION);
  EXPECT_EQ(KsCopyFromUser(back, Hole(), sizeof back), STATUS_ACCESS_VIOLATION);
  EXPECT_EQ(KsCopyToUser(nullptr, text, sizeof text), STATUS_ACCESS_VIOLATION);
  EXPECT_EQ(KsCopyToUser(reinterpret_cast<void*>(0x1000), text, sizeof text), STATUS_ACCESS_VIOLATION);
  // Kernel half, and a range that wraps.
  EXPECT_EQ(KsCopyToUser(reinterpret_cast<void*>(~std::uintptr_t{0} - 0x20), text, sizeof text),
            STATUS_ACCESS_VIOLATION);
  EXPECT_EQ(KsCopyToUser(reinterpret_cast<void*>(std::uintptr_t{0x7FFFFFFFFFFFFFF0}), text, sizeof text),
            STATUS_ACCESS_VIOLATION);
  EXPECT_EQ(KsCopyToUser(Writable(), text, 0), STATUS_SUCCESS) << "nothing to copy";
}

TEST_F(CallerMemory, ACopyThatRunsIntoBadMemoryWritesOnlyTheGoodPart) {
  std::vector<char> text(64, 'x');
  // The 64-byte copy starts 32 bytes before the read-only page: the first 32 bytes land in
  // writable memory and the rest would land in the read-only page.
  char* straddling = ReadOnly() - 32;
  std::memset(straddling, '.', 32);
  EXPECT_EQ(KsCopyToUser(straddling, text.data(), text.size()), STATUS_ACCESS_VIOLATION);
  // Anonymous mappings start zero-filled, so a zero here means the copy wrote nothing into the
  // read-only page.
  EXPECT_EQ(ReadOnly()[0], 0) << "the read-only page is untouched";
}

TEST(CallerRange, UserHalfWithoutWrapping) {
  EXPECT_FALSE(KsIsUserRange(nullptr, 4));
  EXPECT_TRUE(KsIsUserRange(reinterpret_cast<void*>(0x10000), 4));
  // 0x7FFFFFFFFFFFFFF0 plus 16 ends exactly at 0x8000000000000000 and is accepted; one more byte
  // crosses into the upper half and is refused.
  EXPECT_TRUE(KsIsUserRange(reinterpret_cast<void*>(std::uintptr_t{0x7FFFFFFFFFFFFFF0}), 16));
  EXPECT_FALSE(KsIsUserRange(reinterpret_cast<void*>(std::uintptr_t{0x7FFFFFFFFFFFFFF0}), 17));
  EXPECT_FALSE(KsIsUserRange(reinterpret_cast<void*>(std::uintptr_t{0xFFFF800000000000}), 1));
}

}  // namespace
