// Start, stop, status and memory reset of analog input on the older boards, and the
// event information read after a wait.
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_requests.h"

constexpr USHORT kBoardModeRun = 9;

namespace {

BOOLEAN SyncPrepareBoardMemory(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  BrdClearIntStatus(extension->LegacyBoard, 0xFFFF);
  BrdSetBoardMode(extension->LegacyBoard, kBoardModeRun);
  return TRUE;
}

BOOLEAN SyncApplySetup(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  BrdApplyAiSamplingSetup(extension->LegacyBoard);
  return TRUE;
}

void UpdateStatusLocked(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, USHORT operation, ULONG bits) {
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  BrdUpdateAiStatus(board, operation, bits);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
}

NTSTATUS StartPollThread(PDEVICE_EXTENSION extension) {
  KeResetEvent(&extension->PollThreadExit);
  extension->PollThreadRunning = 1;
  HANDLE thread = nullptr;
  NTSTATUS status = PsCreateSystemThread(&thread, 0x1F03FF, nullptr, nullptr, nullptr, DrvAiPollThread, extension);
  if (!NT_SUCCESS(status)) {
    extension->PollThreadRunning = 0;
    return status;
  }
  ZwClose(thread);
  return STATUS_SUCCESS;
}

}  // namespace

NTSTATUS ReqAiStart(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, 143, TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  BOOLEAN boardMemory = board->AiHardwareMemory != 0;
  if (boardMemory) {
    if (BrdGetAiStatus(board) & AI_STATUS_END) {
      if (BrdReadAiHwStatus(board) == 1) {
        block->Result = AI_ERR_START_HW_STATUS;
        return STATUS_SUCCESS;
      }
      UpdateStatusLocked(extension, board, 1, AI_STATUS_OVERRUN);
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
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  extension->AiEventWaits = 0;
  KeReleaseSpinLock(&extension->DeviceLock, irql);

  if (!boardMemory) {
    KeAcquireSpinLock(&extension->DeviceLock, &irql);
    ULONG failed = BrdIsAiBufferAllocated(board) ? 0 : BrdAllocAiBuffer(board, LEGACY_RING_SAMPLES);
    if (!failed) {
      BrdSetAiStopLevelFlagA(board, 0);
      BrdSetAiStopLevelFlagB(board, 0);
    }
    KeReleaseSpinLock(&extension->DeviceLock, irql);
    if (failed) {
      block->Result = AI_ERR_START_RING;
      return STATUS_SUCCESS;
    }
    BrdSetIntMask(board, kAiRingIntMask);
  } else if (!AiSynchronize(extension, SyncPrepareBoardMemory, nullptr)) {
    block->Result = AI_ERR_START_ROUTINE;
    return STATUS_SUCCESS;
  }

  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  BrdSetAiRepeatCount(board, 0);
  BrdUpdateAiStatus(board, 1, AI_STATUS_ERRORS);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  BrdWriteControl4(board);
  BrdWriteControl8(board);
  BrdSetAiSetupPending(board, 1);

  if (AiHasInterrupt(extension) && !AiSynchronize(extension, SyncApplySetup, nullptr)) {
    block->Result = AI_ERR_START_ROUTINE;
    return STATUS_SUCCESS;
  }
  UpdateStatusLocked(extension, board, 0, AI_STATUS_RUNNING | AI_STATUS_WAIT_START);

  if (boardMemory && !extension->PollThreadRunning && !NT_SUCCESS(StartPollThread(extension))) {
    block->Result = AI_ERR_START_THREAD;
    return STATUS_SUCCESS;
  }
  block->Result = 0;
  return STATUS_SUCCESS;
}

namespace {

// Stop of a board with on-board memory: refused while a level start has not begun converting.
BOOLEAN SyncStopBoardMemory(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  PLEGACY_BOARD board = extension->LegacyBoard;
  BOOLEAN* notConverting = AI_SYNC_ARG(extension, 0, BOOLEAN);
  *notConverting = BrdReadAiBusy(BrdGetBoardType(board), BrdGetPortBase(board)) == 0 &&
                   BrdGetAiStartTrigger(board) == 3 && (BrdGetAiStatus(board) & AI_STATUS_WAIT_START);
  if (*notConverting) {
    BrdSetAiEnded(board, 1);
    return TRUE;
  }
  BrdStopAi(board);
  return TRUE;
}

}  // namespace

NTSTATUS ReqAiStop(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, 144, FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (block->EventMask == 0) BrdSetAiEventMask(board, 0);

  KIRQL irql;
  if (board->AiHardwareMemory) {
    BOOLEAN notConverting = FALSE;
    if (!AiSynchronize(extension, SyncStopBoardMemory, &notConverting)) {
      block->Result = AI_ERR_STOP_ROUTINE;
      return STATUS_SUCCESS;
    }
    if (notConverting) {
      DrvCompleteAiEventIrp(extension);
      block->Result = AI_ERR_STOP_NOT_CONVERTING;
      return STATUS_SUCCESS;
    }
  } else if (BrdIsDemoBoard(board)) {
    KeCancelTimer(&extension->DemoAiTimer);
  }

  KeAcquireSpinLock(&extension->DeviceLock, &irql);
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
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  DrvCompleteAiEventIrp(extension);
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiStatus(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, 145, FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  block->Status = BrdGetAiStatus(board);
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiResetStatus(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, 156, TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (board->AiHardwareMemory && BrdReadAiHwStatus(board) == 1) {
    block->Result = AI_ERR_START_HW_STATUS;
    return STATUS_SUCCESS;
  }
  UpdateStatusLocked(extension, board, 1, AI_STATUS_OVERRUN | 0x40000u);
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiResetMemory(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, 157, TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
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
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  block->Result = 0;
  return STATUS_SUCCESS;
}

typedef struct _AI_EVENT_STATE {
  ULONG Flags;
  ULONG Mask;
  USHORT Ended;
} AI_EVENT_STATE;

namespace {

BOOLEAN SyncTakeEventState(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  PLEGACY_BOARD board = extension->LegacyBoard;
  AI_EVENT_STATE* state = AI_SYNC_ARG(extension, 0, AI_EVENT_STATE);
  state->Flags = BrdGetAiEventFlags(board);
  BrdClearAiEventFlags(board, state->Flags);
  state->Mask = BrdGetAiEventMask(board);
  state->Ended = BrdGetAiEnded(board);
  BrdSetAiEnded(board, 0);
  return TRUE;
}

BOOLEAN SyncStoredCount(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(extension, 0, ULONG) = BrdGetAiStoredCount(extension->LegacyBoard);
  return TRUE;
}

BOOLEAN SyncRingFill(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(extension, 0, ULONG) = BrdGetAiBufferCount(extension->LegacyBoard);
  return TRUE;
}

}  // namespace

BOOLEAN AiReadStoredSamples(PDEVICE_EXTENSION extension, ULONG* samples) {
  PLEGACY_BOARD board = extension->LegacyBoard;
  return AiSynchronize(extension, board->AiHardwareMemory ? SyncStoredCount : SyncRingFill, samples);
}

NTSTATUS ReqAiGetEventInfo(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBeginNoCapability(extension, block, FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  block->EventInfoKind = 0;
  block->EventDataCount = 0;
  AI_EVENT_STATE state = {0, 0, 0};
  if (!AiSynchronize(extension, SyncTakeEventState, &state)) {
    block->Result = AI_ERR_EVENT_INFO;
    return STATUS_SUCCESS;
  }
  block->EventFlags = state.Flags;
  block->EventMask = state.Mask;
  block->EventStopFlag = state.Ended;
  ULONG stored = 0;
  USHORT channels = BrdGetAiChannelCount(board);
  if (!AiReadStoredSamples(extension, &stored) || stored == 0xFFFFFFFF || channels == 0) stored = 0;
  block->SamplingCount = channels ? stored / channels : 0;
  block->StopTriggerCount = BrdGetAiRepeatCount(board);
  block->MemoryType = BrdGetAiMemoryType(board);
  block->Result = 0;
  return STATUS_SUCCESS;
}
