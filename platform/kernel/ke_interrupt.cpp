// Interrupt objects: connection, synchronised calls and the test hook that raises a line.
#include <algorithm>
#include <vector>

#include "platform/kernel/kernel_host.h"
#include "platform/kernel/ks_internal.h"

namespace {

// Guards g_connected. RaiseInterrupt copies the matching entries and calls their routines without
// holding it.
std::mutex g_linesMutex;
std::vector<PKINTERRUPT> g_connected;

KIRQL DeviceIrql(ULONG level) {
  // Keeps device levels strictly between DISPATCH_LEVEL and PROFILE_LEVEL. A level given as
  // PASSIVE_LEVEL becomes DISPATCH_LEVEL + 1.
  return static_cast<KIRQL>(std::clamp<ULONG>(level, DISPATCH_LEVEL + 1, PROFILE_LEVEL - 1));
}

}  // namespace

NTSTATUS IoConnectInterrupt(PKINTERRUPT* interruptObject, PKSERVICE_ROUTINE serviceRoutine, PVOID serviceContext,
                            PKSPIN_LOCK, ULONG vector, KIRQL irql, KIRQL synchronizeIrql, KINTERRUPT_MODE mode,
                            BOOLEAN shareVector, KAFFINITY affinity, BOOLEAN) {
  std::lock_guard<std::mutex> lock(g_linesMutex);
  for (PKINTERRUPT other : g_connected)
    if (other->Vector == vector && (!other->ShareVector || !shareVector)) return STATUS_INVALID_PARAMETER;
  auto* interrupt = new KINTERRUPT{};
  interrupt->ServiceRoutine = serviceRoutine;
  interrupt->ServiceContext = serviceContext;
  interrupt->Lock = 0;
  interrupt->Vector = vector;
  interrupt->Irql = DeviceIrql(irql);
  // Never below the service level, so a synchronised call also shuts out the service routine.
  interrupt->SynchronizeIrql = std::max(interrupt->Irql, DeviceIrql(synchronizeIrql));
  interrupt->Mode = mode;
  interrupt->ShareVector = shareVector;
  interrupt->Affinity = affinity;
  interrupt->Connected = TRUE;
  g_connected.push_back(interrupt);
  *interruptObject = interrupt;
  return STATUS_SUCCESS;
}

void IoDisconnectInterrupt(PKINTERRUPT interruptObject) {
  {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    // Taken off the list before the lock is waited out below.
    g_connected.erase(std::remove(g_connected.begin(), g_connected.end(), interruptObject), g_connected.end());
  }
  // Wait out a service routine or synchronised call that may still run on another thread.
  ks::internal::AcquireRaw(&interruptObject->Lock);
  ks::internal::ReleaseRaw(&interruptObject->Lock);
  delete interruptObject;
}

BOOLEAN KeSynchronizeExecution(PKINTERRUPT interrupt, PKSYNCHRONIZE_ROUTINE routine, PVOID context) {
  // Raising to SynchronizeIrql and taking the object's lock keeps the routine from overlapping the
  // service routine on any thread.
  KIRQL old = ks::internal::RaiseIrqlRaw(interrupt->SynchronizeIrql);
  ks::internal::AcquireRaw(&interrupt->Lock);
  BOOLEAN result = routine(context);
  ks::internal::ReleaseRaw(&interrupt->Lock);
  KeLowerIrql(old);
  return result;
}

namespace ks {

bool RaiseInterrupt(ULONG vector) {
  // Matching objects are copied so their routines run without g_linesMutex held.
  std::vector<PKINTERRUPT> chain;
  {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    for (PKINTERRUPT interrupt : g_connected)
      if (interrupt->Vector == vector) chain.push_back(interrupt);
  }
  bool claimed = false;
  for (PKINTERRUPT interrupt : chain) {
    // The service routine runs at the object's Irql with its lock held. KeLowerIrql afterwards may
    // run DPCs it queued.
    KIRQL old = ks::internal::RaiseIrqlRaw(interrupt->Irql);
    ks::internal::AcquireRaw(&interrupt->Lock);
    claimed = interrupt->ServiceRoutine(interrupt, interrupt->ServiceContext) != FALSE;
    ks::internal::ReleaseRaw(&interrupt->Lock);
    KeLowerIrql(old);
    // The first routine that claims the interrupt ends the chain. The result is false when none
    // claims it or nothing is connected.
    if (claimed) break;
  }
  return claimed;
}

}  // namespace ks
