// The shared first steps of the analog-input handlers and their synchronised calls.
#include "driver/frame/ai_common.h"

#include <cstring>

namespace {

PLEGACY_BOARD AiBoardOrAnswer(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  if (extension->DeviceErrorState != 0) {
    block->Result = extension->DeviceErrorState;
    return nullptr;
  }
  if (extension->BoardGeneration == VSA_GENERATION_ECU || extension->LegacyBoard == nullptr) {
    // No analog-input object for this board (yet): answered as a missing function.
    block->Result = VSA_ERR_NOT_SUPPORTED;
    return nullptr;
  }
  return extension->LegacyBoard;
}

}  // namespace

BOOLEAN AiIsRunning(const LEGACY_BOARD* board) { return (BrdGetAiStatus(board) & AI_STATUS_RUNNING) != 0; }

BOOLEAN AiHasInterrupt(const DEVICE_EXTENSION* extension) {
  return extension->InterruptConnected && extension->InterruptObject != nullptr;
}

PLEGACY_BOARD AiBeginNoCapability(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block, BOOLEAN busyCheck) {
  PLEGACY_BOARD board = AiBoardOrAnswer(extension, block);
  if (board == nullptr) return nullptr;
  if (busyCheck && AiIsRunning(board)) {
    block->Result = VSA_ERR_RUNNING;
    return nullptr;
  }
  return board;
}

PLEGACY_BOARD AiBegin(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block, USHORT capability, BOOLEAN busyCheck) {
  PLEGACY_BOARD board = AiBoardOrAnswer(extension, block);
  if (board == nullptr) return nullptr;
  if (BrdGetCapability(board, capability) == 0) {
    block->Result = VSA_ERR_NOT_SUPPORTED;
    return nullptr;
  }
  if (busyCheck && AiIsRunning(board)) {
    block->Result = VSA_ERR_RUNNING;
    return nullptr;
  }
  return board;
}

BOOLEAN AiSynchronize(PDEVICE_EXTENSION extension, PKSYNCHRONIZE_ROUTINE routine, PVOID arg0, PVOID arg1, PVOID arg2) {
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  extension->SyncArgs[0] = arg0;
  extension->SyncArgs[1] = arg1;
  extension->SyncArgs[2] = arg2;
  BOOLEAN done = AiHasInterrupt(extension) ? KeSynchronizeExecution(extension->InterruptObject, routine, extension)
                                           : routine(extension);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  return done;
}

BOOLEAN AiCallerRangeValid(PVOID destination, ULONGLONG count) {
  if (count == 0) return TRUE;
  ULONG_PTR start = reinterpret_cast<ULONG_PTR>(destination);
  ULONGLONG bytes = count * sizeof(ULONG);
  // A user address range: not null, not wrapping, below the kernel half.
  return start != 0 && start + bytes > start && static_cast<LONG_PTR>(start + bytes) > 0;
}

BOOLEAN AiCopyToCaller(PVOID destination, const ULONG* values, ULONG count, ULONG offsetValues) {
  if (count == 0) return TRUE;
  if (!AiCallerRangeValid(destination, static_cast<ULONGLONG>(offsetValues) + count)) return FALSE;
  // Caller memory may be paged out: touching it above APC level is a bug check.
  if (KeGetCurrentIrql() > APC_LEVEL)
    KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, reinterpret_cast<ULONG_PTR>(destination), KeGetCurrentIrql(), 1, 0);
  std::memcpy(static_cast<ULONG*>(destination) + offsetValues, values, static_cast<SIZE_T>(count) * sizeof(ULONG));
  return TRUE;
}
