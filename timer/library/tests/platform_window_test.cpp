// The library against the platform's window layer: real SendMessage, PostMessage and
// MsgWaitForMultipleObjects between a window thread and the worker.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "platform/base/modules.h"
#include "platform/window/winuser.h"
#include "timer/library/tests/timer_test_support.h"
#include "timer/library/ticoraw.h"
#include "timer/library/window_port.h"

namespace ticoraw::testing {
namespace {

// A message in the application's private range, distinct from TIM_TIMER_MESSAGE, that carries a
// task for the window thread to run.
constexpr UINT kRunTaskMessage = WM_APP + 1;
constexpr char kWindowClass[] = "TimerLibraryTestWindow";

// Global because the window procedure keeps no per-window state; SetUp puts it back to zero before
// each test.
std::atomic<int> g_timerMessages{0};

LRESULT CALLBACK TestWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TIM_TIMER_MESSAGE) {
    ++g_timerMessages;
    return 0;
  }
  if (message == kRunTaskMessage) {
    // Takes ownership of the heap function that Run allocated, so it is deleted once it has run.
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lParam));
    (*task)();
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// A thread with one window and the platform's message loop.
class PlatformWindowThread {
 public:
  // Creates the window on its own thread and blocks until the handle is known, so window() is
  // valid once the constructor returns; the promise captured by reference stays alive because the
  // constructor waits on it.
  PlatformWindowThread() {
    std::promise<HWND> created;
    thread_ = std::thread([&] {
      WNDCLASS windowClass{};
      windowClass.lpfnWndProc = &TestWindowProcedure;
      windowClass.lpszClassName = kWindowClass;
      RegisterClass(&windowClass);  // fails harmlessly when an earlier test registered it
      created.set_value(
          CreateWindow(kWindowClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr));
      MSG message;
      // GetMessage returns 0 on WM_QUIT, which ends the loop and the thread.
      while (GetMessage(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessage(&message);
      }
    });
    window_ = created.get_future().get();
  }
  ~PlatformWindowThread() {
    // DestroyWindow and PostQuitMessage run on the window thread itself, because that is the
    // thread that created the window and whose loop must end; only then can join return.
    Run([this] {
      DestroyWindow(window_);
      PostQuitMessage(0);
    });
    thread_.join();
  }
  HWND window() const { return window_; }
  // Runs `task` on the window thread and returns once it has begun.
  void Run(std::function<void()> task) {
    // Shared because the promise is set on the window thread and waited on here, so neither side
    // may own it alone.
    auto begun = std::make_shared<std::promise<void>>();
    auto wrapped = new std::function<void()>([begun, task = std::move(task)] {
      begun->set_value();
      task();
    });
    // The raw pointer travels in lParam, and the window procedure frees it.
    PostMessage(window_, kRunTaskMessage, 0, reinterpret_cast<LPARAM>(wrapped));
    // Waits only until the task has begun, not until it ends, so the test thread can go on driving
    // the clock while the task blocks.
    begun->get_future().wait();
  }

 private:
  std::thread thread_;
  HWND window_ = nullptr;
};

class PlatformWindowTest : public TimerLibraryTest {
 protected:
  void SetUp() override {
    g_timerMessages = 0;
    // Uses the real window port instead of the fixture's double, so messages go through the
    // platform's queue.
    library_ = std::make_unique<TimerLibrary>(DefaultWindowPort(), kTwoBoards);
    InitSystemTimer();
  }
};

TEST_F(PlatformWindowTest, PostedMessagesArriveThroughTheMessageLoop) {
  PlatformWindowThread receiver;
  ASSERT_NE(receiver.window(), nullptr);
  ASSERT_EQ(library_->SetMeasureMode(TIM_MODE_NORMAL_PRECISION), TIM_SUCCESS);
  short id = -1;
  // 10'000 us is 10 ms, so advancing the clock by 30 ms should bring three messages.
  ASSERT_EQ(library_->StartTimer(&id, 10'000, receiver.window()), TIM_SUCCESS);
  clock_.AdvanceMilliseconds(30);
  ASSERT_TRUE(WaitUntil([] { return g_timerMessages == 3; }));
  EXPECT_EQ(library_->StopTimer(id), TIM_SUCCESS);
  EXPECT_EQ(library_->LiveWorkers(), 0);
}

TEST_F(PlatformWindowTest, StopFromTheWindowThreadWhileTheWorkerSendsToIt) {
  PlatformWindowThread receiver;
  ASSERT_NE(receiver.window(), nullptr);
  short id = -1;
  ASSERT_EQ(library_->StartTimer(&id, 10'000, receiver.window()), TIM_SUCCESS);
  std::promise<std::pair<LONG, int>> stopped;
  receiver.Run([&] {
    // Waits until the worker's SendMessage is pending on this very thread, so StopTimer is called
    // while the worker is blocked on the window it would have to wait for.
    ASSERT_TRUE(WaitUntil([] { return HIWORD(GetQueueStatus(QS_SENDMESSAGE)) != 0; }));
    const LONG result = library_->StopTimer(id);
    stopped.set_value({result, library_->LiveWorkers()});
  });

  // One 10 ms interval, enough for the single send that the task waits for.
  clock_.AdvanceMilliseconds(10);
  auto outcome = stopped.get_future();
  // Bounded, so a stop that never returns fails the test instead of hanging it.
  ASSERT_EQ(outcome.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const auto [result, liveWorkers] = outcome.get();
  EXPECT_EQ(result, TIM_SUCCESS);
  EXPECT_EQ(liveWorkers, 0);
  // A count of one shows that the pending send was still delivered while StopTimer waited for the
  // worker.
  EXPECT_EQ(g_timerMessages, 1);
}

// The library file shares the program's window system: a timer started through TICORAW.DLL
// reaches a window the program created.
TEST_F(PlatformWindowTest, TheLibraryFileDeliversToTheProgramsWindows) {
  PlatformWindowThread receiver;
  ASSERT_NE(receiver.window(), nullptr);
  // Loads the built library file rather than using the class directly, so the exports run against
  // this program's windows.
  HMODULE module = LoadLibrary("TICORAW.DLL");
  ASSERT_NE(module, nullptr) << wv::LastModuleError();
  // The header's declarations, through decltype, give each looked-up export its matching pointer
  // type.
  auto exported = [module](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
  auto init = reinterpret_cast<decltype(&TimInit)>(exported("TimInit"));
  auto exit = reinterpret_cast<decltype(&TimExit)>(exported("TimExit"));
  auto setMode = reinterpret_cast<decltype(&TimSetMeasureMode)>(exported("TimSetMeasureMode"));
  auto start = reinterpret_cast<decltype(&TimStartTimer)>(exported("TimStartTimer"));
  auto stop = reinterpret_cast<decltype(&TimStopTimer)>(exported("TimStopTimer"));

  char device[TIM_NAME_SIZE] = "";
  char product[TIM_NAME_SIZE] = "";
  ASSERT_EQ(init(device, product), TIM_SUCCESS);
  ASSERT_EQ(setMode(TIM_MODE_NORMAL_PRECISION), TIM_SUCCESS);
  short id = -1;
  ASSERT_EQ(start(&id, 10'000, receiver.window()), TIM_SUCCESS);
  clock_.AdvanceMilliseconds(20);
  EXPECT_TRUE(WaitUntil([] { return g_timerMessages >= 2; }));
  EXPECT_EQ(stop(id), TIM_SUCCESS);
  // TimExit comes before FreeLibrary so that no library code is left running once the file is
  // unloaded.
  EXPECT_EQ(exit(), TIM_SUCCESS);
  FreeLibrary(module);
}

}  // namespace
}  // namespace ticoraw::testing
