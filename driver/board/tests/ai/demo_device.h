// The demo board loaded through the kernel stand-in's Plug and Play harness and opened by
// one process through the user-mode side, as the analog I/O library does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "driver/board/legacy_board.h"
#include "driver/frame/drv_frame.h"
#include "platform/kernel/kernel_host.h"
#include "platform/kernel/pnp_harness.h"
#include "platform/kernel/user_io.h"

constexpr ULONG kProcessId = 4242;

// AI control codes used by the tests.
enum : ULONG {
  kAiInputMethod = 0x222190,
  kAiChannels = 0x222194,
  kAiRange = 0x222198,
  kAiSetRangeAll = 0x22219C,
  kAiMemoryType = 0x2221A0,
  kAiRepeatTimes = 0x2221A4,
  kAiClockType = 0x2221A8,
  kAiSamplingClock = 0x2221AC,
  kAiStartTrigger = 0x2221B0,
  kAiStartLevel = 0x2221B4,
  kAiStopTrigger = 0x2221B8,
  kAiStopTimes = 0x2221BC,
  kAiStopLevel = 0x2221C0,
  kAiStopDelay = 0x2221C4,
  kAiStart = 0x2221D0,
  kAiSingle = 0x2221D4,
  kAiMulti = 0x2221D8,
  kAiStop = 0x2221E0,
  kAiStatus = 0x2221E4,
  kAiSamplingCount = 0x2221E8,
  kAiStopTriggerCount = 0x2221EC,
  kAiRepeatCount = 0x2221F0,
  kAiSamplingData = 0x2221F4,
  kAiResetStatus = 0x2221F8,
  kAiResetMemory = 0x2221FC,
  kAiMaxChannels = 0x222200,
  kAiResolution = 0x222204,
  kAiMemorySize = 0x222208,
  kAiChannelRanges = 0x22220C,
  kAiSequence = 0x222210,
  kAiStartInRange = 0x222228,
  kAiStopOutRange = 0x222234,
  kAiScanClock = 0x222258,
  kAiMinClock = 0x22225C,
  kAiAwaitEvent = 0x222404,
  kAiEventInfo = 0x222408,
};

// A block fill that changes nothing: the request reads or runs with the block as it is.
inline void FillNothing(AI_PARAM_BLOCK&) {}

class DemoDevice {
 public:
  explicit DemoDevice(bool is32bit = false) {
    pnp_ = std::make_unique<ks::PnpHarness>(DriverEntry, std::u16string(VSA_SETUP_CLASS_TEXT));
    EXPECT_EQ(pnp_->AddAndStart(ks::DefaultConfiguration()), STATUS_SUCCESS);
    auto links = KsListDeviceInterfaces(VSA_INTERFACE_CLASS);
    EXPECT_EQ(links.size(), 1u);
    handle_ = KsCreateFile(links.at(0), kProcessId, is32bit);
    EXPECT_NE(handle_, nullptr);
    DEVICE_PARAM_BLOCK open{};
    open.ProcessId = kProcessId;
    EXPECT_EQ(Device(IOCTL_VSA_OPEN, open).Result, 0);
  }
  ~DemoDevice() {
    if (handle_ != nullptr) {
      AI_PARAM_BLOCK stop{};
      stop.EventMask = 0;
      ULONG bytes = 0;
      KsDeviceIoControl(handle_, kAiStop, &stop, sizeof stop, &stop, sizeof stop, &bytes, nullptr);
      FinishWait();
      DEVICE_PARAM_BLOCK close{};
      close.ProcessId = kProcessId;
      Device(IOCTL_VSA_CLOSE, close);
      KsCloseHandle(handle_);
    }
    pnp_.reset();
  }

  DEVICE_PARAM_BLOCK Device(ULONG code, DEVICE_PARAM_BLOCK block) {
    ULONG bytes = 0;
    KsDeviceIoControl(handle_, code, &block, sizeof block, &block, sizeof block, &bytes, nullptr);
    return block;
  }

  // Sends one AI request; `fill` sets the fields the request reads.
  template <typename Fill>
  AI_PARAM_BLOCK Ai(ULONG code, Fill fill, ULONG* bytes = nullptr) {
    AI_PARAM_BLOCK block{};
    fill(block);
    ULONG returned = 0;
    EXPECT_TRUE(KsDeviceIoControl(handle_, code, &block, sizeof block, &block, sizeof block, &returned, nullptr));
    if (bytes) *bytes = returned;
    return block;
  }
  AI_PARAM_BLOCK Ai(ULONG code) {
    return Ai(code, [](AI_PARAM_BLOCK&) {});
  }
  ULONG Set(ULONG code, void (*fill)(AI_PARAM_BLOCK&)) { return Ai(code, fill).Result; }

  // Issues the AI event wait; it stays pending until an event or a stop completes it.
  void BeginWait() {
    FinishWait();
    std::memset(&waitBlock_, 0, sizeof waitBlock_);
    BOOL done = KsDeviceIoControl(handle_, kAiAwaitEvent, &waitBlock_, sizeof waitBlock_, &waitBlock_,
                                  sizeof waitBlock_, nullptr, &wait_);
    waiting_ = true;
    if (done) waiting_ = false;
  }
  bool WaitPending() { return waiting_ && KsIsPending(&wait_); }
  // Collects a completed wait's outcome (frees its overlapped state).
  void FinishWait() {
    if (wait_.State != nullptr && !KsIsPending(&wait_)) {
      ULONG bytes = 0;
      KsGetOverlappedResult(handle_, &wait_, &bytes, FALSE);
    }
    wait_ = KS_OVERLAPPED{};
    waiting_ = false;
  }

  // Fetches what is stored, as the recorder's timer does: count, then that many samplings.
  std::vector<ULONG> Fetch(USHORT channels) {
    ULONG count = Ai(kAiSamplingCount).SamplingCount;
    std::vector<ULONG> values((size_t)count * channels + 1, 0xDEADBEEF);
    AI_PARAM_BLOCK b = Ai(kAiSamplingData, [&](AI_PARAM_BLOCK& blk) {
      blk.SamplingTimes = count;
      blk.DataBuffer = values.data();
    });
    EXPECT_EQ(b.Result, 0u);
    EXPECT_EQ(b.SamplingTimes, count);
    EXPECT_EQ(values.back(), 0xDEADBEEFu);  // nothing written past the samplings
    values.pop_back();
    return values;
  }

  PDEVICE_EXTENSION Extension() { return DrvExtension(pnp_->FunctionDevice(pnp_->Boards().at(0))); }
  PLEGACY_BOARD Board() { return Extension()->LegacyBoard; }
  KS_HANDLE Handle() { return handle_; }

 private:
  std::unique_ptr<ks::PnpHarness> pnp_;
  KS_HANDLE handle_ = nullptr;
  KS_OVERLAPPED wait_{};
  AI_PARAM_BLOCK waitBlock_{};
  bool waiting_ = false;
};
