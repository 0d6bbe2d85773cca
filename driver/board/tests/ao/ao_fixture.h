// A board loaded through the Plug and Play harness and opened by one process, with the
// analog-output and digital requests as the analog I/O library sends them. The frame
// fixture's teardown checks that every pool tag balances.
#pragma once

#include <sys/mman.h>

#include <vector>

#include "driver/frame/ao_common.h"
#include "driver/frame/legacy_interrupt.h"
#include "driver/frame/tests/frame_fixture.h"
#include "platform/kernel/kernel_host.h"

namespace ao_test {

// The same process id opens the handle and closes it in TearDown, so the board's open and close
// pair up for one process.
constexpr ULONG kPid = 3131;

// Request codes sent by these tests: the analog-output requests, then two analog-input trim
// requests used only through Trim.
enum : ULONG {
  kAoChannels = 0x222324,
  kAoRange = 0x222328,
  kAoRangeAll = 0x22232C,
  kAoMemoryType = 0x222330,
  kAoRepeatTimes = 0x222334,
  kAoClockType = 0x222338,
  kAoSamplingClock = 0x22233C,
  kAoStartTrigger = 0x222340,
  kAoStopTrigger = 0x222344,
  kAoSamplingData = 0x222348,
  kAoStart = 0x222354,
  kAoSingle = 0x222358,
  kAoMulti = 0x22235C,
  kAoStop = 0x222364,
  kAoEnable = 0x222368,
  kAoStatus = 0x22236C,
  kAoSamplingCount = 0x222370,
  kAoRepeatCount = 0x222374,
  kAoResetStatus = 0x222378,
  kAoResetMemory = 0x22237C,
  kAoMaxChannels = 0x222380,
  kAoResolution = 0x222384,
  kAoMemorySize = 0x222388,
  kAoChannelRanges = 0x22238C,
  kAoMinClock = 0x2223C0,
  kAoEventInfo = 0x222410,
  kAiCalibration = 0x222248,
  kAiCalibrationRom = 0x22224C,
};

// One analog-output request as the library sends it: a get (direction 1) unless `fill`
// says otherwise.
template <typename Fill>
AO_PARAM_BLOCK AoRequest(KS_HANDLE handle, ULONG code, Fill fill, ULONG* bytes = nullptr) {
  // The block starts zeroed, so any field that fill leaves alone reaches the driver as 0. The
  // direction is set before fill runs, so fill can still replace the default get.
  AO_PARAM_BLOCK block{};
  block.Direction = 1;
  fill(block);
  ULONG returned = 0;
  // One block is both input and output, so the driver's answer overwrites it in place. EXPECT_TRUE
  // checks only that the call itself went through; the request's own outcome is in block.Result.
  EXPECT_TRUE(KsDeviceIoControl(handle, code, &block, sizeof block, &block, sizeof block, &returned, nullptr));
  if (bytes) *bytes = returned;
  return block;
}

// A page the process cannot read, and an address in the kernel half.
struct BadAddresses {
  // The PROT_NONE page is mapped, but any read of it faults.
  BadAddresses() { page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0); }
  ~BadAddresses() { munmap(page, 4096); }
  void* page;
  void* kernelHalf = reinterpret_cast<void*>(0xFFFF800000001000ULL);
};

class AoTest : public frame_test::FrameTest {
 protected:
  void OpenBoard(const ks::BoardConfig& config) {
    node = AddAndStart(config);
    handle = Handle(node, kPid);
    ASSERT_EQ(Open(handle, kPid), 0);
  }
  void OpenDemo() { OpenBoard(frame_test::DemoBoard()); }
  void TearDown() override {
    // A test that closed the handle itself sets it to nullptr, so it is not closed twice. Closing
    // here, before the blocking collect below, completes a wait that still pends, so that collect
    // returns instead of hanging.
    if (handle) Close(handle, kPid);  // completes a wait still pending
    if (wait.State != nullptr) {
      ULONG bytes = 0;
      KsGetOverlappedResult(handle, &wait, &bytes, TRUE);
    }
    // The frame teardown runs last, after the close, so its pool check sees the ring already
    // freed.
    FrameTest::TearDown();
  }

  template <typename Fill>
  AO_PARAM_BLOCK Ao(ULONG code, Fill fill, ULONG* bytes = nullptr) {
    return AoRequest(handle, code, fill, bytes);
  }
  AO_PARAM_BLOCK Get(ULONG code) {
    return Ao(code, [](AO_PARAM_BLOCK&) {});
  }
  template <typename Fill>
  ULONG Set(ULONG code, Fill fill) {
    return Ao(code,
              [&](AO_PARAM_BLOCK& b) {
                b.Direction = 0;
                fill(b);
              })
        .Result;
  }
  // The tests size values to samplings times the configured channel count, e.g. 200 values for 100
  // samplings on two channels.
  ULONG Load(std::vector<LONG>& values, ULONG samplings) {
    return Set(kAoSamplingData, [&](AO_PARAM_BLOCK& b) {
      b.SamplingTimes = samplings;
      b.DataBuffer = values.data();
    });
  }
  ULONG LoadFrom(void* address, ULONG samplings) {
    return Set(kAoSamplingData, [&](AO_PARAM_BLOCK& b) {
      b.SamplingTimes = samplings;
      b.DataBuffer = address;
    });
  }
  // A get of the sampling-data request answers, in SamplingTimes, the samplings still held: 100
  // after loading 100, and 90 after ten have been output.
  ULONG Held() { return Get(kAoSamplingData).SamplingTimes; }
  ULONG Status() { return Get(kAoStatus).Status; }

  // The output's event wait; TRUE while it pends.
  bool BeginWait() {
    CollectWait();
    AO_PARAM_BLOCK block{};
    // No byte count is passed, because the call is overlapped; the result is collected later
    // through `wait`.
    KsDeviceIoControl(handle, IOCTL_VSA_AO_AWAIT_EVENT, &block, sizeof block, &block, sizeof block, nullptr, &wait);
    return KsIsPending(&wait);
  }
  bool WaitPending() { return wait.State != nullptr && KsIsPending(&wait); }
  void CollectWait() {
    // A wait that still pends is left alone. A completed one is collected without blocking and
    // reset, so State reads null again.
    if (wait.State != nullptr && !KsIsPending(&wait)) {
      ULONG bytes = 0;
      KsGetOverlappedResult(handle, &wait, &bytes, FALSE);
      wait = KS_OVERLAPPED{};
    }
  }

  // The block is taken by value; the copy is sent, and the driver's answer is returned.
  DIGITAL_PARAM_BLOCK Digital(ULONG code, DIGITAL_PARAM_BLOCK block, ULONG* bytes = nullptr) {
    ULONG returned = 0;
    EXPECT_TRUE(KsDeviceIoControl(handle, code, &block, sizeof block, &block, sizeof block, &returned, nullptr));
    if (bytes) *bytes = returned;
    return block;
  }

  AI_PARAM_BLOCK Trim(ULONG code, USHORT direction, USHORT range, USHORT selector, USHORT value) {
    AI_PARAM_BLOCK block{};
    block.Direction = direction;
    block.Range = range;
    block.TrimSelector = selector;
    block.TrimValue = value;
    return Ai(handle, code, block);
  }

  // This becomes nullptr once the handle is closed, as the close test shows.
  PLEGACY_BOARD Board() { return Extension(node)->LegacyBoard; }

  ks::PnpHarness::Node* node = nullptr;
  KS_HANDLE handle = nullptr;
  // The single outstanding output wait; State is null when none was issued or after it was
  // collected.
  KS_OVERLAPPED wait{};
};

}  // namespace ao_test
