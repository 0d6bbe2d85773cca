// Start and stop conditions of analog input on the older boards: trigger codes, levels,
// and the range conditions that these boards lack.
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_requests.h"

namespace {

BOOLEAN IsSet(const AI_PARAM_BLOCK* block) { return block->Direction == AI_DIRECTION_SET; }

}  // namespace

NTSTATUS ReqAiStartTrigger(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 115, 116), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (!IsSet(block)) {
    block->StartTrigger = BrdGetAiStartTrigger(board);
  } else if (!BrdIsAiStartTriggerValid(board, block->StartTrigger)) {
    block->Result = AI_ERR_START_TRIGGER;
    return STATUS_SUCCESS;
  } else {
    BrdSetAiStartTrigger(board, block->StartTrigger);
  }
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiStopTrigger(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 125, 126), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (!IsSet(block)) {
    block->StopTrigger = BrdGetAiStopTrigger(board);
  } else if (!BrdIsAiStopTriggerValid(board, block->StopTrigger)) {
    block->Result = AI_ERR_STOP_TRIGGER;
    return STATUS_SUCCESS;
  } else {
    BrdSetAiStopTrigger(board, block->StopTrigger);
  }
  block->Result = 0;
  return STATUS_SUCCESS;
}

namespace {

// Start (index 0) or stop (index 1) level; the codes of the stop twin are 120 above.
NTSTATUS LevelRequest(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block, BOOLEAN stop) {
  USHORT setCap = stop ? 129 : 117, getCap = stop ? 130 : 118;
  ULONG base = stop ? AI_ERR_STOP_LEVEL_CHANNEL : AI_ERR_START_LEVEL_CHANNEL;
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, setCap, getCap), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (block->Channel >= BrdGetAiMaxChannels(board)) {
    block->Result = base;
    return STATUS_SUCCESS;
  }
  if (!IsSet(block)) {
    block->LevelDirection = stop ? BrdGetAiStopLevelDirection(board) : BrdGetAiStartLevelDirection(board);
    block->Level = stop ? BrdGetAiStopLevel(board) : BrdGetAiStartLevel(board);
    block->Channel = stop ? BrdGetAiStopTriggerChannel(board) : BrdGetAiStartTriggerChannel(board);
    block->Range = BrdGetAiRange(board, block->Channel);
    block->Resolution = BrdGetAiResolution(board);
    block->Result = 0;
    return STATUS_SUCCESS;
  }
  USHORT resolution = BrdGetAiResolution(board);
  if (resolution == 12 && block->Level > 4095) {
    block->Result = base + 1;
    return STATUS_SUCCESS;
  }
  if (resolution == 16 && block->Level > 65535) {
    block->Result = base + 2;
    return STATUS_SUCCESS;
  }
  if (resolution != 12 && resolution != 16) {
    block->Result = base + 3;
    return STATUS_SUCCESS;
  }
  USHORT enabled = stop ? BrdIsAiStopLevelDirectionValid(board, block->LevelDirection)
                        : BrdIsAiStartLevelDirectionValid(board, block->LevelDirection);
  if (enabled == 0) {
    block->Result = base + 4;
    return STATUS_SUCCESS;
  }
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  if (stop) {
    BrdSetAiStopTriggerChannel(board, block->Channel);
    BrdSetAiStopLevelDirection(board, block->LevelDirection);
    BrdSetAiStopLevel(board, block->Level);
  } else {
    BrdSetAiStartTriggerChannel(board, block->Channel);
    BrdSetAiStartLevelDirection(board, block->LevelDirection);
    BrdSetAiStartLevel(board, block->Level);
  }
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  block->Result = 0;
  return STATUS_SUCCESS;
}

}  // namespace

NTSTATUS ReqAiStartLevel(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return LevelRequest(extension, block, FALSE);
}
NTSTATUS ReqAiStopLevel(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return LevelRequest(extension, block, TRUE);
}

namespace {

// The older boards have no range conditions: capability and busy checks only (their
// capability words are 0, so they answer 20001). The stop twins use the start codes.
NTSTATUS RangeConditionRequest(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block, USHORT setCap, USHORT getCap) {
  if (AiBegin(extension, block, AI_CAP(block, setCap, getCap), TRUE) != nullptr) block->Result = 0;
  return STATUS_SUCCESS;
}

}  // namespace

NTSTATUS ReqAiStartInRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return RangeConditionRequest(extension, block, 181, 182);
}

NTSTATUS ReqAiStartOutRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return RangeConditionRequest(extension, block, 183, 184);
}

NTSTATUS ReqAiStopInRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return RangeConditionRequest(extension, block, 181, 182);
}

NTSTATUS ReqAiStopOutRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return RangeConditionRequest(extension, block, 183, 184);
}
