// The perspiration pipeline on its own: averaging, recording, the rings' geometry and scrolls,
// the envelope of a compressed screen, and the end count of a stop.
#include "recorder/acquisition/live_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace wv::persp;

class PipelineTest : public ::testing::Test {
 protected:
  void Start(int channels, int choice, double periodMs, double spanSec, int length = 1000) {
    samples.assign(static_cast<size_t>(length) * 8, -1);
    WvPipelineRun run;
    run.channels = channels;
    run.samplingChoice = choice;
    run.periodMs = periodMs;
    run.spanSec = spanSec;
    run.recordLength = length;
    run.samples = samples.data();
    pipe.ResetForMeasurement(run);
  }
  void Frame(int v0, int v1 = 0) {
    int values[8] = {v0, v1, 7, 7, 7, 7, 7, 7};
    pipe.ProcessFrame(values);
  }
  int Latest(int channel) {
    int values[8];
    pipe.GetLatestValues(values);
    return values[channel];
  }
  CWvSerialPortMeasuredFunc pipe;
  std::vector<std::int16_t> samples;
};

TEST_F(PipelineTest, AveragingAfterAResetAndAfterTheRecordButton) {
  Start(2, 0, 100.0, 60.0);  // 1 Hz from the meter: N = 10
  Frame(5, -5);              // the first frame after a reset passes unaveraged
  EXPECT_EQ(Latest(0), 5);
  EXPECT_EQ(Latest(1), -5);
  EXPECT_EQ(Latest(2), 0);  // channels beyond n are 0
  for (int i = 0; i < 24; ++i) Frame(i);
  EXPECT_EQ(pipe.sweepPosition, 3);  // 1 + 2 averaged values; 4 frames wait in the sums
  EXPECT_EQ(pipe.averagingCounter, 4);
  EXPECT_EQ(Latest(0), (10 + 11 + 12 + 13 + 14 + 15 + 16 + 17 + 18 + 19) / 10);

  // The record button drops those 4 frames: the first recorded value is a full average of
  // frames that came after it.
  pipe.BeginRecording(100);
  EXPECT_EQ(pipe.firstData, 0);
  for (int i = 0; i < 10; ++i) Frame(100);
  EXPECT_EQ(pipe.recorded.load(), 1);
  EXPECT_EQ(samples[0], 100);
  EXPECT_EQ(samples[1], 0);

  Start(1, 2, 100.0, 60.0);  // N = 2
  Frame(0);
  Frame(-5);
  Frame(4);
  EXPECT_EQ(Latest(0), 0);  // -0.5 truncates to 0
}

TEST_F(PipelineTest, RecordingStopsItselfAtTheRecordLength) {
  Start(2, 3, 100.0, 60.0, 5);
  pipe.BeginRecording(5);
  for (int i = 1; i <= 7; ++i) Frame(i, -i);
  EXPECT_EQ(pipe.recorded.load(), 5);
  EXPECT_EQ(pipe.stopRequest.load(), 1);
  EXPECT_EQ(pipe.endCount.load(), 5);
  EXPECT_EQ(std::vector<std::int16_t>(samples.begin(), samples.begin() + 10),
            (std::vector<std::int16_t>{1, -1, 2, -2, 3, -3, 4, -4, 5, -5}));
  EXPECT_EQ(samples[10], -1);  // nothing written past the record length
}

TEST_F(PipelineTest, ReadoutHandshakeLetsOneMessageOutstanding) {
  Start(1, 3, 100.0, 60.0);
  pipe.readoutHandshake = kReadoutArmed;
  Frame(11);
  EXPECT_EQ(pipe.readoutHandshake.load(), kReadoutPosted);
  Frame(12);  // not armed: the readout keeps the first value until it was shown
  int shown[8] = {};
  EXPECT_TRUE(pipe.TakeReadout(shown));
  EXPECT_EQ(shown[0], 11);
  EXPECT_EQ(pipe.readoutHandshake.load(), kReadoutArmed);
  // A second message for the same values, or one after the stop, takes nothing.
  shown[0] = 0;
  EXPECT_FALSE(pipe.TakeReadout(shown));
  EXPECT_EQ(shown[0], 0);
  EXPECT_EQ(pipe.readoutHandshake.load(), kReadoutArmed);
  pipe.readoutHandshake = kReadoutOff;
  EXPECT_FALSE(pipe.TakeReadout(shown));
  EXPECT_EQ(pipe.readoutHandshake.load(), kReadoutOff);
}

TEST_F(PipelineTest, AFullScreenScrollsTheLastThreeQuarters) {
  Start(1, 3, 100.0, 60.0);  // g = 600: not compressed
  EXPECT_EQ(pipe.framesPerScreen, 600);
  EXPECT_EQ(pipe.compressed, 0);
  for (int i = 0; i <= 600; ++i) Frame(i);
  EXPECT_EQ(pipe.scrolled.load(), 1);
  EXPECT_EQ(pipe.sweepPosition, 451);
  std::vector<std::int16_t> rings(2400);
  pipe.SnapshotDisplay(rings.data(), 1, 2400);
  EXPECT_EQ(rings[0], 150);
  EXPECT_EQ(rings[450], 600);
  EXPECT_EQ(rings[451], 0);
  Frame(601);
  pipe.FlushDisplayRings();
  pipe.SnapshotDisplay(rings.data(), 1, 2400);
  EXPECT_EQ(rings[451], 601);
}

TEST_F(PipelineTest, ACompressedScreenKeepsTheEnvelopeOfEachColumn) {
  Start(1, 3, 100.0, 479.9);  // g = 4799
  ASSERT_EQ(pipe.framesPerScreen, 4799);
  EXPECT_EQ(pipe.compressed, 1);
  EXPECT_DOUBLE_EQ(pipe.columnFactor, 0.25);
  EXPECT_DOUBLE_EQ(pipe.pointFactor, 0.5);
  for (int v : {3, -2, 9, 1, 5, 5, 5, 5}) Frame(v);  // two columns of four frames
  std::vector<std::int16_t> rings(4);
  pipe.FlushDisplayRings();
  pipe.SnapshotDisplay(rings.data(), 1, 4);
  EXPECT_EQ(rings, (std::vector<std::int16_t>{-2, 9, 5, 0}));  // minimum first: it came first
  Frame(5);                                                    // the flush copies up to the point before the sweep's
  Frame(5);
  pipe.FlushDisplayRings();
  pipe.SnapshotDisplay(rings.data(), 1, 4);
  EXPECT_EQ(rings[3], 5);
}

// The display tick asks for the live segment while the worker puts frames on the rings: the
// segment stays on the screen, and neither side sees the other's half-written state (a run under
// the thread sanitizer checks the second).
TEST_F(PipelineTest, TheDisplayTickReadsTheLiveSegmentWhileTheWorkerPutsFrames) {
  Start(1, 3, 100.0, 60.0);  // g = 600
  std::atomic<bool> done = false;
  std::thread worker([&] {
    for (int i = 0; i < 3000; ++i) Frame(i % 100);
    done = true;
  });
  int reads = 0, wrong = 0;
  while (!done || reads == 0) {
    int position = -1, values[8];
    const int channels = pipe.GetLatestValuesForDisplay(&position, values);
    if (channels != 1 || position < 0 || position > 600 || values[0] < 0 || values[0] >= 100) ++wrong;
    ++reads;
  }
  worker.join();
  EXPECT_EQ(wrong, 0) << "of " << reads << " reads";
  EXPECT_EQ(pipe.framesTaken.load(), 3000);
}

TEST(PipelineEndCount, WholeSecondsNeverPastWhatWasRecorded) {
  struct Case {
    int recorded;
    double period;
    int want;
  } cases[] = {{125, 100.0, 121}, {25, 500.0, 25},  {99, 100.0, 0},
               {100, 100.0, 100}, {10, 1000.0, 10}, {120, 100.0, 120}};
  for (const Case& c : cases) EXPECT_EQ(StopEndCount(c.recorded, c.period), c.want) << c.recorded << " " << c.period;
}

}  // namespace
