// Message queues: order of retrieval, paint and timer rules, posting to destroyed windows,
// sending across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/base/systime.h"
#include "platform/base/threads.h"
#include "platform/window/tests/test_window.h"
#include "platform/window/window_state.h"

namespace {

using wvtest::Log;
using wvtest::Pump;

// Pumping and clearing before the window is created drops anything left by earlier tests; doing it
// again after creation leaves the log empty at the start of each test.
class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    wvtest::RegisterRecordingClass();
    Pump();
    Log().clear();
    hwnd = CreateWindowEx(0, "WvTestRecorder", "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    Pump();
    Log().clear();
  }
  void TearDown() override {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    Pump();
  }
  HWND hwnd = nullptr;
};

TEST_F(Messages, PaintAndTimerComeOnlyWhenNothingElseIsQueued) {
  // Time in this test moves only when it is advanced: the 150 ms step takes the 100 ms timer past
  // its due point.
  wv::FakeClock clock(1'000'000'000ull);
  SetTimer(hwnd, 7, 100, nullptr);
  InvalidateRect(hwnd, nullptr, TRUE);
  clock.AdvanceMilliseconds(150);
  PostMessage(hwnd, WM_USER + 1, 0, 0);
  PostMessage(hwnd, WM_USER + 2, 0, 0);
  std::vector<UINT> order;
  MSG m;
  // The timer came due and the region was invalidated before the two posts, yet both posted
  // messages come out first, in post order, then WM_PAINT, then WM_TIMER.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    DispatchMessage(&m);
  }
  // Exactly four: paint and timer each arrive once.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], WM_USER + 1);
  EXPECT_EQ(order[1], WM_USER + 2);
  EXPECT_EQ(order[2], static_cast<UINT>(WM_PAINT));
  EXPECT_EQ(order[3], static_cast<UINT>(WM_TIMER));
  KillTimer(hwnd, 7);
}

// A window filter accepts the window and its descendants. Matching a queued message against it
// must not take WindowLock while the queue (under the wait lock) is being read: another
// thread holding WindowLock and posting would deadlock with it.
TEST_F(Messages, FilteredRetrievalTakesDescendantsWithoutBreakingTheLockOrder) {
  wv::FakeClock clock(1'000'000'000ull);
  HWND child = CreateWindowEx(0, "WvTestRecorder", "child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, hwnd, nullptr, nullptr,
                              nullptr);
  HWND grandchild = CreateWindowEx(0, "WvTestRecorder", "grandchild", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, child,
                                   nullptr, nullptr, nullptr);
  HWND other = CreateWindowEx(0, "WvTestRecorder", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 10, 100, 100,
                              nullptr, nullptr, nullptr, nullptr);
  Pump();
  // The slip count is compared after the filtered retrieval, to show that matching against the
  // filter took no lock out of order.
  const int slipsBefore = wv::win::LockOrderSlips();
  // Timers and posts go both to a descendant of hwnd and to an unrelated top-level window, and a
  // message with no window is posted as well, so the filter has something to leave behind.
  SetTimer(grandchild, 5, 100, nullptr);
  SetTimer(other, 6, 100, nullptr);
  clock.AdvanceMilliseconds(150);
  PostMessage(other, WM_USER + 1, 0, 0);
  PostMessage(grandchild, WM_USER + 2, 0, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 0, 0);

  std::vector<std::pair<HWND, UINT>> taken;
  MSG m;
  // The hwnd filter takes only the grandchild's post and timer, post first; WM_PAINT is left out
  // of the record because the new windows may still need painting.
  while (PeekMessage(&m, hwnd, 0, 0, PM_REMOVE)) {
    if (m.message != WM_PAINT) taken.emplace_back(m.hwnd, m.message);
    DispatchMessage(&m);
  }
  const std::vector<std::pair<HWND, UINT>> expected{{grandchild, WM_USER + 2}, {grandchild, WM_TIMER}};
  EXPECT_EQ(taken, expected);
  // Next come the thread message, fetched with the -1 filter, and the other window's post, found
  // within its message range.
  ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));  // thread messages only
  EXPECT_EQ(m.message, WM_USER + 3u);
  ASSERT_TRUE(PeekMessage(&m, other, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  // No slip was counted while descendants were being matched.
  EXPECT_EQ(wv::win::LockOrderSlips(), slipsBefore);
  KillTimer(grandchild, 5);
  KillTimer(other, 6);
  DestroyWindow(other);
}

// The order check itself: WindowLock under the wait lock is counted, or stops debug and
// sanitizer builds.
TEST(LockOrder, WindowLockUnderTheWaitLockIsCaught) {
  // Taking WindowLock while QueueLock is held is the forbidden order; both are released at the end
  // of the lambda.
  auto slip = [] {
    wv::win::QueueLock queue;
    std::lock_guard window(wv::win::WindowLock());
  };
  // Builds that stop at a slip need a death test, and the threadsafe style runs the child as a
  // fresh process; other builds only count it, by exactly one.
  if (wv::win::LockOrderStopsAtSlip()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(slip(), "lock order");
  } else {
    const int before = wv::win::LockOrderSlips();
    slip();
    EXPECT_EQ(wv::win::LockOrderSlips(), before + 1);
  }
  // The permitted order passes unnoticed.
  const int before = wv::win::LockOrderSlips();
  {
    // WindowLock first, then QueueLock, is the allowed nesting.
    std::lock_guard window(wv::win::WindowLock());
    wv::win::QueueLock queue;
  }
  EXPECT_EQ(wv::win::LockOrderSlips(), before);
}

TEST_F(Messages, TimerKeepsAtMostOnePendingMessage) {
  wv::FakeClock clock(1'000'000'000ull);
  // With a window given, SetTimer returns the caller's id.
  EXPECT_EQ(SetTimer(hwnd, 3, 20, nullptr), 3u);
  // Ten due points pass, but the timer keeps only one WM_TIMER waiting.
  clock.AdvanceMilliseconds(20 * 10);  // ten intervals without pumping
  int timers = 0;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_TIMER) {
      ++timers;
      EXPECT_EQ(m.wParam, 3u);
    }
    DispatchMessage(&m);
  }
  EXPECT_EQ(timers, 1);
  // The next tick is due 20 ms after the 200 ms one: at 219 ms nothing is waiting, at 220 ms one
  // message is.
  clock.AdvanceMilliseconds(19);
  EXPECT_FALSE(PeekMessage(&m, hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  clock.AdvanceMilliseconds(1);
  EXPECT_TRUE(PeekMessage(&m, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE));
  // A 1 ms timer runs at the platform's minimum interval of 10 ms.
  SetTimer(hwnd, 4, 1, nullptr);
  // The requested 1 ms is raised to 10 ms: nothing at 5 ms, a tick at 10 ms.
  clock.AdvanceMilliseconds(5);
  EXPECT_FALSE(PeekMessage(&m, hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  clock.AdvanceMilliseconds(5);
  EXPECT_TRUE(PeekMessage(&m, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE));
  // Each kill succeeds once; killing timer 4 a second time fails, and no tick follows afterwards.
  EXPECT_TRUE(KillTimer(hwnd, 3));
  EXPECT_TRUE(KillTimer(hwnd, 4));
  EXPECT_FALSE(KillTimer(hwnd, 4));
  clock.AdvanceMilliseconds(100);
  EXPECT_FALSE(PeekMessage(&m, hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

int callbackTicks = 0;
void CALLBACK TickProc(HWND, UINT, UINT_PTR, DWORD) { ++callbackTicks; }

TEST_F(Messages, TimerCallbacksAndThreadTimers) {
  wv::FakeClock clock(1'000'000'000ull);
  // The counter is global, so it is reset here before it is used.
  callbackTicks = 0;
  // With no window, SetTimer picks a nonzero id itself, and the pump after 30 ms runs TickProc
  // once.
  const UINT_PTR id = SetTimer(nullptr, 0, 30, TickProc);
  EXPECT_NE(id, 0u);
  clock.AdvanceMilliseconds(30);
  Pump();
  EXPECT_EQ(callbackTicks, 1);
  KillTimer(nullptr, id);
}

TEST_F(Messages, UpdateRegionsAccumulateIntoOnePaint) {
  // The two rectangles merge into one update region bounded by {10,10,60,45}, so left is 10 and
  // bottom is 45.
  RECT a{10, 10, 20, 20}, b{50, 40, 60, 45};
  InvalidateRect(hwnd, &a, FALSE);
  InvalidateRect(hwnd, &b, FALSE);
  RECT u;
  ASSERT_TRUE(GetUpdateRect(hwnd, &u, FALSE));
  EXPECT_EQ(u.left, 10);
  EXPECT_EQ(u.bottom, 45);
  // Validating a leaves only b, so the bounds shrink to start at left 50.
  ValidateRect(hwnd, &a);
  GetUpdateRect(hwnd, &u, FALSE);
  EXPECT_EQ(u.left, 50);
  // One WM_PAINT covers everything that was invalidated, and afterwards no update region remains.
  Pump();
  EXPECT_EQ(std::count_if(Log().begin(), Log().end(), [&](const auto& s) { return s.msg == WM_PAINT; }), 1);
  EXPECT_FALSE(GetUpdateRect(hwnd, &u, FALSE));
  // UpdateWindow paints at once, without the queue.
  Log().clear();
  // UpdateWindow sends WM_ERASEBKGND (asked for by the TRUE) and WM_PAINT at once, so no WM_PAINT
  // is left in the queue.
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  EXPECT_TRUE(wvtest::Contains(wvtest::MessagesOf(hwnd), WM_PAINT));
  EXPECT_TRUE(wvtest::Contains(wvtest::MessagesOf(hwnd), WM_ERASEBKGND));
  MSG m;
  // The region was validated by that paint, so nothing waits.
  EXPECT_FALSE(PeekMessage(&m, hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(Messages, PostingToADestroyedWindowFailsSafely) {
  // Not visible, so no painting adds to its messages.
  HWND doomed =
      CreateWindowEx(0, "WvTestRecorder", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // This message sits in the queue while the window is destroyed.
  PostMessage(doomed, WM_USER + 5, 0, 0);
  ASSERT_TRUE(DestroyWindow(doomed));
  EXPECT_FALSE(IsWindow(doomed));
  EXPECT_FALSE(PostMessage(doomed, WM_USER, 0, 0));
  // Each call on the dead handle fails: the post reports ERROR_INVALID_WINDOW_HANDLE, the send
  // returns 0 and a second destroy returns FALSE.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SendMessage(doomed, WM_USER, 0, 0), 0);
  EXPECT_FALSE(DestroyWindow(doomed));
  // The message posted before the destruction is dropped at dispatch.
  Log().clear();
  Pump();
  // Dispatch drops the message posted before the destruction.
  EXPECT_TRUE(wvtest::MessagesOf(doomed).empty());
  HWND fresh = CreateWindowEx(0, "WvTestRecorder", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(fresh, doomed);  // handles are not reused
  DestroyWindow(fresh);
}

TEST_F(Messages, QuitEndsGetMessageWithItsCode) {
  // The message posted earlier is taken first; WM_QUIT comes only after it.
  PostMessage(hwnd, WM_USER, 0, 0);
  PostQuitMessage(42);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  // GetMessage returns FALSE for WM_QUIT, and the code from PostQuitMessage arrives in wParam.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 42u);
}

TEST_F(Messages, TranslateMessageMakesCharactersFromKeys) {
  SetFocus(hwnd);
  Pump();
  Log().clear();
  // Without Shift the key gives 'a' and with it 'A', and each WM_KEYDOWN is logged before its
  // WM_CHAR.
  wv::win::InjectKey('A', true);
  wv::win::InjectKey('A', false);
  wv::win::InjectKey(VK_SHIFT, true);
  wv::win::InjectKey('A', true);
  wv::win::InjectKey('A', false);
  wv::win::InjectKey(VK_SHIFT, false);
  Pump();
  std::string chars;
  for (const auto& s : Log())
    if (s.msg == WM_CHAR) chars.push_back(static_cast<char>(s.wParam));
  EXPECT_EQ(chars, "aA");
  EXPECT_EQ(wvtest::IndexOf(Log(), hwnd, WM_KEYDOWN) < wvtest::IndexOf(Log(), hwnd, WM_CHAR), true);
}

TEST_F(Messages, AKeyWhoseCharacterComesSeparatelyIsNotTranslated) {
  SetFocus(hwnd);
  Pump();
  Log().clear();
  // Shift+2 of a Japanese layout: the key, then the layout's character.
  wv::win::InjectKey(VK_SHIFT, true);
  // The third argument false injects the key without a character of its own; the layout's
  // character is injected on its own, and chars would hold more than the single quote if the key
  // were translated as well.
  wv::win::InjectKey('2', true, false);
  wv::win::InjectChar('"');
  wv::win::InjectKey('2', false, false);
  wv::win::InjectKey(VK_SHIFT, false);
  Pump();
  std::string chars;
  for (const auto& s : Log())
    if (s.msg == WM_CHAR) chars.push_back(static_cast<char>(s.wParam));
  EXPECT_EQ(chars, "\"");
  EXPECT_LT(wvtest::IndexOf(Log(), hwnd, WM_KEYDOWN), wvtest::IndexOf(Log(), hwnd, WM_CHAR));
}

// A window whose procedure answers WM_USER with wParam + 1 and records its thread.
std::atomic<DWORD> answeringThread{0};
// For WM_USER it returns wParam + 1 and records which thread handled it; WM_USER + 1 sends back to
// the window in lParam and adds 100, so 7 comes back as 108.
LRESULT CALLBACK AnsweringProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) {
    answeringThread = GetCurrentThreadId();
    return static_cast<LRESULT>(wParam + 1);
  }
  if (msg == WM_USER + 1) {
    // Sends back to the window given in lParam (another thread's) while being sent to.
    return SendMessage(reinterpret_cast<HWND>(lParam), WM_USER, wParam, 0) + 100;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakeAnswering() {
  // A function-local static registers the class once, however many windows are made and on
  // whichever thread.
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = AnsweringProc;
    wc.lpszClassName = "WvTestAnswering";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowEx(0, "WvTestAnswering", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST(CrossThread, SendRunsOnTheWindowsThreadAndWaitsForTheAnswer) {
  HWND mine = MakeAnswering();
  std::atomic<LRESULT> result{0};
  std::atomic<bool> finished{false};
  // The worker blocks inside SendMessage until this thread pumps; 41 comes back as 42.
  std::thread worker([&] {
    result = SendMessage(mine, WM_USER, 41, 0);
    finished = true;
  });
  // The send is handled when this thread takes its messages.
  while (!finished) {
    // Waits up to 50 ms for input before each pump, and repeats until the worker has finished.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    wvtest::Pump();
  }
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(answeringThread, GetCurrentThreadId());
  DestroyWindow(mine);
}

TEST(CrossThread, WaitingSendersHandleSendsToThemselves) {
  // The worker sends to a window here, whose handler sends back to the worker's window
  // while the worker is still waiting: both sides keep handling sent messages.
  HWND mine = MakeAnswering();
  std::atomic<HWND> theirs{nullptr};
  std::atomic<LRESULT> result{0};
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    HWND own = MakeAnswering();
    theirs = own;
    // The test thread's handler sends back to own while this send is still pending, so this thread
    // must handle that send while it waits.
    result = SendMessage(mine, WM_USER + 1, 7, reinterpret_cast<LPARAM>(own));
    DestroyWindow(own);
    finished = true;
  });
  while (!finished) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    wvtest::Pump();
  }
  worker.join();
  // 7 + 1 from the worker's window, plus 100 from the handler here.
  EXPECT_EQ(result, 108);
  DestroyWindow(mine);
}

DWORD WINAPI SendingWorker(LPVOID param) {
  auto target = static_cast<HWND>(param);
  // The answer becomes the thread's exit code: 9 + 1 gives 10.
  return static_cast<DWORD>(SendMessage(target, WM_USER, 9, 0));
}

TEST(CrossThread, AWindowThreadWaitingForAWorkerStillAnswersItsSends) {
  // As when the window thread stops a timer worker that is just sending to it.
  HWND mine = MakeAnswering();
  HANDLE thread = CreateThread(nullptr, 0, SendingWorker, mine, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // This thread waits without pumping, yet the send still has to be answered within 5000 ms.
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  // 10 means the worker's send reached the window procedure and got its answer.
  EXPECT_EQ(code, 10u);
  CloseHandle(thread);
  DestroyWindow(mine);
}

TEST(CrossThread, PostFromAWorkerWakesMsgWait) {
  HWND mine = MakeAnswering();
  // A manual-reset event that stays unset during the wait, so only the posted message can end the
  // wait.
  HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] { PostMessage(mine, WM_USER + 9, 1, 2); });
  const DWORD r = MsgWaitForMultipleObjects(1, &never, FALSE, 5000, QS_POSTMESSAGE);
  worker.join();
  // Index 1 of a one-handle wait means queued input, not the event.
  EXPECT_EQ(r, WAIT_OBJECT_0 + 1);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, mine, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 9u);
  SetEvent(never);
  // Once the event is set it wins with index 0; with no handles and nothing new posted, a zero
  // timeout gives WAIT_TIMEOUT.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, 0, QS_POSTMESSAGE), WAIT_OBJECT_0);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_POSTMESSAGE), WAIT_TIMEOUT);
  CloseHandle(never);
  DestroyWindow(mine);
}

TEST(CrossThread, SendToAWindowOfAnEndedThreadReturnsZero) {
  std::atomic<HWND> orphan{nullptr};
  // The window outlives the thread that created it, so no thread is left to run its procedure.
  std::thread t([&] { orphan = MakeAnswering(); });
  t.join();
  // The send to it returns 0, and the post to it fails.
  EXPECT_EQ(SendMessage(orphan, WM_USER, 1, 0), 0);
  EXPECT_FALSE(PostMessage(orphan, WM_USER, 1, 0));
}

}  // namespace
