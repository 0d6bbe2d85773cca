// The recorder's road through the library on the demo board: find "VSA000", open it,
// configure, start, fetch every millisecond, stop, start again, exit.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "driver/board/demo_board.h"
#include "outside/kvsa/tests/kvsa_fixture.h"
#include "platform/testing/wait_until.h"

namespace {

using kvsa_test::KvsaTest;

constexpr SHORT kChannels = 4;

// What channel c of frame f reads on the demo board, re-centred: its waveform less mid-scale.
LONG ExpectedCentred(int channel, long frame) { return DemoShapes[channel % 4][frame % DEMO_ROWS] - 2048; }

class RecordingTest : public KvsaTest {
 protected:
  // The recorder's configuration before each start, at 1 ms per frame.
  void Configure(SHORT id) {
    ASSERT_EQ(VsaSetAiInputMethod(id, 0), 0);
    ASSERT_EQ(VsaSetAiMemoryType(id, 0), 0);
    ASSERT_EQ(VsaSetAiRangeAll(id, 0), 0);
    ASSERT_EQ(VsaSetAiClockType(id, 0), 0);
    ASSERT_EQ(VsaSetAiSamplingClock(id, 1000.0f), 0);
    ASSERT_EQ(VsaSetAiStartTrigger(id, 0), 0);
    ASSERT_EQ(VsaSetAiStopTrigger(id, 4), 0);
    SHORT max = 0;
    ASSERT_EQ(VsaGetAiMaxChannels(id, &max), 0);
    ASSERT_GE(max, kChannels);
    ASSERT_EQ(VsaSetAiChannels(id, kChannels), 0);
    for (SHORT i = 0; i < kChannels; ++i) ASSERT_EQ(VsaSetAiChannelSequence(id, i, i), 0) << "position " << i;
    ASSERT_EQ(VsaSetAiStopTimes(id, 2147483647), 0);
    ASSERT_EQ(VsaSetAiRepeatTimes(id, 1), 0);
  }

  void Start(SHORT id) {
    ASSERT_EQ(VsaResetAiStatus(id), 0);
    ASSERT_EQ(VsaResetAiMemory(id), 0);
    ASSERT_EQ(VsaStartAi(id), 0);
  }

  // One analog tick every millisecond for `ms` milliseconds; the frames fetched, re-centred.
  std::vector<LONG> PollFor(SHORT id, int ms) {
    std::vector<LONG> frames;
    for (int tick = 0; tick < ms; ++tick) {
      VsaStandInAdvanceClock(1);
      LONG status = 0, count = 0;
      EXPECT_EQ(VsaGetAiStatus(id, &status), 0);
      EXPECT_EQ(status, 1) << "sampling runs";
      EXPECT_EQ(VsaGetAiSamplingCount(id, &count), 0);
      if (count <= 0) continue;
      std::vector<LONG> data(static_cast<size_t>(count) * kChannels + 1, -7);
      LONG fetched = count;
      EXPECT_EQ(VsaGetAiSamplingData(id, &fetched, data.data()), 0);
      EXPECT_EQ(fetched, count);
      EXPECT_EQ(data.back(), -7) << "nothing written past the frames";
      for (size_t i = 0; i + 1 < data.size(); ++i) frames.push_back(data[i] - 32768);
    }
    return frames;
  }

  static void ExpectWaveforms(const std::vector<LONG>& frames, long firstFrame) {
    ASSERT_EQ(frames.size() % kChannels, 0u);
    for (size_t f = 0; f < frames.size() / kChannels; ++f)
      for (int c = 0; c < kChannels; ++c)
        ASSERT_EQ(frames[f * kChannels + c], ExpectedCentred(c, firstFrame + static_cast<long>(f)))
            << "frame " << f << " channel " << c;
  }
};

TEST_F(RecordingTest, DetectsTheDemoBoardAsTheRecorderDoes) {
  char name[KVSA_NAME_FIELD] = {};
  char model[KVSA_NAME_FIELD] = {};
  ASSERT_EQ(VsaQueryDeviceName(0, name, model), 0);
  EXPECT_STREQ(name, "VSA000");
  EXPECT_STREQ(model, "Demo Device");
  SHORT type = 0;
  EXPECT_EQ(VsaGetDeviceType(model, &type), 0);
  EXPECT_EQ(type, 10000);
  SHORT id = 0;
  ASSERT_EQ(VsaInit(name, &id), 0);
  EXPECT_GT(id, 0);
  EXPECT_EQ(VsaResetDevice(id), 0);
  SHORT channels = 0, bits = 0, range = -1;
  EXPECT_EQ(VsaGetAiMaxChannels(id, &channels), 0);
  EXPECT_EQ(channels, 256);
  EXPECT_EQ(VsaGetAiResolution(id, &bits), 0);
  EXPECT_EQ(bits, 12);
  EXPECT_EQ(VsaGetAiRange(id, 0, &range), 0);
  EXPECT_EQ(VsaExit(id), 0);
  EXPECT_NE(VsaQueryDeviceName(1, name, model), 0) << "one board only";
}

// A program's reset of the board it records from stops its own run and resets the board: the
// next run starts from the waveforms' first rows. (A run of another program is left alone,
// see the shared kernel's tests.)
TEST_F(RecordingTest, AResetDuringTheProgramsOwnRunStopsItAndResetsTheBoard) {
  SHORT id = OpenFirstBoard();
  Configure(id);
  Start(id);
  ExpectWaveforms(PollFor(id, 30), 0);
  ASSERT_EQ(VsaResetDevice(id), 0);
  LONG status = -1;
  EXPECT_EQ(VsaGetAiStatus(id, &status), 0);
  EXPECT_EQ(status, 0);
  Configure(id);
  Start(id);
  ExpectWaveforms(PollFor(id, 30), 0);
  EXPECT_EQ(VsaExit(id), 0);
}

TEST_F(RecordingTest, RecordsStopsAndRecordsAgain) {
  SHORT id = OpenFirstBoard();
  ASSERT_EQ(VsaResetDevice(id), 0);
  Configure(id);
  Start(id);
  std::vector<LONG> first = PollFor(id, 100);
  EXPECT_EQ(first.size(), 100u * kChannels) << "a 10 ms timer tick brings ten frames";
  ExpectWaveforms(first, 0);

  ASSERT_EQ(VsaStopAi(id), 0);
  LONG status = -1;
  EXPECT_EQ(VsaGetAiStatus(id, &status), 0);
  EXPECT_EQ(status, 0);
  VsaStandInAdvanceClock(50);
  LONG count = -1;
  EXPECT_EQ(VsaGetAiSamplingCount(id, &count), 0);
  EXPECT_EQ(count, 0) << "nothing is sampled after the stop";

  // The second run begins at once: the first run's end flag does not end its first wait.
  Configure(id);
  Start(id);
  std::vector<LONG> second = PollFor(id, 30);
  EXPECT_EQ(second.size(), 30u * kChannels);
  ExpectWaveforms(second, 100);  // the waveforms run on where the first run left them
  ASSERT_EQ(VsaStopAi(id), 0);
  EXPECT_EQ(VsaExit(id), 0);
  EXPECT_EQ(VsaGetAiStatus(id, &status), KVSA_ERR_INVALID_ID);
}

// A run of three repetitions of 25 frames: each repetition's end completes the pending wait
// without ending the run, and only the next wait starts the next repetition, so the library
// must wait again until the run's end.
TEST_F(RecordingTest, EventsAreWaitedForAgainUntilTheRunEnds) {
  SHORT id = OpenFirstBoard();
  Configure(id);
  ASSERT_EQ(VsaSetAiStopTrigger(id, 0), 0);
  ASSERT_EQ(VsaSetAiStopTimes(id, 25), 0);
  ASSERT_EQ(VsaSetAiRepeatTimes(id, 3), 0);
  Start(id);
  std::vector<LONG> frames;
  for (int tick = 0; tick < 150; ++tick) {
    VsaStandInAdvanceClock(1);
    LONG count = 0;
    ASSERT_EQ(VsaGetAiSamplingCount(id, &count), 0);
    if (count <= 0) continue;
    std::vector<LONG> data(static_cast<size_t>(count) * kChannels);
    ASSERT_EQ(VsaGetAiSamplingData(id, &count, data.data()), 0);
    for (LONG v : data) frames.push_back(v - 32768);
  }
  EXPECT_EQ(frames.size(), 75u * kChannels);
  ExpectWaveforms(frames, 0);
  LONG status = -1, runs = -1;
  EXPECT_EQ(VsaGetAiStatus(id, &status), 0);
  EXPECT_EQ(status & 0x3, 0) << "the run has ended";
  EXPECT_EQ(VsaGetAiStopTriggerCount(id, &runs), 0);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(VsaExit(id), 0);
}

TEST_F(RecordingTest, AStopFromTheUserInterfaceThreadWhileAWorkerPolls) {
  SHORT id = OpenFirstBoard();
  Configure(id);
  Start(id);
  std::atomic<bool> stopped{false};
  std::atomic<int> fetches{0};
  std::thread worker([&] {
    std::vector<LONG> data(4096 * kChannels);
    while (!stopped) {
      VsaStandInAdvanceClock(1);
      LONG status = 0, count = 0;
      VsaGetAiStatus(id, &status);
      if (VsaGetAiSamplingCount(id, &count) == 0 && count > 0) {
        LONG fetched = std::min<LONG>(count, 4096);
        VsaGetAiSamplingData(id, &fetched, data.data());
        ++fetches;
      }
    }
  });
  // The stop comes while the worker is well into its fetches.
  wv::testing::WaitUntil([&] { return fetches >= 3; });
  EXPECT_GE(fetches, 3);
  EXPECT_EQ(VsaStopAi(id), 0);
  stopped = true;
  worker.join();
  LONG status = -1;
  EXPECT_EQ(VsaGetAiStatus(id, &status), 0);
  EXPECT_EQ(status, 0);
  Start(id);  // after that stop the next start samples again
  EXPECT_EQ(PollFor(id, 10).size(), 10u * kChannels);
  EXPECT_EQ(VsaExit(id), 0);
}

TEST_F(RecordingTest, AStartWhileRunningIsRefusedByTheDriver) {
  SHORT id = OpenFirstBoard();
  Configure(id);
  Start(id);
  EXPECT_EQ(VsaStartAi(id), 20002);
  EXPECT_EQ(VsaSetAiChannels(id, 2), 20002);
  EXPECT_EQ(VsaGetBusyState(id), 20002);
  EXPECT_EQ(PollFor(id, 10).size(), 10u * kChannels) << "the run goes on";
  ASSERT_EQ(VsaStopAi(id), 0);
  EXPECT_EQ(VsaGetBusyState(id), 0);
  EXPECT_EQ(VsaExit(id), 0);
}

// Whatever the program asks, in whatever order (statuses without a fetch, part fetches, counts
// on their own, a fetch of more than waits), the frames come whole and in order, none twice,
// none lost; a memory reset drops what waited; the backlog bit of a run with an event sampling
// count stays while the frames wait; a ring run's fetch takes the newest frames.
TEST_F(RecordingTest, FramesComeWholeAndInOrderHoweverTheCallsAreMixed) {
  SHORT id = OpenFirstBoard();
  Configure(id);
  Start(id);
  std::vector<LONG> frames;
  const auto fetch = [&](LONG asked, LONG expectedResult) {
    std::vector<LONG> data(static_cast<size_t>(asked) * kChannels + 1, -7);
    LONG got = asked;
    EXPECT_EQ(VsaGetAiSamplingData(id, &got, data.data()), expectedResult) << asked;
    EXPECT_EQ(data[static_cast<size_t>(got) * kChannels], -7) << "nothing written past the frames";
    for (LONG f = 0; f < got * kChannels; ++f) frames.push_back(data[static_cast<size_t>(f)] - 32768);
    return got;
  };
  const auto count = [&] {
    LONG n = -1;
    EXPECT_EQ(VsaGetAiSamplingCount(id, &n), 0);
    return n;
  };
  LONG status = 0;
  // Two statuses without a fetch between them: the count right after the second says all.
  for (int i = 0; i < 2; ++i) {
    VsaStandInAdvanceClock(10);
    ASSERT_EQ(VsaGetAiStatus(id, &status), 0);
  }
  EXPECT_EQ(count(), 20);
  EXPECT_EQ(fetch(7, 0), 7);
  EXPECT_EQ(count(), 13);
  VsaStandInAdvanceClock(10);
  EXPECT_EQ(count(), 23);
  EXPECT_EQ(fetch(30, 21580), 23) << "fewer than asked";
  ExpectWaveforms(frames, 0);
  // A status, the stop, then the memory reset: nothing is left to fetch.
  VsaStandInAdvanceClock(10);
  ASSERT_EQ(VsaGetAiStatus(id, &status), 0);
  ASSERT_EQ(VsaStopAi(id), 0);
  ASSERT_EQ(VsaResetAiMemory(id), 0);
  EXPECT_EQ(count(), 0);

  // With an event sampling count the backlog bit follows the frames waiting: it stays from one
  // status to the next while they wait.
  Configure(id);
  ASSERT_EQ(VsaSetAiEventSamplingTimes(id, 20), 0);
  Start(id);
  VsaStandInAdvanceClock(30);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(VsaGetAiStatus(id, &status), 0);
    EXPECT_EQ(status & 0x10, 0x10) << "status " << i;
  }
  ASSERT_EQ(VsaStopAi(id), 0);
  ASSERT_EQ(VsaResetAiMemory(id), 0);
  ASSERT_EQ(VsaSetAiEventSamplingTimes(id, 0), 0);

  // A ring run's fetch takes the newest frames, whatever statuses came before it.
  Configure(id);
  ASSERT_EQ(VsaSetAiMemoryType(id, 1), 0);
  Start(id);
  VsaStandInAdvanceClock(10);
  ASSERT_EQ(VsaGetAiStatus(id, &status), 0);
  VsaStandInAdvanceClock(10);
  frames.clear();
  EXPECT_EQ(fetch(5, 0), 5);
  ExpectWaveforms(frames, 85);  // the run's frames 70..89, the newest five
  ASSERT_EQ(VsaStopAi(id), 0);
  EXPECT_EQ(VsaExit(id), 0);
}

}  // namespace
