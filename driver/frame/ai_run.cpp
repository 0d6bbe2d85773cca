// Start, stop, status and memory reset of analog input on the older boards, and the
// event information read after a wait.
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ai_requests.h"

// Board mode written by SyncPrepareBoardMemory just before a start on a board with on-board
// memory.
constexpr USHORT kBoardModeRun = 9;

namespace {

// Runs in step with the interrupt service routine through AiSynchronize. It clears the interrupt
// status with an all-ones mask before switching the board to the run mode, so no interrupt left
// from an earlier run is seen after the switch.
BOOLEAN SyncPrepareBoardMemory(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  BrdClearIntStatus(extension->LegacyBoard, 0xFFFF);
  BrdSetBoardMode(extension->LegacyBoard, kBoardModeRun);
  return TRUE;
}

// Called from LegacyStart only when the device has an interrupt, so the sampling setup is applied
// in step with the interrupt service routine.
BOOLEAN SyncApplySetup(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  BrdApplyAiSamplingSetup(extension->LegacyBoard);
  return TRUE;
}

// Callers pass operation 0 to mark RUNNING and WAIT_START at start, and 1 to drop bits at start,
// stop and reset. The device lock keeps this from racing other updates made under the same lock.
void UpdateStatusLocked(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, USHORT operation, ULONG bits) {
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  BrdUpdateAiStatus(board, operation, bits);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
}

// The flag is set and the exit event reset before the thread exists, so the thread never starts
// with stale values. On failure the flag goes back to 0 so that a later start tries again. The
// handle is closed at once; closing a thread handle does not end the thread.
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

// Checks come first. On on-board memory, an ended run with hardware status 1 is refused, or else
// its overrun bit is cleared; start trigger 0 needs repeat times of exactly 1. Memory type 0 with
// MEMORY_FULL is refused everywhere. Then event waits are zeroed. A ring board gets its buffer; an
// on-board-memory board is prepared in step with the ISR. Finally repeat count and errors are
// reset, the control registers written, the setup applied and RUNNING with WAIT_START set.
ULONG LegacyStart(const AiCall& call, PLEGACY_BOARD board) {
  PDEVICE_EXTENSION extension = call.extension;
  BOOLEAN boardMemory = board->AiHardwareMemory != 0;
  if (boardMemory) {
    if (BrdGetAiStatus(board) & AI_STATUS_END) {
      if (BrdReadAiHwStatus(board) == 1) return AI_ERR_START_HW_STATUS;
      UpdateStatusLocked(extension, board, 1, AI_STATUS_OVERRUN);
    }
    if (BrdGetAiStartTrigger(board) == 0 && BrdGetAiRepeatTimes(board) != 1) return AI_ERR_START_REPEAT;
  }
  if (BrdGetAiMemoryType(board) == 0 && (BrdGetAiStatus(board) & AI_STATUS_MEMORY_FULL))
    return AI_ERR_START_MEMORY_FULL;

  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  extension->AiEventWaits = 0;
  KeReleaseSpinLock(&extension->DeviceLock, irql);

  if (!boardMemory) {
    KeAcquireSpinLock(&extension->DeviceLock, &irql);
    // Nonzero failed means the allocation failed; a buffer already allocated is kept and counts as
    // success. The stop-level flags are cleared only on success, while the lock is still held.
    ULONG failed = BrdIsAiBufferAllocated(board) ? 0 : BrdAllocAiBuffer(board, LEGACY_RING_SAMPLES);
    if (!failed) {
      BrdSetAiStopLevelFlagA(board, 0);
      BrdSetAiStopLevelFlagB(board, 0);
    }
    KeReleaseSpinLock(&extension->DeviceLock, irql);
    if (failed) return AI_ERR_START_RING;
    // The ring interrupt mask is set only after the buffer exists, so no ring interrupt can arrive
    // before there is a buffer to fill.
    BrdSetIntMask(board, kAiRingIntMask);
  } else if (!AiSynchronize(extension, SyncPrepareBoardMemory, nullptr))
    return AI_ERR_START_ROUTINE;

  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  BrdSetAiRepeatCount(board, 0);
  BrdUpdateAiStatus(board, 1, AI_STATUS_ERRORS);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  BrdWriteControl4(board);
  BrdWriteControl8(board);
  // The pending flag is raised before SyncApplySetup runs, and on a board with no interrupt it
  // stays raised for whatever applies it later.
  BrdSetAiSetupPending(board, 1);

  if (AiHasInterrupt(extension) && !AiSynchronize(extension, SyncApplySetup, nullptr)) return AI_ERR_START_ROUTINE;
  UpdateStatusLocked(extension, board, 0, AI_STATUS_RUNNING | AI_STATUS_WAIT_START);

  // Only boards with on-board memory are polled, and PollThreadRunning keeps a second start from
  // creating a second thread.
  if (boardMemory && !extension->PollThreadRunning && !NT_SUCCESS(StartPollThread(extension)))
    return AI_ERR_START_THREAD;
  return VSA_OK;
}

// Stop of a board with on-board memory: refused while a level start has not begun converting.
BOOLEAN SyncStopBoardMemory(PVOID context) {
  // The result goes back through slot 0, the BOOLEAN that LegacyStop hands to AiSynchronize.
  // notConverting is true when the busy read is 0, the start trigger is 3 and WAIT_START is set.
  // In that case the board is only marked ended and not stopped; otherwise BrdStopAi stops it.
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

// An EventMask of 0 in the block clears the board's event mask before anything else. After the
// board-specific stop, a running board has RUNNING and WAIT_START dropped, the STOP event raised,
// the write position saved, and the repeat count folded into the total. Example: total 3, count 2
// gives total 6 and count 0. The event IRP is completed after the lock is released.
ULONG LegacyStop(const AiCall& call, PLEGACY_BOARD board) {
  PDEVICE_EXTENSION extension = call.extension;
  PAI_PARAM_BLOCK block = call.block;
  if (block->EventMask == 0) BrdSetAiEventMask(board, 0);

  KIRQL irql;
  if (board->AiHardwareMemory) {
    BOOLEAN notConverting = FALSE;
    if (!AiSynchronize(extension, SyncStopBoardMemory, &notConverting)) return AI_ERR_STOP_ROUTINE;
    // The event IRP is still completed here, so a waiter wakes even though the stop is refused.
    if (notConverting) {
      DrvCompleteAiEventIrp(extension);
      return AI_ERR_STOP_NOT_CONVERTING;
    }
  } else if (BrdIsDemoBoard(board)) {
    // A demo board has no hardware to stop; cancelling its timer ends its simulated sampling.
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
  return VSA_OK;
}

ULONG LegacyStatus(const AiCall& call, PLEGACY_BOARD board) {
  call.block->Status = BrdGetAiStatus(board);
  return VSA_OK;
}

// On on-board memory a hardware status of 1 refuses the reset with the start's error code;
// otherwise the overrun bit and one further bit are dropped under the device lock.
ULONG LegacyResetStatus(const AiCall& call, PLEGACY_BOARD board) {
  if (board->AiHardwareMemory && BrdReadAiHwStatus(board) == 1) return AI_ERR_START_HW_STATUS;
  UpdateStatusLocked(call.extension, board, 1, AI_STATUS_OVERRUN | 0x40000u);
  return VSA_OK;
}

// Everything runs under the device lock so the interrupt path never sees half-reset positions. The
// ring positions and stored count exist only on boards without on-board memory.
ULONG LegacyResetMemory(const AiCall& call, PLEGACY_BOARD board) {
  PDEVICE_EXTENSION extension = call.extension;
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
  return VSA_OK;
}

// Snapshot of the event flags, mask and ended flag, filled in step with the interrupt service
// routine.
typedef struct _AI_EVENT_STATE {
  ULONG Flags;
  ULONG Mask;
  USHORT Ended;
} AI_EVENT_STATE;

// Clears exactly the flag bits it read and resets the ended flag, all in step with the ISR, so an
// event raised later is kept for the next read and each end is reported once.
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

// For boards with on-board memory: the board's stored-sample count.
BOOLEAN SyncStoredCount(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(extension, 0, ULONG) = BrdGetAiStoredCount(extension->LegacyBoard);
  return TRUE;
}

// For ring-buffer boards: the number of samples now in the ring.
BOOLEAN SyncRingFill(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(extension, 0, ULONG) = BrdGetAiBufferCount(extension->LegacyBoard);
  return TRUE;
}

ULONG LegacyEventInfo(const AiCall& call, PLEGACY_BOARD board) {
  PDEVICE_EXTENSION extension = call.extension;
  PAI_PARAM_BLOCK block = call.block;
  // The kind and data count are zeroed first, so they read 0 even when the synchronisation fails.
  block->EventInfoKind = 0;
  block->EventDataCount = 0;
  AI_EVENT_STATE state = {0, 0, 0};
  if (!AiSynchronize(extension, SyncTakeEventState, &state)) return AI_ERR_EVENT_INFO;
  block->EventFlags = state.Flags;
  block->EventMask = state.Mask;
  block->EventStopFlag = state.Ended;
  ULONG stored = 0;
  USHORT channels = BrdGetAiChannelCount(board);
  // A failed read, the value 0xFFFFFFFF or a zero channel count all give 0, and testing channels
  // here also keeps the division below from dividing by zero. Example: 1000 stored samples over 4
  // channels answer SamplingCount 250.
  if (!AiReadStoredSamples(extension, &stored) || stored == 0xFFFFFFFF || channels == 0) stored = 0;
  block->SamplingCount = channels ? stored / channels : 0;
  block->StopTriggerCount = BrdGetAiRepeatCount(board);
  block->MemoryType = BrdGetAiMemoryType(board);
  return VSA_OK;
}

}  // namespace

// Picks the count routine by whether the board has on-board memory; the result goes through
// samples, and the return is only the synchronisation's success.
BOOLEAN AiReadStoredSamples(PDEVICE_EXTENSION extension, ULONG* samples) {
  PLEGACY_BOARD board = extension->LegacyBoard;
  return AiSynchronize(extension, board->AiHardwareMemory ? SyncStoredCount : SyncRingFill, samples);
}

NTSTATUS ReqAiStart(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapStart, AiBusy::Always), LegacyStart, EcuStart);
}

// The stop asks capability 143 on the event-control boards, 144 on the older ones.
NTSTATUS ReqAiStop(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // AiServe takes the first check and handler for the older boards and the second pair for the
  // event-control boards.
  return AiServe(extension, block, AiOneCode(kAiCapStopOlder, AiBusy::Never), LegacyStop,
                 AiOneCode(kAiCapStart, AiBusy::Never), EcuStop);
}

NTSTATUS ReqAiStatus(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapStatus, AiBusy::Never), LegacyStatus, EcuStatus);
}

NTSTATUS ReqAiResetStatus(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapResetStatus, AiBusy::Always), LegacyResetStatus, EcuResetStatus);
}

NTSTATUS ReqAiResetMemory(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapResetMemory, AiBusy::Always), LegacyResetMemory, EcuResetMemory);
}

NTSTATUS ReqAiGetEventInfo(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // kAiNoChecks lets the event information be read without any capability or busy check.
  return AiServe(extension, block, kAiNoChecks, LegacyEventInfo, EcuEventInfo);
}
