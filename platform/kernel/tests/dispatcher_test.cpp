// Clock, timers, DPCs, waits, spin locks, interrupts and system threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/kernel_host.h"

namespace {

// Makes bug checks throw ks::BugCheck so a test can catch them, and restores the default
// afterwards so later tests are unaffected.
struct BugChecksThrow : ::testing::Test {
  void SetUp() override { ks::ThrowOnBugCheck(true); }
  void TearDown() override { ks::ThrowOnBugCheck(false); }
};

// firedAt gets ks::Now() for every DPC run; irql holds the level seen by the latest run.
struct TimerProbe {
  KTIMER timer;
  KDPC dpc;
  std::vector<std::uint64_t> firedAt;
  KIRQL irql = 0;
};

void ProbeDpc(PKDPC, PVOID context, PVOID, PVOID) {
  auto* probe = static_cast<TimerProbe*>(context);
  probe->firedAt.push_back(ks::Now());
  probe->irql = KeGetCurrentIrql();
}

TEST(KernelClock, PeriodicTimerFiresOncePerPeriodAtDispatchLevel) {
  TimerProbe probe;
  KeInitializeTimer(&probe.timer);
  KeInitializeDpc(&probe.dpc, ProbeDpc, &probe);
  const std::uint64_t start = ks::Now();
  LARGE_INTEGER due;
  due.QuadPart = -10 * 10000;  // 10 ms from now
  // A negative due time is relative, in 100 ns units, and the last argument is the period in
  // milliseconds.
  KeSetTimerEx(&probe.timer, due, 5, &probe.dpc);

  // Nine milliseconds is still short of the 10 ms due time.
  ks::AdvanceClockMs(9);
  EXPECT_TRUE(probe.firedAt.empty());
  ks::AdvanceClockMs(16);  // to 25 ms: fires at 10, 15, 20, 25
  ASSERT_EQ(probe.firedAt.size(), 4u);
  // ks::Now counts 100 ns units, so the first firing at 10 ms lies 100000 after start and the
  // fourth, at 25 ms, lies 250000 after it.
  EXPECT_EQ(probe.firedAt[0] - start, 100000u);
  EXPECT_EQ(probe.firedAt[3] - start, 250000u);
  EXPECT_EQ(probe.irql, DISPATCH_LEVEL);
  // The DPCs ran at DISPATCH_LEVEL before AdvanceClockMs returned, and the caller is back at
  // passive level.
  EXPECT_EQ(KeGetCurrentIrql(), PASSIVE_LEVEL);

  // Cancelling a set periodic timer returns TRUE and stops further firings; a second cancel finds
  // nothing set and returns FALSE.
  EXPECT_TRUE(KeCancelTimer(&probe.timer));
  ks::AdvanceClockMs(50);
  EXPECT_EQ(probe.firedAt.size(), 4u);
  EXPECT_FALSE(KeCancelTimer(&probe.timer));
}

TEST(KernelClock, RealTimeModeFiresTimersWithoutAnyoneAdvancingTheClock) {
  TimerProbe probe;
  KeInitializeTimer(&probe.timer);
  KeInitializeDpc(&probe.dpc, ProbeDpc, &probe);
  // In this mode the clock moves by itself, so the timer ends the wait without any AdvanceClockMs
  // call.
  ks::UseRealTimeClock(true);
  LARGE_INTEGER due;
  due.QuadPart = -2 * 10000;
  KeSetTimer(&probe.timer, due, &probe.dpc);
  LARGE_INTEGER limit;
  limit.QuadPart = -30000LL * 10000;  // only a timer that never fires takes that long
  // The wait is on the timer object itself, which becomes signaled when it fires.
  EXPECT_EQ(KeWaitForSingleObject(&probe.timer, Executive, KernelMode, FALSE, &limit), STATUS_SUCCESS);
  ks::UseRealTimeClock(false);
  // The clock goes back to manual first, then queued DPCs are flushed so the timer's DPC has
  // surely run before the count is checked.
  KeFlushQueuedDpcs();
  EXPECT_EQ(probe.firedAt.size(), 1u);
}

TEST(KernelClock, WaitWithTimeOutEndsWhenTheClockPassesItsDeadline) {
  KEVENT event;
  KeInitializeEvent(&event, NotificationEvent, FALSE);
  std::atomic<NTSTATUS> result{STATUS_PENDING};
  std::thread waiter([&] {
    LARGE_INTEGER timeout;
    // A relative deadline of 20 ms; the event is never set, so only the clock passing this
    // deadline can end the wait.
    timeout.QuadPart = -20 * 10000;
    result = KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &timeout);
  });
  // Let the waiter take its deadline before the clock moves.
  while (result == STATUS_PENDING) {
    // One millisecond per pass until the waiter has returned, so the deadline is passed whenever
    // the waiter took it.
    ks::AdvanceClockMs(1);
    std::this_thread::yield();
  }
  waiter.join();
  EXPECT_EQ(result.load(), STATUS_TIMEOUT);
}

TEST(KernelClock, ASleepingTimedWaitIsListedUnderItsDeadlineUntilItEnds) {
  KEVENT event;
  KeInitializeEvent(&event, NotificationEvent, FALSE);
  // Now plus 300000 units is 30 ms, matching the waiter's relative timeout as long as nothing
  // moves the clock in between.
  const std::uint64_t deadline = ks::Now() + 30 * 10000;
  // Before the waiter starts, no timed wait is listed under this deadline.
  EXPECT_FALSE(ks::TimedWaitBlockedUntil(deadline));
  std::atomic<NTSTATUS> result{STATUS_PENDING};
  std::thread waiter([&] {
    LARGE_INTEGER timeout;
    timeout.QuadPart = -30 * 10000;
    result = KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &timeout);
  });
  while (!ks::TimedWaitBlockedUntil(deadline)) std::this_thread::yield();
  // One move of the clock past the deadline is enough once the waiter sleeps.
  ks::AdvanceClockMs(30);
  waiter.join();
  EXPECT_EQ(result.load(), STATUS_TIMEOUT);
  // A wait that has ended is no longer listed.
  EXPECT_FALSE(ks::TimedWaitBlockedUntil(deadline));
}

TEST(KernelClock, SynchronizationEventWakesOneWaitAndResets) {
  KEVENT event;
  KeInitializeEvent(&event, SynchronizationEvent, FALSE);
  KeSetEvent(&event, IO_NO_INCREMENT, FALSE);
  EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr), STATUS_SUCCESS);
  // A zero timeout only polls, and the event reset itself when the first wait was satisfied.
  LARGE_INTEGER poll{};
  EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, &poll), STATUS_TIMEOUT);
}

struct DpcProbe {
  KDPC dpc;
  int runs = 0;
};
void CountDpc(PKDPC, PVOID context, PVOID, PVOID) { ++static_cast<DpcProbe*>(context)->runs; }

TEST(KernelDpc, QueuedUnderASpinLockRunsOnlyAfterTheRelease) {
  DpcProbe probe;
  KeInitializeDpc(&probe.dpc, CountDpc, &probe);
  KSPIN_LOCK lock;
  KeInitializeSpinLock(&lock);
  KIRQL old;
  KeAcquireSpinLock(&lock, &old);
  // The spin lock raised IRQL to dispatch level, so the DPC is only queued here; a second insert
  // of a queued DPC returns FALSE and adds nothing, which is why runs ends at 1, not 2.
  EXPECT_TRUE(KeInsertQueueDpc(&probe.dpc, nullptr, nullptr));
  EXPECT_FALSE(KeInsertQueueDpc(&probe.dpc, nullptr, nullptr));  // already queued
  EXPECT_EQ(probe.runs, 0);
  // Releasing the lock drops IRQL below dispatch level, and the queued DPC runs before the release
  // returns.
  KeReleaseSpinLock(&lock, old);
  EXPECT_EQ(probe.runs, 1);
}

TEST_F(BugChecksThrow, BlockingWaitAtDispatchLevelIsABugCheck) {
  KEVENT event;
  KeInitializeEvent(&event, NotificationEvent, FALSE);
  KSPIN_LOCK lock;
  KeInitializeSpinLock(&lock);
  KIRQL old;
  KeAcquireSpinLock(&lock, &old);
  try {
    KeWaitForSingleObject(&event, Executive, KernelMode, FALSE, nullptr);
    FAIL() << "no bug check";
  } catch (const ks::BugCheck& check) {
    EXPECT_EQ(check.code, IRQL_NOT_LESS_OR_EQUAL);
  }
  // The throw left the lock acquired; reinitializing marks it free again.
  KeInitializeSpinLock(&lock);
}

TEST_F(BugChecksThrow, AcquiringAHeldSpinLockAgainIsABugCheck) {
  KSPIN_LOCK lock;
  KeInitializeSpinLock(&lock);
  KIRQL old;
  KeAcquireSpinLock(&lock, &old);
  try {
    KIRQL again;
    KeAcquireSpinLock(&lock, &again);
    FAIL() << "no bug check";
  } catch (const ks::BugCheck& check) {
    EXPECT_EQ(check.code, SPIN_LOCK_ALREADY_OWNED);
  }
}

// claim decides both the ISR's return value and whether it queues the DPC. inIsr is true only
// while the ISR runs, so the DPC can record whether it ran nested inside it.
struct IsrProbe {
  PKINTERRUPT interrupt = nullptr;
  KDPC dpc;
  bool claim = true;
  KIRQL isrIrql = 0;
  int dpcRuns = 0;
  bool dpcRanInsideIsr = false;
  bool inIsr = false;
};

BOOLEAN ProbeIsr(PKINTERRUPT, PVOID context) {
  auto* probe = static_cast<IsrProbe*>(context);
  probe->inIsr = true;
  probe->isrIrql = KeGetCurrentIrql();
  if (probe->claim) KeInsertQueueDpc(&probe->dpc, nullptr, nullptr);
  probe->inIsr = false;
  return probe->claim;
}

void IsrDpc(PKDPC, PVOID context, PVOID, PVOID) {
  auto* probe = static_cast<IsrProbe*>(context);
  probe->dpcRanInsideIsr = probe->inIsr;
  ++probe->dpcRuns;
}

BOOLEAN ReadIrql(PVOID context) {
  *static_cast<KIRQL*>(context) = KeGetCurrentIrql();
  return TRUE;
}

TEST(KernelInterrupt, ServiceRoutineRunsAtDeviceLevelAndItsDpcAfterwards) {
  IsrProbe probe;
  KeInitializeDpc(&probe.dpc, IsrDpc, &probe);
  // Vector 0x71 with device and synchronize IRQL 9, level-sensitive and shared.
  ASSERT_EQ(IoConnectInterrupt(&probe.interrupt, ProbeIsr, &probe, nullptr, 0x71, 9, 9, LevelSensitive, TRUE, 1, FALSE),
            STATUS_SUCCESS);
  // RaiseInterrupt reports whether a connected service routine claimed the interrupt.
  EXPECT_TRUE(ks::RaiseInterrupt(0x71));
  EXPECT_EQ(probe.isrIrql, 9);
  EXPECT_EQ(probe.dpcRuns, 1);
  EXPECT_FALSE(probe.dpcRanInsideIsr);

  KIRQL syncIrql = 0;
  // The routine runs at the interrupt's synchronize IRQL, 9, and its result is returned.
  EXPECT_TRUE(KeSynchronizeExecution(probe.interrupt, ReadIrql, &syncIrql));
  EXPECT_EQ(syncIrql, 9);

  probe.claim = false;
  // The ISR declines, so the raise reports FALSE and no DPC is queued.
  EXPECT_FALSE(ks::RaiseInterrupt(0x71));
  IoDisconnectInterrupt(probe.interrupt);
  EXPECT_FALSE(ks::RaiseInterrupt(0x71));  // nothing connected any more
}

TEST(KernelInterrupt, ExclusiveVectorRefusesASecondConnection) {
  IsrProbe a, b;
  // Shared is FALSE, so this connection holds the vector alone.
  ASSERT_EQ(IoConnectInterrupt(&a.interrupt, ProbeIsr, &a, nullptr, 0x72, 5, 5, Latched, FALSE, 1, FALSE),
            STATUS_SUCCESS);
  EXPECT_NE(IoConnectInterrupt(&b.interrupt, ProbeIsr, &b, nullptr, 0x72, 5, 5, Latched, FALSE, 1, FALSE),
            STATUS_SUCCESS);
  IoDisconnectInterrupt(a.interrupt);
}

struct Sleeper {
  KEVENT done;
  std::atomic<int> wakes{0};
};

// Each 1 ms delay ends only when the clock moves, so the thread needs at least three advances
// before it sets done.
void SleeperThread(PVOID context) {
  auto* sleeper = static_cast<Sleeper*>(context);
  LARGE_INTEGER interval;
  interval.QuadPart = -10000;  // 1 ms
  for (int i = 0; i < 3; ++i) {
    KeDelayExecutionThread(KernelMode, FALSE, &interval);
    ++sleeper->wakes;
  }
  KeSetEvent(&sleeper->done, IO_NO_INCREMENT, FALSE);
  PsTerminateSystemThread(STATUS_SUCCESS);
}

TEST(KernelThreads, SystemThreadSleepsOnTheClockAndEnds) {
  Sleeper sleeper;
  KeInitializeEvent(&sleeper.done, NotificationEvent, FALSE);
  HANDLE handle = nullptr;
  ASSERT_EQ(PsCreateSystemThread(&handle, THREAD_ALL_ACCESS, nullptr, nullptr, nullptr, SleeperThread, &sleeper),
            STATUS_SUCCESS);
  PVOID thread = nullptr;
  // The reference keeps the thread object valid after its handle is closed.
  ASSERT_EQ(ObReferenceObjectByHandle(handle, THREAD_ALL_ACCESS, nullptr, KernelMode, &thread, nullptr),
            STATUS_SUCCESS);
  ZwClose(handle);
  LARGE_INTEGER poll{};
  // A zero-timeout poll, advancing the clock 1 ms per pass, since the sleeper's delays only end
  // when time moves.
  while (KeWaitForSingleObject(&sleeper.done, Executive, KernelMode, FALSE, &poll) == STATUS_TIMEOUT) {
    ks::AdvanceClockMs(1);
    std::this_thread::yield();
  }
  EXPECT_EQ(sleeper.wakes.load(), 3);
  // The thread object is signaled once the thread has terminated.
  EXPECT_EQ(KeWaitForSingleObject(thread, Executive, KernelMode, FALSE, nullptr), STATUS_SUCCESS);
  ObDereferenceObject(thread);
  EXPECT_TRUE(ks::JoinSystemThreads(30000));  // a hang, not a slow machine, takes that long
}

}  // namespace
