// Pool accounting and the port space.
#include <gtest/gtest.h>

#include "platform/kernel/kernel_host.h"

namespace {

constexpr ULONG kTagA = 0x54455341;  // 'TESA'
// Differs from kTagA only in its last byte, so counts must be kept per exact tag.
constexpr ULONG kTagB = 0x54455342;

TEST(KernelPool, CountsEachTagAndBalancesOnFree) {
  PVOID a1 = ExAllocatePoolWithTag(NonPagedPool, 100, kTagA);
  PVOID a2 = ExAllocatePoolWithTag(NonPagedPool, 28, kTagA);
  PVOID b = ExAllocatePoolWithTag(PagedPool, 7, kTagB);
  EXPECT_EQ(ks::PoolOutstanding(kTagA).blocks, 2);
  // Counts are per tag: 100 + 28 gives 128 bytes for kTagA.
  EXPECT_EQ(ks::PoolOutstanding(kTagA).bytes, 128);
  EXPECT_EQ(ks::PoolOutstanding(kTagB).blocks, 1);
  ExFreePoolWithTag(a1, kTagA);
  // Freeing without a tag still balances the tag's count.
  ExFreePool(a2);
  ExFreePoolWithTag(b, kTagB);
  EXPECT_EQ(ks::PoolOutstanding(kTagA).blocks, 0);
  EXPECT_EQ(ks::PoolOutstanding(kTagB).bytes, 0);
}

TEST(KernelPool, InjectedFailureRefusesOnlyTheNamedTag) {
  // Only the next kTagA allocation fails; the kTagB allocation in between does not use up the
  // failure, and the kTagA one after it succeeds again.
  ks::PoolFailNext(kTagA);
  PVOID other = ExAllocatePoolWithTag(NonPagedPool, 8, kTagB);
  EXPECT_NE(other, nullptr);
  EXPECT_EQ(ExAllocatePoolWithTag(NonPagedPool, 8, kTagA), nullptr);
  PVOID again = ExAllocatePoolWithTag(NonPagedPool, 8, kTagA);
  EXPECT_NE(again, nullptr);
  ExFreePoolWithTag(other, kTagB);
  ExFreePoolWithTag(again, kTagA);
}

TEST(KernelPool, FreeWithAnotherTagOrPagedPoolAtDispatchIsABugCheck) {
  ks::ThrowOnBugCheck(true);
  PVOID block = ExAllocatePoolWithTag(NonPagedPool, 8, kTagA);
  EXPECT_THROW(ExFreePoolWithTag(block, kTagB), ks::BugCheck);
  // After the failed free, the block is still outstanding and is freed with its own tag.
  ExFreePoolWithTag(block, kTagA);

  KSPIN_LOCK lock;
  KeInitializeSpinLock(&lock);
  KIRQL old;
  KeAcquireSpinLock(&lock, &old);
  // Holding the spin lock puts the caller at dispatch level, where paged pool allocation is a bug
  // check.
  EXPECT_THROW(ExAllocatePoolWithTag(PagedPool, 8, kTagA), ks::BugCheck);
  ks::ThrowOnBugCheck(false);
}

TEST(KernelPorts, EmptyBusReadsAllOnesAndRecordingSpaceLogsEveryAccess) {
  // With no space installed, each read gives all ones for its width.
  ks::SetPortSpace(nullptr);
  EXPECT_EQ(READ_PORT_UCHAR(KS_PORT_UCHAR(0x300)), 0xFF);
  EXPECT_EQ(READ_PORT_ULONG(KS_PORT_ULONG(0x300)), 0xFFFFFFFFu);

  ks::RecordingPortSpace space;
  ks::SetPortSpace(&space);
  // Two values queued for port 0x306 come back in order before falling to the default.
  space.QueueRead(0x306, 0x12);
  space.QueueRead(0x306, 0x34);
  WRITE_PORT_USHORT(KS_PORT_USHORT(0x304), 0xBEEF);
  EXPECT_EQ(READ_PORT_UCHAR(KS_PORT_UCHAR(0x306)), 0x12);
  EXPECT_EQ(READ_PORT_UCHAR(KS_PORT_UCHAR(0x306)), 0x34);
  EXPECT_EQ(READ_PORT_UCHAR(KS_PORT_UCHAR(0x306)), 0x00);      // queue empty: default
  EXPECT_EQ(READ_PORT_USHORT(KS_PORT_USHORT(0x304)), 0xBEEF);  // last value written
  WRITE_PORT_ULONG(KS_PORT_ULONG(0x308), 0x1234567890ull & 0xFFFFFFFF);
  WRITE_PORT_UCHAR(KS_PORT_UCHAR(0x30C), 0x7F);

  auto log = space.Log();
  // One write, four reads and two writes give seven entries in call order.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_TRUE(log[0].write);
  EXPECT_EQ(log[0].port, 0x304u);
  EXPECT_EQ(log[0].width, 2);
  EXPECT_FALSE(log[1].write);
  EXPECT_EQ(log[5].width, 4);
  EXPECT_EQ(log[6].value, 0x7Fu);
  // The space is uninstalled before it goes out of scope, since only a raw pointer to it is kept.
  ks::SetPortSpace(nullptr);
}

}  // namespace
