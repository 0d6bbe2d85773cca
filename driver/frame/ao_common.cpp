// The shared first steps of the analog-output handlers.
#include "driver/frame/ao_common.h"

#include "driver/board/ecu/ecu_ao.h"
#include "driver/frame/legacy_interrupt.h"

namespace {

// The checks run in order: missing board or half, then the direction's capability word unless it
// is kAiNoCapability, then the busy test on aoStatus. Only after all pass does the half run.
ULONG ServeEcu(const AoCall& call, const AiChecks& checks, AoEcuHalf ecu) {
  ECU_BOARD* board = call.extension->EcuBoard;
  const USHORT capability = checks.CapabilityFor(call.IsSet());
  if (board == nullptr || ecu == nullptr) return VSA_ERR_NOT_SUPPORTED;
  if (capability != kAiNoCapability && BrdEcbGetCapability(board, capability) == 0) return VSA_ERR_NOT_SUPPORTED;
  if (checks.BusyFor(call.IsSet()) && (board->aoStatus & kEcuAoRunning)) return VSA_ERR_RUNNING;
  return ecu(call, board);
}

// Uses the same order as ServeEcu, with the older board's capability word and AoIsRunning as the
// busy test.
ULONG ServeLegacy(const AoCall& call, const AiChecks& checks, AoLegacyHalf legacy) {
  PLEGACY_BOARD board = call.extension->LegacyBoard;
  const USHORT capability = checks.CapabilityFor(call.IsSet());
  if (board == nullptr || legacy == nullptr) return VSA_ERR_NOT_SUPPORTED;
  if (capability != kAiNoCapability && BrdGetCapability(board, capability) == 0) return VSA_ERR_NOT_SUPPORTED;
  if (checks.BusyFor(call.IsSet()) && AoIsRunning(board)) return VSA_ERR_RUNNING;
  return legacy(call, board);
}

}  // namespace

ULONG AoValueRefusal(USHORT resolution, LONG value, ULONG refusal12, ULONG refusal16) {
  // Resolution 12 allows 0 to 4095. Any other resolution is held to 0 to 65535, so 70000 on a
  // 16-bit board answers refusal16.
  if (resolution == 12) return value < 0 || value > 4095 ? refusal12 : VSA_OK;
  return value < 0 || value > 65535 ? refusal16 : VSA_OK;
}

BOOLEAN AoIsRunning(const LEGACY_BOARD* board) { return (BrdGetAoStatus(board) & AO_STATUS_RUNNING) != 0; }

NTSTATUS AoServe(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block, const AiChecks& checks, AoLegacyHalf legacy,
                 AoEcuHalf ecu) {
  return AoServe(extension, block, checks, legacy, checks, ecu);
}

NTSTATUS AoServe(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block, const AiChecks& legacyChecks, AoLegacyHalf legacy,
                 const AiChecks& ecuChecks, AoEcuHalf ecu) {
  const AoCall call{extension, block};
  // A device error state becomes the Result without touching the board. Every path answers
  // STATUS_SUCCESS, so failures appear only in block->Result.
  if (extension->DeviceErrorState != VSA_DEVSTATE_OK)
    block->Result = extension->DeviceErrorState;
  else if (extension->BoardGeneration == VSA_GENERATION_ECU)
    block->Result = ServeEcu(call, ecuChecks, ecu);
  else
    block->Result = ServeLegacy(call, legacyChecks, legacy);
  return STATUS_SUCCESS;
}

BOOLEAN AoCopyFromCaller(ULONG* values, PVOID source, ULONGLONG count) {
  // A count of 0 succeeds without looking at source, so a request with no values may carry a null
  // pointer.
  if (count == 0) return TRUE;
  if (!AiCallerRangeValid(source, count)) return FALSE;
  return DrvCopyFromCaller(values, source, static_cast<SIZE_T>(count) * sizeof(ULONG));
}

ULONG AoHeldSamplings(ULONG read, ULONG write, ULONG size, USHORT channels) {
  if (channels == 0) return 0;
  // In the wrapped case, read 900, write 100 and size 1000 give 200 held values, which is 50
  // samplings on 4 channels. Zero channels answers 0 instead of dividing.
  const ULONG held = write >= read ? write - read : write + size - read;
  return held / channels;
}
