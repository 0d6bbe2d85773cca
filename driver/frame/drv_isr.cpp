// Interrupt service, the event DPC, completion and cancel of pended event requests.
#include "driver/board/legacy_board.h"
#include "driver/board/module/module_board.h"
#include "driver/frame/drv_frame.h"
#include "driver/frame/ecu_link.h"

namespace {

// Takes the request out of its slot and completes it; the caller holds DeviceLock.
// A request whose cancel routine already started stays in its slot: the cancel routine
// finds it there and completes it.
bool CompleteSlotLocked(PDEVICE_EXTENSION extension, PIRP* slot, LONG flag) {
  // The caller holds DeviceLock, so this read and the clearing of the slot below cannot interleave
  // with another completer or with DrvCancelEventIrp, which searches the slots under the same
  // lock.
  PIRP irp = *slot;
  if (!irp) return false;
  KIRQL cancelIrql;
  IoAcquireCancelSpinLock(&cancelIrql);
  // Clearing the cancel routine under the cancel spin lock decides who completes the request. A
  // non-null previous routine means cancel has not begun, so this path owns it. Null means the
  // cancel routine has it, and the request stays in its slot.
  bool ours = IoSetCancelRoutine(irp, nullptr) != nullptr;
  IoReleaseCancelSpinLock(cancelIrql);
  if (!ours) return false;
  *slot = nullptr;
  // The event bit is cleared only when a request is actually completed here. A flag whose request
  // is left to the cancel routine stays set.
  InterlockedAnd(&extension->Pending.EventFlagWord, ~flag);
  irp->IoStatus.Status = STATUS_SUCCESS;
  irp->IoStatus.Information = 0;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return true;
}

// Returns 0 when a request was completed, and 1 when the slot was empty or its request belongs to
// the cancel routine.
ULONG CompleteSlot(PDEVICE_EXTENSION extension, PIRP* slot, LONG flag) {
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  bool completed = CompleteSlotLocked(extension, slot, flag);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  return completed ? 0 : 1;
}

}  // namespace

// The interrupt is not claimed while the device is unopened or the board object is missing.
BOOLEAN DrvIsr(PKINTERRUPT, PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  if (!extension->Opened) return FALSE;
  if (extension->BoardGeneration != VSA_GENERATION_ECU) {
    PLEGACY_BOARD board = extension->LegacyBoard;
    if (!board) return FALSE;
    // Only status bits enabled in the mask count: mask 0x3 with status 0x6 gives bits 0x2. When no
    // enabled bit is set and the bus code is 0, the interrupt is left to other devices. A nonzero
    // bus code claims it anyway.
    const ULONG mask = BrdGetIntMask(board);
    const ULONG status = BrdGetIntStatus(board);
    const ULONG bits = mask & status;
    if (bits == 0 && BrdGetBusCode(board) == 0) return FALSE;
    // The whole status that was read is written back to clear, enabled bits or not.
    BrdClearIntStatus(board, status);
    DrvIsrLegacyAi(extension, mask, bits);
    DrvIsrLegacyAo(extension, mask, bits);
    return TRUE;
  }
  // On the ECU generation the board ops' ISR decides both whether the interrupt is claimed and
  // whether completion work is queued.
  if (!extension->EcuBoard || !VsaEcuBoardOps || !VsaEcuBoardOps->Isr) return FALSE;
  BOOLEAN queue = FALSE;
  if (!VsaEcuBoardOps->Isr(extension, &queue)) return FALSE;
  // Pended requests are not completed at device IRQL; the DPC does that.
  if (queue) KeInsertQueueDpc(&extension->EventDpc, nullptr, nullptr);
  return TRUE;
}

// Works from a snapshot of the flag word taken at entry, and completes only the slots whose bits
// were set in it.
void DrvEventDpc(PKDPC, PVOID context, PVOID, PVOID) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  PENDING_EVENTS& pending = extension->Pending;
  const LONG flags = pending.EventFlagWord;
  // The AI and AO slots are completed under one acquisition of DeviceLock. The counter and timer
  // completions go through CompleteSlot, which takes the lock itself, so they run only after it is
  // released.
  KeAcquireSpinLockAtDpcLevel(&extension->DeviceLock);
  if (flags & VSA_EVENT_AI) CompleteSlotLocked(extension, &pending.AiRequest, VSA_EVENT_AI);
  if (flags & VSA_EVENT_AO) CompleteSlotLocked(extension, &pending.AoRequest, VSA_EVENT_AO);
  KeReleaseSpinLockFromDpcLevel(&extension->DeviceLock);
  // Counter channel n uses bit VSA_EVENT_CNT0 << n, and timer n uses VSA_EVENT_TM0 << n, matching
  // the flags cleared by DrvCompleteCntEventIrp and DrvCompleteTmEventIrp.
  for (USHORT n = 0; n < VSA_CNT_CHANNELS; ++n)
    if (flags & (VSA_EVENT_CNT0 << n)) DrvCompleteCntEventIrp(extension, n);
  for (USHORT n = 0; n < VSA_TM_CHANNELS; ++n)
    if (flags & (VSA_EVENT_TM0 << n)) DrvCompleteTmEventIrp(extension, n);
  if (extension->BoardType == VSA_BOARD_TYPE_MODULE) BrdCompleteModuleWaits(&extension->ModuleBoard);
}

ULONG DrvCompleteAiEventIrp(PDEVICE_EXTENSION extension) {
  return CompleteSlot(extension, &extension->Pending.AiRequest, VSA_EVENT_AI);
}

ULONG DrvCompleteAoEventIrp(PDEVICE_EXTENSION extension) {
  return CompleteSlot(extension, &extension->Pending.AoRequest, VSA_EVENT_AO);
}

ULONG DrvCompleteCntEventIrp(PDEVICE_EXTENSION extension, USHORT channel) {
  // An out-of-range channel answers 1, the same as an empty slot.
  if (channel >= VSA_CNT_CHANNELS) return 1;
  return CompleteSlot(extension, &extension->Pending.CntRequest[channel], static_cast<LONG>(VSA_EVENT_CNT0 << channel));
}

ULONG DrvCompleteTmEventIrp(PDEVICE_EXTENSION extension, USHORT timer) {
  if (timer >= VSA_TM_CHANNELS) return 1;
  return CompleteSlot(extension, &extension->Pending.TmRequest[timer], static_cast<LONG>(VSA_EVENT_TM0 << timer));
}

// Every slot is completed with success whatever the event flags say; empty slots are passed over.
void DrvCompleteAllEventIrps(PDEVICE_EXTENSION extension) {
  DrvCompleteAiEventIrp(extension);
  DrvCompleteAoEventIrp(extension);
  for (USHORT n = 0; n < VSA_CNT_CHANNELS; ++n) DrvCompleteCntEventIrp(extension, n);
  for (USHORT n = 0; n < VSA_TM_CHANNELS; ++n) DrvCompleteTmEventIrp(extension, n);
}

// The I/O manager calls this routine holding the cancel spin lock, so the lock is released first
// and the slot search then runs under DeviceLock.
void DrvCancelEventIrp(PDEVICE_OBJECT deviceObject, PIRP irp) {
  IoReleaseCancelSpinLock(irp->CancelIrql);
  if (!deviceObject || !deviceObject->DeviceExtension) return;
  PDEVICE_EXTENSION extension = DrvExtension(deviceObject);
  PENDING_EVENTS& pending = extension->Pending;
  PIRP* slots[] = {&pending.AiRequest,     &pending.AoRequest,    &pending.CntRequest[0],
                   &pending.CntRequest[1], &pending.TmRequest[0], &pending.TmRequest[1]};
  bool found = false;
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  // Every slot is scanned and each one holding this request is cleared, yet the request is
  // completed only once below.
  for (PIRP* slot : slots) {
    if (*slot == irp) {
      *slot = nullptr;
      found = true;
    }
  }
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  // A request found in no slot is not completed here.
  if (found) {
    irp->IoStatus.Status = STATUS_CANCELLED;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
  }
}
