/*
 * Checks the window layer's lock order at run time. WaitLockHeld keeps a per-thread count of how
 * deep the wait lock is held. Every lock or try_lock of WindowMutex first checks that count, and
 * counts a slip or aborts.
 */
#include "platform/window/lock_order.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace wv::win {
namespace {

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kStopAtSlip = true;
#else
constexpr bool kStopAtSlip = false;
#endif

// Per thread, so one thread holding the wait lock never flags WindowLock taken on another thread.
thread_local int waitLockDepth = 0;
std::atomic<int> slips{0};

void CheckOrder() {
  if (waitLockDepth == 0) return;
  slips.fetch_add(1, std::memory_order_relaxed);
  if (kStopAtSlip) {
    std::fputs("window layer: WindowLock taken while the wait lock is held (lock order)\n", stderr);
    std::abort();
  }
}

}  // namespace

int LockOrderSlips() { return slips.load(std::memory_order_relaxed); }
bool LockOrderStopsAtSlip() { return kStopAtSlip; }

void WindowMutex::lock() {
  CheckOrder();
  mutex_.lock();
}

bool WindowMutex::try_lock() {
  CheckOrder();
  return mutex_.try_lock();
}

WaitLockHeld::WaitLockHeld() { ++waitLockDepth; }
WaitLockHeld::~WaitLockHeld() { --waitLockDepth; }

}  // namespace wv::win
