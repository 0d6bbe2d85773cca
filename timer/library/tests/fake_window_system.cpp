/*
 * A single-process imitation of window messaging: windows map to their owning thread and
 * procedure, and each thread has queues of sent and posted messages plus a quit flag, all guarded
 * by wv::WaitLock(). Send from a foreign thread queues the message and waits, handling messages
 * sent to its own thread meanwhile. A thread handles all sent messages before each posted one, in
 * both RunMessageLoop and DispatchWaitingMessages. Waits use wv::WaitForHandles with a condition,
 * and every change to the queues is followed by wv::WakeWaiters so that waiters re-check.
 */
#include "timer/library/tests/fake_window_system.h"

#include <mutex>

#include "platform/base/threads.h"

namespace ticoraw::testing {
namespace {

// This is a depth counter rather than a flag, so a procedure that handles a nested sent message
// still reads as inside a send until the outermost one returns.
thread_local int t_handlingSentMessage = 0;

}  // namespace

HWND FakeWindowSystem::CreateWindowOnThisThread(WindowProcedure procedure) {
  std::lock_guard lock(wv::WaitLock());
  // Handles are counted up from 0x1000 and never reused.
  HWND window = reinterpret_cast<HWND>(nextWindow_++);
  windows_[window] = {GetCurrentThreadId(), std::move(procedure)};
  // operator[] creates the creating thread's queue now if it has none.
  queues_[GetCurrentThreadId()];
  return window;
}

void FakeWindowSystem::RunMessageLoop() {
  const DWORD self = GetCurrentThreadId();
  for (;;) {
    wv::WaitForHandles(0, nullptr, false, INFINITE, [&] { return HasMessagesLocked(self) || queues_[self].quit; });
    {
      std::lock_guard lock(wv::WaitLock());
      // Quit takes effect only once the queues are empty. The flag is reset so that a later loop
      // on the same thread runs again.
      if (queues_[self].quit && !HasMessagesLocked(self)) {
        queues_[self].quit = false;
        return;
      }
    }
    DispatchWaitingMessages();
  }
}

void FakeWindowSystem::PostQuit(DWORD threadId) {
  {
    std::lock_guard lock(wv::WaitLock());
    queues_[threadId].quit = true;
  }
  wv::WakeWaiters();
}

int FakeWindowSystem::PendingSentMessages(DWORD threadId) {
  std::lock_guard lock(wv::WaitLock());
  return static_cast<int>(queues_[threadId].sent.size());
}

int FakeWindowSystem::PendingPostedMessages(DWORD threadId) {
  std::lock_guard lock(wv::WaitLock());
  return static_cast<int>(queues_[threadId].posted.size());
}

LRESULT FakeWindowSystem::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD self = GetCurrentThreadId();
  bool done = false;
  LRESULT result = 0;
  {
    std::unique_lock lock(wv::WaitLock());
    auto found = windows_.find(window);
    // An unknown window gets 0 at once, without waiting.
    if (found == windows_.end()) return 0;
    if (found->second.first == self) {
      WindowProcedure procedure = found->second.second;
      // The lock is released first, because the procedure may call back into the double.
      lock.unlock();
      return procedure(message, wParam, lParam);
    }
    // done and result point at this frame's locals; they stay valid because Send returns only
    // after done is set.
    queues_[found->second.first].sent.push_back({window, message, wParam, lParam, &done, &result});
  }
  wv::WakeWaiters();
  for (;;) {
    // Waking on messages sent to this thread lets two threads that send to each other both make
    // progress.
    wv::WaitForHandles(0, nullptr, false, INFINITE, [&] { return done || !queues_[self].sent.empty(); });
    {
      std::lock_guard lock(wv::WaitLock());
      if (done) return result;
    }
    HandleSentMessages();
  }
}

BOOL FakeWindowSystem::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard lock(wv::WaitLock());
    auto found = windows_.find(window);
    if (found == windows_.end()) return FALSE;
    // Posted messages carry no done or result, and Post never waits.
    queues_[found->second.first].posted.push_back({window, message, wParam, lParam, nullptr, nullptr});
  }
  wv::WakeWaiters();
  return TRUE;
}

bool FakeWindowSystem::WaitForObjectOrMessage(HANDLE object, DWORD milliseconds) {
  const DWORD self = GetCurrentThreadId();
  // Returns true only when the object is signalled. A message arriving ends the wait with false,
  // and nothing is dispatched.
  return wv::WaitForHandles(1, &object, false, milliseconds, [&] { return HasMessagesLocked(self); }) == WAIT_OBJECT_0;
}

void FakeWindowSystem::DispatchWaitingMessages() {
  const DWORD self = GetCurrentThreadId();
  for (;;) {
    // Sent messages are handled again before each posted message, so they never wait behind posted
    // ones.
    HandleSentMessages();
    Message next;
    WindowProcedure procedure;
    {
      std::lock_guard lock(wv::WaitLock());
      ThreadQueue& queue = queues_[self];
      if (queue.posted.empty()) return;
      next = queue.posted.front();
      queue.posted.pop_front();
      // The procedure is copied under the lock and called without it.
      procedure = windows_[next.window].second;
    }
    procedure(next.message, next.wParam, next.lParam);
  }
}

bool FakeWindowSystem::InSendMessage() { return t_handlingSentMessage > 0; }

bool FakeWindowSystem::HasMessagesLocked(DWORD threadId) {
  ThreadQueue& queue = queues_[threadId];
  return !queue.sent.empty() || !queue.posted.empty();
}

void FakeWindowSystem::HandleSentMessages() {
  const DWORD self = GetCurrentThreadId();
  for (;;) {
    Message next;
    WindowProcedure procedure;
    {
      std::lock_guard lock(wv::WaitLock());
      ThreadQueue& queue = queues_[self];
      if (queue.sent.empty()) return;
      next = queue.sent.front();
      queue.sent.pop_front();
      procedure = windows_[next.window].second;
    }
    ++t_handlingSentMessage;
    const LRESULT result = procedure(next.message, next.wParam, next.lParam);
    --t_handlingSentMessage;
    {
      std::lock_guard lock(wv::WaitLock());
      *next.result = result;
      *next.done = true;
    }
    wv::WakeWaiters();
  }
}

}  // namespace ticoraw::testing
