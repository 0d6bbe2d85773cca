// Start and stop conditions of analog input: trigger codes, levels and range conditions.
// The older boards' halves are here; the event-control boards' halves are in
// ai_ecu_triggers.cpp.
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ai_requests.h"

namespace {

// The get direction copies the board's stored start trigger into the block. The set direction
// stores the caller's code only once the board accepts it; otherwise it answers
// AI_ERR_START_TRIGGER and leaves the stored trigger unchanged.
ULONG LegacyStartTrigger(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->StartTrigger = BrdGetAiStartTrigger(board);
    return VSA_OK;
  }
  if (!BrdIsAiStartTriggerValid(board, block->StartTrigger)) return AI_ERR_START_TRIGGER;
  BrdSetAiStartTrigger(board, block->StartTrigger);
  return VSA_OK;
}

// Follows the same get-or-validated-set pattern as the start trigger, using the stop accessors and
// AI_ERR_STOP_TRIGGER.
ULONG LegacyStopTrigger(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->StopTrigger = BrdGetAiStopTrigger(board);
    return VSA_OK;
  }
  if (!BrdIsAiStopTriggerValid(board, block->StopTrigger)) return AI_ERR_STOP_TRIGGER;
  BrdSetAiStopTrigger(board, block->StopTrigger);
  return VSA_OK;
}

// Start or stop level: the stop twin's result codes are 120 above the start's.
ULONG LegacyLevel(const AiCall& call, PLEGACY_BOARD board, bool stop) {
  PAI_PARAM_BLOCK block = call.block;
  // base is the channel refusal of the chosen twin; the other refusals are offsets from it, so
  // start and stop keep the same spacing between their codes.
  const ULONG base = stop ? AI_ERR_STOP_LEVEL_CHANNEL : AI_ERR_START_LEVEL_CHANNEL;
  // The channel is checked in both directions, before the get branch overwrites block->Channel
  // with the stored trigger channel. A channel equal to or above the board's maximum answers base
  // itself.
  if (block->Channel >= BrdGetAiMaxChannels(board)) return base;
  if (!call.IsSet()) {
    block->LevelDirection = stop ? BrdGetAiStopLevelDirection(board) : BrdGetAiStartLevelDirection(board);
    block->Level = stop ? BrdGetAiStopLevel(board) : BrdGetAiStartLevel(board);
    block->Channel = stop ? BrdGetAiStopTriggerChannel(board) : BrdGetAiStartTriggerChannel(board);
    // The range is read for the stored trigger channel just written into the block, not for the
    // channel the caller passed.
    block->Range = BrdGetAiRange(board, block->Channel);
    block->Resolution = BrdGetAiResolution(board);
    return VSA_OK;
  }
  // The level is checked against the resolution before the direction. A request with both a bad
  // level and a bad direction therefore answers AiLevelRefusal's code, not base + 4.
  const ULONG levelRefusal = AiLevelRefusal(BrdGetAiResolution(board), block->Level, base);
  if (levelRefusal != VSA_OK) return levelRefusal;
  USHORT enabled = stop ? BrdIsAiStopLevelDirectionValid(board, block->LevelDirection)
                        : BrdIsAiStartLevelDirectionValid(board, block->LevelDirection);
  if (enabled == 0) return base + 4;
  // All three settings are written under DeviceLock, so any code that takes the same lock sees the
  // channel, direction and level of one request together.
  KIRQL irql;
  KeAcquireSpinLock(&call.extension->DeviceLock, &irql);
  if (stop) {
    BrdSetAiStopTriggerChannel(board, block->Channel);
    BrdSetAiStopLevelDirection(board, block->LevelDirection);
    BrdSetAiStopLevel(board, block->Level);
  } else {
    BrdSetAiStartTriggerChannel(board, block->Channel);
    BrdSetAiStartLevelDirection(board, block->LevelDirection);
    BrdSetAiStartLevel(board, block->Level);
  }
  KeReleaseSpinLock(&call.extension->DeviceLock, irql);
  return VSA_OK;
}

ULONG LegacyStartLevel(const AiCall& call, PLEGACY_BOARD board) { return LegacyLevel(call, board, false); }
ULONG LegacyStopLevel(const AiCall& call, PLEGACY_BOARD board) { return LegacyLevel(call, board, true); }

}  // namespace

NTSTATUS ReqAiStartTrigger(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // Both directions are refused while input runs (AiBusy::Always), so even reading the start
  // trigger needs a stopped input.
  return AiServe(extension, block, AiSetGet(kAiCapStartTrigger, AiBusy::Always), LegacyStartTrigger, EcuStartTrigger);
}

NTSTATUS ReqAiStopTrigger(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapStopTrigger, AiBusy::Always), LegacyStopTrigger, EcuStopTrigger);
}

NTSTATUS ReqAiStartLevel(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapStartLevel, AiBusy::Always), LegacyStartLevel, EcuStartLevel);
}

NTSTATUS ReqAiStopLevel(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapStopLevel, AiBusy::Always), LegacyStopLevel, EcuStopLevel);
}

// The older boards have no range conditions: capability and busy checks only (their
// capability words are 0, so they answer 20001); their stop twins ask the start codes.
// The event-control boards check the channel before the busy state, so their half makes
// the busy check.
NTSTATUS ReqAiStartInRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapStartInRange, AiBusy::Always), AiChecksOnly,
                 AiSetGet(kAiCapStartInRange, AiBusy::Never), EcuStartInRange);
}

NTSTATUS ReqAiStartOutRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapStartOutRange, AiBusy::Always), AiChecksOnly,
                 AiSetGet(kAiCapStartOutRange, AiBusy::Never), EcuStartOutRange);
}

NTSTATUS ReqAiStopInRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // The older boards' legacy checks name kAiCapStartInRange here, while the event-control checks
  // name kAiCapStopInRange.
  return AiServe(extension, block, AiSetGet(kAiCapStartInRange, AiBusy::Always), AiChecksOnly,
                 AiSetGet(kAiCapStopInRange, AiBusy::Never), EcuStopInRange);
}

NTSTATUS ReqAiStopOutRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // This mirrors ReqAiStopInRange with the out-of-range codes: start code for the older boards,
  // stop code for the event-control boards.
  return AiServe(extension, block, AiSetGet(kAiCapStartOutRange, AiBusy::Always), AiChecksOnly,
                 AiSetGet(kAiCapStopOutRange, AiBusy::Never), EcuStopOutRange);
}
