// Delivery of message 0x8900 to a window of another thread: sent in measure mode 0, posted in
// measure mode 1, and stopping the last timer from the window's own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "timer/library/tests/timer_test_support.h"

namespace ticoraw::testing {
namespace {

constexpr UINT kRunTaskMessage = 0x8000;

// A thread that owns one window of the double and runs its message loop.
class WindowThread {
 public:
  using TimerMessageHook = std::function<void(WPARAM timerId)>;

  explicit WindowThread(FakeWindowSystem& windows, TimerMessageHook onTimerMessage = {})
      : windows_(windows), onTimerMessage_(std::move(onTimerMessage)) {
    std::promise<void> ready;
    thread_ = std::thread([&] {
      threadId_ = GetCurrentThreadId();
      window_ = windows_.CreateWindowOnThisThread(
          [this](UINT message, WPARAM wParam, LPARAM lParam) { return Handle(message, wParam, lParam); });
      ready.set_value();
      windows_.RunMessageLoop();
    });
    ready.get_future().wait();
  }
  ~WindowThread() {
    windows_.PostQuit(threadId_);
    thread_.join();
  }

  HWND window() const { return window_; }
  DWORD threadId() const { return threadId_; }
  int timerMessages() const { return timerMessages_; }
  WPARAM lastTimerId() const { return lastTimerId_; }
  // Runs `task` on the window thread, from its message loop, and returns once it has begun:
  // messages that arrive from then on wait for the task.
  void Run(std::function<void()> task) {
    auto begun = std::make_shared<std::promise<void>>();
    auto wrapped = new std::function<void()>([begun, task = std::move(task)] {
      begun->set_value();
      task();
    });
    windows_.Post(window_, kRunTaskMessage, 0, reinterpret_cast<LPARAM>(wrapped));
    begun->get_future().wait();
  }

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunTaskMessage) {
      std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lParam));
      (*task)();
    } else if (message == TIM_TIMER_MESSAGE) {
      EXPECT_EQ(lParam, 0);
      EXPECT_EQ(GetCurrentThreadId(), threadId_);
      lastTimerId_ = wParam;
      ++timerMessages_;
      if (onTimerMessage_) onTimerMessage_(wParam);
    }
    return 0;
  }

  FakeWindowSystem& windows_;
  TimerMessageHook onTimerMessage_;
  std::thread thread_;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;
  std::atomic<int> timerMessages_{0};
  std::atomic<WPARAM> lastTimerId_{0xFFFF};
};

std::atomic<int> g_callbacks{0};
LONG CALLBACK CountCallback(DWORD, DWORD, DWORD_PTR, void*) {
  ++g_callbacks;
  return 0;
}

class MessageDeliveryTest : public TimerLibraryTest {
 protected:
  void SetUp() override {
    g_callbacks = 0;
    InitSystemTimer();
  }
  // A 10 ms timer that reports to `window` and to CountCallback.
  short StartTimer(HWND window) {
    short id = -1;
    EXPECT_EQ(library_->StartTimer(&id, 10'000, window), TIM_SUCCESS);
    EXPECT_EQ(library_->TimerCallBackProc(id, &CountCallback, nullptr), TIM_SUCCESS);
    return id;
  }
  // Keeps the window thread busy (not handling messages) until the returned promise is set.
  static std::shared_ptr<std::promise<void>> Occupy(WindowThread& thread) {
    auto gate = std::make_shared<std::promise<void>>();
    thread.Run([future = gate->get_future().share()] { future.wait(); });
    return gate;
  }
};

TEST_F(MessageDeliveryTest, HighPrecisionSendsAndWaitsForTheWindowProcedure) {
  WindowThread receiver(windows_);
  const short id = StartTimer(receiver.window());
  auto gate = Occupy(receiver);

  clock_.AdvanceMilliseconds(10);
  ASSERT_TRUE(WaitUntil([&] { return windows_.PendingSentMessages(receiver.threadId()) == 1; }));
  EXPECT_EQ(g_callbacks, 1);
  // The worker stays inside the send while the window thread is busy: no further pass.
  const unsigned passes = library_->WorkerPasses();
  clock_.AdvanceMilliseconds(10);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(library_->WorkerPasses(), passes);
  EXPECT_EQ(g_callbacks, 1);
  EXPECT_EQ(windows_.PendingPostedMessages(receiver.threadId()), 0);

  gate->set_value();
  ASSERT_TRUE(WaitUntil([&] { return receiver.timerMessages() == 2 && g_callbacks == 2; }));
  EXPECT_EQ(receiver.lastTimerId(), static_cast<WPARAM>(id));
  EXPECT_EQ(library_->StopTimer(id), TIM_SUCCESS);
}

TEST_F(MessageDeliveryTest, NormalPrecisionPostsWithoutWaiting) {
  ASSERT_EQ(library_->SetMeasureMode(TIM_MODE_NORMAL_PRECISION), TIM_SUCCESS);
  WindowThread receiver(windows_);
  const short id = StartTimer(receiver.window());
  auto gate = Occupy(receiver);

  for (int interval = 1; interval <= 3; ++interval) {
    clock_.AdvanceMilliseconds(10);
    ASSERT_TRUE(WaitUntil([&] { return g_callbacks == interval; }));
  }
  EXPECT_EQ(windows_.PendingPostedMessages(receiver.threadId()), 3);
  EXPECT_EQ(windows_.PendingSentMessages(receiver.threadId()), 0);
  EXPECT_EQ(receiver.timerMessages(), 0);

  gate->set_value();
  ASSERT_TRUE(WaitUntil([&] { return receiver.timerMessages() == 3; }));
  EXPECT_EQ(receiver.lastTimerId(), static_cast<WPARAM>(id));
  EXPECT_EQ(library_->StopTimer(id), TIM_SUCCESS);
}

// The window thread stops the last timer while the worker waits in a send to that very thread:
// the stop handles the sent message while it waits, and returns once the worker has ended.
TEST_F(MessageDeliveryTest, StopFromTheReceivingThreadWhileTheWorkerSendsToIt) {
  WindowThread receiver(windows_);
  const short id = StartTimer(receiver.window());
  std::promise<std::pair<LONG, int>> stopped;  // the result and the workers still alive
  receiver.Run([&] {
    ASSERT_TRUE(WaitUntil([&] { return windows_.PendingSentMessages(receiver.threadId()) == 1; }));
    const LONG result = library_->StopTimer(id);
    stopped.set_value({result, library_->LiveWorkers()});
  });

  clock_.AdvanceMilliseconds(10);
  auto outcome = stopped.get_future();
  ASSERT_EQ(outcome.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const auto [result, liveWorkers] = outcome.get();
  EXPECT_EQ(result, TIM_SUCCESS);
  EXPECT_EQ(liveWorkers, 0);
  EXPECT_EQ(receiver.timerMessages(), 1);
}

// The window procedure stops the timer while it handles the message the worker sent: it must
// not wait for the worker, which waits for it; the worker ends once the procedure returns, and
// the next timer gets a worker of its own.
TEST_F(MessageDeliveryTest, StopInsideTheWindowProcedureOfTheSentMessage) {
  std::atomic<LONG> stopResult{-1};
  WindowThread receiver(windows_,
                        [&](WPARAM timerId) { stopResult = library_->StopTimer(static_cast<short>(timerId)); });
  StartTimer(receiver.window());

  clock_.AdvanceMilliseconds(30);
  ASSERT_TRUE(WaitUntil([&] { return stopResult != -1; }));
  EXPECT_EQ(stopResult, TIM_SUCCESS);
  ASSERT_TRUE(WaitUntil([&] { return library_->LiveWorkers() == 0; }));
  EXPECT_EQ(receiver.timerMessages(), 1);  // the two other due intervals were not delivered

  WindowThread other(windows_);
  StartTimer(other.window());
  EXPECT_EQ(library_->LiveWorkers(), 1);
  clock_.AdvanceMilliseconds(10);
  ASSERT_TRUE(WaitUntil([&] { return other.timerMessages() == 1; }));
}

TEST_F(MessageDeliveryTest, ExitFromTheReceivingThreadWhileTheWorkerSendsToIt) {
  WindowThread receiver(windows_);
  StartTimer(receiver.window());
  StartTimer(receiver.window());
  std::promise<int> exited;
  receiver.Run([&] {
    ASSERT_TRUE(WaitUntil([&] { return windows_.PendingSentMessages(receiver.threadId()) == 1; }));
    EXPECT_EQ(library_->Exit(), TIM_SUCCESS);
    exited.set_value(library_->LiveWorkers());
  });

  clock_.AdvanceMilliseconds(10);
  auto outcome = exited.get_future();
  ASSERT_EQ(outcome.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(outcome.get(), 0);
}

}  // namespace
}  // namespace ticoraw::testing
