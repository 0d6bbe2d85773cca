// The fixtures of the output tests on a modelled event-control-unit board with an output
// unit (type 11 unless a test names another): the requests of one block, and the loading,
// the run and the event wait of an output.
#pragma once

#include <cstring>
#include <vector>

#include "driver/board/ecu/ecu_ao.h"
#include "driver/board/tests/ao/ao_fixture.h"
#include "driver/board/tests/ecu/ecu_device.h"
#include "driver/frame/ao_ecu.h"

namespace ecu_test {

using ao_test::kAoChannelRanges;
using ao_test::kAoChannels;
using ao_test::kAoClockType;
using ao_test::kAoEnable;
using ao_test::kAoEventInfo;
using ao_test::kAoMaxChannels;
using ao_test::kAoMemorySize;
using ao_test::kAoMemoryType;
using ao_test::kAoMinClock;
using ao_test::kAoMulti;
using ao_test::kAoRange;
using ao_test::kAoRangeAll;
using ao_test::kAoRepeatCount;
using ao_test::kAoRepeatTimes;
using ao_test::kAoResetMemory;
using ao_test::kAoResetStatus;
using ao_test::kAoResolution;
using ao_test::kAoSamplingClock;
using ao_test::kAoSamplingCount;
using ao_test::kAoSamplingData;
using ao_test::kAoSingle;
using ao_test::kAoStart;
using ao_test::kAoStartTrigger;
using ao_test::kAoStatus;
using ao_test::kAoStop;
using ao_test::kAoStopTrigger;

constexpr int kAo = 2, kControl = 6;
constexpr ULONG kAoCalibration = 0x2223B0, kAoCalibrationRom = 0x2223B4, kAoClockEdge = 0x2223C4,
                kAoOutputOption = 0x2223CC;
constexpr std::uint32_t kCommandPort = 0x30, kDataPort = 0x34;

class EcuOutputTest : public EcuDeviceTest {
 protected:
  const char16_t* Description() const override { return u"VSA EX-0011A"; }

  template <typename Fill>
  AO_PARAM_BLOCK Ao(ULONG code, Fill fill) {
    return ao_test::AoRequest(handle, code, fill);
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
  AO_PARAM_BLOCK Get(ULONG code) {
    return Ao(code, [](AO_PARAM_BLOCK&) {});
  }

  // Every value written to a setting of a unit since the log was cleared, in order (the
  // first data word of each write).
  std::vector<std::uint32_t> History(int unit, std::uint32_t setting) {
    std::vector<std::uint32_t> values;
    const auto writes = model->Writes();
    const std::uint32_t command = (static_cast<std::uint32_t>(unit) << 28) | setting;
    for (std::size_t i = 0; i + 1 < writes.size(); ++i)
      if (writes[i] == std::make_pair(kCommandPort, command) && writes[i + 1].first == kDataPort)
        values.push_back(writes[i + 1].second);
    return values;
  }

  ULONG Single(USHORT channel, ULONG value) {
    return Set(kAoSingle, [&](AO_PARAM_BLOCK& b) {
      b.Channel = channel;
      b.DataBuffer = &value;
    });
  }
  ULONG Multi(std::vector<ULONG> values) {
    return Set(kAoMulti, [&](AO_PARAM_BLOCK& b) {
      b.Channels = static_cast<USHORT>(values.size());
      b.DataBuffer = values.data();
    });
  }
};

class EcuStreamedOutputTest : public EcuOutputTest {
 protected:
  void SetUp() override {
    EcuOutputTest::SetUp();
    ASSERT_EQ(Set(kAoChannels, [](AO_PARAM_BLOCK& b) { b.Channels = 2; }), 0u);
    ASSERT_EQ(Set(kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.SamplingClock = 100; }), 0u);
    // The event settings have no request in this build: set on the board object.
    Board()->aoEventMask = 0xA0;  // data needed, end
    Board()->aoEventSamplingTimes = 100;
  }
  // The close completes a wait still pending; it is collected before the frame's checks.
  void TearDown() override {
    if (handle != nullptr) Close(handle, kProcess);
    if (wait.State != nullptr) {
      ULONG bytes = 0;
      KsGetOverlappedResult(handle, &wait, &bytes, TRUE);
    }
    handle = nullptr;
    EcuOutputTest::TearDown();
  }

  ULONG Load(std::vector<ULONG>& values, ULONG samplings) {
    return Set(kAoSamplingData, [&](AO_PARAM_BLOCK& b) {
      b.SamplingTimes = samplings;
      b.DataBuffer = values.data();
    });
  }
  bool BeginWait() {
    AO_PARAM_BLOCK block{};
    KsDeviceIoControl(handle, IOCTL_VSA_AO_AWAIT_EVENT, &block, sizeof block, &block, sizeof block, nullptr, &wait);
    return KsIsPending(&wait);
  }
  void CollectWait() {
    if (wait.State != nullptr && !KsIsPending(&wait)) {
      ULONG bytes = 0;
      KsGetOverlappedResult(handle, &wait, &bytes, FALSE);
    }
    wait = KS_OVERLAPPED{};
  }

  static std::vector<ULONG> Ramp(ULONG n) {
    std::vector<ULONG> values(n);
    for (ULONG i = 0; i < n; ++i) values[i] = (i * 7u) & 0xFFFFu;
    return values;
  }

  KS_OVERLAPPED wait{};
};

}  // namespace ecu_test
