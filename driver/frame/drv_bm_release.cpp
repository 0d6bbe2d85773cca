// The end of a caller buffer's loan: release, close, cancel. Every path that looks at or
// lets go a direction's request does so under BmLock (after the system cancel spin lock
// where both are held), so exactly one of them completes the request.
#include "driver/frame/drv_bus_master.h"
#include "driver/frame/drv_frame.h"

namespace {

// Gives back what a direction holds for its request and forgets the buffer; answers the
// request, which the caller completes. Under BmLock.
PIRP LetGo(BUS_MASTER* bm, BM_DIRECTION* d, bool input) {
  PIRP irp = d->DataRequest;
  if (irp && bm->Adapter) {
    PMDL mdl = irp->MdlAddress;
    if (input && bm->BmMode == 0 && d->MapRegisterBase && mdl)
      bm->Adapter->DmaOperations->FlushAdapterBuffers(bm->Adapter, mdl, d->MapRegisterBase, MmGetMdlVirtualAddress(mdl),
                                                      d->ElementCount * d->ElementSize, FALSE);
    if (input && bm->BmMode == 1) {
      ULONG half = 0;
      DrvBmInputPosition(bm, DrvBmPosition(bm, BM_DIRECTION_INPUT), &half);
    }
    if (d->MapRegisterBase) {
      KIRQL irql;
      KeRaiseIrql(DISPATCH_LEVEL, &irql);
      bm->Adapter->DmaOperations->FreeMapRegisters(bm->Adapter, d->MapRegisterBase, d->MapRegisterCount);
      KeLowerIrql(irql);
    }
  }
  if (d->ScatterList) ExFreePoolWithTag(d->ScatterList, VSA_TAG_BUS_MASTER);
  d->ScatterList = nullptr;
  d->EntryCount = 0;
  d->MapRegisterBase = nullptr;
  d->MapRegisterCount = 0;
  d->MappedVa = nullptr;  // the I/O manager unmaps the caller's pages with the request
  d->UserVa = nullptr;
  d->ElementCount = 0;
  d->DataRequest = nullptr;
  if (irp) IoSetCancelRoutine(irp, nullptr);
  return irp;
}

void Complete(PIRP irp, NTSTATUS status) {
  irp->IoStatus.Status = status;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
}

}  // namespace

ULONG DrvBmRelease(BUS_MASTER* bm, USHORT direction) {
  if (direction != BM_DIRECTION_INPUT && direction != BM_DIRECTION_OUTPUT) return BM_BAD_ARGUMENT;
  if (DrvBmReadRegister(bm, BM_REG_ENABLE) & direction) return BM_RUNNING;
  KIRQL cancelIrql;
  IoAcquireCancelSpinLock(&cancelIrql);
  KeAcquireSpinLockAtDpcLevel(&bm->BmLock);
  DrvBmStopAndComplete(bm, direction);
  KeReleaseSpinLockFromDpcLevel(&bm->BmLock);
  IoReleaseCancelSpinLock(cancelIrql);
  return BM_OK;
}

void DrvBmStopAndComplete(BUS_MASTER* bm, USHORT direction) {
  BM_DIRECTION* d = DrvBmDirection(bm, direction);
  if (!d) return;
  if (PIRP irp = LetGo(bm, d, direction == BM_DIRECTION_INPUT))
    Complete(irp, irp->Cancel ? STATUS_CANCELLED : STATUS_SUCCESS);  // Information as it stands
}

void DrvBmCompleteIrp(BUS_MASTER* bm, ULONG ownerTag) {
  KIRQL cancelIrql;
  IoAcquireCancelSpinLock(&cancelIrql);
  KeAcquireSpinLockAtDpcLevel(&bm->BmLock);
  for (USHORT direction : {BM_DIRECTION_INPUT, BM_DIRECTION_OUTPUT}) {
    BM_DIRECTION* d = DrvBmDirection(bm, direction);
    if (d->OwnerTag != ownerTag || !d->DataRequest) continue;
    // The caller's pages go back: the controller may not go on writing into them.
    DrvBmStopDirection(bm, direction);
    PIRP irp = LetGo(bm, d, direction == BM_DIRECTION_INPUT);
    irp->IoStatus.Information = 0;
    Complete(irp, STATUS_SUCCESS);
  }
  bm->In.OwnerTag = bm->Out.OwnerTag = 0;
  KeReleaseSpinLockFromDpcLevel(&bm->BmLock);
  IoReleaseCancelSpinLock(cancelIrql);
}

ULONG DrvBmForgetIrp(BUS_MASTER* bm, PIRP irp) {
  for (USHORT direction : {BM_DIRECTION_INPUT, BM_DIRECTION_OUTPUT}) {
    BM_DIRECTION* d = DrvBmDirection(bm, direction);
    if (d->DataRequest != irp) continue;
    DrvBmStopDirection(bm, direction);
    LetGo(bm, d, direction == BM_DIRECTION_INPUT);
    return 1;
  }
  return 0;
}

void DrvCancelBusMasterIrp(PDEVICE_OBJECT deviceObject, PIRP irp) {
  IoSetCancelRoutine(irp, nullptr);
  IoReleaseCancelSpinLock(irp->CancelIrql);
  BUS_MASTER* bm = &DrvExtension(deviceObject)->BusMaster;
  // The same lock as every other path: a request that release or close already let go is
  // not found here, and one found here is not found by them.
  KIRQL irql;
  KeAcquireSpinLock(&bm->BmLock, &irql);
  const ULONG found = DrvBmForgetIrp(bm, irp);
  KeReleaseSpinLock(&bm->BmLock, irql);
  if (found) {
    irp->IoStatus.Information = 0;
    Complete(irp, STATUS_CANCELLED);
  }
}
