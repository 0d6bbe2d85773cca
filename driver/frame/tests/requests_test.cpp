// Request dispatch, block copying for both caller widths and the device requests.
#include <algorithm>
#include <set>
#include <thread>

#include "driver/frame/drv_ioctl_table.h"
#include "driver/frame/tests/frame_fixture.h"

namespace frame_test {
namespace {

using RequestTest = FrameTest;

// ---- The control-code table ----

TEST(ControlCodes, OneTableServes172DistinctCodesOfDeviceType22) {
  // The table has 172 rows, and each row's code must find that same row again.
  ASSERT_EQ(DrvIoctlCount(), 172u);
  std::set<ULONG> codes;
  for (ULONG i = 0; i < DrvIoctlCount(); ++i) {
    const VSA_IOCTL_ENTRY* entry = DrvIoctlAt(i);
    codes.insert(entry->Code);
    // The device type sits in the top 16 bits of the code.
    EXPECT_EQ(entry->Code >> 16, 0x22u) << std::hex << entry->Code;
    EXPECT_EQ(DrvFindIoctl(entry->Code), entry);
    // The transfer method is bits 0 and 1, and the access is bits 14 and 15.
    const ULONG method = entry->Code & 3, access = (entry->Code >> 14) & 3;
    // Direct rows need in-direct transfer with read and write access; module rows and module-wait
    // rows need buffered transfer with read access; every other row needs buffered transfer with
    // any access.
    if (entry->Kind == VsaKindDirect) {
      EXPECT_EQ(method, static_cast<ULONG>(METHOD_IN_DIRECT));
      EXPECT_EQ(access, static_cast<ULONG>(FILE_READ_ACCESS | FILE_WRITE_ACCESS));
    } else if (entry->Kind == VsaKindModule || entry->Kind == VsaKindModuleWait) {
      EXPECT_EQ(method, static_cast<ULONG>(METHOD_BUFFERED));
      EXPECT_EQ(access, static_cast<ULONG>(FILE_READ_ACCESS));
    } else {
      EXPECT_EQ(method, static_cast<ULONG>(METHOD_BUFFERED));
      EXPECT_EQ(access, static_cast<ULONG>(FILE_ANY_ACCESS));
    }
  }
  EXPECT_EQ(codes.size(), 172u);
  EXPECT_EQ(VSA_CTL_BUFFERED(0x800), IOCTL_VSA_OPEN);
  EXPECT_EQ(VSA_CTL(0x894, METHOD_IN_DIRECT, FILE_READ_ACCESS | FILE_WRITE_ACCESS), IOCTL_VSA_AI_ATTACH_USER_BUFFER);
  // These codes have the right device type but no row, so the lookup must return null.
  for (ULONG unused : {0x2221DCu, 0x222250u, 0x222360u, 0x2223B8u, 0x2223C8u, 0x22404Cu})
    EXPECT_EQ(DrvFindIoctl(unused), nullptr) << std::hex << unused;
}

// The lookup is an index by function code: every served code has a function code of its
// own, a code that differs only in its method, access or device type is not served, and
// finding the last row costs what finding the first does.
TEST(ControlCodes, LookupIsIndexedByFunctionCode) {
  std::set<ULONG> functions;
  // Bits 2 to 13 form the 12-bit function code; as many distinct function codes as rows means no
  // two rows share one.
  for (ULONG i = 0; i < DrvIoctlCount(); ++i) functions.insert((DrvIoctlAt(i)->Code >> 2) & 0xFFF);
  EXPECT_EQ(functions.size(), DrvIoctlCount());
  // OR-ing in 1 changes the method, and 0x4000 sets an access bit; either way the function code
  // still matches, but the whole code must not.
  EXPECT_EQ(DrvFindIoctl(IOCTL_VSA_OPEN | 1), nullptr) << "another method";
  EXPECT_EQ(DrvFindIoctl(IOCTL_VSA_OPEN | 0x4000), nullptr) << "another access";
  // The function, method and access are kept and only the device type is changed to 0x23.
  EXPECT_EQ(DrvFindIoctl((IOCTL_VSA_OPEN & 0xFFFF) | 0x230000), nullptr) << "another device type";

  const ULONG first = DrvIoctlAt(0)->Code, last = DrvIoctlAt(DrvIoctlCount() - 1)->Code;
  using Clock = std::chrono::steady_clock;
  // The volatile copies stop the compiler from hoisting the lookup out of the loop or dropping it.
  auto lookups = [](ULONG code) {
    auto start = Clock::now();
    for (int i = 0; i < 20000; ++i) {
      volatile ULONG c = code;
      const VSA_IOCTL_ENTRY* volatile found = DrvFindIoctl(c);
      (void)found;
    }
    return Clock::now() - start;
  };
  lookups(first);  // builds the index
  // The best of many rounds, the two codes taking turns: other work on a busy machine lengthens
  // some rounds of either, never the best of each.
  auto bestFirst = Clock::duration::max(), bestLast = Clock::duration::max();
  for (int round = 0; round < 20; ++round) {
    bestFirst = std::min(bestFirst, lookups(first));
    bestLast = std::min(bestLast, lookups(last));
  }
  // The last row may take up to four times as long as the first, plus 1e5 clock ticks so that very
  // short times do not fail on the ratio alone.
  EXPECT_LT(static_cast<double>(bestLast.count()), 4 * static_cast<double>(bestFirst.count()) + 1e5)
      << "a search through the rows";
}

// ---- Copying the blocks ----

struct FakeRequest {
  // The IRP gets a stack of one location, and its SystemBuffer points into `buffer`, so the copy
  // routines read and write this vector directly; the IRP is freed in the destructor.
  PIRP irp;
  std::vector<UCHAR> buffer;
  FakeRequest(bool is32bit, size_t bytes) : irp(IoAllocateIrp(1, FALSE)), buffer(bytes) {
    ks::SetRequestFrom32bitProcess(irp, is32bit);
    irp->AssociatedIrp.SystemBuffer = buffer.data();
  }
  ~FakeRequest() { IoFreeIrp(irp); }
  template <typename T>
  T& As() {
    return *reinterpret_cast<T*>(buffer.data());
  }
};

TEST(BlockCopy, ThirtyTwoBitAiBlockWidensPointersAndKeepsEveryFieldInPlace) {
  // For a 32-bit caller the copy uses the 2232-byte block layout and widens each 32-bit pointer
  // field by sign extension.
  FakeRequest request(true, sizeof(AI_PARAM_BLOCK32));
  auto& in = request.As<AI_PARAM_BLOCK32>();
  in.TransferMode = 1;
  in.BmInDeviceMode = 2;
  in.TransferSize = 0x11223344;
  in.TransferBuffer = 0x80001000u;
  in.TransferRing = 5;
  in.EventData[255] = 0xCAFEF00D;
  in.Result = 99;  // never copied in
  in.EventFlags = 0x01020304;
  in.Reserved1 = 0x12345678;
  in.Reserved2 = 0xFFFFFFFF;
  in.MemorySize = 77;
  in.DataBuffer = 0x7FFF0000;
  in.Direction = 1;
  in.Ranges[255] = 0xBEEF;
  in.TransferOption = 0xABCD;

  AI_PARAM_BLOCK block{};
  EXPECT_EQ(DrvCopyInAiBlock(&block, request.irp), 2232u);
  // 0x80001000 has its top bit set, so it widens to 0xFFFFFFFF80001000; 0x7FFF0000 keeps its
  // value.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(block.TransferBuffer), 0xFFFFFFFF80001000ull);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(block.Reserved1), 0x12345678ull);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(block.Reserved2), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(block.DataBuffer), 0x7FFF0000ull);
  EXPECT_EQ(block.TransferMode, 1);
  EXPECT_EQ(block.BmInDeviceMode, 2);
  EXPECT_EQ(block.TransferSize, 0x11223344u);
  EXPECT_EQ(block.TransferRing, 5);
  EXPECT_EQ(block.EventData[255], 0xCAFEF00Du);
  // Result is never copied in, so it stays at the 0 the block started with, not the 99 the caller
  // sent.
  EXPECT_EQ(block.Result, 0u);
  EXPECT_EQ(block.EventFlags, 0x01020304u);
  EXPECT_EQ(block.MemorySize, 77u);
  EXPECT_EQ(block.Direction, 1);
  EXPECT_EQ(block.Ranges[255], 0xBEEF);
  EXPECT_EQ(block.TransferOption, 0xABCD);

  block.Result = 21000;
  block.TransferBuffer = reinterpret_cast<PVOID>(0x1234);
  block.SamplingCount = 4242;
  // On the way out, Result lands at byte offset 1084 of the 32-bit layout; the pointer fields are
  // not written back, so the caller's 0x80001000 survives even though the block now holds 0x1234.
  EXPECT_EQ(DrvCopyOutAiBlock(&block, request.irp), 2232u);
  EXPECT_EQ(in.Result, 21000u);
  EXPECT_EQ(*reinterpret_cast<ULONG*>(request.buffer.data() + 1084), 21000u);
  EXPECT_EQ(in.TransferBuffer, 0x80001000u);  // the caller's pointer comes back as it was sent
  EXPECT_EQ(in.SamplingCount, 4242u);
}

TEST(BlockCopy, ThirtyTwoBitAoCounterAndTimerBlocksRoundTrip) {
  {
    FakeRequest request(true, sizeof(AO_PARAM_BLOCK32));
    auto& in = request.As<AO_PARAM_BLOCK32>();
    in.TransferBuffer = 0xFFFFFFF0u;
    in.Reserved2 = 8;
    in.Reserved3 = 3;
    in.Reserved4 = 4;
    in.EventSamplingTimes = 500;
    in.EventFlags = 6;
    in.MemorySize = 7;
    in.DataBuffer = 0x1000;
    in.OutputOption = 9;
    in.Result = 5;
    AO_PARAM_BLOCK block{};
    // The 32-bit output-block layout is 2188 bytes; 0xFFFFFFF0 sign-extends to -16.
    EXPECT_EQ(DrvCopyInAoBlock(&block, request.irp), 2188u);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(block.TransferBuffer), -16);
    EXPECT_EQ(block.Reserved2, 8u);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(block.Reserved4), 4u);
    EXPECT_EQ(block.EventSamplingTimes, 500u);
    EXPECT_EQ(block.EventFlags, 6u);
    EXPECT_EQ(block.MemorySize, 7u);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(block.DataBuffer), 0x1000u);
    EXPECT_EQ(block.OutputOption, 9);
    EXPECT_EQ(block.Result, 0u);
    block.Result = 23000;
    DrvCopyOutAoBlock(&block, request.irp);
    EXPECT_EQ(in.Result, 23000u);
    EXPECT_EQ(in.TransferBuffer, 0xFFFFFFF0u);
  }
  {
    FakeRequest request(true, sizeof(CNT_PARAM_BLOCK32));
    auto& in = request.As<CNT_PARAM_BLOCK32>();
    in.Reserved1 = 1;
    in.PresetCount = 2;
    in.PresetBuffer = 0x2000;
    in.ComparisonCount = 3;
    in.ComparisonBuffer = 0x3000;
    in.PresetValue = 4;
    in.Channel = 1;
    in.EventStopFlag = 1;
    CNT_PARAM_BLOCK block{};
    // The 32-bit counter block is 1104 bytes, and its two buffer pointers widen like the others.
    EXPECT_EQ(DrvCopyInCntBlock(&block, request.irp), 1104u);
    EXPECT_EQ(block.PresetCount, 2u);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(block.PresetBuffer), 0x2000u);
    EXPECT_EQ(block.ComparisonCount, 3u);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(block.ComparisonBuffer), 0x3000u);
    EXPECT_EQ(block.PresetValue, 4u);
    EXPECT_EQ(block.Channel, 1);
    EXPECT_EQ(block.EventStopFlag, 1);
  }
  {
    FakeRequest request(true, sizeof(TM_PARAM_BLOCK32));
    auto& in = request.As<TM_PARAM_BLOCK32>();
    in.Result = 17;  // the timer block's result is copied in like any field
    in.Reserved3 = 0x90000000u;
    in.Interval = 1000;
    in.Timer = 1;
    in.EventStopFlag = 1;
    TM_PARAM_BLOCK block{};
    // The 32-bit timer block is 1076 bytes; 0x90000000 has its top bit set and widens to
    // 0xFFFFFFFF90000000.
    EXPECT_EQ(DrvCopyInTmBlock(&block, request.irp), 1076u);
    EXPECT_EQ(block.Result, 17u);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(block.Reserved3), 0xFFFFFFFF90000000ull);
    EXPECT_EQ(block.Interval, 1000u);
    EXPECT_EQ(block.Timer, 1);
    EXPECT_EQ(block.EventStopFlag, 1);
    block.Lap = 12345;
    // Copying out writes Lap back, but Reserved3 keeps the caller's 32-bit value.
    DrvCopyOutTmBlock(&block, request.irp);
    EXPECT_EQ(in.Lap, 12345u);
    EXPECT_EQ(in.Reserved3, 0x90000000u);
  }
}

TEST(BlockCopy, SixtyFourBitBlocksAreCopiedWhole) {
  FakeRequest request(false, sizeof(AI_PARAM_BLOCK));
  // A byte pattern of i*7+1 makes any shifted or skipped byte show up in the comparison.
  for (size_t i = 0; i < request.buffer.size(); ++i) request.buffer[i] = static_cast<UCHAR>(i * 7 + 1);
  AI_PARAM_BLOCK block{};
  // A 64-bit caller's 2248 bytes are copied whole, byte for byte.
  EXPECT_EQ(DrvCopyInAiBlock(&block, request.irp), 2248u);
  EXPECT_EQ(std::memcmp(&block, request.buffer.data(), sizeof block), 0);
}

// ---- Dispatch through the user-mode side ----

TEST_F(RequestTest, ThirtyTwoBitCallersAiRequestReports2232BytesWithItsResultAt1084) {
  auto* node = AddAndStart(DemoBoard());
  // The third argument makes this caller a 32-bit process, so the request goes through the 32-bit
  // block layout.
  KS_HANDLE handle = Handle(node, 7, true);
  ASSERT_EQ(Open(handle, 7), VSA_OK);
  std::vector<UCHAR> block(VSA_AI_BLOCK32_SIZE, 0);
  auto& in = *reinterpret_cast<AI_PARAM_BLOCK32*>(block.data());
  in.TransferBuffer = 0x80001000u;
  in.Direction = 0;
  in.EventMask = 0x80;
  in.Result = 0xFFFF;
  ULONG returned = 0;
  // The analog-input event mask, set from the 32-bit layout and read back in the 64-bit one.
  ASSERT_TRUE(KsDeviceIoControl(handle, 0x2221C8, block.data(), VSA_AI_BLOCK32_SIZE, block.data(), VSA_AI_BLOCK32_SIZE,
                                &returned, nullptr));
  // The 32-bit layout is 2232 bytes, with Result at offset 1084, and the caller's pointer comes
  // back unchanged.
  EXPECT_EQ(returned, 2232u);
  EXPECT_EQ(*reinterpret_cast<ULONG*>(block.data() + 1084), static_cast<ULONG>(VSA_OK));
  EXPECT_EQ(in.TransferBuffer, 0x80001000u);

  KS_HANDLE wide = Handle(node, 8);
  AI_PARAM_BLOCK block64{};
  block64.Direction = 1;
  // With Direction 1, the same code read through a 64-bit handle returns the 2248-byte block
  // holding the mask set above.
  block64 = Ai(wide, 0x2221C8, block64, &returned);
  EXPECT_EQ(returned, 2248u);
  EXPECT_EQ(block64.EventMask, 0x80u);
}

TEST_F(RequestTest, UnknownCodesSucceedWithNoDataAndAnUntouchedBuffer) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 7);
  // Every code here, up to 0x22FFFC, has no row: each one succeeds with 0 bytes returned, leaves
  // the buffer as it was, and leaves no analog-input block allocated.
  for (ULONG code : {0x2221DCu, 0x222250u, 0x222360u, 0x2223B8u, 0x2223C8u, 0x22404Cu, 0x22FFFCu}) {
    std::vector<UCHAR> buffer(64, 0xA5);
    ULONG returned = 99;
    EXPECT_TRUE(KsDeviceIoControl(handle, code, buffer.data(), 64, buffer.data(), 64, &returned, nullptr));
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(buffer, std::vector<UCHAR>(64, 0xA5));
  }
  EXPECT_EQ(ks::PoolOutstanding(VSA_TAG_AI_BLOCK).blocks, 0);
}

TEST_F(RequestTest, BuffersShorterThanTheBlockAreRefusedUntouched) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 7);
  std::vector<UCHAR> buffer(VSA_AI_BLOCK_SIZE, 0x5A);
  ULONG returned = 99;
  struct {
    ULONG code;
    ULONG in, out;
  } cases[] = {
      {IOCTL_VSA_OPEN, 40, 56},
      {IOCTL_VSA_OPEN, 56, 40},
      {IOCTL_VSA_DEVICE_INFO, 208, 100},
      {IOCTL_VSA_BOARD_WORD, 0, 2},
      {0x222190, 2248, 2000},
      {0x222190, 100, 2248},
      {IOCTL_VSA_DIGITAL_BIT, 24, 8},
      {IOCTL_VSA_AI_AWAIT_EVENT, 20, 0},
      {0x22400C, 24, 4},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.code);
    std::fill(buffer.begin(), buffer.end(), 0x5A);
    EXPECT_FALSE(KsDeviceIoControl(handle, c.code, buffer.data(), c.in, buffer.data(), c.out, &returned, nullptr));
    EXPECT_EQ(KsGetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer, std::vector<UCHAR>(VSA_AI_BLOCK_SIZE, 0x5A));
  }
  // OpenCount stays 0, which shows the open request never reached its handler.
  EXPECT_EQ(Extension(node)->OpenCount, 0);
}

TEST_F(RequestTest, FunctionsNotInThisBuildAnswerNotSupportedOrTheDeviceState) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 7);
  CNT_PARAM_BLOCK counter{};
  ULONG returned = 0;
  // This counter code answers not supported and returns 1120 bytes, the 64-bit counter block,
  // against the 1104 of the 32-bit one.
  ASSERT_TRUE(
      KsDeviceIoControl(handle, 0x22265C, &counter, sizeof counter, &counter, sizeof counter, &returned, nullptr));
  EXPECT_EQ(counter.Result, static_cast<ULONG>(VSA_ERR_NOT_SUPPORTED));
  EXPECT_EQ(returned, 1120u);

  DIGITAL_PARAM_BLOCK digital{};
  ASSERT_TRUE(KsDeviceIoControl(handle, IOCTL_VSA_DIGITAL_BYTE, &digital, sizeof digital, &digital, sizeof digital,
                                &returned, nullptr));
  EXPECT_EQ(digital.Result, VSA_ERR_NOT_SUPPORTED);
  EXPECT_EQ(returned, 24u);

  UCHAR module[24] = {};
  // The 24-byte module block carries its result at byte offset 20.
  ASSERT_TRUE(KsDeviceIoControl(handle, 0x22400C, module, 24, module, 24, &returned, nullptr));
  EXPECT_EQ(*reinterpret_cast<LONG*>(module + 20), VSA_ERR_NOT_SUPPORTED);

  // Once a device error state is set, a timer request answers with that state instead.
  harness->SetDevicePower(node, PowerDeviceD0);  // device error state 7
  TM_PARAM_BLOCK timer{};
  ASSERT_TRUE(KsDeviceIoControl(handle, 0x2227D8, &timer, sizeof timer, &timer, sizeof timer, &returned, nullptr));
  EXPECT_EQ(timer.Result, static_cast<ULONG>(VSA_DEVSTATE_POWERED_UP));
}

// ---- Open, close and the process slots ----

TEST_F(RequestTest, SixteenProcessesOpenTheSeventeenthIsRefusedAndRepeatOpensCountOnce) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 1);
  // There are 16 process slots, and a process that already holds one does not use another.
  for (ULONG pid = 1; pid <= 16; ++pid) EXPECT_EQ(Open(handle, pid), VSA_OK) << pid;
  EXPECT_EQ(Open(handle, 17), VSA_ERR_NO_PROCESS_SLOT);
  EXPECT_EQ(Open(handle, 5), VSA_OK);  // already holds a slot
  PDEVICE_EXTENSION extension = Extension(node);
  EXPECT_EQ(extension->OpenCount, 16);
  // All openers share one board object, so a single block is allocated under the board tag.
  EXPECT_EQ(ks::PoolOutstanding(VSA_TAG_LEGACY_BOARD).blocks, 1);
  EXPECT_EQ(Close(handle, 5), VSA_OK);
  // Closing process 5 frees its slot, so process 17 now fits.
  EXPECT_EQ(Open(handle, 17), VSA_OK);
}

TEST_F(RequestTest, SameProcessOpeningTwiceKeepsOneSlot) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 9);
  EXPECT_EQ(Open(handle, 9), VSA_OK);
  EXPECT_EQ(Open(handle, 9), VSA_OK);
  EXPECT_EQ(Extension(node)->OpenCount, 1);
  EXPECT_EQ(Open(handle, 0), VSA_ERR_NO_PROCESS_SLOT);  // 0 would look like a free slot
}

TEST_F(RequestTest, CloseByOneOfTwoOpenersKeepsTheBoardAndACloseWithoutSlotChangesNothing) {
  auto* node = AddAndStart(DemoBoard());
  PDEVICE_EXTENSION extension = Extension(node);
  KS_HANDLE a = Handle(node, 10), b = Handle(node, 11);
  ASSERT_EQ(Open(a, 10), VSA_OK);
  ASSERT_EQ(Open(b, 11), VSA_OK);
  PLEGACY_BOARD board = extension->LegacyBoard;
  ASSERT_NE(board, nullptr);

  // A close by a process with no slot succeeds but changes nothing.
  EXPECT_EQ(Close(a, 12), VSA_OK);  // never opened: holds no slot
  EXPECT_EQ(extension->OpenCount, 2);
  EXPECT_EQ(Close(a, 10), VSA_OK);
  EXPECT_EQ(extension->OpenCount, 1);
  EXPECT_EQ(extension->LegacyBoard, board);
  EXPECT_EQ(extension->Opened, 1);  // the other process still gets its interrupts
  EXPECT_EQ(Close(a, 10), VSA_OK);  // a second close of the same process
  EXPECT_EQ(extension->OpenCount, 1);

  // Only the last close frees the board object and clears Opened.
  EXPECT_EQ(Close(b, 11), VSA_OK);
  EXPECT_EQ(extension->OpenCount, 0);
  EXPECT_EQ(extension->LegacyBoard, nullptr);
  EXPECT_EQ(extension->Opened, 0);
  EXPECT_EQ(ks::PoolOutstanding(VSA_TAG_LEGACY_BOARD).blocks, 0);
}

TEST_F(RequestTest, ProcessEndingWithoutItsCloseGivesItsSlotBackWithItsLastHandle) {
  auto* node = AddAndStart(DemoBoard());
  PDEVICE_EXTENSION extension = Extension(node);
  KS_HANDLE first = Handle(node, 20), second = Handle(node, 20), other = Handle(node, 21);
  ASSERT_EQ(Open(first, 20), VSA_OK);
  ASSERT_EQ(Open(other, 21), VSA_OK);
  // Closing a handle acts like the process ending: its slot is given back only when its last
  // handle closes, so process 20 keeps slot 0 until `second` is closed.
  CloseHandle(first);
  EXPECT_EQ(extension->OpenCount, 2);  // the process still has a handle
  CloseHandle(second);
  EXPECT_EQ(extension->OpenCount, 1);
  EXPECT_EQ(extension->ProcessSlots[0], 0u);
  EXPECT_NE(extension->LegacyBoard, nullptr);
  CloseHandle(other);
  EXPECT_EQ(extension->OpenCount, 0);
  EXPECT_EQ(extension->LegacyBoard, nullptr);
}

TEST_F(RequestTest, BoardObjectAllocationFailureAnswers20000AndTakesNoSlot) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 3);
  // When the board object cannot be allocated, the open answers VSA_ERR_NO_BOARD_OBJECT and takes
  // no slot; the next open succeeds.
  ks::PoolFailNext(VSA_TAG_LEGACY_BOARD);
  EXPECT_EQ(Open(handle, 3), VSA_ERR_NO_BOARD_OBJECT);
  EXPECT_EQ(Extension(node)->OpenCount, 0);
  EXPECT_EQ(Open(handle, 3), VSA_OK);
}

TEST_F(RequestTest, OwnershipComparesTheFirstSlotAndTakeOverLeavesOneSlot) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  ASSERT_EQ(Open(handle, 2), VSA_OK);
  // The owner block is 8 bytes with the result first and the process id second.
  auto owner = [&](ULONG code, ULONG pid) {
    OWNER_PARAM_BLOCK block{0, pid};
    ULONG returned = 0;
    EXPECT_TRUE(KsDeviceIoControl(handle, code, &block, sizeof block, &block, sizeof block, &returned, nullptr));
    EXPECT_EQ(returned, 8u);
    return block.Result;
  };
  // Ownership is checked against slot 0 only, which holds the first opener, process 1.
  EXPECT_EQ(owner(IOCTL_VSA_CHECK_OWNER, 1), VSA_OK);
  EXPECT_EQ(owner(IOCTL_VSA_CHECK_OWNER, 2), VSA_ERR_NOT_OWNER);
  // Taking ownership puts process 3 into slot 0, clears every other slot and keeps the board
  // object.
  EXPECT_EQ(owner(IOCTL_VSA_TAKE_OWNERSHIP, 3), VSA_OK);
  PDEVICE_EXTENSION extension = Extension(node);
  EXPECT_EQ(extension->OpenCount, 1);
  EXPECT_EQ(extension->ProcessSlots[0], 3u);
  EXPECT_EQ(extension->ProcessSlots[1], 0u);
  EXPECT_NE(extension->LegacyBoard, nullptr);
  EXPECT_EQ(owner(IOCTL_VSA_CHECK_OWNER, 3), VSA_OK);
}

TEST_F(RequestTest, ResetRebuildsTheBoardAndClearsTheErrorState) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 1);
  DEVICE_PARAM_BLOCK reset{};
  // Before any open there is no board object, so a reset answers VSA_ERR_NO_BOARD_OBJECT.
  EXPECT_EQ(Device(handle, IOCTL_VSA_RESET, reset).Result, VSA_ERR_NO_BOARD_OBJECT);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  PLEGACY_BOARD board = Extension(node)->LegacyBoard;
  board->AiChannels = 12;
  harness->SetDevicePower(node, PowerDeviceD0);
  // The reset works on the same board object, setting AiChannels back to 1 and clearing the
  // powered-up state that entering D0 set.
  EXPECT_EQ(Device(handle, IOCTL_VSA_RESET, reset).Result, VSA_OK);
  EXPECT_EQ(board->AiChannels, 1);
  EXPECT_EQ(BusyState(handle), VSA_OK);
}

TEST_F(RequestTest, BusyStateDeviceInformationAndIoAddressOfAnOlderBoard) {
  auto* node = AddAndStart(LegacyBoard(u"VSA AD-0004A"));
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  EXPECT_EQ(BusyState(handle), VSA_OK);
  // Bit 0 of AiStatus makes BusyState answer that an operation is running; the bit is cleared
  // again afterwards.
  Extension(node)->LegacyBoard->AiStatus |= 1;
  EXPECT_EQ(BusyState(handle), VSA_ERR_RUNNING);
  Extension(node)->LegacyBoard->AiStatus &= ~1u;

  DEVICE_INFO_BLOCK info{};
  ULONG returned = 0;
  ASSERT_TRUE(
      KsDeviceIoControl(handle, IOCTL_VSA_DEVICE_INFO, &info, sizeof info, &info, sizeof info, &returned, nullptr));
  // The device-information block is 208 bytes; its text is the board's description.
  EXPECT_EQ(returned, 208u);
  EXPECT_EQ(info.Result, VSA_OK);
  EXPECT_EQ(info.InfoValue, 250);
  EXPECT_EQ(wv::mbcs::Utf16ToUtf8(info.DeviceText), "VSA AD-0004A");

  DEVICE_PARAM_BLOCK address = Device(handle, IOCTL_VSA_IO_ADDRESS, DEVICE_PARAM_BLOCK{});
  // IoAddress1 reports the first port base, 0x300.
  EXPECT_EQ(address.IoAddress1, 0x300u);
}

TEST_F(RequestTest, DemoBoardHasNoDeviceInformation) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  DEVICE_INFO_BLOCK info{};
  info.DeviceText[0] = u'x';
  ULONG returned = 0;
  ASSERT_TRUE(
      KsDeviceIoControl(handle, IOCTL_VSA_DEVICE_INFO, &info, sizeof info, &info, sizeof info, &returned, nullptr));
  // The demo board answers not supported and leaves the text unwritten.
  EXPECT_EQ(info.Result, VSA_ERR_NOT_SUPPORTED);
  EXPECT_EQ(info.DeviceText[0], u'x');
}

TEST_F(RequestTest, PortAccessOfAnOlderBoardIsByteWideAndStaysInsideItsRange) {
  auto* node = AddAndStart(LegacyBoard(u"VSA AD-0004A"));
  KS_HANDLE handle = Handle(node, 1);
  ports.ClearLog();
  DEVICE_PARAM_BLOCK block{};
  // On an older board a word-wide access succeeds but touches no port.
  block.AccessWidth = 2;
  block.PortOffset = 4;
  EXPECT_EQ(Device(handle, IOCTL_VSA_ACCESS_PORT, block).Result, VSA_OK);
  EXPECT_TRUE(ports.Log().empty());

  block.AccessWidth = 1;
  block.Direction = 0;
  // A byte write of 0x1A5 is cut to 0xA5 and goes to 0x300 + 4 = 0x304.
  block.PortValue = 0x1A5;
  EXPECT_EQ(Device(handle, IOCTL_VSA_ACCESS_PORT, block).Result, VSA_OK);
  ASSERT_EQ(ports.Log().size(), 1u);
  EXPECT_EQ(ports.Log()[0].port, 0x304u);
  EXPECT_EQ(ports.Log()[0].value, 0xA5u);

  block.Direction = 1;
  ports.QueueRead(0x31F, 0x3C);
  // Offset 0x1F reaches port 0x31F, the last port of the 0x20-byte range.
  block.PortOffset = 0x1F;
  EXPECT_EQ(Device(handle, IOCTL_VSA_ACCESS_PORT, block).PortValue, 0x3Cu);

  ports.ClearLog();
  // Offset 0x20 is refused before any port is touched.
  block.PortOffset = 0x20;  // one past the range
  EXPECT_NE(Device(handle, IOCTL_VSA_ACCESS_PORT, block).Result, VSA_OK);
  EXPECT_TRUE(ports.Log().empty());
}

TEST_F(RequestTest, OlderBoardsAnswerFilterAndSignalRoutingAsUnsupported) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  // The demo board answers not supported to both filter control and signal routing.
  EXPECT_EQ(Device(handle, IOCTL_VSA_CONTROL_FILTER, DEVICE_PARAM_BLOCK{}).Result, VSA_ERR_NOT_SUPPORTED);
  EXPECT_EQ(Device(handle, IOCTL_VSA_ECU_SIGNAL, DEVICE_PARAM_BLOCK{}).Result, VSA_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace frame_test
