// The DMA adapter of the stand-in: grants, channel allocation with its queue, map transfers
// that a bus master reaches, flushes, common buffers, scatter/gather lists and system
// mappings of locked pages.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/kernel/kernel_host.h"

namespace {

// The routine's call count, the map register base it was handed, and the action it returns.
// DeallocateObjectKeepRegisters frees the channel but keeps the registers until FreeMapRegisters.
struct Grant {
  int calls = 0;
  PVOID base = nullptr;
  IO_ALLOCATION_ACTION action = DeallocateObjectKeepRegisters;
};

IO_ALLOCATION_ACTION Granted(PDEVICE_OBJECT, PIRP, PVOID base, PVOID context) {
  auto* grant = static_cast<Grant*>(context);
  ++grant->calls;
  grant->base = base;
  return grant->action;
}

// Allocates at DISPATCH_LEVEL, as drivers must.
NTSTATUS Allocate(PDMA_ADAPTER adapter, PDEVICE_OBJECT device, ULONG registers, Grant* grant) {
  KIRQL old;
  KeRaiseIrql(DISPATCH_LEVEL, &old);
  NTSTATUS status = adapter->DmaOperations->AllocateAdapterChannel(adapter, device, registers, Granted, grant);
  KeLowerIrql(old);
  return status;
}

// Freeing registers can start a queued allocation, whose grant routine then runs inside this call.
void FreeRegisters(PDMA_ADAPTER adapter, PVOID base, ULONG count) {
  KIRQL old;
  KeRaiseIrql(DISPATCH_LEVEL, &old);
  adapter->DmaOperations->FreeMapRegisters(adapter, base, count);
  KeLowerIrql(old);
}

// A page-aligned caller buffer of some pages, as a buffer description.
struct CallerBuffer {
  // The buffer is zeroed and the MDL starts offset bytes into it.
  explicit CallerBuffer(std::size_t bytes, std::size_t offset = 0)
      : memory(static_cast<char*>(std::aligned_alloc(PAGE_SIZE, Pages(bytes + offset)))) {
    std::memset(memory, 0, Pages(bytes + offset));
    mdl.StartVa = memory + offset;
    mdl.ByteCount = static_cast<ULONG>(bytes);
  }
  ~CallerBuffer() { std::free(memory); }
  // Rounds up to whole pages and adds one more, so 3 pages plus 0x100 bytes becomes 5 pages. The
  // size is always a multiple of PAGE_SIZE, as aligned_alloc requires.
  static std::size_t Pages(std::size_t bytes) { return (bytes + 2 * PAGE_SIZE - 1) / PAGE_SIZE * PAGE_SIZE; }
  char* memory;
  MDL mdl{};
};

class DmaTest : public ::testing::Test {
 protected:
  // Grant 0 and an available adapter are reset so settings from earlier tests do not carry over;
  // the description is a PCI scatter/gather bus master of up to 0x8000000 bytes.
  void SetUp() override {
    ks::ThrowOnBugCheck(true);
    ks::SetDmaMapRegisterGrant(0);
    ks::SetDmaAdapterAvailable(true);
    description.Version = DEVICE_DESCRIPTION_VERSION;
    description.Master = TRUE;
    description.ScatterGather = TRUE;
    description.InterfaceType = PCIBus;
    description.MaximumLength = 0x8000000;
  }
  // Puts any adapter a test left open, then checks that no adapter is outstanding.
  void TearDown() override {
    if (adapter) adapter->DmaOperations->PutDmaAdapter(adapter);
    ks::SetDmaMapRegisterGrant(0);
    EXPECT_EQ(ks::DmaOutstanding().adapters, 0);
    ks::ThrowOnBugCheck(false);
  }
  // The grant must be set before IoGetDmaAdapter, because it limits the register count the adapter
  // reports.
  PDMA_ADAPTER Open(ULONG grant) {
    ks::SetDmaMapRegisterGrant(grant);
    adapter = IoGetDmaAdapter(&pdo, &description, &registers);
    return adapter;
  }

  DEVICE_OBJECT pdo{};
  DEVICE_DESCRIPTION description{};
  PDMA_ADAPTER adapter = nullptr;
  ULONG registers = 0;
};

TEST_F(DmaTest, TheGrantLimitsTheRegistersAndNoBusGivesNoAdapter) {
  ASSERT_NE(Open(0), nullptr);
  // With a grant of 0, the count comes from the description alone.
  EXPECT_EQ(registers, 0x8000u + 1);  // the description's maximum length, from any offset
  adapter->DmaOperations->PutDmaAdapter(adapter);
  ASSERT_NE(Open(300), nullptr);
  EXPECT_EQ(registers, 300u);
  Grant grant;
  // A request above the 300 granted registers is refused at once, and the routine never runs.
  EXPECT_EQ(Allocate(adapter, &pdo, 301, &grant), STATUS_INSUFFICIENT_RESOURCES);
  EXPECT_EQ(grant.calls, 0);
  adapter->DmaOperations->PutDmaAdapter(adapter);
  adapter = nullptr;
  ks::SetDmaAdapterAvailable(false);
  EXPECT_EQ(IoGetDmaAdapter(&pdo, &description, &registers), nullptr);
}

TEST_F(DmaTest, AnAllocationWaitsUntilTheRegistersItNeedsAreFree) {
  ASSERT_NE(Open(16), nullptr);
  Grant first, second;
  ASSERT_EQ(Allocate(adapter, &pdo, 10, &first), STATUS_SUCCESS);
  EXPECT_EQ(first.calls, 1);  // granted at once
  ASSERT_EQ(Allocate(adapter, &pdo, 10, &second), STATUS_SUCCESS);
  EXPECT_EQ(second.calls, 0);  // only 6 left: queued
  EXPECT_EQ(ks::DmaOutstanding().waitingAllocations, 1);
  // Freeing 10 leaves 16 free, so the queued request is granted inside this call.
  FreeRegisters(adapter, first.base, 10);
  EXPECT_EQ(second.calls, 1);
  // Only the second allocation's 10 registers are still held.
  EXPECT_EQ(ks::DmaOutstanding().mapRegisters, 10);
  FreeRegisters(adapter, second.base, 10);
  EXPECT_EQ(ks::DmaOutstanding().mapRegisters, 0);
  // A routine that keeps the channel holds every later allocation until the channel is freed.
  Grant keeper, later;
  keeper.action = KeepObject;
  ASSERT_EQ(Allocate(adapter, &pdo, 1, &keeper), STATUS_SUCCESS);
  ASSERT_EQ(Allocate(adapter, &pdo, 1, &later), STATUS_SUCCESS);
  EXPECT_EQ(later.calls, 0);
  KIRQL old;
  KeRaiseIrql(DISPATCH_LEVEL, &old);
  // Freeing the channel also returns the keeper's register, which is why freeing only later's
  // register below brings the count to 0.
  adapter->DmaOperations->FreeAdapterChannel(adapter);
  KeLowerIrql(old);
  EXPECT_EQ(later.calls, 1);
  FreeRegisters(adapter, later.base, 1);
  EXPECT_EQ(ks::DmaOutstanding().mapRegisters, 0);
}

TEST_F(DmaTest, AllocationBelowDispatchLevelIsABugCheck) {
  ASSERT_NE(Open(8), nullptr);
  Grant grant;
  // This is called directly at passive level, without the Allocate helper.
  EXPECT_THROW(adapter->DmaOperations->AllocateAdapterChannel(adapter, &pdo, 1, Granted, &grant), ks::BugCheck);
}

TEST_F(DmaTest, AMappedTransferReachesTheCallersPagesFromAnyOffset) {
  ASSERT_NE(Open(64), nullptr);
  CallerBuffer buffer(3 * PAGE_SIZE, 0x100);  // spans four pages
  const ULONG pages = ADDRESS_AND_SIZE_TO_SPAN_PAGES(buffer.mdl.StartVa, buffer.mdl.ByteCount);
  EXPECT_EQ(pages, 4u);
  Grant grant;
  ASSERT_EQ(Allocate(adapter, &pdo, pages, &grant), STATUS_SUCCESS);
  ULONG length = buffer.mdl.ByteCount;
  PHYSICAL_ADDRESS logical =
      adapter->DmaOperations->MapTransfer(adapter, &buffer.mdl, grant.base, buffer.mdl.StartVa, &length, FALSE);
  EXPECT_EQ(length, 3 * PAGE_SIZE);
  // The bus address keeps the 0x100 offset within its page.
  EXPECT_EQ(logical.QuadPart & (PAGE_SIZE - 1), 0x100);
  EXPECT_LT(logical.QuadPart, 0x100000000LL);  // 32-bit bus addresses
  std::vector<std::uint32_t> words(3 * PAGE_SIZE / 4);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint32_t>(i * 7);
  ASSERT_TRUE(ks::BusMasterWrite(static_cast<std::uint32_t>(logical.QuadPart), words.data(), 3 * PAGE_SIZE));
  EXPECT_EQ(std::memcmp(buffer.mdl.StartVa, words.data(), 3 * PAGE_SIZE), 0);
  std::uint32_t back = 0;
  // Byte 8 is word 2, which holds 2 * 7 = 14.
  ASSERT_TRUE(ks::BusMasterRead(static_cast<std::uint32_t>(logical.QuadPart) + 8, &back, 4));
  EXPECT_EQ(back, 14u);
  // Nothing lies behind the buffer's last mapped page.
  EXPECT_FALSE(ks::BusMasterWrite(static_cast<std::uint32_t>(logical.QuadPart) + 4 * PAGE_SIZE, words.data(), 4));
  const ULONG before = ks::DmaOutstanding().flushesFromDevice;
  // A transfer with WriteToDevice FALSE is counted as a flush from the device.
  EXPECT_TRUE(adapter->DmaOperations->FlushAdapterBuffers(adapter, &buffer.mdl, grant.base, buffer.mdl.StartVa,
                                                          buffer.mdl.ByteCount, FALSE));
  EXPECT_EQ(ks::DmaOutstanding().flushesFromDevice, before + 1);
  FreeRegisters(adapter, grant.base, pages);
  EXPECT_FALSE(ks::BusMasterWrite(static_cast<std::uint32_t>(logical.QuadPart), words.data(), 4));  // unmapped again
}

TEST_F(DmaTest, FewRegistersMapTheBufferPieceByPiece) {
  ASSERT_NE(Open(64), nullptr);
  CallerBuffer buffer(4 * PAGE_SIZE, 0x800);
  Grant grant;
  ASSERT_EQ(Allocate(adapter, &pdo, 2, &grant), STATUS_SUCCESS);
  ULONG length = buffer.mdl.ByteCount;
  // Two registers cover only the first two pages of the buffer, so the length is cut down.
  adapter->DmaOperations->MapTransfer(adapter, &buffer.mdl, grant.base, buffer.mdl.StartVa, &length, TRUE);
  EXPECT_EQ(length, 2 * PAGE_SIZE - 0x800);  // what two registers cover from the offset
  // Beyond the registers the description's pages cannot be mapped.
  char* third = static_cast<char*>(buffer.mdl.StartVa) + 2 * PAGE_SIZE;
  length = PAGE_SIZE;
  // The third page lies beyond the two granted registers, so mapping it is a bug check.
  EXPECT_THROW(adapter->DmaOperations->MapTransfer(adapter, &buffer.mdl, grant.base, third, &length, TRUE),
               ks::BugCheck);
  FreeRegisters(adapter, grant.base, 2);
}

struct ListSeen {
  int calls = 0;
  PSCATTER_GATHER_LIST list = nullptr;
};
void ListReady(PDEVICE_OBJECT, PIRP, PSCATTER_GATHER_LIST list, PVOID context) {
  auto* seen = static_cast<ListSeen*>(context);
  ++seen->calls;
  seen->list = list;
}

TEST_F(DmaTest, AScatterGatherListCoversTheTransferUntilItIsPut) {
  ASSERT_NE(Open(64), nullptr);
  // 2 pages plus 100 bytes from offset 0x40 spans 3 pages, hence the 3 registers checked below.
  CallerBuffer buffer(2 * PAGE_SIZE + 100, 0x40);
  ListSeen seen;
  KIRQL old;
  KeRaiseIrql(DISPATCH_LEVEL, &old);
  // Built at dispatch level; ListReady runs before this call returns.
  ASSERT_EQ(adapter->DmaOperations->GetScatterGatherList(adapter, &pdo, &buffer.mdl, buffer.mdl.StartVa,
                                                         buffer.mdl.ByteCount, ListReady, &seen, TRUE),
            STATUS_SUCCESS);
  KeLowerIrql(old);
  ASSERT_EQ(seen.calls, 1);
  ULONG total = 0;
  for (ULONG i = 0; i < seen.list->NumberOfElements; ++i) total += seen.list->Elements[i].Length;
  EXPECT_EQ(total, buffer.mdl.ByteCount);
  // The byte is written after the list was built and is still seen through the bus address, so the
  // mapping reaches the caller's live pages.
  static_cast<char*>(buffer.mdl.StartVa)[5] = 42;
  char byte = 0;
  ASSERT_TRUE(ks::BusMasterRead(static_cast<std::uint32_t>(seen.list->Elements[0].Address.QuadPart) + 5, &byte, 1));
  EXPECT_EQ(byte, 42);
  EXPECT_EQ(ks::DmaOutstanding().mapRegisters, 3);
  KeRaiseIrql(DISPATCH_LEVEL, &old);
  // Putting the list frees its 3 registers.
  adapter->DmaOperations->PutScatterGatherList(adapter, seen.list, TRUE);
  KeLowerIrql(old);
  EXPECT_EQ(ks::DmaOutstanding().mapRegisters, 0);
}

TEST_F(DmaTest, CommonBuffersHaveTheirOwnBusAddressesUntilFreed) {
  ASSERT_NE(Open(8), nullptr);
  PHYSICAL_ADDRESS a{}, b{};
  // 102400 bytes is 25 pages; each buffer gets its own bus address.
  auto* first = static_cast<char*>(adapter->DmaOperations->AllocateCommonBuffer(adapter, 102400, &a, FALSE));
  auto* second = static_cast<char*>(adapter->DmaOperations->AllocateCommonBuffer(adapter, 4096, &b, FALSE));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(a.QuadPart, b.QuadPart);
  EXPECT_EQ(ks::DmaOutstanding().commonBuffers, 2);
  const std::uint32_t value = 0xA5A5F00D;
  // The last word of the larger buffer is reachable through its bus address.
  ASSERT_TRUE(ks::BusMasterWrite(static_cast<std::uint32_t>(a.QuadPart) + 102400 - 4, &value, 4));
  EXPECT_EQ(std::memcmp(first + 102400 - 4, &value, 4), 0);
  adapter->DmaOperations->FreeCommonBuffer(adapter, 102400, a, first, FALSE);
  // Once freed, its bus address reaches nothing.
  EXPECT_FALSE(ks::BusMasterWrite(static_cast<std::uint32_t>(a.QuadPart), &value, 4));
  EXPECT_EQ(ks::DmaOutstanding().commonBuffers, 1);
  // Putting the adapter gives back what is left.
  adapter->DmaOperations->PutDmaAdapter(adapter);
  adapter = nullptr;
  EXPECT_EQ(ks::DmaOutstanding().commonBuffers, 0);
}

TEST_F(DmaTest, LockedPagesMapIntoSystemSpaceOnlyForKernelMode) {
  CallerBuffer buffer(PAGE_SIZE);
  // A user-mode mapping is refused, while the kernel-mode one returns StartVa itself and sets the
  // mapped flag.
  EXPECT_EQ(MmMapLockedPagesSpecifyCache(&buffer.mdl, UserMode, MmCached, nullptr, FALSE, HighPagePriority), nullptr);
  PVOID system = MmMapLockedPagesSpecifyCache(&buffer.mdl, KernelMode, MmCached, nullptr, FALSE, HighPagePriority);
  ASSERT_EQ(system, buffer.mdl.StartVa);
  EXPECT_TRUE(buffer.mdl.MdlFlags & MDL_MAPPED_TO_SYSTEM_VA);
  EXPECT_EQ(MmGetSystemAddressForMdlSafe(&buffer.mdl, HighPagePriority), system);
  EXPECT_EQ(ks::DmaOutstanding().systemMappings, 1);
  MmUnmapLockedPages(system, &buffer.mdl);
  EXPECT_EQ(ks::DmaOutstanding().systemMappings, 0);
  // A second unmap of the same MDL is a bug check.
  EXPECT_THROW(MmUnmapLockedPages(system, &buffer.mdl), ks::BugCheck);  // not mapped any more
}

// A buffer that belongs to another process (a program served by the shared kernel host):
// the bus master reaches it in that process, never the same addresses here, and it has no
// address in system space.
TEST_F(DmaTest, ThePagesOfAnotherProcessAreReachedInThatProcess) {
  ASSERT_NE(Open(64), nullptr);
  CallerBuffer buffer(2 * PAGE_SIZE, 0x40);
  const pid_t other = fork();  // holds a copy of the buffer at the same addresses
  if (other == 0) {
    // The child only waits until it is killed.
    pause();
    _exit(0);
  }
  ASSERT_GT(other, 0);
  // Process names the child, so bus master accesses go to that process's copy.
  buffer.mdl.Process = static_cast<ULONG>(other);
  // A buffer in another process gets no system address.
  EXPECT_EQ(MmGetSystemAddressForMdlSafe(&buffer.mdl, HighPagePriority), nullptr);
  EXPECT_EQ(MmMapLockedPagesSpecifyCache(&buffer.mdl, KernelMode, MmCached, nullptr, FALSE, HighPagePriority), nullptr);
  const ULONG pages = ADDRESS_AND_SIZE_TO_SPAN_PAGES(buffer.mdl.StartVa, buffer.mdl.ByteCount);
  Grant grant;
  ASSERT_EQ(Allocate(adapter, &pdo, pages, &grant), STATUS_SUCCESS);
  ULONG length = buffer.mdl.ByteCount;
  PHYSICAL_ADDRESS logical =
      adapter->DmaOperations->MapTransfer(adapter, &buffer.mdl, grant.base, buffer.mdl.StartVa, &length, FALSE);
  ASSERT_EQ(length, 2 * PAGE_SIZE);
  std::vector<std::uint32_t> words(2 * PAGE_SIZE / 4);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint32_t>(0x5000 + i);
  EXPECT_TRUE(ks::BusMasterWrite(static_cast<std::uint32_t>(logical.QuadPart), words.data(), 2 * PAGE_SIZE));
  std::vector<std::uint32_t> there(words.size());
  iovec mine{there.data(), 2 * PAGE_SIZE}, theirs{buffer.mdl.StartVa, 2 * PAGE_SIZE};
  ASSERT_EQ(process_vm_readv(other, &mine, 1, &theirs, 1, 0), static_cast<ssize_t>(2 * PAGE_SIZE));
  EXPECT_EQ(there, words);
  EXPECT_EQ(static_cast<std::uint32_t*>(buffer.mdl.StartVa)[0], 0u);  // this process's copy is untouched
  std::uint32_t back = 0;
  EXPECT_TRUE(ks::BusMasterRead(static_cast<std::uint32_t>(logical.QuadPart) + 4, &back, 4));
  // Word 1 in the child holds 0x5001.
  EXPECT_EQ(back, 0x5001u);
  // A process that went away leaves nothing to reach.
  kill(other, SIGKILL);
  // Reaping the child makes sure it is gone before the next access is tried.
  waitpid(other, nullptr, 0);
  EXPECT_FALSE(ks::BusMasterWrite(static_cast<std::uint32_t>(logical.QuadPart), words.data(), 4));
  FreeRegisters(adapter, grant.base, pages);
}

}  // namespace
