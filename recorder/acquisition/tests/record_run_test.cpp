// The analog recording run on a scripted board: what one tick fetches and keeps, how it ends,
// the stop with its whole-seconds rule and the triggered restart of a board that will not stop.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/base/systime.h"
#include "platform/gdi/wingdi.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/acquisition/display_link.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/tests/core_fixture.h"

namespace {

// A board whose status word and waiting frames follow a script, pass by pass; every frame it
// delivers carries its running number so that a lost or repeated frame shows.
struct Board {
  int channels = 1;
  LONG status = wv::rec::kAiStatusRunning;
  std::deque<LONG> arrivals;  // frames that arrive before each count call (then none)
  LONG waiting = 0;
  long long nextFrame = 0;
  std::vector<LONG> requested;
  int countCalls = 0;
  int statusCalls = 0;
  int stopCalls = 0;
  int startCalls = 0;
  int statusPollsUntilStopped = -1;  // -1: never stops
  wv::FakeClock* clock = nullptr;
  std::uint64_t nanosecondsPerCountCall = 0;
};
Board* board = nullptr;

WvAnalogIoLibrary BoardLibrary() {
  WvAnalogIoLibrary io = KvsaLibrary();
  io.GetErrorString = [](LONG, LPSTR text) -> LONG {
    text[0] = '\0';
    return 0;
  };
  io.GetAiStatus = [](SHORT, LONG* status) -> LONG {
    ++board->statusCalls;
    if (board->statusPollsUntilStopped >= 0 && board->statusCalls > board->statusPollsUntilStopped) board->status = 0;
    *status = board->status;
    return 0;
  };
  io.GetAiSamplingCount = [](SHORT, LONG* count) -> LONG {
    ++board->countCalls;
    if (board->clock) board->clock->AdvanceNanoseconds(board->nanosecondsPerCountCall);
    if (!board->arrivals.empty()) {
      board->waiting += board->arrivals.front();
      board->arrivals.pop_front();
    }
    *count = board->waiting;
    return 0;
  };
  io.GetAiSamplingData = [](SHORT, LONG* count, LONG* data) -> LONG {
    board->requested.push_back(*count);
    const LONG n = std::min(*count, board->waiting);
    for (LONG f = 0; f < n; ++f, ++board->nextFrame)
      for (int j = 0; j < board->channels; ++j)
        data[f * board->channels + j] = 32768 + static_cast<LONG>((board->nextFrame * 16 + j) % 30000);
    board->waiting -= n;
    *count = n;
    return 0;
  };
  io.StopAi = [](SHORT) -> LONG {
    ++board->stopCalls;
    return 0;
  };
  io.StartAi = [](SHORT) -> LONG {
    ++board->startCalls;
    return 0;
  };
  io.ResetAiStatus = [](SHORT) -> LONG { return 0; };
  io.ResetAiMemory = [](SHORT) -> LONG { return 0; };
  for (auto* set : {&io.SetAiInputMethod, &io.SetAiMemoryType, &io.SetAiRangeAll, &io.SetAiClockType})
    *set = [](SHORT, SHORT) -> LONG { return 0; };
  io.SetAiSamplingClock = [](SHORT, float) -> LONG { return 0; };
  io.SetAiStartTrigger = [](SHORT, SHORT) -> LONG { return 0; };
  io.SetAiStopTrigger = [](SHORT, SHORT) -> LONG { return 0; };
  io.SetAiChannels = [](SHORT, SHORT) -> LONG { return 0; };
  io.SetAiChannelSequence = [](SHORT, SHORT, SHORT) -> LONG { return 0; };
  io.SetAiStopTimes = [](SHORT, LONG) -> LONG { return 0; };
  io.SetAiRepeatTimes = [](SHORT, LONG) -> LONG { return 0; };
  io.GetAiMaxChannels = [](SHORT, SHORT* n) -> LONG {
    *n = 16;
    return 0;
  };
  return io;
}

class RecordRun : public CoreFixture {
 protected:
  void SetUp() override {
    bufferBytes = 8 * 1024 * 1024;
    CoreFixture::SetUp();
    board = &b;
    io = BoardLibrary();
    SetAnalogIoLibrary(&io);
  }
  void TearDown() override {
    SetAnalogIoLibrary(nullptr);
    board = nullptr;
    CoreFixture::TearDown();
  }
  // Channels 0..channels-1 at a rate entry, the record time in seconds, configured and recording.
  void Record(int channels, int clock, double seconds) {
    std::vector<int> list;
    for (int c = 0; c < channels; ++c) list.push_back(c);
    MakeRecord(list, 0, clock);
    Live().recordLengthSec = seconds;
    b.channels = channels;
    ASSERT_EQ(engine.ConfigureAi(0), 1);
    engine.ResetStatus();
    engine.state = wv::rec::kStateRunning;
    engine.BeginRecording();
    ASSERT_EQ(engine.mode, wv::rec::kModeRecording);
  }
  // The stored frames are the board's frames 0.. in order, none lost, none twice.
  void ExpectFramesInOrder(int frames) {
    const int w = b.channels;
    for (int f = 0; f < frames; ++f)
      for (int j = 0; j < w; ++j)
        ASSERT_EQ(mem->buffer[static_cast<long long>(f) * w + j], static_cast<std::int16_t>((f * 16LL + j) % 30000))
            << "frame " << f << " slot " << j;
  }
  Board b;
  WvAnalogIoLibrary io{};
  CWvADRecordFunc engine;
};

TEST_F(RecordRun, AFetchNeverAsksForMoreThanTheTransferAreaHolds) {
  Record(16, 22, 60.0);  // 10 kHz, 16 channels
  engine.framesPerTick = 100000;
  b.arrivals = {90000};  // a backlog of 1,440,000 values
  engine.OnRecordTick(nullptr, nullptr);
  ASSERT_FALSE(b.requested.empty());
  for (LONG n : b.requested) EXPECT_LE(n * 16, wv::kTransferAreaValues);
  EXPECT_EQ(engine.recordedCount, 90000);
  ExpectFramesInOrder(90000);
}

TEST_F(RecordRun, TheRunningBitKeepsTheTickFetchingWhateverElseTheStatusSays) {
  struct Case {
    LONG status;
    int recorded;
  };
  // 0x11: running with a backlog; the tick goes on until its 100 ms quota came in.
  // 0: the board no longer runs; the tick leaves after one pass.
  for (const Case c : {Case{0x11, 10000}, Case{0x01, 10000}, Case{0x00, 2500}}) {
    b = Board{};
    Record(4, 30, 60.0);  // 100 kHz: 10,000 frames per tick
    b.status = c.status;
    b.arrivals = {2500, 2500, 2500, 2500, 2500};
    engine.OnRecordTick(nullptr, nullptr);
    EXPECT_EQ(engine.recordedCount, c.recorded) << c.status;
    ExpectFramesInOrder(engine.recordedCount);
  }
}

TEST_F(RecordRun, IdlePollingEndsAfterTenThousandPassesOrOneMillisecond) {
  Record(1, 15, 60.0);
  wv::FakeClock clock;
  b.clock = &clock;
  // A clock that stands still: the pass count ends the tick.
  engine.OnRecordTick(nullptr, nullptr);
  EXPECT_EQ(b.countCalls, wv::rec::kMaxIdlePasses + 1);
  EXPECT_EQ(engine.tickReady, 1);
  // Each pass taking a microsecond: one millisecond ends it first.
  b.countCalls = 0;
  b.nanosecondsPerCountCall = 1000;
  engine.OnRecordTick(nullptr, nullptr);
  EXPECT_EQ(b.countCalls, 1000);
}

TEST_F(RecordRun, ATickLeavesOnceItHasCaughtUpWithTheBoard) {
  // A tick that has fetched frames does not poll on for the board's newest few: the next tick
  // comes within a timer interval and fetches them. (Polling on held the user-interface thread
  // for the whole idle allowance on every tick: 45 % of a core at 100 kHz.)
  struct Case {
    const char* what;
    int clock;
    std::deque<LONG> arrivals;
    int recorded;
    int countCalls;
  };
  const Case cases[] = {
      // 100 kHz: 150 frames (1.5 ms) is the board's usual output between ticks: one pass.
      {"a fetch of less than 10 ms", 30, {150, 20, 20, 20}, 150, 1},
      // 1 kHz: a backlog of 50 ms, then nothing waiting: the empty count ends the tick.
      {"a backlog, then nothing waiting", 15, {50}, 50, 2},
      // 100 kHz: a backlog of 25 ms, then the board's newest 20 frames.
      {"a backlog, then a few frames", 30, {2500, 20, 20, 20}, 2520, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b = Board{};
    Record(1, c.clock, 60.0);
    wv::FakeClock clock;  // standing still: only the pass count could end an idle tick
    b.clock = &clock;
    b.arrivals = c.arrivals;
    engine.OnRecordTick(nullptr, nullptr);
    EXPECT_EQ(engine.recordedCount, c.recorded);
    EXPECT_EQ(b.countCalls, c.countCalls);
    EXPECT_EQ(engine.tickReady, 1);
    ExpectFramesInOrder(engine.recordedCount);
  }
}

TEST_F(RecordRun, AFetchPastTheRecordLengthKeepsTheLengthAndStopsTheBoard) {
  Record(2, 15, 2.0);  // 1 kHz, 2 s: 2001 frames
  EXPECT_EQ(Live().samplesPerChannel, 2001);
  b.arrivals = {100};
  for (int tick = 0; tick < 19; ++tick) {
    b.arrivals.push_back(100);
    engine.OnRecordTick(nullptr, nullptr);
  }
  EXPECT_EQ(engine.recordedCount, 1900);
  EXPECT_EQ(engine.state, wv::rec::kStateRunning);
  b.arrivals = {150};
  engine.OnRecordTick(nullptr, nullptr);
  EXPECT_EQ(engine.state, wv::rec::kStateStopped);
  EXPECT_EQ(engine.endCount, 2001);
  EXPECT_GE(b.stopCalls, 1);
  EXPECT_EQ(engine.elapsedSeconds, 2);
  ExpectFramesInOrder(2001);
  // Nothing of the frames past the length was written.
  EXPECT_EQ(mem->buffer[2001 * 2], 0);
}

TEST_F(RecordRun, TheStopKeepsWholeSecondsPlusOneFrameAndNeverMoreThanWasRecorded) {
  struct Case {
    double periodMs;
    int endCount, recorded, expected;
  };
  const Case cases[] = {
      {1.0, 999, 999, 0},                                 // under one second
      {1.0, 2500, 2500, 2001},                            // whole seconds plus one frame
      {10.0, 1050, 1050, 1001}, {1.0, 2000, 2000, 2000},  // the extra frame was never recorded
      {1.0, 2001, 2001, 2001},  {2000.0, 5, 5, 5},        // under one frame per second: every frame is a whole second
      {0.0, 100, 100, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CWvADRecordFunc::WholeSecondsEndCount(c.endCount, c.recorded, c.periodMs), c.expected)
        << c.periodMs << " " << c.endCount;
  // Through the stop button: the stop request ends the next tick.
  Record(1, 15, 60.0);
  b.arrivals = {1000, 1000, 500};
  for (int tick = 0; tick < 3; ++tick) engine.OnRecordTick(nullptr, nullptr);
  EXPECT_EQ(engine.recordedCount, 2500);
  engine.stopRequest = 1;
  engine.OnRecordTick(nullptr, nullptr);
  EXPECT_EQ(engine.state, wv::rec::kStateStopped);
  EXPECT_EQ(engine.endCount, 2001);
}

TEST_F(RecordRun, ATriggeredRestartReportsABoardThatDoesNotStop) {
  Record(1, 15, 10.0);
  boxes->Expect(wv::rec::kBoardNotStoppingText, IDOK);
  b.statusPollsUntilStopped = -1;
  engine.startTriggerKind = 1;
  engine.RestartWithTrigger();
  EXPECT_EQ(engine.state, wv::rec::kStateStopped);
  EXPECT_EQ(engine.tickReady, 0);
  EXPECT_EQ(b.startCalls, 0);
  ASSERT_EQ(boxes->Shown().size(), 1u);
  // A board that stops after a few polls is armed again and the ticks go on.
  b = Board{};
  b.statusPollsUntilStopped = 3;
  engine.state = wv::rec::kStateRunning;
  engine.RestartWithTrigger();
  EXPECT_EQ(b.startCalls, 1);
  EXPECT_EQ(engine.tickReady, 1);
  EXPECT_EQ(engine.mode, wv::rec::kModeRecording);
  EXPECT_EQ(Live().samplesPerChannel, 10001);
  EXPECT_EQ(boxes->Shown().size(), 1u);
}

// What the live display was asked to draw: each block's sweep position, frame count, the board's
// number of its first frame, and whether it went on from the last point or only placed the pens.
struct SweepBlock {
  int x, count, firstFrame, fromLastPoint;
  bool operator==(const SweepBlock&) const = default;
};
std::vector<SweepBlock> sweepBlocks;
int sweepRestarts = 0;
constexpr int kScreenFrames = 500;

class RecordRunOnScreen : public RecordRun {
 protected:
  void SetUp() override {
    RecordRun::SetUp();
    sweepBlocks.clear();
    sweepRestarts = 0;
    WvRecordDisplayLink link;
    link.samplesPerScreen = [] { return kScreenFrames; };
    link.drawFrameAxes = [](HDC) { ++sweepRestarts; };
    link.drawSweepFrames = [](HDC, int x, const LONG* frames, int count, int, int penPositioned) {
      sweepBlocks.push_back({x, count, static_cast<int>(frames[0] / 16), penPositioned});
      return true;
    };
    SetRecordDisplayLink(link);
  }
  void TearDown() override {
    SetRecordDisplayLink({});
    RecordRun::TearDown();
  }
};

// Every fetched frame reaches the screen at its own sweep position, however many a tick brings:
// a block that runs past the screen's end goes on at the left of the next sweep, which starts
// with its first frame; the sweep restarts as soon as it is full.
TEST_F(RecordRunOnScreen, EveryFrameIsDrawnAtItsPlaceAcrossTheScreensEnd) {
  struct Case {
    const char* what;
    bool record;
    std::vector<LONG> ticks;  // frames waiting at each tick
    std::vector<SweepBlock> drawn;
    int restarts, sweepPosition;
  };
  const Case cases[] = {
      {"a backlog over the screen's end",
       true,
       {300, 350},
       {{0, 300, 0, 0}, {300, 200, 300, 1}, {0, 150, 500, 0}},
       1,
       150},
      {"a sweep filled exactly", true, {200, 300}, {{0, 200, 0, 0}, {200, 300, 200, 1}}, 1, 0},
      {"a backlog of more than a screen",
       false,
       {50, 1050},
       {{0, 50, 0, 0}, {50, 450, 50, 1}, {0, 500, 500, 0}, {0, 100, 1000, 0}},
       2,
       100},
  };
  // A context to draw on: the restart of a sweep clears the frame there.
  HDC dc = ::CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b = Board{};
    sweepBlocks.clear();
    Record(1, 15, 60.0);  // 1 kHz: a tick takes 100 frames or one fetch of a larger backlog
    sweepRestarts = 0;
    for (LONG frames : c.ticks) {
      b.arrivals = {frames};
      if (c.record)
        engine.OnRecordTick(nullptr, dc);
      else
        engine.OnMonitorTick(nullptr, dc);
    }
    EXPECT_EQ(sweepBlocks, c.drawn);
    EXPECT_EQ(sweepRestarts, c.restarts);
    EXPECT_EQ(engine.sweepPosition, c.sweepPosition);
  }
  ::DeleteDC(dc);
}

TEST_F(RecordRun, ElapsedTimeAndRecordTimeSplit) {
  MakeRecord({0}, 0, 15);
  EXPECT_EQ(engine.UpdateElapsedTime(999), 0);
  EXPECT_EQ(engine.UpdateElapsedTime(3723000), 1);
  EXPECT_EQ(engine.elapsedHours, 1);
  EXPECT_EQ(engine.elapsedMinutes, 2);
  EXPECT_EQ(engine.elapsedSeconds, 3);
  EXPECT_EQ(engine.UpdateElapsedTime(3723500), 0);
  Live().recordLengthSec = 3723.0125;
  engine.SplitRecordTime();
  EXPECT_EQ(engine.lengthHours, 1);
  EXPECT_EQ(engine.lengthMinutes, 2);
  EXPECT_EQ(engine.lengthSeconds, 3);
  EXPECT_EQ(engine.lengthMilliseconds, 12);
  EXPECT_NEAR(engine.lengthMicroseconds, 500, 1);
}

}  // namespace
