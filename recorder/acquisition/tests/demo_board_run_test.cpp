// The recording engine on the analog I/O library and the simulated demo board, the board's
// clock moved by the test: monitor, record with the 1 ms ticks, a user-interface stall, the end
// of the record time; the stored frames are the board's waveforms with nothing lost.
#include <gtest/gtest.h>

#include <vector>

#include "outside/kvsa/kvsa_standin.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/acquisition/testing/demo_waveform_check.h"
#include "recorder/core/tests/core_fixture.h"

namespace {

constexpr int k100kHz = 30;
constexpr int k10kHz = 22;

class DemoBoardRun : public CoreFixture {
 protected:
  void SetUp() override {
    bufferBytes = 16 * 1024 * 1024;
    CoreFixture::SetUp();
    VsaStandInConfigure(nullptr, 0, TRUE);
    SetAnalogIoLibrary(nullptr);
    g_pAnalogRange = &engine.analogRange;
    ASSERT_EQ(engine.CheckBoard(), 0);
  }
  void TearDown() override {
    if (engine.boardPresent) AnalogIo().Exit(engine.boardId);
    VsaStandInConfigure(nullptr, 0, TRUE);
    CoreFixture::TearDown();
  }
  // Moves the board's clock by `ms` and runs the tick the view's timer would post.
  void Tick(int ms = 1) {
    VsaStandInAdvanceClock(ms);
    if (engine.mode == wv::rec::kModeMonitor)
      engine.OnMonitorTick(nullptr, nullptr);
    else
      engine.OnRecordTick(nullptr, nullptr);
  }
  // Monitor for a while, then record `seconds`; `stallAfterMs` of recording the ticks stop for
  // `stallMs` (the user-interface thread busy elsewhere).
  void RecordWithStall(const std::vector<int>& channels, int clock, double seconds, int stallAfterMs, int stallMs) {
    MakeRecord(channels, 0, clock);
    Live().recordLengthSec = seconds;
    ASSERT_EQ(engine.StartMonitor(), 1);
    ASSERT_EQ(engine.state, wv::rec::kStateRunning);
    for (int ms = 0; ms < 30; ++ms) Tick();
    EXPECT_EQ(engine.recordedCount, 0) << "monitoring stores nothing";
    engine.mode = wv::rec::kModeNone;
    engine.BeginRecording();
    int ms = 0;
    for (; engine.state == wv::rec::kStateRunning && ms < seconds * 1000 + 2000; ++ms) {
      if (ms == stallAfterMs) Tick(stallMs);
      Tick();
    }
    ASSERT_EQ(engine.state, wv::rec::kStateStopped) << "after " << ms << " ticks";
  }
  CWvADRecordFunc engine;
};

TEST_F(DemoBoardRun, AHalfSecondStallAt100kHzFourChannelsLosesNothing) {
  const std::vector<int> channels = {0, 1, 2, 3};
  RecordWithStall(channels, k100kHz, 2.0, 700, 500);
  const int length = 2 * 100000 + 1;
  EXPECT_EQ(Live().samplesPerChannel, length);
  EXPECT_EQ(engine.endCount, length);
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(mem->buffer, length, channels));
}

TEST_F(DemoBoardRun, SixteenChannelsAt10kHzAreStoredInSlotOrder) {
  std::vector<int> channels;
  for (int c = 0; c < wv::kChannelCount; ++c) channels.push_back(c);
  RecordWithStall(channels, k10kHz, 1.0, 300, 120);
  const int length = 10000 + 1;
  EXPECT_EQ(engine.endCount, length);
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(mem->buffer, length, channels));
}

TEST_F(DemoBoardRun, TheStopButtonCutsTheRecordingToWholeSecondsPlusOneFrame) {
  const std::vector<int> channels = {0, 1};
  MakeRecord(channels, 0, 15);  // 1 kHz
  Live().recordLengthSec = 60.0;
  ASSERT_EQ(engine.StartMonitor(), 1);
  engine.mode = wv::rec::kModeNone;
  engine.BeginRecording();
  for (int ms = 0; ms < 2500; ms += 10) Tick(10);
  engine.stopRequest = 1;
  Tick();
  EXPECT_EQ(engine.state, wv::rec::kStateStopped);
  EXPECT_EQ(engine.endCount, 2001);
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(mem->buffer, engine.recordedCount, channels));
}

}  // namespace
