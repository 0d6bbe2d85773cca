// Kernel core of the stand-in: IRQL, spin locks, dispatcher objects (events, timers) and
// waits, DPCs, interrupt objects, system threads, interlocked operations and bug checks.
//
// Each thread carries its own IRQL. Spin locks raise it to DISPATCH_LEVEL; interrupt
// service and synchronised calls run at the interrupt's level. A blocking wait above
// APC_LEVEL is a bug check, as on the real kernel. DPCs run when the IRQL of the thread
// that queued them (or of any thread) drops below DISPATCH_LEVEL, one at a time.
// Time is the stand-in's clock (see kernel_host.h): virtual in tests, real in programs.
#pragma once

#include "platform/kernel/kernel_types.h"

#define PASSIVE_LEVEL 0
#define APC_LEVEL 1
#define DISPATCH_LEVEL 2
#define PROFILE_LEVEL 27
#define HIGH_LEVEL 31

KIRQL KeGetCurrentIrql();
void KeRaiseIrql(KIRQL newIrql, PKIRQL oldIrql);
void KeLowerIrql(KIRQL newIrql);
KIRQL KeRaiseIrqlToDpcLevel();

// ---- Bug checks ----
#define IRQL_NOT_LESS_OR_EQUAL 0x0000000Au
#define SPIN_LOCK_ALREADY_OWNED 0x0000000Fu
#define SPIN_LOCK_NOT_OWNED 0x00000010u
#define BAD_POOL_CALLER 0x000000C2u
#define MULTIPLE_IRP_COMPLETE_REQUESTS 0x00000044u
#define NO_MORE_IRP_STACK_LOCATIONS 0x00000035u
#define CANCEL_STATE_IN_COMPLETED_IRP 0x00000048u
[[noreturn]] void KeBugCheckEx(ULONG code, ULONG_PTR p1, ULONG_PTR p2, ULONG_PTR p3, ULONG_PTR p4);

ULONG DbgPrint(PCSTR format, ...);

// ---- Spin locks ----
using KSPIN_LOCK = ULONG_PTR;
using PKSPIN_LOCK = KSPIN_LOCK*;
void KeInitializeSpinLock(PKSPIN_LOCK lock);
void KeAcquireSpinLock(PKSPIN_LOCK lock, PKIRQL oldIrql);
void KeReleaseSpinLock(PKSPIN_LOCK lock, KIRQL oldIrql);
void KeAcquireSpinLockAtDpcLevel(PKSPIN_LOCK lock);
void KeReleaseSpinLockFromDpcLevel(PKSPIN_LOCK lock);

// ---- Interlocked operations ----
LONG InterlockedOr(volatile LONG* target, LONG value);
LONG InterlockedAnd(volatile LONG* target, LONG value);
LONG InterlockedIncrement(volatile LONG* target);
LONG InterlockedDecrement(volatile LONG* target);
LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand);
PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value);

// ---- Dispatcher objects ----
enum EVENT_TYPE { NotificationEvent = 0, SynchronizationEvent = 1 };
enum TIMER_TYPE { NotificationTimer = 0, SynchronizationTimer = 1 };
enum KWAIT_REASON { Executive = 0, UserRequest = 6 };

#define KS_OBJECT_EVENT_NOTIFICATION 0
#define KS_OBJECT_EVENT_SYNCHRONIZATION 1
#define KS_OBJECT_TIMER_NOTIFICATION 8
#define KS_OBJECT_TIMER_SYNCHRONIZATION 9
#define KS_OBJECT_THREAD 6

struct DISPATCHER_HEADER {
  UCHAR Type;
  volatile LONG SignalState;
};

struct KEVENT {
  DISPATCHER_HEADER Header;
};
using PKEVENT = KEVENT*;
using PRKEVENT = KEVENT*;

#define IO_NO_INCREMENT 0
void KeInitializeEvent(PRKEVENT event, EVENT_TYPE type, BOOLEAN state);
LONG KeSetEvent(PRKEVENT event, KPRIORITY increment, BOOLEAN wait);
void KeClearEvent(PRKEVENT event);
LONG KeResetEvent(PRKEVENT event);
LONG KeReadStateEvent(PRKEVENT event);

// Waits on an event, a timer or a thread object. The time-out is in 100-ns units:
// negative relative, positive absolute (system time), null for no time-out.
NTSTATUS KeWaitForSingleObject(PVOID object, KWAIT_REASON reason, KPROCESSOR_MODE mode, BOOLEAN alertable,
                               PLARGE_INTEGER timeout);
NTSTATUS KeDelayExecutionThread(KPROCESSOR_MODE mode, BOOLEAN alertable, PLARGE_INTEGER interval);

// ---- Time ----
// Interrupt time: 100-ns units since the stand-in started.
ULONGLONG KeQueryInterruptTime();
void KeQuerySystemTime(PLARGE_INTEGER time);
void KeQueryTickCount(PLARGE_INTEGER ticks);
ULONG KeQueryTimeIncrement();

// ---- DPCs ----
struct KDPC;
typedef void (*PKDEFERRED_ROUTINE)(KDPC* dpc, PVOID deferredContext, PVOID systemArgument1, PVOID systemArgument2);
struct KDPC {
  PKDEFERRED_ROUTINE DeferredRoutine;
  PVOID DeferredContext;
  PVOID SystemArgument1;
  PVOID SystemArgument2;
  volatile LONG Inserted;
};
using PKDPC = KDPC*;
using PRKDPC = KDPC*;
void KeInitializeDpc(PRKDPC dpc, PKDEFERRED_ROUTINE routine, PVOID context);
BOOLEAN KeInsertQueueDpc(PRKDPC dpc, PVOID systemArgument1, PVOID systemArgument2);
BOOLEAN KeRemoveQueueDpc(PRKDPC dpc);
void KeFlushQueuedDpcs();

// ---- Timers ----
struct KTIMER {
  DISPATCHER_HEADER Header;
  ULONGLONG DueTime;  // interrupt time at which it fires
  LONG Period;        // milliseconds, 0 for a one-shot timer
  PKDPC Dpc;
  volatile LONG Inserted;
};
using PKTIMER = KTIMER*;
void KeInitializeTimer(PKTIMER timer);
void KeInitializeTimerEx(PKTIMER timer, TIMER_TYPE type);
BOOLEAN KeSetTimer(PKTIMER timer, LARGE_INTEGER dueTime, PKDPC dpc);
BOOLEAN KeSetTimerEx(PKTIMER timer, LARGE_INTEGER dueTime, LONG period, PKDPC dpc);
BOOLEAN KeCancelTimer(PKTIMER timer);
BOOLEAN KeReadStateTimer(PKTIMER timer);

// ---- Interrupts ----
struct KINTERRUPT;
using PKINTERRUPT = KINTERRUPT*;
typedef BOOLEAN (*PKSERVICE_ROUTINE)(PKINTERRUPT interrupt, PVOID serviceContext);
typedef BOOLEAN (*PKSYNCHRONIZE_ROUTINE)(PVOID synchronizeContext);
enum KINTERRUPT_MODE { LevelSensitive = 0, Latched = 1 };
struct KINTERRUPT {
  PKSERVICE_ROUTINE ServiceRoutine;
  PVOID ServiceContext;
  KSPIN_LOCK Lock;
  ULONG Vector;
  KIRQL Irql;
  KIRQL SynchronizeIrql;
  KINTERRUPT_MODE Mode;
  BOOLEAN ShareVector;
  KAFFINITY Affinity;
  BOOLEAN Connected;
};
BOOLEAN KeSynchronizeExecution(PKINTERRUPT interrupt, PKSYNCHRONIZE_ROUTINE routine, PVOID context);

// ---- System threads ----
typedef void (*PKSTART_ROUTINE)(PVOID startContext);
NTSTATUS PsCreateSystemThread(PHANDLE threadHandle, ULONG desiredAccess, POBJECT_ATTRIBUTES attributes,
                              HANDLE processHandle, PCLIENT_ID clientId, PKSTART_ROUTINE startRoutine,
                              PVOID startContext);
// Ends the calling system thread; does not return.
[[noreturn]] NTSTATUS PsTerminateSystemThread(NTSTATUS exitStatus);
// The process on whose behalf the current request runs (the opener's process id).
HANDLE PsGetCurrentProcessId();
// Gives a referenced thread object for a thread handle (to wait on the thread's end).
NTSTATUS ObReferenceObjectByHandle(HANDLE handle, ACCESS_MASK access, PVOID objectType, KPROCESSOR_MODE mode,
                                   PVOID* object, PVOID handleInformation);
void ObReferenceObject(PVOID object);
void ObDereferenceObject(PVOID object);
// Closes a kernel handle (thread or registry key).
NTSTATUS ZwClose(HANDLE handle);
