// The one dispatch routine of create, close and device-control requests.
//
// Every request gets its own four family blocks. A request whose buffers are shorter than
// its block is refused before anything is read or written; every other request completes
// successfully at the I/O level and carries its outcome as the result inside its block.
#include <cstring>

#include "driver/frame/drv_bus_master.h"
#include "driver/frame/drv_frame.h"
#include "driver/frame/drv_ioctl_table.h"

namespace {

struct FamilyBlocks {
  PAI_PARAM_BLOCK ai = nullptr;
  PAO_PARAM_BLOCK ao = nullptr;
  PCNT_PARAM_BLOCK cnt = nullptr;
  PTM_PARAM_BLOCK tm = nullptr;

  bool Allocate() {
    ai = static_cast<PAI_PARAM_BLOCK>(ExAllocatePoolWithTag(NonPagedPool, sizeof(AI_PARAM_BLOCK), VSA_TAG_AI_BLOCK));
    ao = static_cast<PAO_PARAM_BLOCK>(ExAllocatePoolWithTag(NonPagedPool, sizeof(AO_PARAM_BLOCK), VSA_TAG_AO_BLOCK));
    cnt =
        static_cast<PCNT_PARAM_BLOCK>(ExAllocatePoolWithTag(NonPagedPool, sizeof(CNT_PARAM_BLOCK), VSA_TAG_CNT_BLOCK));
    tm = static_cast<PTM_PARAM_BLOCK>(ExAllocatePoolWithTag(NonPagedPool, sizeof(TM_PARAM_BLOCK), VSA_TAG_TM_BLOCK));
    if (!ai || !ao || !cnt || !tm) return false;
    std::memset(ai, 0, sizeof *ai);
    std::memset(ao, 0, sizeof *ao);
    std::memset(cnt, 0, sizeof *cnt);
    std::memset(tm, 0, sizeof *tm);
    return true;
  }
  ~FamilyBlocks() {
    if (ai) ExFreePoolWithTag(ai, VSA_TAG_AI_BLOCK);
    if (ao) ExFreePoolWithTag(ao, VSA_TAG_AO_BLOCK);
    if (cnt) ExFreePoolWithTag(cnt, VSA_TAG_CNT_BLOCK);
    if (tm) ExFreePoolWithTag(tm, VSA_TAG_TM_BLOCK);
  }
};

NTSTATUS Complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

// What a request of a function this build does not carry answers: the device error
// state, else "not supported".
LONG NotSupported(PDEVICE_EXTENSION extension) {
  return extension->DeviceErrorState != VSA_DEVSTATE_OK ? static_cast<LONG>(extension->DeviceErrorState)
                                                        : VSA_ERR_NOT_SUPPORTED;
}

void WriteResult(PVOID buffer, ULONG offset, LONG result) {
  std::memcpy(static_cast<UCHAR*>(buffer) + offset, &result, sizeof result);
}

// Bytes the caller must send and be able to receive for a request kind.
ULONG BlockSize(const VSA_IOCTL_ENTRY& entry, PIRP irp) {
  switch (entry.Kind) {
    case VsaKindAi:
    case VsaKindAiWait: return DrvAiBlockSize(irp);
    case VsaKindAo:
    case VsaKindAoWait: return DrvAoBlockSize(irp);
    case VsaKindCnt:
    case VsaKindCntWait: return DrvCntBlockSize(irp);
    case VsaKindTm:
    case VsaKindTmWait: return DrvTmBlockSize(irp);
    case VsaKindDevice:
    case VsaKindDigital:
    case VsaKindModule:
    case VsaKindModuleWait: return entry.ReplyBytes;
    case VsaKindBmRelease:
    case VsaKindDirect: return 0;
  }
  return 0;
}

bool BuffersHoldBlock(const VSA_IOCTL_ENTRY& entry, PIRP irp) {
  const auto& parameters = IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceIoControl;
  const ULONG size = BlockSize(entry, irp);
  if (size == 0) return true;
  if (!irp->AssociatedIrp.SystemBuffer) return false;
  switch (entry.Kind) {
    case VsaKindAiWait:
    case VsaKindAoWait:
    case VsaKindCntWait:
    case VsaKindTmWait: return parameters.InputBufferLength >= size;  // the block of a wait is never sent back
    case VsaKindDevice:
      if (entry.Code == IOCTL_VSA_BOARD_WORD) return parameters.OutputBufferLength >= size;
      return parameters.InputBufferLength >= size && parameters.OutputBufferLength >= size;
    case VsaKindModuleWait: return parameters.InputBufferLength >= size;
    case VsaKindModule:
      return parameters.OutputBufferLength >= size &&
             (entry.Code == IOCTL_VSA_MOD_DATA_COPY || parameters.InputBufferLength >= size);
    default: return parameters.InputBufferLength >= size && parameters.OutputBufferLength >= size;
  }
}

// ---- Handle accounting: a process whose last handle goes away gives its slot back ----

void CountHandle(PDEVICE_EXTENSION extension, ULONG processId, int delta, bool* lastHandle) {
  *lastHandle = false;
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  const int entries = static_cast<int>(sizeof extension->HandleProcess / sizeof extension->HandleProcess[0]);
  int found = -1, free = -1;
  for (int i = 0; i < entries; ++i) {
    if (extension->HandleCount[i] && extension->HandleProcess[i] == processId) found = i;
    if (!extension->HandleCount[i] && free < 0) free = i;
  }
  if (delta > 0) {
    int slot = found >= 0 ? found : free;
    if (slot >= 0) {
      extension->HandleProcess[slot] = processId;
      extension->HandleCount[slot]++;
    }
  } else if (found >= 0) {
    *lastHandle = --extension->HandleCount[found] == 0;
  }
  KeReleaseSpinLock(&extension->DeviceLock, irql);
}

// ---- Pended waits ----

PIRP* WaitSlot(PDEVICE_EXTENSION extension, VSA_REQUEST_KIND kind, USHORT channel) {
  switch (kind) {
    case VsaKindAiWait: return &extension->Pending.AiRequest;
    case VsaKindAoWait: return &extension->Pending.AoRequest;
    case VsaKindCntWait: return channel < VSA_CNT_CHANNELS ? &extension->Pending.CntRequest[channel] : nullptr;
    case VsaKindTmWait: return channel < VSA_TM_CHANNELS ? &extension->Pending.TmRequest[channel] : nullptr;
    default: return nullptr;
  }
}

// Marks the request pending with its cancel routine. A request cancelled before the
// routine was in place is taken back out of its slot and answers TRUE: the caller then
// completes it as cancelled once the locks are dropped.
bool PendWithCancel(PIRP irp, PIRP* slot) {
  IoMarkIrpPending(irp);
  irp->IoStatus.Status = STATUS_PENDING;
  KIRQL cancelIrql;
  IoAcquireCancelSpinLock(&cancelIrql);
  IoSetCancelRoutine(irp, DrvCancelEventIrp);
  bool cancelled = irp->Cancel && IoSetCancelRoutine(irp, nullptr) != nullptr;
  IoReleaseCancelSpinLock(cancelIrql);
  if (cancelled) *slot = nullptr;
  return cancelled;
}

// The waits of analog input, analog output and counters: the request pends in its slot,
// then the wait handler runs without the lock and completes it when its event is there.
NTSTATUS DispatchWait(PDEVICE_EXTENSION extension, PIRP irp, const VSA_IOCTL_ENTRY& entry, FamilyBlocks& blocks) {
  USHORT channel = 0;
  ULONG information;
  switch (entry.Kind) {
    case VsaKindAiWait: information = DrvCopyInAiBlock(blocks.ai, irp); break;
    case VsaKindAoWait: information = DrvCopyInAoBlock(blocks.ao, irp); break;
    default:
      information = DrvCopyInCntBlock(blocks.cnt, irp);
      channel = blocks.cnt->Channel;
      break;
  }
  irp->IoStatus.Information = information;

  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  PIRP* slot = WaitSlot(extension, entry.Kind, channel);
  // There is one slot per source: a channel outside them, or a second wait while one is
  // pended, is refused rather than overwriting (and losing) the pended request.
  if (!slot || *slot) {
    KeReleaseSpinLock(&extension->DeviceLock, irql);
    return Complete(irp, slot ? STATUS_DEVICE_BUSY : STATUS_INVALID_PARAMETER, 0);
  }
  *slot = irp;
  bool cancelled = PendWithCancel(irp, slot);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  if (cancelled) {
    Complete(irp, STATUS_CANCELLED, 0);
    return STATUS_PENDING;
  }

  if (DrvHasHandler(&entry)) {
    switch (entry.Kind) {
      case VsaKindAiWait: entry.Handler.Ai(extension, blocks.ai); break;
      case VsaKindAoWait: entry.Handler.Ao(extension, blocks.ao); break;
      default: entry.Handler.Cnt(extension, blocks.cnt); break;
    }
  } else {
    // No such function in this build: the wait ends at once.
    switch (entry.Kind) {
      case VsaKindAiWait: DrvCompleteAiEventIrp(extension); break;
      case VsaKindAoWait: DrvCompleteAoEventIrp(extension); break;
      default: DrvCompleteCntEventIrp(extension, channel); break;
    }
  }
  return STATUS_PENDING;
}

// The timer wait runs its handler with the lock held and completes at once when the
// handler finds its event already there.
NTSTATUS DispatchTimerWait(PDEVICE_EXTENSION extension, PIRP irp, const VSA_IOCTL_ENTRY& entry, FamilyBlocks& blocks) {
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  irp->IoStatus.Information = DrvCopyInTmBlock(blocks.tm, irp);
  PIRP* slot = WaitSlot(extension, VsaKindTmWait, blocks.tm->Timer);
  if (!slot || *slot) {
    KeReleaseSpinLock(&extension->DeviceLock, irql);
    return Complete(irp, slot ? STATUS_DEVICE_BUSY : STATUS_INVALID_PARAMETER, 0);
  }
  *slot = irp;
  NTSTATUS answer = DrvHasHandler(&entry) ? entry.Handler.Tm(extension, blocks.tm) : STATUS_SUCCESS;
  bool cancelled = false;
  if (answer == STATUS_SUCCESS) {
    *slot = nullptr;
    irp->IoStatus.Status = STATUS_SUCCESS;
    irp->IoStatus.Information = 0;
  } else {
    cancelled = PendWithCancel(irp, slot);
    answer = STATUS_PENDING;
  }
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  if (answer == STATUS_SUCCESS) IoCompleteRequest(irp, IO_NO_INCREMENT);
  if (cancelled) Complete(irp, STATUS_CANCELLED, 0);
  return answer;
}

NTSTATUS DispatchModuleWait(PDEVICE_EXTENSION extension, PIRP irp, const VSA_IOCTL_ENTRY& entry) {
  PVOID buffer = irp->AssociatedIrp.SystemBuffer;
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  irp->IoStatus.Information = entry.ReplyBytes;
  NTSTATUS answer = STATUS_SUCCESS;
  if (DrvHasHandler(&entry))
    answer = entry.Handler.ModuleWait(extension, buffer, irp);
  else
    WriteResult(buffer, entry.ResultOffset, NotSupported(extension));
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  if (answer != STATUS_PENDING) return Complete(irp, answer, 0);
  return answer;
}

// A request with a family block: copy in, handle, copy back.
NTSTATUS DispatchBlock(PDEVICE_EXTENSION extension, PIRP irp, const VSA_IOCTL_ENTRY& entry, FamilyBlocks& blocks) {
  NTSTATUS answer = STATUS_SUCCESS;
  switch (entry.Kind) {
    case VsaKindAi:
      irp->IoStatus.Information = DrvCopyInAiBlock(blocks.ai, irp);
      if (DrvHasHandler(&entry))
        answer = entry.Handler.Ai(extension, blocks.ai);
      else
        blocks.ai->Result = static_cast<ULONG>(NotSupported(extension));
      DrvCopyOutAiBlock(blocks.ai, irp);
      break;
    case VsaKindAo:
      irp->IoStatus.Information = DrvCopyInAoBlock(blocks.ao, irp);
      if (DrvHasHandler(&entry))
        answer = entry.Handler.Ao(extension, blocks.ao);
      else
        blocks.ao->Result = static_cast<ULONG>(NotSupported(extension));
      DrvCopyOutAoBlock(blocks.ao, irp);
      break;
    case VsaKindCnt:
      irp->IoStatus.Information = DrvCopyInCntBlock(blocks.cnt, irp);
      if (DrvHasHandler(&entry))
        answer = entry.Handler.Cnt(extension, blocks.cnt);
      else
        blocks.cnt->Result = static_cast<ULONG>(NotSupported(extension));
      DrvCopyOutCntBlock(blocks.cnt, irp);
      break;
    default:
      irp->IoStatus.Information = DrvCopyInTmBlock(blocks.tm, irp);
      if (DrvHasHandler(&entry))
        answer = entry.Handler.Tm(extension, blocks.tm);
      else
        blocks.tm->Result = static_cast<ULONG>(NotSupported(extension));
      DrvCopyOutTmBlock(blocks.tm, irp);
      break;
  }
  irp->IoStatus.Status = answer;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return answer;
}

// Requests that work on the system buffer itself.
NTSTATUS DispatchSystemBuffer(PDEVICE_EXTENSION extension, PIRP irp, const VSA_IOCTL_ENTRY& entry) {
  PVOID buffer = irp->AssociatedIrp.SystemBuffer;
  NTSTATUS answer = STATUS_SUCCESS;
  if (DrvHasHandler(&entry))
    answer = entry.Handler.Device(extension, buffer);
  else
    WriteResult(buffer, entry.ResultOffset, NotSupported(extension));
  return Complete(irp, answer, entry.ReplyBytes);
}

}  // namespace

NTSTATUS DrvDispatch(PDEVICE_OBJECT deviceObject, PIRP irp) {
  PDEVICE_EXTENSION extension = DrvExtension(deviceObject);
  PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);

  FamilyBlocks blocks;
  if (!blocks.Allocate()) return Complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);

  if (location->MajorFunction == IRP_MJ_CREATE || location->MajorFunction == IRP_MJ_CLOSE) {
    const ULONG processId = IoGetRequestorProcessId(irp);
    bool lastHandle = false;
    CountHandle(extension, processId, location->MajorFunction == IRP_MJ_CREATE ? 1 : -1, &lastHandle);
    // A process that goes away without its close request still gives its slot back.
    if (lastHandle) DrvReleaseProcess(extension, processId);
    return Complete(irp, STATUS_SUCCESS, irp->IoStatus.Information);
  }

  const VSA_IOCTL_ENTRY* entry = nullptr;
  if (location->MajorFunction == IRP_MJ_DEVICE_CONTROL)
    entry = DrvFindIoctl(location->Parameters.DeviceIoControl.IoControlCode);
  if (!entry) return Complete(irp, STATUS_SUCCESS, 0);  // not served: no data, buffer untouched

  if (!BuffersHoldBlock(*entry, irp)) return Complete(irp, STATUS_BUFFER_TOO_SMALL, 0);

  switch (entry->Kind) {
    case VsaKindDevice:
    case VsaKindDigital:
    case VsaKindModule: return DispatchSystemBuffer(extension, irp, *entry);
    case VsaKindModuleWait: return DispatchModuleWait(extension, irp, *entry);
    case VsaKindAiWait:
    case VsaKindAoWait:
    case VsaKindCntWait: return DispatchWait(extension, irp, *entry, blocks);
    case VsaKindTmWait: return DispatchTimerWait(extension, irp, *entry, blocks);
    case VsaKindBmRelease:
      // Completed as done whatever the engine answers.
      (void)DrvBmRelease(&extension->BusMaster, entry->Direction);
      return Complete(irp, STATUS_SUCCESS, 0);
    case VsaKindDirect:
      if (DrvHasHandler(entry)) {
        irp->IoStatus.Information = 0;
        entry->Handler.Direct(extension, irp);
        return STATUS_PENDING;
      }
      return Complete(irp, STATUS_SUCCESS, 0);
    default: return DispatchBlock(extension, irp, *entry, blocks);
  }
}
