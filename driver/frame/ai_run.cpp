// Start, stop, status and memory reset of analog input on the older boards, and the
// event information read after a wait.
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_requests.h"

#define AI_RING_INT_MASK 0xC08Au
#define AI_BOARD_MODE_RUN 9

static BOOLEAN SyncPrepareBoardMemory(PVOID context) {
  PDEVICE_EXTENSION ext = static_cast<PDEVICE_EXTENSION>(context);
  BrdClearIntStatus(ext->LegacyBoard, 0xFFFF);
  BrdSetBoardMode(ext->LegacyBoard, AI_BOARD_MODE_RUN);
  return TRUE;
}

static BOOLEAN SyncApplySetup(PVOID context) {
  PDEVICE_EXTENSION ext = static_cast<PDEVICE_EXTENSION>(context);
  BrdApplyAiSamplingSetup(ext->LegacyBoard);
  return TRUE;
}

static void UpdateStatusLocked(PDEVICE_EXTENSION ext, PLEGACY_BOARD board, USHORT operation, ULONG bits) {
  KIRQL irql;
  KeAcquireSpinLock(&ext->DeviceLock, &irql);
  BrdUpdateAiStatus(board, operation, bits);
  KeReleaseSpinLock(&ext->DeviceLock, irql);
}

static NTSTATUS StartPollThread(PDEVICE_EXTENSION ext) {
  KeResetEvent(&ext->PollThreadExit);
  ext->PollThreadRunning = 1;
  HANDLE thread = nullptr;
  NTSTATUS status = PsCreateSystemThread(&thread, 0x1F03FF, nullptr, nullptr, nullptr, DrvAiPollThread, ext);
  if (!NT_SUCCESS(status)) {
    ext->PollThreadRunning = 0;
    return status;
  }
  ZwClose(thread);
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiStart(PDEVICE_EXTENSION ext, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(ext, block, 143, TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  BOOLEAN boardMemory = board->AiHardwareMemory != 0;
  if (boardMemory) {
    if (BrdGetAiStatus(board) & AI_STATUS_END) {
      if (BrdReadAiHwStatus(board) == 1) {
        block->Result = AI_ERR_START_HW_STATUS;
        return STATUS_SUCCESS;
      }
      UpdateStatusLocked(ext, board, 1, AI_STATUS_OVERRUN);
    }
    if (BrdGetAiStartTrigger(board) == 0 && BrdGetAiRepeatTimes(board) != 1) {
      block->Result = AI_ERR_START_REPEAT;
      return STATUS_SUCCESS;
    }
  }
  if (BrdGetAiMemoryType(board) == 0 && (BrdGetAiStatus(board) & AI_STATUS_MEMORY_FULL)) {
    block->Result = AI_ERR_START_MEMORY_FULL;
    return STATUS_SUCCESS;
  }

  KIRQL irql;
  KeAcquireSpinLock(&ext->DeviceLock, &irql);
  ext->AiEventWaits = 0;
  KeReleaseSpinLock(&ext->DeviceLock, irql);

  if (!boardMemory) {
    KeAcquireSpinLock(&ext->DeviceLock, &irql);
    ULONG failed = BrdIsAiBufferAllocated(board) ? 0 : BrdAllocAiBuffer(board, LEGACY_RING_SAMPLES);
    if (!failed) {
      BrdSetAiStopLevelFlagA(board, 0);
      BrdSetAiStopLevelFlagB(board, 0);
    }
    KeReleaseSpinLock(&ext->DeviceLock, irql);
    if (failed) {
      block->Result = AI_ERR_START_RING;
      return STATUS_SUCCESS;
    }
    BrdSetIntMask(board, AI_RING_INT_MASK);
  } else if (!AiSynchronize(ext, SyncPrepareBoardMemory, nullptr)) {
    block->Result = AI_ERR_START_ROUTINE;
    return STATUS_SUCCESS;
  }

  KeAcquireSpinLock(&ext->DeviceLock, &irql);
  BrdSetAiRepeatCount(board, 0);
  BrdUpdateAiStatus(board, 1, AI_STATUS_ERRORS);
  KeReleaseSpinLock(&ext->DeviceLock, irql);
  BrdWriteControl4(board);
  BrdWriteControl8(board);
  BrdSetAiSetupPending(board, 1);

  if (AiHasInterrupt(ext) && !AiSynchronize(ext, SyncApplySetup, nullptr)) {
    block->Result = AI_ERR_START_ROUTINE;
    return STATUS_SUCCESS;
  }
  UpdateStatusLocked(ext, board, 0, AI_STATUS_RUNNING | AI_STATUS_WAIT_START);

  if (boardMemory && !ext->PollThreadRunning && !NT_SUCCESS(StartPollThread(ext))) {
    block->Result = AI_ERR_START_THREAD;
    return STATUS_SUCCESS;
  }
  block->Result = 0;
  return STATUS_SUCCESS;
}

// Stop of a board with on-board memory: refused while a level start has not begun converting.
static BOOLEAN SyncStopBoardMemory(PVOID context) {
  PDEVICE_EXTENSION ext = static_cast<PDEVICE_EXTENSION>(context);
  PLEGACY_BOARD board = ext->LegacyBoard;
  BOOLEAN* notConverting = AI_SYNC_ARG(ext, 0, BOOLEAN);
  *notConverting = BrdReadAiBusy(BrdGetBoardType(board), BrdGetPortBase(board)) == 0 &&
                   BrdGetAiStartTrigger(board) == 3 && (BrdGetAiStatus(board) & AI_STATUS_WAIT_START);
  if (*notConverting) {
    BrdSetAiEnded(board, 1);
    return TRUE;
  }
  BrdStopAi(board);
  return TRUE;
}

NTSTATUS ReqAiStop(PDEVICE_EXTENSION ext, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(ext, block, 144, FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (block->EventMask == 0) BrdSetAiEventMask(board, 0);

  KIRQL irql;
  if (board->AiHardwareMemory) {
    BOOLEAN notConverting = FALSE;
    if (!AiSynchronize(ext, SyncStopBoardMemory, &notConverting)) {
      block->Result = AI_ERR_STOP_ROUTINE;
      return STATUS_SUCCESS;
    }
    if (notConverting) {
      DrvCompleteAiEventIrp(ext);
      block->Result = AI_ERR_STOP_NOT_CONVERTING;
      return STATUS_SUCCESS;
    }
  } else if (BrdIsDemoBoard(board)) {
    KeCancelTimer(&ext->DemoAiTimer);
  }

  KeAcquireSpinLock(&ext->DeviceLock, &irql);
  if (!board->AiHardwareMemory) {
    BrdSetAiEnded(board, 1);
    if (!BrdIsDemoBoard(board)) {
      BrdStopAi(board);
      BrdStopSampling(board);
    }
  }
  if (AiIsRunning(board)) {
    BrdUpdateAiStatus(board, 1, AI_STATUS_RUNNING | AI_STATUS_WAIT_START);
    BrdSetAiEventFlags(board, AI_EVENT_STOP);
    BrdSetAiSavedPosition(board, BrdGetAiBufferWritePos(board));
    BrdSetAiRepeatTotal(board, BrdGetAiRepeatCount(board) + BrdGetAiRepeatTotal(board) + 1);
    BrdSetAiRepeatCount(board, 0);
  }
  KeReleaseSpinLock(&ext->DeviceLock, irql);
  DrvCompleteAiEventIrp(ext);
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiStatus(PDEVICE_EXTENSION ext, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(ext, block, 145, FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  block->Status = BrdGetAiStatus(board);
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiResetStatus(PDEVICE_EXTENSION ext, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(ext, block, 156, TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (board->AiHardwareMemory && BrdReadAiHwStatus(board) == 1) {
    block->Result = AI_ERR_START_HW_STATUS;
    return STATUS_SUCCESS;
  }
  UpdateStatusLocked(ext, board, 1, AI_STATUS_OVERRUN | 0x40000u);
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiResetMemory(PDEVICE_EXTENSION ext, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(ext, block, 157, TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  KIRQL irql;
  KeAcquireSpinLock(&ext->DeviceLock, &irql);
  BrdResetAiMemory(board);
  if (!board->AiHardwareMemory) {
    BrdClearAiBuffer(board);
    BrdSetAiBufferReadPos(board, 0);
    BrdSetAiBufferWritePos(board, 0);
    BrdSetAiStoredCount(board, 0);
  }
  BrdSetAiSavedPosition(board, 0);
  BrdUpdateAiStatus(board, 1, AI_STATUS_DATA_COUNT | AI_STATUS_MEMORY_FULL);
  BrdSetAiRepeatCount(board, 0);
  BrdSetAiRepeatTotal(board, 0);
  KeReleaseSpinLock(&ext->DeviceLock, irql);
  block->Result = 0;
  return STATUS_SUCCESS;
}

typedef struct _AI_EVENT_STATE {
  ULONG Flags;
  ULONG Mask;
  USHORT Ended;
} AI_EVENT_STATE;

static BOOLEAN SyncTakeEventState(PVOID context) {
  PDEVICE_EXTENSION ext = static_cast<PDEVICE_EXTENSION>(context);
  PLEGACY_BOARD board = ext->LegacyBoard;
  AI_EVENT_STATE* state = AI_SYNC_ARG(ext, 0, AI_EVENT_STATE);
  state->Flags = BrdGetAiEventFlags(board);
  BrdClearAiEventFlags(board, state->Flags);
  state->Mask = BrdGetAiEventMask(board);
  state->Ended = BrdGetAiEnded(board);
  BrdSetAiEnded(board, 0);
  return TRUE;
}

static BOOLEAN SyncStoredCount(PVOID context) {
  PDEVICE_EXTENSION ext = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(ext, 0, ULONG) = BrdGetAiStoredCount(ext->LegacyBoard);
  return TRUE;
}

static BOOLEAN SyncRingFill(PVOID context) {
  PDEVICE_EXTENSION ext = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(ext, 0, ULONG) = BrdGetAiBufferCount(ext->LegacyBoard);
  return TRUE;
}

BOOLEAN AiReadStoredSamples(PDEVICE_EXTENSION ext, ULONG* samples) {
  PLEGACY_BOARD board = ext->LegacyBoard;
  return AiSynchronize(ext, board->AiHardwareMemory ? SyncStoredCount : SyncRingFill, samples);
}

NTSTATUS ReqAiGetEventInfo(PDEVICE_EXTENSION ext, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBeginNoCapability(ext, block, FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  block->EventInfoKind = 0;
  block->EventDataCount = 0;
  AI_EVENT_STATE state = {0, 0, 0};
  if (!AiSynchronize(ext, SyncTakeEventState, &state)) {
    block->Result = AI_ERR_EVENT_INFO;
    return STATUS_SUCCESS;
  }
  block->EventFlags = state.Flags;
  block->EventMask = state.Mask;
  block->EventStopFlag = state.Ended;
  ULONG stored = 0;
  USHORT channels = BrdGetAiChannelCount(board);
  if (!AiReadStoredSamples(ext, &stored) || stored == 0xFFFFFFFF || channels == 0) stored = 0;
  block->SamplingCount = channels ? stored / channels : 0;
  block->StopTriggerCount = BrdGetAiRepeatCount(board);
  block->MemoryType = BrdGetAiMemoryType(board);
  block->Result = 0;
  return STATUS_SUCCESS;
}
