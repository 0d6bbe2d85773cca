// Periodic timers delivered by callback from the worker thread: the catch-up rule, intervals
// below one count of the time base, slots, and the worker's lifecycle.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "timer/library/tests/timer_test_support.h"

namespace ticoraw::testing {
namespace {

// Counts the deliveries of one timer; the parameter of the callback points at it.
struct DeliveryCounter {
  // lastTimerId starts at 0xFFFF, so the first delivery visibly changes it.
  std::atomic<int> calls{0};
  std::atomic<DWORD> lastTimerId{0xFFFF};

  static LONG CALLBACK Count(DWORD timerId, DWORD reserved, DWORD_PTR reserved2, void* parameter) {
    auto* self = static_cast<DeliveryCounter*>(parameter);
    // Deliveries must always pass zero in both reserved arguments.
    EXPECT_EQ(reserved, 0u);
    EXPECT_EQ(reserved2, 0u);
    self->lastTimerId = timerId;
    ++self->calls;
    return 0;
  }
};

class PeriodicTimerTest : public TimerLibraryTest {
 protected:
  // Starts a timer without window that reports to `counter`.
  short StartCounted(DWORD intervalMicroseconds, DeliveryCounter& counter) {
    // The timer has no window, so the callback is its only receiver.
    short id = -1;
    EXPECT_EQ(library_->StartTimer(&id, intervalMicroseconds, nullptr), TIM_SUCCESS);
    EXPECT_EQ(library_->TimerCallBackProc(id, &DeliveryCounter::Count, &counter), TIM_SUCCESS);
    return id;
  }
  // Lets the worker make two more passes: whatever was due at the current count is delivered.
  void Settle() { ASSERT_TRUE(WaitForPasses(*library_, 2)); }
};

// A 10 ms timer. A stall to 35 ms must deliver exactly the three intervals due at 10, 20 and 30
// ms, and then keep to that schedule.
TEST_F(PeriodicTimerTest, StallIsCaughtUpWithoutShiftingLaterIntervals) {
  InitSystemTimer();
  ASSERT_EQ(library_->SetMeasureMode(TIM_MODE_NORMAL_PRECISION), TIM_SUCCESS);
  DeliveryCounter counter;
  const short id = StartCounted(10'000, counter);
  Settle();
  EXPECT_EQ(counter.calls, 0);

  clock_.AdvanceMilliseconds(35);  // a stall across three and a half intervals
  ASSERT_TRUE(WaitUntil([&] { return counter.calls == 3; }));
  Settle();
  EXPECT_EQ(counter.calls, 3);
  EXPECT_EQ(counter.lastTimerId, static_cast<DWORD>(id));

  // Had the schedule restarted at 35 ms, the fourth delivery would come at 45 ms. It comes at 40
  // ms instead.
  clock_.AdvanceMilliseconds(4);  // 39 ms: the next interval began at 30 ms, not at 35 ms
  Settle();
  EXPECT_EQ(counter.calls, 3);
  clock_.AdvanceMilliseconds(1);
  ASSERT_TRUE(WaitUntil([&] { return counter.calls == 4; }));
  EXPECT_EQ(library_->StopTimer(id), TIM_SUCCESS);
}

struct IntervalCase {
  const char* name;
  bool board;
  DWORD periodNs;
  DWORD intervalMicroseconds;
  // Each step moves the time base on (milliseconds of tick or counts of the board) and names
  // the deliveries expected in total afterwards.
  std::vector<std::pair<DWORD, int>> steps;
};

TEST_F(PeriodicTimerTest, IntervalsAgainstTheStepOfTheTimeBase) {
  // Totals are after each step. 500 us on a 1 ms tick gives 1 delivery at 1 ms and 4 at 4 ms. For
  // the board at 100 ns, 50 us is 500 counts: 499 counts give 0, 500 give 1, 1750 give 3. At 250
  // ns, 1 us is 4 counts: 3 give 0, 4 give 1, 12 give 3.
  const IntervalCase cases[] = {
      {"tick, 500 us: one per millisecond", false, 0, 500, {{1, 1}, {3, 4}}},
      {"tick, 1500 us: two every 2 ms", false, 0, 1500, {{1, 0}, {1, 2}, {1, 2}, {1, 4}}},
      {"tick, 0 us: one per millisecond", false, 0, 0, {{0, 0}, {2, 2}}},
      {"board 100 ns, 50 us: 500 counts", true, 100, 50, {{499, 0}, {1, 1}, {1250, 3}}},
      {"board 1000 ns, 0 us: a step of one count", true, 1000, 0, {{3, 3}}},
      {"board 250 ns, 1 us: 4 counts", true, 250, 1, {{3, 0}, {1, 1}, {8, 3}}},
  };
  for (const IntervalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh library for each case, reset at the end, so no timer or worker carries over.
    library_ = std::make_unique<TimerLibrary>(windows_, kTwoBoards);
    // The answer decides between binding Zfq and falling back to the system tick.
    zfq_->initAnswer = c.board ? 0 : STANDIN_NO_DEVICE;
    zfq_->periodNs = c.periodNs;
    // 601 counts reach the wrap, so the 1750 counts of the first board case cross it.
    zfq_->count = 0xFFFFFFFFu - 600;  // the board cases run across the counter's wrap
    ASSERT_EQ(InitAny(), TIM_SUCCESS);
    ASSERT_EQ(library_->SetMeasureMode(TIM_MODE_NORMAL_PRECISION), TIM_SUCCESS);
    DeliveryCounter counter;
    StartCounted(c.intervalMicroseconds, counter);
    for (const auto& [advance, expected] : c.steps) {
      if (c.board) {
        zfq_->count += advance;
      } else {
        clock_.AdvanceMilliseconds(advance);
      }
      // Waiting for at least the total, settling, then checking equality catches both missing and
      // extra deliveries.
      ASSERT_TRUE(WaitUntil([&] { return counter.calls >= expected; })) << "expected " << expected;
      Settle();
      EXPECT_EQ(counter.calls, expected);
    }
    library_.reset();
  }
}

TEST_F(PeriodicTimerTest, TimerWithoutWindowOrCallbackDeliversNothingUntilACallbackIsSet) {
  InitSystemTimer();
  ASSERT_EQ(library_->SetMeasureMode(TIM_MODE_NORMAL_PRECISION), TIM_SUCCESS);
  short id = -1;
  ASSERT_EQ(library_->StartTimer(&id, 1000, nullptr), TIM_SUCCESS);
  clock_.AdvanceMilliseconds(5);
  Settle();
  DeliveryCounter counter;
  ASSERT_EQ(library_->TimerCallBackProc(id, &DeliveryCounter::Count, &counter), TIM_SUCCESS);
  EXPECT_EQ(counter.calls, 0);  // the five intervals passed were consumed without a receiver
  clock_.AdvanceMilliseconds(2);
  // Only the 2 ms after the callback was set are delivered.
  ASSERT_TRUE(WaitUntil([&] { return counter.calls == 2; }));
}

TEST_F(PeriodicTimerTest, CallbackChecks) {
  EXPECT_EQ(library_->TimerCallBackProc(0, nullptr, nullptr), TIM_ERR_CALLBACK);  // before TimInit too
  InitSystemTimer();
  DeliveryCounter counter;
  EXPECT_EQ(library_->TimerCallBackProc(0, nullptr, &counter), TIM_ERR_CALLBACK);
  // Id 0 names no running timer. 256 and -1 are refused with the same error.
  EXPECT_EQ(library_->TimerCallBackProc(0, &DeliveryCounter::Count, &counter), TIM_ERR_INVALID_ID);
  EXPECT_EQ(library_->TimerCallBackProc(256, &DeliveryCounter::Count, &counter), TIM_ERR_INVALID_ID);
  EXPECT_EQ(library_->TimerCallBackProc(-1, &DeliveryCounter::Count, &counter), TIM_ERR_INVALID_ID);
  EXPECT_EQ(library_->StopTimer(0), TIM_ERR_INVALID_ID);
  EXPECT_EQ(library_->StopTimer(-1), TIM_ERR_INVALID_ID);
}

TEST_F(PeriodicTimerTest, ReusedSlotStartsWithoutTheCallbackOfItsLastTimer) {
  InitSystemTimer();
  ASSERT_EQ(library_->SetMeasureMode(TIM_MODE_NORMAL_PRECISION), TIM_SUCCESS);
  DeliveryCounter earlier;
  const short first = StartCounted(1000, earlier);
  ASSERT_EQ(library_->StopTimer(first), TIM_SUCCESS);

  short reused = -1;
  ASSERT_EQ(library_->StartTimer(&reused, 1000, nullptr), TIM_SUCCESS);
  // The stopped timer's slot is handed out again.
  ASSERT_EQ(reused, first);
  clock_.AdvanceMilliseconds(3);
  Settle();
  // Zero calls prove the reused slot dropped the earlier callback.
  EXPECT_EQ(earlier.calls, 0);
}

TEST_F(PeriodicTimerTest, AllTimersInUseRefusesTheNext) {
  InitSystemTimer();
  for (int expected = 0; expected < kSlotCount; ++expected) {
    short id = -1;
    // Ids come in order from 0. A 1 s interval keeps these timers from firing during the test.
    ASSERT_EQ(library_->StartTimer(&id, 1'000'000, nullptr), TIM_SUCCESS);
    ASSERT_EQ(id, expected);
  }
  short id = -1;
  EXPECT_EQ(library_->StartTimer(&id, 1000, nullptr), TIM_ERR_TOO_MANY);
  // All the timers share one worker, and the refused start adds none.
  EXPECT_EQ(library_->LiveWorkers(), 1);
}

TEST_F(PeriodicTimerTest, StoppingTheLastTimerEndsTheWorkerBeforeReturning) {
  InitSystemTimer();
  for (short mode : {TIM_MODE_HIGH_PRECISION, TIM_MODE_NORMAL_PRECISION}) {
    ASSERT_EQ(library_->SetMeasureMode(mode), TIM_SUCCESS);
    DeliveryCounter counter;
    const short a = StartCounted(1000, counter);
    const short b = StartCounted(2000, counter);
    EXPECT_EQ(library_->LiveWorkers(), 1);
    ASSERT_EQ(library_->StopTimer(a), TIM_SUCCESS);
    // Stopping a timer that is not the last keeps the worker. Stopping the last ends it before
    // StopTimer returns, so it is checked without waiting.
    EXPECT_EQ(library_->LiveWorkers(), 1);
    ASSERT_EQ(library_->StopTimer(b), TIM_SUCCESS);
    EXPECT_EQ(library_->LiveWorkers(), 0);
  }
}

TEST_F(PeriodicTimerTest, FailingCounterReadEndsTheWorkerAndTheNextStartRestartsIt) {
  InitBoardTimer(1000);
  ASSERT_EQ(library_->SetMeasureMode(TIM_MODE_NORMAL_PRECISION), TIM_SUCCESS);
  DeliveryCounter first;
  StartCounted(100, first);
  // A failing counter read ends the worker, while the first timer stays registered.
  zfq_->readAnswer = 7;
  ASSERT_TRUE(WaitUntil([&] { return library_->LiveWorkers() == 0; }));

  zfq_->readAnswer = 0;
  DeliveryCounter second;
  StartCounted(100, second);
  EXPECT_EQ(library_->LiveWorkers(), 1);
  zfq_->count += 100;
  // The restarted worker serves the first timer too: 100 counts give one delivery each.
  ASSERT_TRUE(WaitUntil([&] { return first.calls == 1 && second.calls == 1; }));
}

TEST_F(PeriodicTimerTest, FailingStartReadClaimsNoSlot) {
  InitBoardTimer();
  zfq_->readAnswer = 20001;
  short id = -1;
  // The board's error code is passed through, with no slot taken and no worker started, so the
  // retry gets id 0.
  EXPECT_EQ(library_->StartTimer(&id, 1000, nullptr), 20001);
  EXPECT_EQ(library_->LiveWorkers(), 0);
  zfq_->readAnswer = 0;
  EXPECT_EQ(library_->StartTimer(&id, 1000, nullptr), TIM_SUCCESS);
  EXPECT_EQ(id, 0);
}

TEST_F(PeriodicTimerTest, ExitStopsTimersAndStopwatchesAndALaterInitStartsAfresh) {
  InitSystemTimer();
  DeliveryCounter counter;
  for (int i = 0; i < 3; ++i) StartCounted(1000, counter);
  short watch = -1;
  ASSERT_EQ(library_->CountStart(&watch), TIM_SUCCESS);
  ASSERT_EQ(library_->CountStart(&watch), TIM_SUCCESS);

  ASSERT_EQ(library_->Exit(), TIM_SUCCESS);
  EXPECT_EQ(library_->LiveWorkers(), 0);

  InitSystemTimer();
  DWORD elapsed = 0;
  // After Exit and a new Init, the stopwatch and timer ids from before are unknown.
  EXPECT_EQ(library_->CountStop(0, &elapsed), TIM_ERR_INVALID_ID);
  EXPECT_EQ(library_->StopTimer(0), TIM_ERR_INVALID_ID);
  short id = -1;
  ASSERT_EQ(library_->StartTimer(&id, 1000, nullptr), TIM_SUCCESS);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(library_->LiveWorkers(), 1);
}

TEST_F(PeriodicTimerTest, MeasureMode) {
  InitSystemTimer();
  short mode = -1;
  EXPECT_EQ(library_->GetMeasureMode(&mode), TIM_SUCCESS);
  // A fresh Init starts in high-precision mode.
  EXPECT_EQ(mode, TIM_MODE_HIGH_PRECISION);
  EXPECT_EQ(library_->SetMeasureMode(TIM_MODE_NORMAL_PRECISION), TIM_SUCCESS);
  EXPECT_EQ(library_->GetMeasureMode(&mode), TIM_SUCCESS);
  EXPECT_EQ(mode, TIM_MODE_NORMAL_PRECISION);
  // Only the two defined modes are accepted.
  EXPECT_EQ(library_->SetMeasureMode(2), TIM_ERR_MEASURE_MODE);
  EXPECT_EQ(library_->SetMeasureMode(-1), TIM_ERR_MEASURE_MODE);
}

// A callback may stop its own timer, the last one, on the worker thread itself.
TEST_F(PeriodicTimerTest, CallbackStoppingTheLastTimerDoesNotWaitForItself) {
  InitSystemTimer();
  struct Self {
    TimerLibrary* library;
    std::atomic<LONG> stopResult{-1};
  } self{library_.get()};
  short id = -1;
  ASSERT_EQ(library_->StartTimer(&id, 1000, nullptr), TIM_SUCCESS);
  ASSERT_EQ(library_->TimerCallBackProc(
                id,
                [](DWORD timerId, DWORD, DWORD_PTR, void* parameter) -> LONG {
                  auto* s = static_cast<Self*>(parameter);
                  // StopTimer runs here on the worker thread itself, so it must not wait for the
                  // worker to end.
                  s->stopResult = s->library->StopTimer(static_cast<short>(timerId));
                  return 0;
                },
                &self),
            TIM_SUCCESS);
  clock_.AdvanceMilliseconds(3);
  ASSERT_TRUE(WaitUntil([&] { return self.stopResult != -1; }));
  EXPECT_EQ(self.stopResult, TIM_SUCCESS);
  ASSERT_TRUE(WaitUntil([&] { return library_->LiveWorkers() == 0; }));

  DeliveryCounter counter;
  // After that stop, a new timer gets a new worker that delivers.
  StartCounted(1000, counter);
  clock_.AdvanceMilliseconds(1);
  ASSERT_TRUE(WaitUntil([&] { return counter.calls == 1; }));
}

}  // namespace
}  // namespace ticoraw::testing
