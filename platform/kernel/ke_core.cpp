// IRQL bookkeeping, bug checks, debug output, spin locks, interlocked operations and the
// DPC queue of the kernel stand-in.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <thread>
#include <vector>

#include "platform/kernel/kernel_host.h"
#include "platform/kernel/ks_internal.h"

namespace {

// Per-thread IRQL: each host thread acts as its own processor, so raising the level in one thread
// never changes another thread's level.
thread_local KIRQL t_irql = PASSIVE_LEVEL;
thread_local ULONG t_processId = 4;  // the system process
// Its value is never read. Only its address is used, which is nonzero and distinct for each live
// thread, so a lock word of 0 always means the lock is free.
thread_local char t_spinOwnerToken;  // its address identifies the thread as a lock owner

std::atomic<bool> g_throwOnBugCheck{false};

std::mutex g_debugMutex;
std::vector<std::string> g_debugOutput;

std::mutex g_dpcMutex;
std::deque<PKDPC> g_dpcQueue;
// Set while one thread runs the queue and guarded by g_dpcMutex. It keeps DPCs from running on two
// threads at once, and it lets KeFlushQueuedDpcs see that a drain is in progress.
bool g_dpcDraining = false;

ULONG_PTR OwnerToken() { return reinterpret_cast<ULONG_PTR>(&t_spinOwnerToken); }

}  // namespace

// ---- IRQL ----

KIRQL KeGetCurrentIrql() { return t_irql; }

namespace ks::internal {

KIRQL RaiseIrqlRaw(KIRQL newIrql) {
  KIRQL old = t_irql;
  // The level may not be lowered through this path; that is a bug check. Only LowerIrqlRaw and
  // KeLowerIrql move the level down.
  if (newIrql < old) KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, newIrql, old, 0, 1);
  t_irql = newIrql;
  return old;
}

// Sets the level with no checks and runs no queued DPCs. Callers that drop below DISPATCH_LEVEL
// and need pending DPCs run must use KeLowerIrql.
void LowerIrqlRaw(KIRQL irql) { t_irql = irql; }

void SetCurrentProcessId(ULONG processId) { t_processId = processId; }
ULONG CurrentProcessId() { return t_processId; }

void AcquireRaw(PKSPIN_LOCK lock) {
  const ULONG_PTR me = OwnerToken();
  // A thread asking again for a lock it already holds would spin forever, so that case is a bug
  // check instead.
  if (__atomic_load_n(lock, __ATOMIC_RELAXED) == me)
    KeBugCheckEx(SPIN_LOCK_ALREADY_OWNED, reinterpret_cast<ULONG_PTR>(lock), 0, 0, 0);
  for (;;) {
    ULONG_PTR expected = 0;
    // Takes the lock only when it is free (0). A failed exchange overwrites expected, which is why
    // it is reset each round. Acquire ordering makes the previous holder's writes visible.
    if (__atomic_compare_exchange_n(lock, &expected, me, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) return;
    std::this_thread::yield();
  }
}

void ReleaseRaw(PKSPIN_LOCK lock) {
  // Only the owning thread may release. Releasing a free lock or another thread's lock is a bug
  // check.
  if (__atomic_load_n(lock, __ATOMIC_RELAXED) != OwnerToken())
    KeBugCheckEx(SPIN_LOCK_NOT_OWNED, reinterpret_cast<ULONG_PTR>(lock), 0, 0, 0);
  __atomic_store_n(lock, 0, __ATOMIC_RELEASE);
}

void DrainDpcs() {
  std::unique_lock<std::mutex> lock(g_dpcMutex);
  if (g_dpcDraining) return;  // the draining thread picks up what is queued meanwhile
  g_dpcDraining = true;
  while (!g_dpcQueue.empty()) {
    PKDPC dpc = g_dpcQueue.front();
    g_dpcQueue.pop_front();
    PKDEFERRED_ROUTINE routine = dpc->DeferredRoutine;
    PVOID context = dpc->DeferredContext;
    PVOID argument1 = dpc->SystemArgument1;
    PVOID argument2 = dpc->SystemArgument2;
    // Inserted is cleared and the fields are copied while the mutex is held. This lets the routine
    // queue this same DPC again, with new arguments, without losing the run in progress.
    __atomic_store_n(&dpc->Inserted, 0, __ATOMIC_RELEASE);
    // The mutex is dropped during the call so the routine can queue DPCs; this loop then picks
    // them up.
    lock.unlock();
    KIRQL old = RaiseIrqlRaw(DISPATCH_LEVEL);
    routine(dpc, context, argument1, argument2);
    // The routine must return at DISPATCH_LEVEL. A routine that leaves the level changed triggers
    // a bug check.
    if (t_irql != DISPATCH_LEVEL) KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, DISPATCH_LEVEL, 0, 2);
    LowerIrqlRaw(old);
    lock.lock();
  }
  // The mutex is still held here. So a queuer that found the flag set knows the empty test above
  // saw its DPC.
  g_dpcDraining = false;
}

}  // namespace ks::internal

using ks::internal::DrainDpcs;
using ks::internal::LowerIrqlRaw;
using ks::internal::RaiseIrqlRaw;

void KeRaiseIrql(KIRQL newIrql, PKIRQL oldIrql) { *oldIrql = RaiseIrqlRaw(newIrql); }

void KeLowerIrql(KIRQL newIrql) {
  if (newIrql > t_irql) KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, newIrql, t_irql, 0, 3);
  LowerIrqlRaw(newIrql);
  // Dropping below DISPATCH_LEVEL runs, in this thread, the DPCs that were queued while the level
  // was higher.
  if (newIrql < DISPATCH_LEVEL) DrainDpcs();
}

KIRQL KeRaiseIrqlToDpcLevel() { return RaiseIrqlRaw(DISPATCH_LEVEL); }

// ---- Bug checks and debug output ----

void KeBugCheckEx(ULONG code, ULONG_PTR p1, ULONG_PTR p2, ULONG_PTR p3, ULONG_PTR p4) {
  char text[160];
  std::snprintf(text, sizeof text, "bug check 0x%08X (%#zx, %#zx, %#zx, %#zx)", code, static_cast<size_t>(p1),
                static_cast<size_t>(p2), static_cast<size_t>(p3), static_cast<size_t>(p4));
  // With throwing enabled, a bug check becomes a ks::BugCheck exception carrying the formatted
  // text. Otherwise the text goes to stderr and the process aborts.
  if (g_throwOnBugCheck.load()) {
    t_irql = PASSIVE_LEVEL;  // the test goes on at passive level
    throw ks::BugCheck(code, text);
  }
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

ULONG DbgPrint(PCSTR format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts off text longer than 511 characters. The text is kept for DebugOutput instead
  // of being printed.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(g_debugMutex);
  g_debugOutput.emplace_back(text);
  return 0;
}

namespace ks {
void ThrowOnBugCheck(bool enable) { g_throwOnBugCheck = enable; }
std::vector<std::string> DebugOutput() {
  std::lock_guard<std::mutex> lock(g_debugMutex);
  // Returns a copy, so the caller can read it while other threads keep printing.
  return g_debugOutput;
}
void ClearDebugOutput() {
  std::lock_guard<std::mutex> lock(g_debugMutex);
  g_debugOutput.clear();
}
}  // namespace ks

// ---- Spin locks ----

void KeInitializeSpinLock(PKSPIN_LOCK lock) { __atomic_store_n(lock, 0, __ATOMIC_RELEASE); }

void KeAcquireSpinLock(PKSPIN_LOCK lock, PKIRQL oldIrql) {
  // Callers above DISPATCH_LEVEL may not take a spin lock this way. The level is raised before the
  // lock is taken, so no DPC runs on this thread while it spins or holds the lock.
  if (t_irql > DISPATCH_LEVEL) KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, DISPATCH_LEVEL, 0, 4);
  *oldIrql = RaiseIrqlRaw(DISPATCH_LEVEL);
  ks::internal::AcquireRaw(lock);
}

void KeReleaseSpinLock(PKSPIN_LOCK lock, KIRQL oldIrql) {
  ks::internal::ReleaseRaw(lock);
  // The lock is released before the level is lowered, so DPCs drained by KeLowerIrql can take the
  // same lock.
  KeLowerIrql(oldIrql);
}

void KeAcquireSpinLockAtDpcLevel(PKSPIN_LOCK lock) {
  // For callers already at or above DISPATCH_LEVEL; the level is left unchanged.
  if (t_irql < DISPATCH_LEVEL) KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, DISPATCH_LEVEL, 0, 5);
  ks::internal::AcquireRaw(lock);
}

void KeReleaseSpinLockFromDpcLevel(PKSPIN_LOCK lock) { ks::internal::ReleaseRaw(lock); }

// ---- Interlocked operations (return the previous value, as the kernel's do) ----

LONG InterlockedOr(volatile LONG* target, LONG value) { return __atomic_fetch_or(target, value, __ATOMIC_SEQ_CST); }
LONG InterlockedAnd(volatile LONG* target, LONG value) { return __atomic_fetch_and(target, value, __ATOMIC_SEQ_CST); }
LONG InterlockedIncrement(volatile LONG* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(volatile LONG* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(volatile LONG* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
  // On failure the builtin writes the current value into comparand; on success comparand already
  // equals it. Either way the previous value is returned. Example: target 5, comparand 5, exchange
  // 9 stores 9 and returns 5. With comparand 3, target stays 5 and 5 is returned.
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

// ---- DPCs ----

void KeInitializeDpc(PRKDPC dpc, PKDEFERRED_ROUTINE routine, PVOID context) {
  dpc->DeferredRoutine = routine;
  dpc->DeferredContext = context;
  dpc->SystemArgument1 = nullptr;
  dpc->SystemArgument2 = nullptr;
  // A freshly initialised DPC counts as not queued; KeInsertQueueDpc relies on this flag.
  dpc->Inserted = 0;
}

BOOLEAN KeInsertQueueDpc(PRKDPC dpc, PVOID systemArgument1, PVOID systemArgument2) {
  {
    std::lock_guard<std::mutex> lock(g_dpcMutex);
    // A DPC that is already queued is not queued twice, and it keeps its first arguments.
    if (__atomic_load_n(&dpc->Inserted, __ATOMIC_ACQUIRE)) return FALSE;
    dpc->SystemArgument1 = systemArgument1;
    dpc->SystemArgument2 = systemArgument2;
    __atomic_store_n(&dpc->Inserted, 1, __ATOMIC_RELEASE);
    g_dpcQueue.push_back(dpc);
  }
  // Below DISPATCH_LEVEL the DPC runs before this returns, unless another thread is already
  // draining the queue. At DISPATCH_LEVEL or above it waits until KeLowerIrql drops the level.
  if (t_irql < DISPATCH_LEVEL) DrainDpcs();
  return TRUE;
}

BOOLEAN KeRemoveQueueDpc(PRKDPC dpc) {
  std::lock_guard<std::mutex> lock(g_dpcMutex);
  // Only a DPC still waiting in the queue is removed. One already taken by DrainDpcs gives FALSE,
  // even if it is still running.
  for (auto it = g_dpcQueue.begin(); it != g_dpcQueue.end(); ++it) {
    if (*it == dpc) {
      g_dpcQueue.erase(it);
      __atomic_store_n(&dpc->Inserted, 0, __ATOMIC_RELEASE);
      return TRUE;
    }
  }
  return FALSE;
}

// Returns once every DPC queued before the call has run, wherever it runs.
void KeFlushQueuedDpcs() {
  // At DISPATCH_LEVEL or above this thread could not drain the queue and would wait on itself, so
  // that is a bug check.
  if (t_irql >= DISPATCH_LEVEL) KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, t_irql, PASSIVE_LEVEL, 0, 6);
  for (;;) {
    DrainDpcs();
    {
      std::lock_guard<std::mutex> lock(g_dpcMutex);
      // Returns only when no drain runs anywhere and the queue is empty. While another thread
      // drains, this one yields and tries again.
      if (!g_dpcDraining && g_dpcQueue.empty()) return;
    }
    std::this_thread::yield();
  }
}
