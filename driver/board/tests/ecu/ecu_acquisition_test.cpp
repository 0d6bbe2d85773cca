// Analog input on a modelled event-control-unit board, from the requests through the
// register writes, the FIFO and the interrupt path to the samples the caller fetches.
#include <algorithm>
#include <vector>

#include "driver/board/tests/ai/demo_device.h"
#include "driver/board/tests/ecu/ecu_device.h"
#include "driver/frame/ai_common.h"

namespace ecu_test {
namespace {

using ecu_model::Access;

constexpr int kAi = 1;  // the input unit's function commands

class EcuAcquisitionTest : public EcuDeviceTest {
 protected:
  // The settings of a plain acquisition: `channels` channels, 100 us, first-in-first-out.
  void Configure(USHORT channels) {
    EXPECT_EQ(Request(kAiChannels, [&](AI_PARAM_BLOCK& b) { b.Channels = channels; }).Result, 0u);
    EXPECT_EQ(Request(kAiSamplingClock, [](AI_PARAM_BLOCK& b) { b.SamplingClock = 100; }).Result, 0u);
    EXPECT_EQ(Request(kAiMemoryType, [](AI_PARAM_BLOCK& b) { b.MemoryType = 0; }).Result, 0u);
    EXPECT_EQ(Request(kAiStopTimes, [](AI_PARAM_BLOCK& b) { b.StopTimes = 100000; }).Result, 0u);
  }

  // The event settings have no request in this build: set on the board object.
  void Events(ULONG mask, ULONG samplingTimes) {
    Board()->aiEventMask = mask;
    Board()->aiEventSamplingTimes = samplingTimes;
  }

  void StartAndWait() {
    ASSERT_EQ(Request(kAiResetStatus).Result, 0u);
    ASSERT_EQ(Request(kAiResetMemory).Result, 0u);
    ASSERT_EQ(Request(kAiStart).Result, 0u);
    EXPECT_FALSE(AiWait(handle, &wait));
    EXPECT_TRUE(KsIsPending(&wait));
  }

  void FinishWait() {
    if (wait.State != nullptr && !KsIsPending(&wait)) {
      ULONG bytes = 0;
      KsGetOverlappedResult(handle, &wait, &bytes, FALSE);
    }
    wait = KS_OVERLAPPED{};
  }

  ULONG Status() {
    return Request(kAiStatus, [](AI_PARAM_BLOCK& b) { b.Direction = 1; }).Status;
  }

  std::vector<ULONG> Fetch(USHORT channels, ULONG* result = nullptr) {
    const ULONG count = Request(kAiSamplingCount).SamplingCount;
    std::vector<ULONG> values(static_cast<size_t>(count) * channels, 0xDEADBEEF);
    AI_PARAM_BLOCK b = Request(kAiSamplingData, [&](AI_PARAM_BLOCK& blk) {
      blk.SamplingTimes = count;
      blk.DataBuffer = values.data();
    });
    if (result) *result = b.Result;
    return values;
  }

  void TearDown() override {
    if (handle != nullptr) Request(kAiStop);
    FinishWait();
    EcuDeviceTest::TearDown();
  }

  KS_OVERLAPPED wait{};
};

TEST_F(EcuAcquisitionTest, SettingsReachTheUnitAsTheBoardCountsThem) {
  model->ClearLog();
  Configure(4);
  EXPECT_EQ(model->Setting(kAi, 5), std::vector<std::uint32_t>{3});      // channels - 1
  EXPECT_EQ(model->Setting(kAi, 3), std::vector<std::uint32_t>{3999});   // 100 us of 40 MHz ticks - 1
  EXPECT_EQ(model->Setting(kAi, 9), std::vector<std::uint32_t>{99999});  // stop times - 1
  EXPECT_EQ(Request(kAiRepeatTimes, [](AI_PARAM_BLOCK& b) { b.RepeatTimes = 0; }).Result, 0u);
  EXPECT_EQ(model->Setting(kAi, 11), std::vector<std::uint32_t>{0x80000000u});  // repeat without end
  // The input-only boards keep the sequence n -> n: no sequence request (capability 160).
  AI_PARAM_BLOCK sequence = Request(kAiSequence, [](AI_PARAM_BLOCK& b) {
    b.SequencePosition = 2;
    b.Channel = 7;
  });
  EXPECT_EQ(sequence.Result, static_cast<ULONG>(VSA_ERR_NOT_SUPPORTED));
  // Refusals leave the board as it was.
  EXPECT_EQ(Request(kAiChannels, [](AI_PARAM_BLOCK& b) { b.Channels = 17; }).Result, 21020u);  // clipped to 16
  EXPECT_EQ(model->Setting(kAi, 5), std::vector<std::uint32_t>{15});
  EXPECT_EQ(Request(kAiSamplingClock, [](AI_PARAM_BLOCK& b) { b.SamplingClock = 9; }).Result, 21140u);
  EXPECT_EQ(Request(kAiRange, [](AI_PARAM_BLOCK& b) { b.Range = 1; }).Result, 21041u);  // type 12 knows code 0 only
  EXPECT_EQ(Request(kAiStartTrigger, [](AI_PARAM_BLOCK& b) { b.StartTrigger = 21; }).Result, 21160u);
}

TEST_F(EcuAcquisitionTest, SamplesTravelFromTheFifoThroughTheInterruptToTheCaller) {
  Configure(4);
  Events(0x80 | 0x20, 8);
  StartAndWait();
  EXPECT_EQ(Status(), 0x1u);  // the wait issued the software start
  EXPECT_TRUE(model->Converting());
  EXPECT_EQ(model->Route(0), 0u);  // the start route was made and taken away again

  ASSERT_EQ(model->Produce(10), 10);
  EXPECT_FALSE(KsIsPending(&wait));  // 8 samplings reached: the data-count event ended the wait
  AI_PARAM_BLOCK info = Request(kAiEventInfo);
  EXPECT_EQ(info.EventInfoKind, 1u);
  ASSERT_EQ(info.EventDataCount, 1u);
  EXPECT_EQ(info.EventData[0], 0x80u);
  EXPECT_EQ(info.SamplingCount, 10u);

  ULONG result = 1;
  std::vector<ULONG> values = Fetch(4, &result);
  EXPECT_EQ(result, 0u);
  ASSERT_EQ(values.size(), 40u);
  for (ULONG scan = 0; scan < 10; ++scan)
    for (ULONG channel = 0; channel < 4; ++channel)
      EXPECT_EQ(values[scan * 4 + channel], channel * 0x1000 + scan) << "scan " << scan << " channel " << channel;
  EXPECT_EQ(Request(kAiSamplingCount).SamplingCount, 0u);  // consumed

  EXPECT_EQ(Request(kAiStop).Result, 0u);
  EXPECT_EQ(Status(), 0u);
  EXPECT_FALSE(model->Converting());
}

TEST_F(EcuAcquisitionTest, TheStartAndItsWaitWriteTheRegistersInOrder) {
  Configure(2);
  ASSERT_EQ(Request(kAiResetMemory).Result, 0u);
  model->ClearLog();
  ASSERT_EQ(Request(kAiStart).Result, 0u);
  // Input interrupt word 0x1000000 written as status, then enabled (complement bracketed by 1 and 2).
  const auto writes = model->Writes();
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> enableAi = {
      {0x38, 0x10000000}, {0x3C, 0x1000000}, {0x38, 1}, {0x38, 0x10000000}, {0x3C, ~0x1000000u}, {0x38, 2}};
  EXPECT_NE(std::search(writes.begin(), writes.end(), enableAi.begin(), enableAi.end()), writes.end());
  EXPECT_EQ(model->GroupEnable(6) & 0x6u, 0x6u);                         // FIFO full and FIFO data
  EXPECT_EQ(model->Route(2), 17u);                                       // the stop count ends the input
  EXPECT_EQ(model->Setting(6, 17), (std::vector<std::uint32_t>{0, 1}));  // an event at every sampling

  model->ClearLog();
  EXPECT_FALSE(AiWait(handle, &wait));
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> start = {
      {0x38, 3},          {0x3C, 0}, {0x3E, 384},  // destination 0 <- software start
      {0x30, 0x10000001},                          // input unit: start
      {0x38, 5},                                   // ECU: software start
      {0x38, 3},          {0x3C, 0}, {0x3E, 0}};   // destination 0 <- idle
  std::vector<std::pair<std::uint32_t, std::uint32_t>> written = model->Writes();
  EXPECT_EQ(written, start);
}

TEST_F(EcuAcquisitionTest, StopTimesEndTheInputAtTheCountAndTheEndEventCompletesTheWait) {
  Configure(2);
  EXPECT_EQ(Request(kAiStopTimes, [](AI_PARAM_BLOCK& b) { b.StopTimes = 5; }).Result, 0u);
  Events(0x20, 1000);
  StartAndWait();
  model->Produce(8);
  EXPECT_FALSE(KsIsPending(&wait));
  EXPECT_EQ(Status() & 0x1u, 0u);
  EXPECT_FALSE(model->Converting());
  AI_PARAM_BLOCK info = Request(kAiEventInfo);
  ASSERT_EQ(info.EventDataCount, 1u);
  EXPECT_EQ(info.EventData[0], 0x20u);
  EXPECT_EQ(info.EventStopFlag, 1u);
  std::vector<ULONG> values = Fetch(2);
  ASSERT_EQ(values.size(), 10u);  // five samplings, nothing after the count
  EXPECT_EQ(values.back(), 0x1000u + 4);
}

// Stop after 100 samplings with a stop delay of 10, three repetitions of two channels: each
// repetition ends when 220 more samples are stored, the input goes on through the first two
// ends and stops at the third; nothing after it is stored.
TEST_F(EcuAcquisitionTest, RepetitionsWithAStopDelayEndEveryHundredAndTenSamplings) {
  Configure(2);
  EXPECT_EQ(Request(kAiStopTimes, [](AI_PARAM_BLOCK& b) { b.StopTimes = 100; }).Result, 0u);
  EXPECT_EQ(Request(kAiStopDelay, [](AI_PARAM_BLOCK& b) { b.StopDelayTimes = 10; }).Result, 0u);
  EXPECT_EQ(Request(kAiRepeatTimes, [](AI_PARAM_BLOCK& b) { b.RepeatTimes = 3; }).Result, 0u);
  Events(0x30, 100000);
  StartAndWait();
  std::vector<ULONG> codes;
  auto collect = [&] {
    AI_PARAM_BLOCK info = Request(kAiEventInfo);
    codes.insert(codes.end(), info.EventData, info.EventData + info.EventDataCount);
  };
  model->Produce(109);
  collect();
  EXPECT_TRUE(codes.empty());  // one sampling short of the first end
  model->Produce(1);
  collect();
  EXPECT_EQ(codes, std::vector<ULONG>{0x10});
  EXPECT_EQ(Status() & 0x1u, 1u);  // goes on
  model->Produce(219);
  collect();
  EXPECT_EQ(codes, (std::vector<ULONG>{0x10, 0x10}));
  model->Produce(30);  // the third end comes after one more sampling
  collect();
  EXPECT_EQ(codes, (std::vector<ULONG>{0x10, 0x10, 0x20}));
  EXPECT_EQ(Status() & 0x1u, 0u);
  // Three repetitions counted; the fill kept at the stop condition, 10 samplings before the end.
  EXPECT_EQ(Request(kAiStopTriggerCount).StopTriggerCount, 3u);
  EXPECT_EQ(Request(kAiRepeatCount).RepeatCount, 320u);
  std::vector<ULONG> values = Fetch(2);
  ASSERT_EQ(values.size(), 2u * 330);
  EXPECT_EQ(values.back(), 0x1000u + 329);
}

TEST_F(EcuAcquisitionTest, ClockAndTriggerCodesRouteTheirSignals) {
  EXPECT_EQ(Request(kAiClockType, [](AI_PARAM_BLOCK& b) { b.ClockType = 1; }).Result, 0u);  // external clock
  EXPECT_EQ(model->Route(4), 146u);
  EXPECT_EQ(~model->InputEnablePort() & 0x40000u, 0x40000u);  // the board takes the complement
  EXPECT_EQ(Request(kAiClockType, [](AI_PARAM_BLOCK& b) { b.ClockType = 0; }).Result, 0u);
  EXPECT_EQ(model->Route(4), 4u);
  EXPECT_EQ(Request(kAiClockType, [](AI_PARAM_BLOCK& b) { b.ClockType = 25; }).Result, 21120u);
  EXPECT_EQ(Request(kAiStopTrigger, [](AI_PARAM_BLOCK& b) { b.StopTrigger = 1; }).Result, 0u);
  EXPECT_EQ(model->Route(2), 0u);
  EXPECT_EQ(~model->InputEnablePort() & 0x20000u, 0x20000u);
  EXPECT_EQ(Request(kAiStartTrigger, [](AI_PARAM_BLOCK& b) { b.StartTrigger = 1; }).Result, 0u);
  EXPECT_EQ(model->Route(0), 144u);
  EXPECT_EQ(~model->InputEnablePort() & 0x10000u, 0x10000u);
  AI_PARAM_BLOCK got = Request(kAiStartTrigger, [](AI_PARAM_BLOCK& b) { b.Direction = 1; });
  EXPECT_EQ(got.StartTrigger, 1u);
}

TEST_F(EcuAcquisitionTest, AnExternalTriggerStartsTheRoutedUnit) {
  Configure(1);
  EXPECT_EQ(Request(kAiStartTrigger, [](AI_PARAM_BLOCK& b) { b.StartTrigger = 1; }).Result, 0u);
  Events(0x2, 1000);
  StartAndWait();
  EXPECT_EQ(Status(), 0x3u);
  EXPECT_FALSE(model->Converting());  // no software start: the unit waits for its input
  model->Produce(4);
  EXPECT_EQ(Request(kAiSamplingCount).SamplingCount, 0u);
  model->ExternalTrigger();
  EXPECT_FALSE(KsIsPending(&wait));  // start event 2
  EXPECT_EQ(Status(), 0x1u);
  model->Produce(4);
  EXPECT_EQ(Request(kAiSamplingCount).SamplingCount, 4u);
}

TEST_F(EcuAcquisitionTest, ARunThatEndedByItselfDoesNotBlockTheNextStart) {
  Configure(1);
  EXPECT_EQ(Request(kAiStopTimes, [](AI_PARAM_BLOCK& b) { b.StopTimes = 3; }).Result, 0u);
  StartAndWait();
  model->Produce(5);
  EXPECT_EQ(Status() & 0x1u, 0u);  // ended at the count; nobody read the event information
  FinishWait();
  StartAndWait();
  model->Produce(2);
  EXPECT_EQ(Request(kAiSamplingCount).SamplingCount, 2u);
}

// A rising start level of 2048 on a 16-bit board: the band is 2032..2064. The input must
// pass below the band and then above it; a signal resting inside the band starts nothing.
TEST_F(EcuAcquisitionTest, StartLevelWaitsForACrossingOfTheWholeBand) {
  Configure(1);
  EXPECT_EQ(Request(kAiStartTrigger, [](AI_PARAM_BLOCK& b) { b.StartTrigger = 3; }).Result, 0u);
  model->ClearLog();
  EXPECT_EQ(Request(kAiStartLevel,
                    [](AI_PARAM_BLOCK& b) {
                      b.Level = 2048;
                      b.LevelDirection = 1;  // rising
                      b.Channel = 0;
                    })
                .Result,
            0u);
  EXPECT_EQ(model->Setting(kAi, 37), (std::vector<std::uint32_t>{256, 2032}));  // slot 0: upper at 0, lower at 256
  AI_PARAM_BLOCK level = Request(kAiStartLevel, [](AI_PARAM_BLOCK& b) { b.Direction = 1; });
  EXPECT_EQ(level.LevelDirection, 1u);
  EXPECT_EQ(level.Level, 2048u);

  model->SetSignal([](int, std::uint32_t scan) -> std::uint16_t {
    if (scan < 20) return 2048 + (scan % 3);  // inside the band
    if (scan < 25) return 1000;               // below: arms
    if (scan < 27) return 2050;               // inside again: not yet
    return 3000 + scan;                       // above: met
  });
  Events(0x2, 1000);
  StartAndWait();
  EXPECT_EQ(Status(), 0x3u);  // still waiting for the start condition
  model->Produce(30);
  EXPECT_EQ(Status(), 0x1u);
  EXPECT_FALSE(KsIsPending(&wait));  // start event 2
  std::vector<ULONG> values = Fetch(1);
  ASSERT_EQ(values.size(), 3u);  // scans 27, 28, 29
  EXPECT_EQ(values.front(), 3027u);
}

TEST_F(EcuAcquisitionTest, StopLevelEndsTheInputOnAFallingCrossing) {
  Configure(1);
  EXPECT_EQ(Request(kAiStopTrigger, [](AI_PARAM_BLOCK& b) { b.StopTrigger = 3; }).Result, 0u);
  EXPECT_EQ(Request(kAiStopLevel,
                    [](AI_PARAM_BLOCK& b) {
                      b.Level = 1000;
                      b.LevelDirection = 2;  // falling
                    })
                .Result,
            0u);
  model->SetSignal([](int, std::uint32_t scan) -> std::uint16_t { return scan < 5 ? 1000 : scan < 8 ? 2000 : 10; });
  Events(0x20, 1000);
  StartAndWait();
  model->Produce(12);
  EXPECT_EQ(Status() & 0x1u, 0u);
  std::vector<ULONG> values = Fetch(1);
  ASSERT_EQ(values.size(), 9u);  // up to and with the scan that met the condition
  EXPECT_EQ(values.back(), 10u);
}

TEST_F(EcuAcquisitionTest, ARingMemoryDeliversTheNewestSamplings) {
  Configure(2);
  EXPECT_EQ(Request(kAiMemoryType, [](AI_PARAM_BLOCK& b) { b.MemoryType = 1; }).Result, 0u);
  StartAndWait();
  model->Produce(6);
  std::vector<ULONG> values(4, 0);
  AI_PARAM_BLOCK b = Request(kAiSamplingData, [&](AI_PARAM_BLOCK& blk) {
    blk.SamplingTimes = 2;
    blk.DataBuffer = values.data();
  });
  EXPECT_EQ(b.Result, 0u);
  EXPECT_EQ(values, (std::vector<ULONG>{4, 0x1004, 5, 0x1005}));
  std::vector<ULONG> all(18, 0xDEADBEEF);
  b = Request(kAiSamplingData, [&](AI_PARAM_BLOCK& blk) {
    blk.SamplingTimes = 9;
    blk.DataBuffer = all.data();
  });
  EXPECT_EQ(b.Result, 21580u);  // clipped to the six written
  EXPECT_EQ(b.SamplingTimes, 6u);
  EXPECT_EQ(all[0], 0u);
  EXPECT_EQ(all[11], 0x1005u);
  EXPECT_EQ(all[12], 0xDEADBEEFu);
}

TEST_F(EcuAcquisitionTest, BusyRequestsAreRefusedWhileSamplingRuns) {
  Configure(2);
  StartAndWait();
  EXPECT_EQ(Request(kAiChannels, [](AI_PARAM_BLOCK& b) { b.Channels = 3; }).Result, 20002u);
  EXPECT_EQ(Request(kAiStart).Result, 20002u);
  EXPECT_EQ(Request(kAiSamplingClock, [](AI_PARAM_BLOCK& b) { b.SamplingClock = 200; }).Result, 0u);  // allowed
  EXPECT_EQ(Request(kAiChannels, [](AI_PARAM_BLOCK& b) { b.Direction = 1; }).Channels, 2u);
}

TEST_F(EcuAcquisitionTest, ImmediateConversionOfOneChannelPutsTheSettingsBack) {
  Configure(3);
  model->ClearLog();
  ULONG value = 0;
  AI_PARAM_BLOCK b = Request(kAiSingle, [&](AI_PARAM_BLOCK& blk) {
    blk.Channel = 5;
    blk.DataBuffer = &value;
  });
  EXPECT_EQ(b.Result, 0u);
  EXPECT_EQ(value, 5u * 0x1000);
  EXPECT_EQ(model->Setting(kAi, 12), std::vector<std::uint32_t>{1});  // back to unit mode 1
  EXPECT_EQ(model->Setting(kAi, 5), std::vector<std::uint32_t>{2});   // three channels again
  EXPECT_EQ(model->Setting(kAi, 3), std::vector<std::uint32_t>{3999});
  EXPECT_EQ(model->Route(0), 0u);
  EXPECT_EQ(model->Route(4), 4u);
  EXPECT_EQ(Board()->immediateTimeout, 0u);
}

// A unit that never takes the start: both conversions fail with their codes, the borrowed
// routes, clock and channels go back to the board, and the flag of the failure does not
// fail the conversions after the board recovered.
TEST_F(EcuAcquisitionTest, AConversionThatTimesOutPutsTheSettingsBackAndDoesNotFailTheNext) {
  Configure(3);
  const std::uint16_t routes[3] = {model->Route(0), model->Route(2), model->Route(4)};
  model->SetAiStuck(true);
  ULONG value = 0xDEADBEEF;
  ULONG values[4] = {};
  auto single = [&] {
    return Request(kAiSingle,
                   [&](AI_PARAM_BLOCK& blk) {
                     blk.Channel = 5;
                     blk.DataBuffer = &value;
                   })
        .Result;
  };
  auto multi = [&] {
    return Request(kAiMulti,
                   [&](AI_PARAM_BLOCK& blk) {
                     blk.Channels = 4;
                     blk.DataBuffer = values;
                   })
        .Result;
  };
  for (int attempt = 0; attempt < 2; ++attempt) {
    model->ClearLog();
    EXPECT_EQ(attempt == 0 ? single() : multi(),
              attempt == 0 ? ULONG{AI_ERR_SINGLE_TIMEOUT} : ULONG{AI_ERR_MULTI_FAILED});
    EXPECT_EQ(Board()->immediateTimeout, 1u);
    EXPECT_EQ(model->Route(0), routes[0]);
    EXPECT_EQ(model->Route(2), routes[1]);
    EXPECT_EQ(model->Route(4), routes[2]);
    EXPECT_EQ(model->Setting(kAi, 3), std::vector<std::uint32_t>{3999});  // 100 us again
    EXPECT_EQ(model->Setting(kAi, 5), std::vector<std::uint32_t>{2});     // three channels again
    EXPECT_EQ(model->ChannelsInUse(), 3);
    EXPECT_EQ(Board()->aiChannels, 3u);
    EXPECT_EQ(Board()->aiClockUs, 100u);
    if (attempt == 0) {
      EXPECT_EQ(model->Setting(kAi, 12), std::vector<std::uint32_t>{1});
    }
    EXPECT_FALSE(model->Converting());
  }
  EXPECT_EQ(value, 0xDEADBEEFu);  // nothing written to the caller
  model->SetAiStuck(false);
  EXPECT_EQ(single(), 0u);
  EXPECT_EQ(value, 5u * 0x1000);
  EXPECT_EQ(Board()->immediateTimeout, 0u);
  model->SetAiStuck(true);
  EXPECT_NE(single(), 0u);
  model->SetAiStuck(false);
  EXPECT_EQ(multi(), 0u);
  EXPECT_EQ(Board()->immediateTimeout, 0u);
}

TEST_F(EcuAcquisitionTest, SignalRoutingIsNoFunctionOfThisBoardType) {
  DEVICE_PARAM_BLOCK block{};
  block.Direction = 0;
  block.EcuDestination = 0;
  block.EcuSource = 144;
  EXPECT_EQ(Device(handle, IOCTL_VSA_ECU_SIGNAL, block).Result, VSA_ERR_NOT_SUPPORTED);
}

TEST_F(EcuAcquisitionTest, CloseFreesTheRingAndTheObject) {
  Configure(1);
  StartAndWait();
  model->Produce(3);
  EXPECT_EQ(ks::PoolOutstanding(VSA_TAG_AI_RING1).blocks, 1);
  EXPECT_EQ(ks::PoolOutstanding(VSA_TAG_ECU_BOARD).blocks, 1);
  Request(kAiStop);
  FinishWait();
  EXPECT_EQ(Close(handle, kProcess), 0);
  handle = nullptr;
  EXPECT_EQ(ks::PoolOutstanding(VSA_TAG_AI_RING1).blocks, 0);
  EXPECT_EQ(ks::PoolOutstanding(VSA_TAG_ECU_BOARD).blocks, 0);
}

}  // namespace
}  // namespace ecu_test
