// Stop-watches, the raw count and the blocking wait.
#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <future>
#include <thread>

#include "timer/library/elapsed_time.h"
#include "timer/library/tests/timer_test_support.h"

namespace ticoraw::testing {
namespace {

using StopwatchTest = TimerLibraryTest;

// Processor time used so far by the thread whose processor clock this is.
std::chrono::nanoseconds ProcessorTime(clockid_t threadClock) {
  timespec now{};
  clock_gettime(threadClock, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

struct BoardElapsedCase {
  DWORD periodNs;
  DWORD startCount;
  DWORD stopCount;
  DWORD expectedMicroseconds;
};

TEST_F(StopwatchTest, BoardElapsedTimeFollowsCountsPeriodAndWrap) {
  const BoardElapsedCase cases[] = {
      {1000, 0, 250, 250},
      {100, 0, 7, 0},  // whole microseconds only
      {100, 5, 25, 2},
      {1000, 4294967280u, 16, 31},  // wrapped: one count less than the modular difference
      {1000, 4294967295u, 0, 0},
      {25, 1000, 1000, 0},
      {1000, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {4000, 0, 0xFFFFFFFFu, 0xFFFFFFFCu},  // 64-bit product truncated to 32 bits
  };
  for (const BoardElapsedCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "period " << c.periodNs << " from " << c.startCount << " to " << c.stopCount);
    TimerLibrary library(windows_, kTwoBoards);
    zfq_.Accept(c.periodNs);
    char device[TIM_NAME_SIZE] = "";
    char product[TIM_NAME_SIZE] = "";
    ASSERT_EQ(library.Init(device, product), TIM_SUCCESS);
    zfq_->count = c.startCount;
    short id = -1;
    ASSERT_EQ(library.CountStart(&id), TIM_SUCCESS);
    zfq_->count = c.stopCount;
    DWORD lap = 1, elapsed = 1;
    EXPECT_EQ(library.CountLap(id, &lap), TIM_SUCCESS);
    EXPECT_EQ(library.CountStop(id, &elapsed), TIM_SUCCESS);
    EXPECT_EQ(lap, c.expectedMicroseconds);
    EXPECT_EQ(elapsed, c.expectedMicroseconds);
  }
}

TEST_F(StopwatchTest, SystemTimerCountsWholeMilliseconds) {
  InitSystemTimer();
  short id = -1;
  ASSERT_EQ(library_->CountStart(&id), TIM_SUCCESS);
  clock_.AdvanceNanoseconds(5'999'999);
  DWORD elapsed = 0;
  EXPECT_EQ(library_->CountLap(id, &elapsed), TIM_SUCCESS);
  EXPECT_EQ(elapsed, 5000u);
  ASSERT_EQ(library_->CountReset(id), TIM_SUCCESS);
  clock_.AdvanceMilliseconds(2);
  EXPECT_EQ(library_->CountStop(id, &elapsed), TIM_SUCCESS);
  EXPECT_EQ(elapsed, 2000u);
}

TEST_F(StopwatchTest, SystemTickWrapTakesOneMillisecondLess) {
  clock_.SetNanoseconds(0xFFFFFFF0ull * 1'000'000);
  InitSystemTimer();
  short id = -1;
  ASSERT_EQ(library_->CountStart(&id), TIM_SUCCESS);
  clock_.AdvanceMilliseconds(0x20);
  DWORD elapsed = 0;
  EXPECT_EQ(library_->CountStop(id, &elapsed), TIM_SUCCESS);
  EXPECT_EQ(elapsed, 31000u);
}

TEST_F(StopwatchTest, AllStopwatchesInUseRefusesTheNextAndAFreedIdIsReused) {
  InitSystemTimer();
  for (int expected = 0; expected < kSlotCount; ++expected) {
    short id = -1;
    ASSERT_EQ(library_->CountStart(&id), TIM_SUCCESS);
    ASSERT_EQ(id, expected);
  }
  short id = -1;
  EXPECT_EQ(library_->CountStart(&id), TIM_ERR_TOO_MANY);
  DWORD elapsed = 0;
  ASSERT_EQ(library_->CountStop(17, &elapsed), TIM_SUCCESS);
  EXPECT_EQ(library_->CountStart(&id), TIM_SUCCESS);
  EXPECT_EQ(id, 17);
}

TEST_F(StopwatchTest, InvalidOrFreeIdsAreRefused) {
  InitSystemTimer();
  short running = -1;
  ASSERT_EQ(library_->CountStart(&running), TIM_SUCCESS);
  for (short id : {short(256), short(-1), short(-32768), short(1)}) {
    SCOPED_TRACE(id);
    DWORD elapsed = 0;
    EXPECT_EQ(library_->CountStop(id, &elapsed), TIM_ERR_INVALID_ID);
    EXPECT_EQ(library_->CountLap(id, &elapsed), TIM_ERR_INVALID_ID);
    EXPECT_EQ(library_->CountReset(id), TIM_ERR_INVALID_ID);
  }
  DWORD elapsed = 0;
  ASSERT_EQ(library_->CountStop(running, &elapsed), TIM_SUCCESS);
  EXPECT_EQ(library_->CountStop(running, &elapsed), TIM_ERR_INVALID_ID);
}

TEST_F(StopwatchTest, FailingCounterReadIsPassedOnAndChangesNothing) {
  InitBoardTimer();
  zfq_->count = 100;
  short id = -1;
  ASSERT_EQ(library_->CountStart(&id), TIM_SUCCESS);

  zfq_->readAnswer = 10002;
  short other = -1;
  DWORD elapsed = 7;
  DWORD count = 7;
  EXPECT_EQ(library_->CountStart(&other), 10002);
  EXPECT_EQ(library_->CountStop(id, &elapsed), 10002);
  EXPECT_EQ(library_->CountLap(id, &elapsed), 10002);
  EXPECT_EQ(library_->CountReset(id), 10002);
  EXPECT_EQ(library_->ReadTickCount(&count), 10002);
  EXPECT_EQ(library_->Wait(10), 10002);
  EXPECT_EQ(elapsed, 7u);

  zfq_->readAnswer = 0;
  zfq_->count = 350;
  EXPECT_EQ(library_->CountStop(id, &elapsed), TIM_SUCCESS);  // still running, start unchanged
  EXPECT_EQ(elapsed, 250u);
  EXPECT_EQ(library_->CountStart(&other), TIM_SUCCESS);
  EXPECT_EQ(other, 0);  // the failed start left no slot claimed
}

TEST_F(StopwatchTest, WaitPollsTheBoardCounterUntilTheTimeHasPassed) {
  InitBoardTimer(1000);
  zfq_->countStep = 10;  // every read moves the counter by 10 us
  for (short mode : {TIM_MODE_HIGH_PRECISION, TIM_MODE_NORMAL_PRECISION}) {
    ASSERT_EQ(library_->SetMeasureMode(mode), TIM_SUCCESS);
    zfq_->count = 0xFFFFFF00u;
    zfq_->reads = 0;
    EXPECT_EQ(library_->Wait(1000), TIM_SUCCESS);
    // The start read, then polls at 10, 20, ... us; the wrap costs one count more.
    EXPECT_EQ(zfq_->reads, 1u + 101u);
  }
}

TEST_F(StopwatchTest, WaitTimeRange) {
  EXPECT_EQ(library_->Wait(0), TIM_ERR_WAIT_TIME);
  InitBoardTimer();
  EXPECT_EQ(library_->Wait(0), TIM_ERR_WAIT_TIME);
  EXPECT_EQ(library_->Wait(1073741824), TIM_ERR_WAIT_TIME);
  EXPECT_EQ(library_->Wait(0xFFFFFFFFu), TIM_ERR_WAIT_TIME);
  ASSERT_EQ(library_->SelectTimerType(TIM_TYPE_SYSTEM), TIM_SUCCESS);
  EXPECT_EQ(library_->Wait(0), TIM_ERR_WAIT_TIME);
  // The system tick's elapsed time wraps after 4,294,967 ms: such waits could never end.
  EXPECT_EQ(library_->Wait(kLongestSystemWaitMicroseconds + 1), TIM_ERR_WAIT_TIME);
  EXPECT_EQ(library_->Wait(0xFFFFFFFFu), TIM_ERR_WAIT_TIME);
}

TEST_F(StopwatchTest, SystemTimerWaitEndsOnceTheTickHasMovedFarEnough) {
  InitSystemTimer();
  auto wait = std::async(std::launch::async, [&] {
    const DWORD before = GetTickCount();
    const LONG result = library_->Wait(5000);
    return std::make_pair(result, GetTickCount() - before);
  });
  // The wait reads its start tick at a moment the test cannot see: move on a millisecond at a
  // time until it ends, and check that it never ended early.
  for (int step = 0; step < 10'000 && wait.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready;
       ++step) {
    clock_.AdvanceMilliseconds(1);
  }
  const bool ended = wait.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!ended) library_->Exit();  // ends the wait: the test fails instead of hanging
  ASSERT_TRUE(ended);
  const auto [result, waitedMilliseconds] = wait.get();
  EXPECT_EQ(result, TIM_SUCCESS);
  EXPECT_GE(waitedMilliseconds, 5u);
}

// The start tick may be read just before the tick moves on: one tick later only a moment
// has passed, so the wait must go on for a further whole tick.
TEST_F(StopwatchTest, SystemTimerWaitNeverEndsEarlyWhenItStartsLateInATick) {
  InitSystemTimer();
  clock_.AdvanceNanoseconds(999'000);  // 1 us before the next tick
  std::atomic<bool> waiting{false};
  clockid_t waitClock{};
  auto wait = std::async(std::launch::async, [&] {
    pthread_getcpuclockid(pthread_self(), &waitClock);
    waiting = true;
    return library_->Wait(1000);
  });
  // The wait reads its start tick first, then polls the tick without pause: once its thread has
  // spent 2 ms of processor time in it (a busy machine only makes that take longer), it has read
  // its start tick, and after a change of the tick it has seen it many times over.
  const auto pollsFor2Ms = [&] {
    const std::chrono::nanoseconds from = ProcessorTime(waitClock);
    return WaitUntil([&] {
      return wait.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
             ProcessorTime(waitClock) - from >= std::chrono::milliseconds(2);
    });
  };
  const bool polling = WaitUntil([&] { return waiting.load(); }) && pollsFor2Ms();
  if (!polling) library_->Exit();
  ASSERT_TRUE(polling);
  clock_.AdvanceNanoseconds(1'000);  // the tick moves on after 1 us
  const bool polledAfterTheChange = pollsFor2Ms();
  if (!polledAfterTheChange) library_->Exit();
  ASSERT_TRUE(polledAfterTheChange);
  EXPECT_EQ(wait.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "ended after 1 us";
  clock_.AdvanceNanoseconds(999'000);  // 1000 us since the start: not yet surely passed in ticks
  clock_.AdvanceMilliseconds(1);
  const bool ended = wait.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!ended) library_->Exit();
  ASSERT_TRUE(ended);
  EXPECT_EQ(wait.get(), TIM_SUCCESS);
}

TEST_F(StopwatchTest, SystemTimerAcceptsWaitsBeyondTheBoardLimit) {
  InitSystemTimer();
  for (DWORD microseconds : {DWORD(1073741824), kLongestSystemWaitMicroseconds}) {
    SCOPED_TRACE(microseconds);
    auto wait = std::async(std::launch::async, [&] { return library_->Wait(microseconds); });
    EXPECT_EQ(wait.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    ASSERT_EQ(library_->Exit(), TIM_SUCCESS);  // the only way to end such a wait early
    EXPECT_EQ(wait.get(), TIM_ERR_NOT_INITIALIZED);
    InitSystemTimer();
  }
}

TEST_F(StopwatchTest, ExitFromAnotherThreadEndsARunningWait) {
  for (bool board : {false, true}) {
    for (short mode : {TIM_MODE_HIGH_PRECISION, TIM_MODE_NORMAL_PRECISION}) {
      SCOPED_TRACE(::testing::Message() << (board ? "board" : "system") << " timer, measure mode " << mode);
      zfq_->initAnswer = board ? 0 : STANDIN_NO_DEVICE;
      ASSERT_EQ(InitAny(), TIM_SUCCESS);
      ASSERT_EQ(library_->SetMeasureMode(mode), TIM_SUCCESS);
      auto wait = std::async(std::launch::async, [&] { return library_->Wait(5000); });
      EXPECT_EQ(wait.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
      ASSERT_EQ(library_->Exit(), TIM_SUCCESS);
      ASSERT_EQ(wait.wait_for(std::chrono::seconds(20)), std::future_status::ready);
      EXPECT_EQ(wait.get(), TIM_ERR_NOT_INITIALIZED);
      EXPECT_EQ(zfq_->readsWhileUnbound, 0u);
    }
  }
}

TEST_F(StopwatchTest, StopwatchesKeepTheirStartCountAcrossATimerTypeSwitch) {
  InitBoardTimer();
  zfq_->count = 0;
  short id = -1;
  ASSERT_EQ(library_->CountStart(&id), TIM_SUCCESS);
  ASSERT_EQ(library_->SelectTimerType(TIM_TYPE_SYSTEM), TIM_SUCCESS);
  DWORD elapsed = 0;
  // Start count 0 read against the tick: not converted, as callers have always seen it.
  EXPECT_EQ(library_->CountStop(id, &elapsed), TIM_SUCCESS);
  EXPECT_EQ(elapsed, static_cast<DWORD>(kStartMilliseconds * 1000));
}

}  // namespace
}  // namespace ticoraw::testing
