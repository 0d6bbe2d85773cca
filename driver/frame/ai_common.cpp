// The shared first steps of the analog-input handlers and their synchronised calls.
#include "driver/frame/ai_common.h"

BOOLEAN AiIsRunning(const LEGACY_BOARD* board) { return (BrdGetAiStatus(board) & AI_STATUS_RUNNING) != 0; }

BOOLEAN AiHasInterrupt(const DEVICE_EXTENSION* extension) {
  return extension->InterruptConnected && extension->InterruptObject != nullptr;
}

NTSTATUS AiServe(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block, const AiChecks& checks, AiLegacyHalf legacy,
                 AiEcuHalf ecu) {
  // The single-check overload hands the same checks to both generations; the six-argument overload
  // does all the work.
  return AiServe(extension, block, checks, legacy, checks, ecu);
}

NTSTATUS AiServe(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block, const AiChecks& legacyChecks, AiLegacyHalf legacy,
                 const AiChecks& ecuChecks, AiEcuHalf ecu) {
  const AiCall call{extension, block};
  // The direction is read once and selects both the capability code and whether the busy rule
  // applies.
  const bool isSet = call.IsSet();
  // A device error state is reported as the Result itself, before the generation, board or
  // capability is looked at.
  if (extension->DeviceErrorState != VSA_DEVSTATE_OK) {
    block->Result = extension->DeviceErrorState;
  } else if (extension->BoardGeneration == VSA_GENERATION_ECU) {
    ECU_BOARD* board = extension->EcuBoard;
    const USHORT capability = ecuChecks.CapabilityFor(isSet);
    if (board == nullptr || ecu == nullptr) {
      block->Result = VSA_ERR_NOT_SUPPORTED;
    } else if (capability != kAiNoCapability && BrdEcbGetCapability(board, capability) == 0) {
      block->Result = VSA_ERR_NOT_SUPPORTED;
    } else if (ecuChecks.BusyFor(isSet) && (BrdEcbGetAiStatus(board) & kEcuAiRunning)) {
      block->Result = VSA_ERR_RUNNING;
    } else {
      // Only when every check passes does the half run, and its ULONG answer becomes the Result
      // unchanged.
      block->Result = ecu(call, board);
    }
  } else {
    PLEGACY_BOARD board = extension->LegacyBoard;
    const USHORT capability = legacyChecks.CapabilityFor(isSet);
    if (board == nullptr || legacy == nullptr) {
      block->Result = VSA_ERR_NOT_SUPPORTED;
    } else if (capability != kAiNoCapability && BrdGetCapability(board, capability) == 0) {
      block->Result = VSA_ERR_NOT_SUPPORTED;
    } else if (legacyChecks.BusyFor(isSet) && AiIsRunning(board)) {
      block->Result = VSA_ERR_RUNNING;
    } else {
      block->Result = legacy(call, board);
    }
  }
  // Every path answers STATUS_SUCCESS, so refusals reach the caller only through block->Result.
  return STATUS_SUCCESS;
}

ULONG AiChecksOnly(const AiCall&, PLEGACY_BOARD) { return VSA_OK; }

bool AiNewestStart(ULONGLONG span, ULONG write, ULONG size, bool wrapped, ULONG* start) {
  // Example: span 100 with the writer at 300 gives start 200. With write 50, size 1000 and a
  // wrapped ring, start is 50 + 1000 - 100 = 950. Unwrapped, that case answers false with start 0.
  if (span <= write) {
    *start = static_cast<ULONG>(write - span);
    return true;
  }
  if (wrapped && span <= size) {
    *start = static_cast<ULONG>(write + size - span);
    return true;
  }
  *start = 0;
  return false;
}

ULONG AiLevelRefusal(USHORT resolution, ULONG level, ULONG base) {
  // Example: resolution 12, level 4096 and base B answer B + 1, while level 4095 answers VSA_OK. A
  // resolution of 14 answers B + 3 whatever the level.
  if (resolution == 12) return level > 4095 ? base + 1 : VSA_OK;
  if (resolution == 16) return level > 65535 ? base + 2 : VSA_OK;
  return base + 3;
}

BOOLEAN AiSynchronize(PDEVICE_EXTENSION extension, PKSYNCHRONIZE_ROUTINE routine, PVOID arg0, PVOID arg1, PVOID arg2) {
  KIRQL irql;
  // The lock is taken before SyncArgs is filled, so another caller cannot overwrite the slots
  // before the routine reads them. With an interrupt connected, the routine also runs through
  // KeSynchronizeExecution.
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
  // A count of 0 is accepted without looking at the pointer.
  if (count == 0) return TRUE;
  ULONG_PTR start = reinterpret_cast<ULONG_PTR>(destination);
  // The byte count is count times 4. Example: start 0x1000 and count 4 give an end of 0x1010, and
  // an end with the sign bit set is refused.
  ULONGLONG bytes = count * sizeof(ULONG);
  // A user address range: not null, not wrapping, below the kernel half.
  return start != 0 && start + bytes > start && static_cast<LONG_PTR>(start + bytes) > 0;
}

BOOLEAN AiCopyToCaller(PVOID destination, const ULONG* values, ULONG count, ULONG offsetValues) {
  if (count == 0) return TRUE;
  // The range checked runs from the destination to the end of this piece. Example: offsetValues
  // 1024 and count 24 check 1048 values, then write 24 values starting 1024 values in, as
  // AiFetchFromRing does piece by piece.
  if (!AiCallerRangeValid(destination, static_cast<ULONGLONG>(offsetValues) + count)) return FALSE;
  return DrvCopyToCaller(static_cast<ULONG*>(destination) + offsetValues, values,
                         static_cast<SIZE_T>(count) * sizeof(ULONG));
}
