// The module board's wait, its cancel routine, the data copy, and the module's part of the
// device open, close and reset.
#include <cstring>

#include "driver/board/module/module_board.h"
#include "driver/frame/module_requests.h"

namespace {

// Wait request layout: the process id is a ULONG at byte 0, and the LONG result is at byte 4.
constexpr ULONG kWaitProcess = 0;
constexpr ULONG kWaitResult = 4;

// Runs with the cancel spin lock held. It releases that lock before it takes ModuleLock, so this
// routine never holds the two locks nested. The IRP is dropped from its slot before it is
// completed, so nothing can complete it twice.
void CancelModuleWait(PDEVICE_OBJECT device, PIRP request) {
  IoSetCancelRoutine(request, nullptr);
  IoReleaseCancelSpinLock(request->CancelIrql);
  if (device && device->DeviceExtension) {
    MODULE_BOARD* area = &DrvExtension(device)->ModuleBoard;
    KIRQL irql;
    KeAcquireSpinLock(&area->ModuleLock, &irql);
    BrdForgetModuleIrp(area, request);
    KeReleaseSpinLock(&area->ModuleLock, irql);
  }
  request->IoStatus.Status = STATUS_CANCELLED;
  request->IoStatus.Information = 0;
  IoCompleteRequest(request, IO_NO_INCREMENT);
}

// Clears the caller's block and hands it the slot's logs and counts, then empties the slot;
// runs in step with the interrupt, so no event is counted while the logs are copied.
struct CopyContext {
  MODULE_BOARD* area;
  MODULE_USER_SLOT* slot;
  UCHAR* block;
};

// Byte offsets in the copy block. Values take 0x10000 bytes from 4, so events start at 0x10004.
// The six USHORT counts take 12 bytes from 0x28004, so the process id sits at 0x28010 and the
// result at 0x28014. The whole block is 0x28018 bytes.
constexpr ULONG kCopyValues = 4;
constexpr ULONG kCopyEvents = 0x10004;
constexpr ULONG kCopyLog25 = 0x18004;
constexpr ULONG kCopyLog24 = 0x1C004;
constexpr ULONG kCopyLog28 = 0x20004;
constexpr ULONG kCopyLog26 = 0x24004;
constexpr ULONG kCopyCounts = 0x28004;
constexpr ULONG kCopyProcess = 0x28010;
constexpr ULONG kCopyResult = 0x28014;
constexpr ULONG kCopyBlockBytes = 0x28018;

template <typename T>
void Put(UCHAR* block, ULONG offset, T value) {
  std::memcpy(block + offset, &value, sizeof value);
}

// Rows keep a stride of MODULE_MAX_CHANNELS even when fewer channels are present. For example, row
// 1, column 0 goes to offset + 2*MODULE_MAX_CHANNELS. Columns past the channel count stay zero
// from the clear in CopyModuleData.
void CopyLog(UCHAR* block, ULONG offset, const USHORT (*log)[MODULE_MAX_CHANNELS], USHORT count, USHORT channels) {
  for (USHORT r = 0; r < count; ++r)
    for (USHORT c = 0; c < channels; ++c) Put<USHORT>(block, offset + 2 * (r * MODULE_MAX_CHANNELS + c), log[r][c]);
}

// Called through BrdRunSynchronized and always reports TRUE. The count of the first description
// field gives the channels, and the second gives the values per compare row.
BOOLEAN CopyModuleData(PVOID context) {
  auto* copy = static_cast<CopyContext*>(context);
  MODULE_USER_SLOT& slot = *copy->slot;
  UCHAR* block = copy->block;
  const USHORT channels = BrdGetModuleDescCount1(&copy->area->Control);
  const USHORT values = BrdGetModuleDescCount2(&copy->area->Control);
  // Clears everything before the result field, including the process id, which the caller has
  // already read. The result is written by the caller afterwards.
  std::memset(block, 0, kCopyResult);
  Put<USHORT>(block, 0, channels);
  Put<USHORT>(block, 2, values);
  for (USHORT r = 0; r < slot.CompareCount; ++r)
    for (USHORT s = 0; s < values; ++s)
      for (USHORT c = 0; c < channels; ++c) {
        // Same three-dimensional index for values (4 bytes each) and events (2 bytes each), with
        // fixed maxima as strides. For example, r=0, s=1, c=2 gives index MODULE_MAX_CHANNELS+2.
        const ULONG index = (r * MODULE_MAX_VALUES + s) * MODULE_MAX_CHANNELS + c;
        Put<ULONG>(block, kCopyValues + 4 * index, slot.CompareValues[r][s][c]);
        Put<USHORT>(block, kCopyEvents + 2 * index, slot.CompareEvents[r][s][c]);
      }
  CopyLog(block, kCopyLog25, slot.Event25Log, slot.Event25Count, channels);
  CopyLog(block, kCopyLog24, slot.Event24Log, slot.Event24Count, channels);
  CopyLog(block, kCopyLog28, slot.Event28Log, slot.Event28Count, channels);
  CopyLog(block, kCopyLog26, slot.Event26Log, slot.Event26Count, channels);
  // Order in the block: periodic, compare, 25, 24, 28, 26.
  const USHORT counts[6] = {slot.PeriodicCount, slot.CompareCount, slot.Event25Count,
                            slot.Event24Count,  slot.Event28Count, slot.Event26Count};
  for (int i = 0; i < 6; ++i) Put<USHORT>(block, kCopyCounts + 2 * i, counts[i]);
  // Emptied inside the synchronised call, so no event lands between the copy and the clear.
  BrdClearModuleLogs(&slot);
  return TRUE;
}

}  // namespace

static_assert(kCopyBlockBytes == 163864, "the data copy block's size");

// Takes the cancel lock first; it raises IRQL to DISPATCH, which is why ModuleLock is taken with
// the AtDpcLevel call. With no slot, data already waiting, or an IRP already cancelled, the answer
// stays STATUS_SUCCESS and the request completes at once.
NTSTATUS BrdPendModuleWait(PDEVICE_EXTENSION extension, PVOID systemBuffer, PIRP request) {
  auto* block = static_cast<UCHAR*>(systemBuffer);
  ULONG processId;
  std::memcpy(&processId, block + kWaitProcess, sizeof processId);
  MODULE_BOARD* area = &extension->ModuleBoard;
  NTSTATUS answer = STATUS_SUCCESS;
  KIRQL cancelIrql;
  IoAcquireCancelSpinLock(&cancelIrql);
  KeAcquireSpinLockAtDpcLevel(&area->ModuleLock);
  MODULE_USER_SLOT* slot = BrdFindModuleSlot(area, processId);
  if (slot && !BrdModuleSlotHoldsData(*slot)) {
    if (slot->PendingWait) {
      // One wait per process: a second one is refused, as the other families refuse theirs,
      // rather than taking the place of the first, which would then never be completed.
      answer = STATUS_DEVICE_BUSY;
    } else if (!request->Cancel) {
      IoMarkIrpPending(request);
      request->IoStatus.Status = STATUS_PENDING;
      // Set while the cancel lock is held, so a cancel cannot slip in between queuing the IRP and
      // arming its routine.
      IoSetCancelRoutine(request, CancelModuleWait);
      slot->PendingWait = request;
      answer = STATUS_PENDING;
    }
  }
  KeReleaseSpinLockFromDpcLevel(&area->ModuleLock);
  IoReleaseCancelSpinLock(cancelIrql);
  Put<LONG>(block, kWaitResult, 0);
  return answer;
}

NTSTATUS BrdReadModuleData(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<UCHAR*>(systemBuffer);
  ULONG processId;
  std::memcpy(&processId, block + kCopyProcess, sizeof processId);
  MODULE_BOARD* area = &extension->ModuleBoard;
  MODULE_USER_SLOT* slot = BrdFindModuleSlot(area, processId);
  // A missing slot is reported only through the block's result; the request itself still succeeds.
  if (!slot) {
    Put<LONG>(block, kCopyResult, static_cast<LONG>(kModuleErrorNoSlot));
    return STATUS_SUCCESS;
  }
  CopyContext context{area, slot, block};
  BrdRunSynchronized(&extension->InterruptConnected, extension->InterruptObject, CopyModuleData, &context);
  Put<LONG>(block, kCopyResult, 0);
  return STATUS_SUCCESS;
}

void DrvStartModule(PDEVICE_EXTENSION extension, ULONG processId) {
  MODULE_BOARD* area = &extension->ModuleBoard;
  // Channels are set up before the user is started and registered; the touched flag it returns is
  // not used here.
  BrdInitModuleChannels(area, &extension->InterruptObject, &extension->InterruptConnected);
  BrdStartModuleUser(area, &extension->InterruptObject, &extension->InterruptConnected);
  bool touched;
  BrdRegisterModuleUser(area, processId, &touched);
}

void DrvCloseModule(PDEVICE_EXTENSION extension) { BrdCloseModuleBoard(&extension->ModuleBoard); }

LONG DrvResetModule(PDEVICE_EXTENSION extension, ULONG processId) {
  return BrdResetModuleBoard(&extension->ModuleBoard, processId);
}
