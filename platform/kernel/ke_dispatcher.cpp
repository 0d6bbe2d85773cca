// The clock, events, timers and waits of the kernel stand-in.
//
// One dispatcher lock guards every signal state, the armed timers and the clock. The
// clock is virtual unless the host switches it to real time: AdvanceClock fires the timers
// that fall due in order of their due times and runs their DPCs in the calling thread
// before it moves on, so a test sees exactly the ticks it asked for.
#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "platform/kernel/kernel_host.h"
#include "platform/kernel/ks_internal.h"

namespace {

constexpr ULONGLONG kSystemTimeAtBoot = 133000000000000000ull;  // a fixed date, 100-ns units since 1601
// Tick length in 100-ns units. KeQueryTickCount divides the interrupt time by it, so 312500 gives
// 2 ticks.
constexpr ULONG kTimeIncrement = 156250;                        // 15.625 ms per tick

// Guards every SignalState, the timer list, g_now and g_blockedDeadlines. g_changed is notified
// under this lock whenever a waiter could make progress.
std::mutex g_dispatcher;
std::condition_variable g_changed;
std::mutex g_advanceMutex;  // one clock advance at a time
ULONGLONG g_now = 0;        // interrupt time, guarded by g_dispatcher
// Armed timers, kept in no particular order. AdvanceTo scans all of them to find the earliest one
// due.
std::vector<PKTIMER> g_timers;

std::atomic<bool> g_realTime{false};
std::thread g_ticker;
std::atomic<bool> g_tickerStop{false};

ULONGLONG DeadlineOf(const LARGE_INTEGER* timeout, ULONGLONG now) {
  // A negative value is relative to now: -10000 at now 500 gives 10500. Any other value is an
  // absolute system time. One at or before boot gives 0, which is already past, so a timeout of 0
  // just polls.
  if (timeout->QuadPart < 0) return now + static_cast<ULONGLONG>(-timeout->QuadPart);
  ULONGLONG absolute = static_cast<ULONGLONG>(timeout->QuadPart);
  return absolute > kSystemTimeAtBoot ? absolute - kSystemTimeAtBoot : 0;
}

bool IsSignalled(DISPATCHER_HEADER* header) { return header->SignalState > 0; }

// A satisfied wait resets synchronisation objects.
void Satisfy(DISPATCHER_HEADER* header) {
  // Notification objects stay signalled for every later waiter.
  if (header->Type == KS_OBJECT_EVENT_SYNCHRONIZATION || header->Type == KS_OBJECT_TIMER_SYNCHRONIZATION)
    header->SignalState = 0;
}

void RemoveTimerLocked(PKTIMER timer) {
  g_timers.erase(std::remove(g_timers.begin(), g_timers.end(), timer), g_timers.end());
  timer->Inserted = 0;
}

void AdvanceTo(ULONGLONG target) {
  // Serialises AdvanceClock and the real-time ticker, so timers fire in order of due time.
  std::lock_guard<std::mutex> advance(g_advanceMutex);
  for (;;) {
    PKDPC dpc = nullptr;
    {
      std::lock_guard<std::mutex> lock(g_dispatcher);
      PKTIMER due = nullptr;
      for (PKTIMER timer : g_timers)
        if (timer->DueTime <= target && (!due || timer->DueTime < due->DueTime)) due = timer;
      if (!due) {
        // The clock never goes backwards. When nothing is due, it lands exactly on the target.
        if (target > g_now) g_now = target;
        g_changed.notify_all();
        return;
      }
      if (due->DueTime > g_now) g_now = due->DueTime;
      due->Header.SignalState = 1;
      if (due->Period > 0) {
        // Period is in milliseconds of 10000 units each. Example: a 20 ms timer first due at 10
        // ms, advanced by 50 ms, fires at 10, 30 and 50 ms and is next due at 70 ms.
        due->DueTime += static_cast<ULONGLONG>(due->Period) * 10000u;
      } else {
        RemoveTimerLocked(due);
      }
      // Read after RemoveTimerLocked, which clears only the list entry and Inserted, so the DPC
      // pointer is still set.
      dpc = due->Dpc;
      // Waiters on this timer, or on a deadline now reached, wake once this block releases the
      // lock.
      g_changed.notify_all();
    }
    if (dpc) KeInsertQueueDpc(dpc, nullptr, nullptr);  // runs now: this thread is below DISPATCH_LEVEL
  }
}

void TickerLoop() {
  auto start = std::chrono::steady_clock::now();
  ULONGLONG base;
  {
    std::lock_guard<std::mutex> lock(g_dispatcher);
    base = g_now;
  }
  while (!g_tickerStop.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    // Moves the clock to the real time elapsed since the ticker started, in 100-ns units. Time
    // added meanwhile by AdvanceClock is kept, because AdvanceTo never moves backwards.
    AdvanceTo(base + static_cast<ULONGLONG>(elapsed.count() / 100));
  }
}

void CheckWaitIrql(const LARGE_INTEGER* timeout) {
  // A zero timeout only polls, so it is allowed above APC_LEVEL. A missing timeout is not.
  bool pollOnly = timeout && timeout->QuadPart == 0;
  if (KeGetCurrentIrql() > APC_LEVEL && !pollOnly)
    KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, KeGetCurrentIrql(), APC_LEVEL, 0, 7);
}

}  // namespace

namespace ks::internal {
std::mutex& DispatcherLock() { return g_dispatcher; }
std::condition_variable& DispatcherChanged() { return g_changed; }
}  // namespace ks::internal

namespace ks {

void UseRealTimeClock(bool realTime) {
  // Repeating the current setting does nothing, so at most one ticker thread runs.
  if (realTime == g_realTime.load()) return;
  g_realTime = realTime;
  if (realTime) {
    g_tickerStop = false;
    g_ticker = std::thread(TickerLoop);
  } else {
    g_tickerStop = true;
    // Joined so that no tick lands after this returns.
    if (g_ticker.joinable()) g_ticker.join();
  }
}

void AdvanceClock(std::uint64_t hundredNanoseconds) {
  // Allowed only at PASSIVE_LEVEL, because timer DPCs run inline in this thread and must be
  // drained at once.
  if (KeGetCurrentIrql() != PASSIVE_LEVEL) KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, KeGetCurrentIrql(), 0, 0, 8);
  ULONGLONG target;
  {
    std::lock_guard<std::mutex> lock(g_dispatcher);
    // Measured from the clock as it is now. Example: at 1000, an advance of 500 targets 1500.
    target = g_now + hundredNanoseconds;
  }
  AdvanceTo(target);
}

std::uint64_t Now() {
  std::lock_guard<std::mutex> lock(g_dispatcher);
  return g_now;
}

}  // namespace ks

// ---- Time ----

ULONGLONG KeQueryInterruptTime() { return ks::Now(); }
void KeQuerySystemTime(PLARGE_INTEGER time) { time->QuadPart = static_cast<LONGLONG>(kSystemTimeAtBoot + ks::Now()); }
void KeQueryTickCount(PLARGE_INTEGER ticks) { ticks->QuadPart = static_cast<LONGLONG>(ks::Now() / kTimeIncrement); }
ULONG KeQueryTimeIncrement() { return kTimeIncrement; }

// ---- Events ----

void KeInitializeEvent(PRKEVENT event, EVENT_TYPE type, BOOLEAN state) {
  std::lock_guard<std::mutex> lock(g_dispatcher);
  // Any type other than SynchronizationEvent is treated as a notification event.
  event->Header.Type = type == SynchronizationEvent ? KS_OBJECT_EVENT_SYNCHRONIZATION : KS_OBJECT_EVENT_NOTIFICATION;
  event->Header.SignalState = state ? 1 : 0;
}

LONG KeSetEvent(PRKEVENT event, KPRIORITY, BOOLEAN) {
  std::lock_guard<std::mutex> lock(g_dispatcher);
  LONG previous = event->Header.SignalState;
  event->Header.SignalState = 1;
  // Wakes every blocked wait. Each one rechecks its object under the lock, and the first to see a
  // synchronisation event resets it.
  g_changed.notify_all();
  return previous;
}

void KeClearEvent(PRKEVENT event) {
  std::lock_guard<std::mutex> lock(g_dispatcher);
  // No notify is needed, since no wait blocks until an object becomes non-signalled.
  event->Header.SignalState = 0;
}

LONG KeResetEvent(PRKEVENT event) {
  std::lock_guard<std::mutex> lock(g_dispatcher);
  LONG previous = event->Header.SignalState;
  event->Header.SignalState = 0;
  return previous;
}

LONG KeReadStateEvent(PRKEVENT event) {
  std::lock_guard<std::mutex> lock(g_dispatcher);
  return event->Header.SignalState;
}

// ---- Waits ----

namespace {

std::multiset<ULONGLONG> g_blockedDeadlines;  // deadlines of the timed waits now blocked

// Sleeps until the dispatcher state changes; a timed wait is listed while it sleeps so a test
// can tell it reached its wait before moving the clock past the deadline.
void BlockUntilChanged(std::unique_lock<std::mutex>& lock, ULONGLONG deadline) {
  // ~0ull marks a wait with no timeout; such a wait is not listed.
  const bool timed = deadline != ~0ull;
  // A multiset, because two waits may share a deadline. The returned iterator lets this wait erase
  // only its own entry.
  const auto listed = timed ? g_blockedDeadlines.insert(deadline) : g_blockedDeadlines.end();
  // Spurious wakeups do no harm, because every caller rechecks its condition in a loop.
  g_changed.wait(lock);
  if (timed) g_blockedDeadlines.erase(listed);
}

}  // namespace

namespace ks {
bool TimedWaitBlockedUntil(std::uint64_t deadline) {
  std::lock_guard<std::mutex> lock(g_dispatcher);
  // True while some wait with exactly this deadline, in interrupt time, is asleep. A test can poll
  // this before calling AdvanceClock.
  return g_blockedDeadlines.count(deadline) != 0;
}
}  // namespace ks

NTSTATUS KeWaitForSingleObject(PVOID object, KWAIT_REASON, KPROCESSOR_MODE, BOOLEAN, PLARGE_INTEGER timeout) {
  CheckWaitIrql(timeout);
  // Works for events, timers and thread objects, since each of them begins with its
  // DISPATCHER_HEADER.
  auto* header = static_cast<DISPATCHER_HEADER*>(object);
  std::unique_lock<std::mutex> lock(g_dispatcher);
  // The deadline is fixed once, so wakeups do not extend the wait.
  const ULONGLONG deadline = timeout ? DeadlineOf(timeout, g_now) : ~0ull;
  for (;;) {
    // Checked before the deadline, so an object signalled at the deadline is still acquired.
    if (IsSignalled(header)) {
      Satisfy(header);
      return STATUS_SUCCESS;
    }
    if (g_now >= deadline) return STATUS_TIMEOUT;
    BlockUntilChanged(lock, deadline);
  }
}

NTSTATUS KeDelayExecutionThread(KPROCESSOR_MODE, BOOLEAN, PLARGE_INTEGER interval) {
  CheckWaitIrql(interval);
  std::unique_lock<std::mutex> lock(g_dispatcher);
  const ULONGLONG deadline = DeadlineOf(interval, g_now);
  while (g_now < deadline) BlockUntilChanged(lock, deadline);
  return STATUS_SUCCESS;
}

// ---- Timers ----

void KeInitializeTimerEx(PKTIMER timer, TIMER_TYPE type) {
  std::lock_guard<std::mutex> lock(g_dispatcher);
  timer->Header.Type = type == SynchronizationTimer ? KS_OBJECT_TIMER_SYNCHRONIZATION : KS_OBJECT_TIMER_NOTIFICATION;
  timer->Header.SignalState = 0;
  timer->DueTime = 0;
  timer->Period = 0;
  timer->Dpc = nullptr;
  timer->Inserted = 0;
}

void KeInitializeTimer(PKTIMER timer) { KeInitializeTimerEx(timer, NotificationTimer); }

BOOLEAN KeSetTimerEx(PKTIMER timer, LARGE_INTEGER dueTime, LONG period, PKDPC dpc) {
  std::lock_guard<std::mutex> lock(g_dispatcher);
  // Re-arming an armed timer removes it first, so it is never listed twice. The return value says
  // whether it was armed.
  BOOLEAN wasSet = timer->Inserted ? TRUE : FALSE;
  if (wasSet) RemoveTimerLocked(timer);
  // Arming clears the signal left by an earlier expiry.
  timer->Header.SignalState = 0;
  timer->DueTime = DeadlineOf(&dueTime, g_now);
  timer->Period = period;
  timer->Dpc = dpc;
  timer->Inserted = 1;
  g_timers.push_back(timer);
  return wasSet;
}

BOOLEAN KeSetTimer(PKTIMER timer, LARGE_INTEGER dueTime, PKDPC dpc) { return KeSetTimerEx(timer, dueTime, 0, dpc); }

BOOLEAN KeCancelTimer(PKTIMER timer) {
  std::lock_guard<std::mutex> lock(g_dispatcher);
  BOOLEAN wasSet = timer->Inserted ? TRUE : FALSE;
  // Cancelling leaves the signal state as it is.
  if (wasSet) RemoveTimerLocked(timer);
  return wasSet;
}

BOOLEAN KeReadStateTimer(PKTIMER timer) {
  std::lock_guard<std::mutex> lock(g_dispatcher);
  return timer->Header.SignalState > 0 ? TRUE : FALSE;
}
