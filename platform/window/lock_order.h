// The lock order of the window layer, kept in code.
//
// WindowLock() guards the window table, classes, the window tree and the windows' fields;
// the base layer's wait lock (wv::WaitLock()) guards every thread queue, so that waits can
// watch handles and messages together. The wait lock is innermost: a thread holding
// WindowLock may take it, but WindowLock is never taken while the wait lock is held (two
// threads taking them in opposite orders would deadlock). Code of this layer takes the wait
// lock through QueueLock, which marks the thread, and WindowLock checks the mark.
#pragma once

#include <mutex>

#include "platform/base/threads.h"

namespace wv::win {

// How often WindowLock was taken with the wait lock held. Debug and sanitizer builds stop
// the program at the first slip instead, with a message naming it.
int LockOrderSlips();
bool LockOrderStopsAtSlip();

// The mutex behind WindowLock(). Recursive: the window layer's helpers (FindWindowObject
// and the like) take it themselves and are called with it held. Each lock checks the order.
class WindowMutex {
 public:
  void lock();
  bool try_lock();
  void unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Marks the calling thread as holding the wait lock while it lives; for callbacks the base
// layer runs with the lock held (the conditions of a wait).
class WaitLockHeld {
 public:
  WaitLockHeld();
  ~WaitLockHeld();
  WaitLockHeld(const WaitLockHeld&) = delete;
  WaitLockHeld& operator=(const WaitLockHeld&) = delete;
};

// The wait lock, taken for reading or changing a thread queue.
class QueueLock {
 public:
  QueueLock() : lock_(wv::WaitLock()) {}

 private:
  std::lock_guard<std::mutex> lock_;
  WaitLockHeld held_;  // declared after the lock: unmarked before it is released
};

}  // namespace wv::win
