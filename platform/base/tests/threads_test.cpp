/*
 * Exercises the Windows-style synchronization layer: events and multi-object waits, threads from
 * CreateThread and AfxBeginThread, locks, the wait hooks used by the window layer, and the
 * Interlocked calls. The tests run on the real clock, so each time-out is checked against a lower
 * bound and a loose upper one. Helper threads are joined or waited on before the handles they use
 * are closed.
 */
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/systime.h"

namespace {

// Milliseconds of the real clock (the tests below do not install a fake one).
ULONGLONG Now() { return GetTickCount64(); }

TEST(Events, AutoAndManualResetWithTimeOuts) {
  HANDLE autoEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE manualEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  ASSERT_NE(autoEvent, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
  const ULONGLONG start = Now();
  EXPECT_EQ(WaitForSingleObject(autoEvent, 60), WAIT_TIMEOUT);
  const ULONGLONG waited = Now() - start;
  EXPECT_GE(waited, 55u);     // never before the time-out
  EXPECT_LT(waited, 30000u);  // but it does end: a busy machine only makes it later

  EXPECT_TRUE(SetEvent(autoEvent));
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);  // the wait reset it

  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);  // stays set
  EXPECT_TRUE(ResetEvent(manualEvent));
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(autoEvent));
  EXPECT_TRUE(CloseHandle(manualEvent));
  // The handle is already closed, so closing it again fails and a wait on it returns WAIT_FAILED.
  EXPECT_FALSE(CloseHandle(manualEvent));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_FAILED);
}

TEST(Events, WaitForMultipleAnyAndAll) {
  HANDLE events[2] = {CreateEvent(nullptr, FALSE, FALSE, nullptr), CreateEvent(nullptr, FALSE, FALSE, nullptr)};
  SetEvent(events[1]);
  // Wait-any returns WAIT_OBJECT_0 plus the index of the set event and consumes that event, so
  // events[1] is clear before the wait-all below.
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  SetEvent(events[0]);
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 10), WAIT_TIMEOUT);  // only one set
  EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0);           // a failed wait-all took nothing
  SetEvent(events[0]);
  // The wait-all succeeds only after the setter adds events[1], and then it resets both events.
  std::thread setter([&] {
    Sleep(20);
    SetEvent(events[1]);
  });
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 5000), WAIT_OBJECT_0);
  setter.join();
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_TIMEOUT);  // both consumed
  EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
  CloseHandle(events[0]);
  CloseHandle(events[1]);
}

TEST(Events, NamedEventsAreShared) {
  HANDLE a = CreateEvent(nullptr, TRUE, FALSE, "WvTestNamed");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // Event names are compared without regard to case, so this call opens the existing event and
  // reports ERROR_ALREADY_EXISTS.
  HANDLE b = CreateEvent(nullptr, TRUE, FALSE, "wvtestnamed");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
  HANDLE c = OpenEvent(EVENT_ALL_ACCESS, FALSE, "WVTESTNAMED");
  EXPECT_NE(c, nullptr);
  for (HANDLE h : {a, b, c}) CloseHandle(h);
}

// The exit code tells the test whether go was set within 5 s (42) or not (1).
DWORD WaitThenReturn(LPVOID p) {
  HANDLE go = static_cast<HANDLE>(p);
  return WaitForSingleObject(go, 5000) == WAIT_OBJECT_0 ? 42 : 1;
}

TEST(Threads, ExitCodeAndWaitOnTheThread) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitThenReturn, go, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(GetThreadId(thread), id);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(thread);
  CloseHandle(go);
}

std::atomic<int> ranCount{0};
DWORD CountRun(LPVOID) {
  ++ranCount;
  ExitThread(7);
}

TEST(Threads, SuspendedThreadWaitsForResume) {
  ranCount = 0;
  // A thread created suspended starts with a suspend count of 1, and both calls return the count
  // before their change. Suspend raises 1 to 2 and resume lowers it to 1, so the thread still
  // waits. The next resume lowers 1 to 0 and the thread runs.
  HANDLE thread = CreateThread(nullptr, 10240, CountRun, nullptr, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
  EXPECT_EQ(ranCount.load(), 0);
  EXPECT_EQ(SuspendThread(thread), 1u);  // not started yet: counts up
  EXPECT_EQ(ResumeThread(thread), 2u);
  EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(ranCount.load(), 1);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(SuspendThread(thread), static_cast<DWORD>(-1));  // a running or ended thread cannot be
  CloseHandle(thread);
}

struct Worker {
  std::atomic<bool> running{true};
  std::atomic<int> loops{0};
};

UINT WorkerProc(LPVOID p) {
  auto* w = static_cast<Worker*>(p);
  while (w->running) {
    ++w->loops;
    Sleep(1);
  }
  return 999;
}

TEST(WinThread, SuspendedNotAutoDeletedWorkerWithExitCode) {
  // The acquisition worker's pattern: created suspended, kept, resumed, stopped by a flag.
  Worker w;
  // m_bAutoDelete is cleared while the thread is still suspended, so the thread cannot end and
  // delete t first. The test can then wait on m_hThread and delete t itself.
  CWinThread* t = AfxBeginThread(WorkerProc, &w, THREAD_PRIORITY_NORMAL, 10240, CREATE_SUSPENDED);
  ASSERT_NE(t, nullptr);
  t->m_bAutoDelete = FALSE;
  EXPECT_EQ(WaitForSingleObject(t->m_hThread, 30), WAIT_TIMEOUT);
  EXPECT_EQ(w.loops.load(), 0);
  t->ResumeThread();
  while (w.loops.load() < 3) Sleep(1);
  w.running = false;
  EXPECT_EQ(WaitForSingleObject(t->m_hThread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t->m_hThread, &code));
  EXPECT_EQ(code, 999u);
  EXPECT_EQ(t->GetThreadPriority(), THREAD_PRIORITY_NORMAL);
  delete t;
}

// The destructor sets the given event, which is how the test sees the auto-delete. Run checks that
// AfxGetThread returns this object on its own thread.
class ProbeThread : public CWinThread {
 public:
  explicit ProbeThread(HANDLE deleted) : deleted_(deleted) {}
  ~ProbeThread() override { SetEvent(deleted_); }
  BOOL InitInstance() override { return TRUE; }
  int Run() override {
    sawItself = AfxGetThread() == this;
    AfxEndThread(5);
  }
  static std::atomic<bool> sawItself;

 private:
  HANDLE deleted_;
};
std::atomic<bool> ProbeThread::sawItself{false};

TEST(WinThread, AutoDeleteRemovesTheObjectWhenItsThreadEnds) {
  HANDLE deleted = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  CWinThread* t = AfxBeginThread(new ProbeThread(deleted));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(deleted, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(ProbeThread::sawItself.load());
  CloseHandle(deleted);
}

TEST(Locks, CriticalSectionGuardsACounter) {
  CCriticalSection section;
  long counter = 0;
  std::vector<std::thread> threads;
  // Four threads each add 2000; the total reaches 8000 only if no two increments overlap.
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int k = 0; k < 2000; ++k) {
        CSingleLock lock(&section, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        ++counter;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 8000);

  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  // The owner can enter again, so each entry needs its own Leave.
  EXPECT_TRUE(TryEnterCriticalSection(&cs));  // recursive for the owner
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

TEST(Locks, MutexAndSemaphore) {
  // The mutex is created owned by this thread, so the other thread's wait times out. One release
  // ends the ownership, so a second release fails.
  HANDLE m = CreateMutex(nullptr, TRUE, nullptr);
  std::atomic<DWORD> other{0};
  std::thread t([&] { other = WaitForSingleObject(m, 20); });
  t.join();
  EXPECT_EQ(other.load(), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  CloseHandle(m);

  // With an initial count of 1 and a maximum of 2, the first wait takes the count to 0. Releasing
  // 2 brings it to 2, so one more release would pass the maximum.
  HANDLE s = CreateSemaphore(nullptr, 1, 2, nullptr);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr));
  CloseHandle(s);

  CEvent event(FALSE, TRUE);
  CSingleLock lock(&event);
  EXPECT_FALSE(lock.Lock(10));
  event.SetEvent();
  EXPECT_TRUE(lock.Lock(10));
}

TEST(Waits, ExtraConditionAndPumpForTheWindowLayer) {
  std::atomic<bool> message{false};
  HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread poster([&] {
    Sleep(20);
    {
      // The flag is set while WaitLock is held, and waiters are woken afterwards. When the extra
      // condition holds, the wait returns WAIT_OBJECT_0 plus the handle count.
      std::lock_guard<std::mutex> lock(wv::WaitLock());
      message = true;
    }
    wv::WakeWaiters();
  });
  EXPECT_EQ(wv::WaitForHandles(1, &never, false, 5000, [&] { return message.load(); }), WAIT_OBJECT_0 + 1);
  poster.join();

  static std::atomic<int> pending{0};
  static std::atomic<int> pumped{0};
  pending = 2;
  pumped = 0;
  // One function reports that work is pending and the other handles one item, so two pending items
  // mean two pump runs.
  wv::SetWaitPump({[] { return pending.load() > 0; },
                   [] {
                     --pending;
                     ++pumped;
                   },
                   false});
  EXPECT_EQ(WaitForSingleObject(never, 0), WAIT_TIMEOUT);
  EXPECT_EQ(pumped.load(), 0);  // plain waits do not pump
  // Only a wait with the final pump argument set runs the pump. It clears both items, and then the
  // 10 ms time-out ends the wait.
  EXPECT_EQ(wv::WaitForHandles(1, &never, false, 10, {}, true), WAIT_TIMEOUT);
  EXPECT_EQ(pumped.load(), 2);
  wv::SetWaitPump({});
  CloseHandle(never);
}

// Increment and decrement return the new value; exchange, compare-exchange and exchange-add return
// the old one. Compare-exchange stores 1 only because v equals 9, and the second call leaves v at
// 1.
TEST(Interlocked, MapsToAtomics) {
  volatile LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 9), 9);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(InterlockedCompareExchange(&v, 2, 9), 1);
  EXPECT_EQ(InterlockedExchangeAdd(&v, 10), 1);
  EXPECT_EQ(v, 11);
}

}  // namespace
