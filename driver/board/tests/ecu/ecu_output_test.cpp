// Analog output on a modelled event-control-unit board with an output unit (type 11): the
// settings as the unit receives them, the routes of the trigger and clock codes, trims,
// immediate output with the settings it borrows and gives back, and the refusals.
#include "driver/board/tests/ecu/ecu_output_fixture.h"

namespace ecu_test {
namespace {

using Words = std::vector<std::uint32_t>;

TEST_F(EcuOutputTest, SettingsReachTheOutputUnitAsTheBoardCountsThem) {
  model->ClearLog();
  EXPECT_EQ(Set(kAoChannels, [](AO_PARAM_BLOCK& b) { b.Channels = 2; }), 0u);
  EXPECT_EQ(model->Setting(kAo, 5), Words{1});  // channels - 1
  EXPECT_EQ(Set(kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.SamplingClock = 100; }), 0u);
  EXPECT_EQ(model->Setting(kAo, 3), Words{3999});  // 40 MHz ticks - 1
  EXPECT_EQ(Set(kAoSamplingClock,
                [](AO_PARAM_BLOCK& b) {
                  b.SamplingClock = 100;
                  b.SamplingClockNs = 500;
                }),
            0u);
  EXPECT_EQ(model->Setting(kAo, 3), Words{4019});
  AO_PARAM_BLOCK clock = Get(kAoSamplingClock);
  EXPECT_EQ(clock.SamplingClock, 100u);
  EXPECT_EQ(clock.SamplingClockNs, 500u);

  // Ring memory: word 13 follows the start trigger; repeat times 0 repeats without end.
  EXPECT_EQ(Set(kAoMemoryType, [](AO_PARAM_BLOCK& b) { b.MemoryType = 1; }), 0u);
  EXPECT_EQ(model->Setting(kControl, 10), Words{1});
  EXPECT_EQ(model->Setting(kAo, 13), Words{0});
  EXPECT_EQ(Set(kAoRepeatTimes, [](AO_PARAM_BLOCK& b) { b.RepeatTimes = 0; }), 0u);
  EXPECT_EQ(model->Setting(kAo, 11), Words{0x80000000u});
  EXPECT_EQ(Set(kAoRepeatTimes, [](AO_PARAM_BLOCK& b) { b.RepeatTimes = 5; }), 0u);
  EXPECT_EQ(model->Setting(kAo, 11), Words{4});
  EXPECT_EQ(Get(kAoRepeatTimes).RepeatTimes, 5u);
  // First-in-first-out memory: word 13 is 1 and the memory mode 0.
  EXPECT_EQ(Set(kAoMemoryType, [](AO_PARAM_BLOCK& b) { b.MemoryType = 0; }), 0u);
  EXPECT_EQ(model->Setting(kControl, 10), Words{0});
  EXPECT_EQ(model->Setting(kAo, 13), Words{1});
  EXPECT_EQ(model->Setting(kControl, 36), Words{0});
  EXPECT_EQ(Get(kAoChannels).Channels, 2u);
  EXPECT_EQ(Get(kAoMemoryType).MemoryType, 0u);
  EXPECT_EQ(Get(kAoMaxChannels).Channels, 2u);
  EXPECT_EQ(Get(kAoResolution).Resolution, 16u);
  EXPECT_EQ(Get(kAoMinClock).SamplingClock, 10u);
  // The output option writes word 13 (option 0 -> 1) and its get answers the memory type.
  EXPECT_EQ(Set(kAoOutputOption, [](AO_PARAM_BLOCK& b) { b.OutputOption = 1; }), 0u);
  EXPECT_EQ(model->Setting(kAo, 13), Words{0});
  // No board of this kind offers the enable (capability 329).
  EXPECT_EQ(Set(kAoEnable, [](AO_PARAM_BLOCK&) {}), ULONG{VSA_ERR_NOT_SUPPORTED});
}

TEST_F(EcuOutputTest, TriggerAndClockCodesRouteTheOutputSignals) {
  EXPECT_EQ(Set(kAoStartTrigger, [](AO_PARAM_BLOCK& b) { b.StartTrigger = 1; }), 0u);
  EXPECT_EQ(model->Route(32), 147u);
  EXPECT_EQ(~model->InputEnablePort() & 0x80000u, 0x80000u);  // the board takes the complement
  EXPECT_EQ(Board()->terminalField[2][0], 1u);                // rising edge
  EXPECT_EQ(model->Setting(kAo, 13), Words{1});
  EXPECT_EQ(Get(kAoStartTrigger).StartTrigger, 1u);
  EXPECT_EQ(Set(kAoStartTrigger, [](AO_PARAM_BLOCK& b) { b.StartTrigger = 0; }), 0u);
  EXPECT_EQ(model->Route(32), 0u);

  EXPECT_EQ(Set(kAoStopTrigger, [](AO_PARAM_BLOCK& b) { b.StopTrigger = 2; }), 0u);
  EXPECT_EQ(~model->InputEnablePort() & 0x100000u, 0x100000u);
  EXPECT_EQ(Board()->terminalField[2][1], 2u);
  EXPECT_EQ(Get(kAoStopTrigger).StopTrigger, 2u);

  EXPECT_EQ(Set(kAoClockType, [](AO_PARAM_BLOCK& b) { b.ClockType = 1; }), 0u);
  EXPECT_EQ(model->Route(36), 149u);
  EXPECT_EQ(~model->InputEnablePort() & 0x200000u, 0x200000u);
  EXPECT_EQ(Board()->terminalField[2][2], Board()->aoClockEdge == 1 ? 1u : 2u);
  EXPECT_EQ(Set(kAoClockType, [](AO_PARAM_BLOCK& b) { b.ClockType = 0; }), 0u);
  EXPECT_EQ(model->Route(36), 66u);
  EXPECT_EQ(Get(kAoClockType).ClockType, 0u);
  // A code the table does not list is stored nowhere and routes nothing.
  EXPECT_EQ(Set(kAoClockType, [](AO_PARAM_BLOCK& b) { b.ClockType = 7; }), 0u);
  EXPECT_EQ(Get(kAoClockType).ClockType, 0u);
  EXPECT_EQ(model->Route(36), 66u);
}

TEST_F(EcuOutputTest, BadRequestsAreRefusedWithTheirCodes) {
  struct Case {
    const char* what;
    ULONG code;
    void (*fill)(AO_PARAM_BLOCK&);
    ULONG result;
  };
  const Case cases[] = {
      {"range of channel 2", kAoRange, [](AO_PARAM_BLOCK& b) { b.Channel = 2; }, AO_ERR_RANGE_CHANNEL},
      {"range code 3", kAoRange, [](AO_PARAM_BLOCK& b) { b.Range = 3; }, AO_ERR_RANGE_CODE},
      {"range-all code 50", kAoRangeAll, [](AO_PARAM_BLOCK& b) { b.Range = 50; }, AO_ERR_RANGE_ALL_CODE},
      {"clock of 9 us", kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.SamplingClock = 9; }, AO_ERR_SAMPLING_CLOCK},
      {"clock beyond the maximum", kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.SamplingClock = 0x6666667; },
       AO_ERR_SAMPLING_CLOCK},
      {"routed clock 25", kAoClockType, [](AO_PARAM_BLOCK& b) { b.ClockType = 25; }, AO_ERR_CLOCK_TYPE},
      {"routed start 20", kAoStartTrigger, [](AO_PARAM_BLOCK& b) { b.StartTrigger = 20; }, AO_ERR_START_TRIGGER},
      {"routed stop 29", kAoStopTrigger, [](AO_PARAM_BLOCK& b) { b.StopTrigger = 29; }, AO_ERR_STOP_TRIGGER},
      {"fifo repeated 3 times", kAoRepeatTimes, [](AO_PARAM_BLOCK& b) { b.RepeatTimes = 3; }, AO_ERR_REPEAT_TIMES_FIFO},
      {"single on channel 2", kAoSingle, [](AO_PARAM_BLOCK& b) { b.Channel = 2; }, AO_ERR_SINGLE_CHANNEL},
      {"single without memory", kAoSingle, [](AO_PARAM_BLOCK& b) { b.DataBuffer = nullptr; }, AO_ERR_SINGLE_BUFFER},
      {"multi without memory", kAoMulti,
       [](AO_PARAM_BLOCK& b) {
         b.Channels = 2;
         b.DataBuffer = reinterpret_cast<void*>(0xFFFF800000001000ULL);
       },
       AO_ERR_MULTI_BUFFER},
  };
  for (const Case& c : cases) {
    model->ClearLog();
    EXPECT_EQ(Set(c.code, c.fill), c.result) << c.what;
    EXPECT_TRUE(History(kAo, 3).empty() && History(kAo, 5).empty()) << c.what;
  }
  // A get of the repeat times in first-in-first-out memory with another count is refused too.
  EXPECT_EQ(Ao(kAoRepeatTimes, [](AO_PARAM_BLOCK& b) { b.RepeatTimes = 0; }).Result, ULONG{AO_ERR_REPEAT_TIMES_FIFO});
  EXPECT_EQ(Ao(kAoChannelRanges, [](AO_PARAM_BLOCK& b) { b.Channels = 3; }).Result, ULONG{AO_ERR_CHANNEL_RANGES});
  // Too many channels are clipped, stored, and told.
  AO_PARAM_BLOCK clipped = Ao(kAoChannels, [](AO_PARAM_BLOCK& b) {
    b.Direction = 0;
    b.Channels = 5;
  });
  EXPECT_EQ(clipped.Result, ULONG{AO_ERR_CHANNELS_CLIPPED});
  EXPECT_EQ(clipped.Channels, 2u);
  EXPECT_EQ(model->Setting(kAo, 5), Words{1});
  // Values beyond 16 bits: nothing is output.
  EXPECT_EQ(Single(0, 65536), ULONG{AO_ERR_SINGLE_VALUE16});
  EXPECT_EQ(Multi({1, 70000}), ULONG{AO_ERR_MULTI_VALUE16});
  EXPECT_TRUE(model->Outputs().empty());
  // Settings wait while the output runs; the clock and the status do not.
  Board()->aoStatus |= kEcuAoRunning;
  EXPECT_EQ(Set(kAoChannels, [](AO_PARAM_BLOCK& b) { b.Channels = 1; }), ULONG{VSA_ERR_RUNNING});
  EXPECT_EQ(Get(kAoRange).Result, ULONG{VSA_ERR_RUNNING});
  EXPECT_EQ(Single(0, 1), ULONG{VSA_ERR_RUNNING});
  EXPECT_EQ(Set(kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.SamplingClock = 50; }), 0u);
  EXPECT_EQ(Get(kAoStatus).Result, 0u);
  Board()->aoStatus &= ~kEcuAoRunning;
}

// The range of one channel sets every channel, after the channels' trim pairs of the range
// were read from the store and written to the trim registers.
TEST_F(EcuOutputTest, ARangeLoadsEveryChannelsTrimsAndSetsAllChannels) {
  model->SetAoRomWord(1, 0x00, 0x3412);  // channel 0, range value 0: low 0x12, high 0x34
  model->SetAoRomWord(1, 0x10, 0x7856);  // channel 1
  model->ClearLog();
  EXPECT_EQ(Set(kAoRange, [](AO_PARAM_BLOCK& b) { b.Channel = 1; }), 0u);
  EXPECT_EQ(History(kAo, 32), (Words{0x00, 0x01, 0x10, 0x11}));  // address words: kind | range | channel
  EXPECT_EQ(model->Setting(kAo, 32), (Words{0x11, 0x78}));
  EXPECT_EQ(History(kAo, 8), (Words{0, 1}));  // channel 0 and 1, each with value 0
  EXPECT_EQ(BrdEcbGetAoTrim(Board(), 0, 0, 0), 0x12u);
  EXPECT_EQ(BrdEcbGetAoTrim(Board(), 1, 0, 1), 0x78u);
  AO_PARAM_BLOCK ranges = Ao(kAoChannelRanges, [](AO_PARAM_BLOCK& b) { b.Channels = 2; });
  EXPECT_EQ(ranges.Ranges[0], 0u);
  EXPECT_EQ(ranges.Ranges[1], 0u);
  EXPECT_EQ(ranges.Resolution, 16u);
  // A store that never answers: the range is not set.
  model->SetRomStuck(true);
  EXPECT_EQ(Set(kAoRange, [](AO_PARAM_BLOCK&) {}), ULONG{AO_ERR_RANGE_TRIM});
  EXPECT_EQ(Set(kAoRangeAll, [](AO_PARAM_BLOCK&) {}), ULONG{AO_ERR_RANGE_ALL_TRIM});
  model->SetRomStuck(false);
}

TEST_F(EcuOutputTest, CalibrationWritesTheTrimAndTheStoreAndReadsBothAreas) {
  model->SetAoRomWord(1, 0x10, 0x2010);
  model->SetAoRomWord(0, 0x10, 0x0A0B);
  EXPECT_EQ(Set(kAoCalibration,
                [](AO_PARAM_BLOCK& b) {
                  b.Channel = 1;
                  b.TrimSelector = 1;
                  b.TrimValue = 0x40;
                }),
            0u);
  EXPECT_EQ(model->Setting(kAo, 32), (Words{0x11, 0x40}));
  // The kept low trim (what the open read from the empty store) and the new high one.
  EXPECT_EQ(model->AoRomWord(1, 0x10), 0x40FFu);
  AO_PARAM_BLOCK got = Ao(kAoCalibration, [](AO_PARAM_BLOCK& b) {
    b.Channel = 1;
    b.TrimSelector = 1;
  });
  EXPECT_EQ(got.Result, 0u);
  EXPECT_EQ(got.TrimValue, 0x40u);
  AO_PARAM_BLOCK rom = Ao(kAoCalibrationRom, [](AO_PARAM_BLOCK& b) { b.Channel = 1; });
  EXPECT_EQ(rom.Result, 0u);
  EXPECT_EQ(rom.TrimValue, 0x0Bu);
  model->SetRomStuck(true);
  EXPECT_EQ(Set(kAoCalibration, [](AO_PARAM_BLOCK&) {}), ULONG{AO_ERR_CALIBRATION_SET});
  EXPECT_EQ(Get(kAoCalibration).Result, ULONG{AO_ERR_CALIBRATION_GET});
  EXPECT_EQ(Get(kAoCalibrationRom).Result, ULONG{AO_ERR_CALIBRATION_ROM});
  model->SetRomStuck(false);
}

// Type 11 offers the edge only when its version text is not "0000".
TEST_F(EcuOutputTest, TheClockEdgeIsSetWhereTheBoardHasIt) {
  std::strcpy(Board()->versionText, "0000");
  EXPECT_EQ(Set(kAoClockEdge, [](AO_PARAM_BLOCK& b) { b.ClockEdge = 1; }), ULONG{VSA_ERR_NOT_SUPPORTED});
  std::strcpy(Board()->versionText, "0102");
  EXPECT_EQ(Set(kAoClockEdge, [](AO_PARAM_BLOCK& b) { b.ClockEdge = 1; }), 0u);
  EXPECT_EQ(Board()->terminalField[2][2], 1u);
  EXPECT_EQ(Get(kAoClockEdge).ClockEdge, 1u);
  EXPECT_EQ(Set(kAoClockEdge, [](AO_PARAM_BLOCK& b) { b.ClockEdge = 0; }), 0u);
  EXPECT_EQ(Board()->terminalField[2][2], 2u);
}

class EcuImmediateOutputTest : public EcuOutputTest {
 protected:
  // One channel at 100 us in ring memory repeated 5 times.
  void SetUp() override {
    EcuOutputTest::SetUp();
    ASSERT_EQ(Set(kAoChannels, [](AO_PARAM_BLOCK& b) { b.Channels = 1; }), 0u);
    ASSERT_EQ(Set(kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.SamplingClock = 100; }), 0u);
    ASSERT_EQ(Set(kAoMemoryType, [](AO_PARAM_BLOCK& b) { b.MemoryType = 1; }), 0u);
    ASSERT_EQ(Set(kAoRepeatTimes, [](AO_PARAM_BLOCK& b) { b.RepeatTimes = 5; }), 0u);
    ASSERT_EQ(Set(kAoStartTrigger, [](AO_PARAM_BLOCK& b) { b.StartTrigger = 1; }), 0u);
    stopRoute = model->Route(34);
    model->ClearLog();
  }

  // The settings and routes the output borrowed are back.
  void ExpectSettingsBack() {
    EXPECT_EQ(model->Route(32), 147u);
    EXPECT_EQ(model->Route(34), stopRoute);
    EXPECT_EQ(model->Route(36), 66u);
    EXPECT_EQ(model->Setting(kAo, 3), Words{3999});
    EXPECT_EQ(model->Setting(kAo, 5), Words{0});
    EXPECT_EQ(model->Setting(kAo, 9), Words{999});
    EXPECT_EQ(model->Setting(kAo, 11), Words{4});
    EXPECT_EQ(Board()->aoChannels, 1u);
    EXPECT_EQ(Board()->aoClockUs, 100u);
    EXPECT_EQ(Board()->aoStopTimes, 1000u);
    EXPECT_EQ(Board()->aoRepeatTimes, 5u);
  }

  std::uint16_t stopRoute = 0;
};

TEST_F(EcuImmediateOutputTest, OneValueOnChannel1BorrowsTwoChannelsAndGivesEverythingBack) {
  EXPECT_EQ(Single(1, 0x1234), 0u);
  EXPECT_EQ(model->Outputs(), (std::vector<std::vector<std::uint16_t>>{{0x1234}}));
  EXPECT_EQ(History(kAo, 5), (Words{1, 0}));       // channel + 1 in use, then back to one
  EXPECT_EQ(History(kAo, 12), (Words{0, 1}));      // single-channel mode while it outputs
  EXPECT_EQ(History(kAo, 3), (Words{399, 3999}));  // the fastest clock, then 100 us again
  EXPECT_EQ(History(kAo, 11), (Words{0, 4}));      // once, then the five repetitions
  EXPECT_EQ(History(kControl, 8).size(), 0u);      // (the memory reset carries no data)
  EXPECT_EQ(model->GroupEnable(2), 0u);            // the output's interrupts stay off
  ExpectSettingsBack();
  EXPECT_EQ(Board()->immediateTimeout, 0u);
}

// The multi output of a command-port board leaves the repeat times alone.
TEST_F(EcuImmediateOutputTest, OneValuePerChannelGoesOutInChannelOrder) {
  EXPECT_EQ(Multi({7, 0xFFFF}), 0u);
  EXPECT_EQ(model->Outputs(), (std::vector<std::vector<std::uint16_t>>{{7, 0xFFFF}}));
  EXPECT_EQ(History(kAo, 5), (Words{1, 0}));
  EXPECT_TRUE(History(kAo, 11).empty());
  EXPECT_TRUE(History(kAo, 12).empty());
  ExpectSettingsBack();
  // More channels than the board has are clipped to its two.
  EXPECT_EQ(Multi({1, 2, 3}), 0u);
  EXPECT_EQ(model->Outputs().back(), (std::vector<std::uint16_t>{1, 2}));
}

// A unit that never finishes: both outputs answer their failure, the unit is stopped, the
// borrowed routes and settings are back, and the next output after the board recovered
// succeeds.
TEST_F(EcuImmediateOutputTest, AnOutputThatTimesOutPutsTheSettingsBackAndDoesNotFailTheNext) {
  model->SetAoStuck(true);
  EXPECT_EQ(Single(0, 5), ULONG{AO_ERR_SINGLE_TIMEOUT});
  EXPECT_EQ(Board()->immediateTimeout, 1u);
  ExpectSettingsBack();
  EXPECT_EQ(model->Setting(kAo, 12), Words{1});
  EXPECT_EQ(model->Setting(kAo, 2), Words{});  // the stop command
  EXPECT_EQ(Multi({1, 2}), ULONG{AO_ERR_MULTI_TIMEOUT});
  ExpectSettingsBack();
  model->SetAoStuck(false);
  EXPECT_EQ(Single(0, 6), 0u);
  EXPECT_EQ(Board()->immediateTimeout, 0u);
  EXPECT_EQ(Multi({3, 4}), 0u);
}

TEST_F(EcuOutputTest, StatusCountsAndResetsOfTheRun) {
  Board()->aoStatus = 0xE0310;  // error bits, phase bits, data needed
  EXPECT_EQ(Get(kAoStatus).Status, 0xE0010u);
  EXPECT_EQ(Set(kAoResetStatus, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_EQ(Get(kAoStatus).Status, 0x10u);
  Board()->aoRepeatCount = 2;
  Board()->aoTotalCount = 3;
  EXPECT_EQ(Get(kAoRepeatCount).RepeatCount, 5u);
  model->ClearLog();
  EXPECT_EQ(Set(kAoResetMemory, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_EQ(History(kControl, 5), Words{0});
  EXPECT_EQ(History(kControl, 6), Words{0});
  EXPECT_EQ(Get(kAoRepeatCount).RepeatCount, 0u);
  EXPECT_EQ(Get(kAoStatus).Status, 0u);
  // The memory size answers only the read direction; a buffered board answers 256.
  EXPECT_EQ(Get(kAoMemorySize).MemorySize, 256u);
  EXPECT_EQ(Ao(kAoMemorySize, [](AO_PARAM_BLOCK& b) { b.Direction = 2; }).MemorySize, 0u);
}

// Output through the driver's buffer: loaded data goes to the board's memory at the start,
// the rest by the refills of the interrupt path as the board asks, to the end.

TEST_F(EcuStreamedOutputTest, LoadedDataReachesTheOutputThroughTheRefillsToTheEnd) {
  std::vector<ULONG> values = Ramp(3000);
  ASSERT_EQ(Load(values, 1500), 0u);
  EXPECT_EQ(Get(kAoSamplingData).SamplingTimes, 1500u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_EQ(model->OutputHeld(), 1024u);  // the board's memory filled at the start
  EXPECT_TRUE(model->Outputs().empty());
  EXPECT_EQ(Get(kAoStatus).Status, 0x3u);
  EXPECT_TRUE(BeginWait());  // the first wait starts the output by software and pends
  EXPECT_TRUE(model->OutputRunning());
  EXPECT_EQ(model->Route(32), 0u);
  EXPECT_EQ(Get(kAoStatus).Status, 0x1u);
  EXPECT_EQ(Set(kAoChannels, [](AO_PARAM_BLOCK& b) { b.Channels = 1; }), ULONG{VSA_ERR_RUNNING});

  int rounds = 0;
  bool dataNeededSeen = false;
  while (model->OutputRunning() && rounds < 1000) {
    model->Consume(100);
    ++rounds;
    if (!dataNeededSeen && !KsIsPending(&wait)) {
      dataNeededSeen = true;
      AO_PARAM_BLOCK info = Get(kAoEventInfo);
      EXPECT_EQ(info.EventInfoKind, 1u);
      ASSERT_EQ(info.EventDataCount, 1u);
      EXPECT_EQ(info.EventData[0], 0x80u);  // data needed: the end of the data is near
      EXPECT_EQ(info.EventStopFlag, 0u);
      CollectWait();
      EXPECT_TRUE(BeginWait());  // running: the next wait pends for the next event
    }
  }
  EXPECT_TRUE(dataNeededSeen);
  ASSERT_FALSE(model->OutputRunning());
  EXPECT_FALSE(KsIsPending(&wait));  // the end completed the wait
  ASSERT_EQ(model->Outputs().size(), 1u);
  const std::vector<std::uint16_t> out = model->Outputs()[0];
  ASSERT_EQ(out.size(), values.size());
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], values[i]) << i;

  AO_PARAM_BLOCK info = Get(kAoEventInfo);
  ASSERT_EQ(info.EventDataCount, 1u);
  EXPECT_EQ(info.EventData[0], 0x20u);
  EXPECT_EQ(info.EventStopFlag, 1u);
  EXPECT_EQ(Get(kAoStatus).Status & 0x1u, 0u);
  EXPECT_EQ(Get(kAoSamplingCount).SamplingCount, 1500u);
  EXPECT_EQ(Get(kAoRepeatCount).RepeatCount, 1u);
  EXPECT_EQ(Set(kAoStop, [](AO_PARAM_BLOCK&) {}), 0u);
}

// The board's memory ran empty while the driver's buffer still held data: an underrun ends
// the output with its error bits and code.
TEST_F(EcuStreamedOutputTest, AnEmptyBoardWithDataLeftIsAnUnderrun) {
  std::vector<ULONG> values = Ramp(3000);
  ASSERT_EQ(Load(values, 1500), 0u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  Board()->aoEventMask = 0x20000;
  EXPECT_TRUE(BeginWait());
  // The board skips its refill request: it runs dry with 1976 samples still in the buffer.
  Board()->ecuIntMask &= ~0x8000000u;
  model->Consume(1024);
  EXPECT_FALSE(KsIsPending(&wait));
  EXPECT_EQ(Get(kAoStatus).Status, 0xA0000u);
  AO_PARAM_BLOCK info = Get(kAoEventInfo);
  ASSERT_EQ(info.EventDataCount, 1u);
  EXPECT_EQ(info.EventData[0], 0x20000u);
  EXPECT_EQ(Set(kAoResetStatus, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_EQ(Get(kAoStatus).Status, 0u);
}

// The stop of a running output ends it at once: unit stopped, the wait completed, the end
// queued; a load that would fill the buffer to its reader is refused.
TEST_F(EcuStreamedOutputTest, StopAndLoadRefusals) {
  EXPECT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), ULONG{AO_ERR_START_NO_BUFFER});
  std::vector<ULONG> values = Ramp(200);
  ASSERT_EQ(Load(values, 100), 0u);
  std::vector<ULONG> big(262142);
  EXPECT_EQ(Load(big, 131071), ULONG{AO_ERR_DATA_FULL});  // 200 + 262,142 would reach the reader
  EXPECT_EQ(Get(kAoSamplingData).SamplingTimes, 100u);
  EXPECT_EQ(Set(kAoSamplingData,
                [](AO_PARAM_BLOCK& b) {
                  b.SamplingTimes = 1;
                  b.DataBuffer = nullptr;
                }),
            ULONG{AO_ERR_DATA_BUFFER});
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  Board()->aoEventMask = 0x20;
  EXPECT_TRUE(BeginWait());
  model->Consume(10);
  EXPECT_TRUE(KsIsPending(&wait));
  EXPECT_EQ(Ao(kAoStop, [](AO_PARAM_BLOCK& b) { b.EventMask = 0x20; }).Result, 0u);
  EXPECT_FALSE(KsIsPending(&wait));
  EXPECT_FALSE(model->OutputRunning());
  AO_PARAM_BLOCK info = Get(kAoEventInfo);
  ASSERT_EQ(info.EventDataCount, 1u);
  EXPECT_EQ(info.EventData[0], 0x20u);
  EXPECT_EQ(info.EventStopFlag, 1u);
  EXPECT_EQ(Get(kAoStatus).Status & 0x3u, 0u);
  // A new run after an end that was read starts again.
  CollectWait();
  ASSERT_EQ(Set(kAoResetMemory, [](AO_PARAM_BLOCK&) {}), 0u);
  ASSERT_EQ(Load(values, 100), 0u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_TRUE(BeginWait());
  EXPECT_TRUE(model->OutputRunning());
}

}  // namespace
}  // namespace ecu_test
