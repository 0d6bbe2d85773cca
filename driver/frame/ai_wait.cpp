// The analog-input event wait, which also starts the conversions of a prepared
// acquisition, and the polling thread of the boards with on-board memory.
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ai_requests.h"
#include "driver/frame/demo_timers.h"

// This is the interrupt mask that SyncArmBoardMemory writes when a board with on-board memory is
// armed; SyncOverrunStop writes 0 instead.
constexpr ULONG kBoardMemoryIntMask = 0x199u;

namespace {

// Runs through AiSynchronize. The mask is cleared first, so no interrupt source stays enabled
// while the status, event flags and ended flag are rewritten and sampling stops.
BOOLEAN SyncOverrunStop(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  PLEGACY_BOARD board = extension->LegacyBoard;
  BrdSetIntMask(board, 0);
  BrdUpdateAiStatus(board, 1, AI_STATUS_RUNNING | AI_STATUS_WAIT_START);
  BrdUpdateAiStatus(board, 0, AI_STATUS_OVERRUN);
  BrdSetAiEventFlags(board, AI_EVENT_OVERRUN);
  // The ended flag set here makes every later ReqAiAwaitEvent complete at once instead of pending.
  BrdSetAiEnded(board, 1);
  BrdStopAi(board);
  BrdStopSampling(board);
  return TRUE;
}

BOOLEAN SyncArmBoardMemory(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  BrdSetIntMask(extension->LegacyBoard, kBoardMemoryIntMask);
  return TRUE;
}

// Prepares a FIFO board for its start condition and starts it (the driver's ring).
void ArmFifoBoard(PLEGACY_BOARD board, BOOLEAN withControl) {
  // The memory reset and ring interrupt mask come before the sampling setup. The two control
  // writes and the sampling start happen only when withControl is TRUE.
  BrdResetAiMemory(board);
  BrdSetIntMask(board, kAiRingIntMask);
  BrdSetAiSetupPending(board, 1);
  BrdApplyAiSamplingSetup(board);
  if (withControl) {
    BrdWriteControl4(board);
    BrdWriteControl8(board);
    BrdStartSampling(board);
  }
}

// The first wait after a start issues the conversions.
void StartBoardMemory(PDEVICE_EXTENSION extension, PLEGACY_BOARD board) {
  AiSynchronize(extension, SyncArmBoardMemory, nullptr);
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  // Both steps run under DeviceLock. A repeat count of 0 issues the conversion here; any other
  // count leaves it unissued.
  if (BrdGetAiStartTrigger(board) == 0) BrdUpdateAiStatus(board, 1, AI_STATUS_WAIT_START);
  if (BrdGetAiRepeatCount(board) == 0) BrdStartAiConversion(board);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
}

// Called with the device lock held (the driver's ring and the demo board).
void StartConversions(PDEVICE_EXTENSION extension, PLEGACY_BOARD board) {
  USHORT trigger = BrdGetAiStartTrigger(board);
  BrdSetAiStopLevelFlagA(board, 0);
  BrdSetAiStopLevelFlagB(board, 0);
  // The demo board runs on a timer at its sampling clock instead of the FIFO and returns before
  // any FIFO code.
  if (BrdIsDemoBoard(board)) {
    BrdSetAiStartLevelFlagA(board, 0);
    BrdSetAiStartLevelFlagB(board, 0);
    if (trigger == 0) BrdUpdateAiStatus(board, 1, AI_STATUS_WAIT_START);
    DrvStartDemoAiTimer(extension, BrdGetAiSamplingClock(board));
    return;
  }
  // Start triggers 0 and 3 issue the conversion now and arm the control registers only for stop
  // triggers 1 and 2. Start triggers 1 and 2 arm with control but issue no conversion. Any other
  // code does nothing here.
  if (trigger == 0 || trigger == 3) {
    if (trigger == 0) BrdUpdateAiStatus(board, 1, AI_STATUS_WAIT_START);
    BrdSetAiStartLevelFlagA(board, 0);
    BrdSetAiStartLevelFlagB(board, 0);
    USHORT stop = BrdGetAiStopTrigger(board);
    ArmFifoBoard(board, stop == 1 || stop == 2);
    BrdStartAiConversion(board);
  } else if (trigger == 1 || trigger == 2) {
    ArmFifoBoard(board, TRUE);
  }
}

}  // namespace

NTSTATUS ReqAiAwaitEvent(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  (void)block;
  // An event-control generation with a board object is handled entirely by EcuAwaitEvent. One
  // without a board object falls through with board null and completes at once.
  if (extension->BoardGeneration == VSA_GENERATION_ECU && extension->EcuBoard != nullptr)
    return EcuAwaitEvent(extension, extension->EcuBoard);
  PLEGACY_BOARD board = extension->BoardGeneration == VSA_GENERATION_ECU ? nullptr : extension->LegacyBoard;
  // With nothing to wait for, the event IRP is completed here and the call answers STATUS_SUCCESS
  // rather than STATUS_PENDING.
  if (board == nullptr || BrdGetAiEnded(board)) {
    DrvCompleteAiEventIrp(extension);
    return STATUS_SUCCESS;
  }
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  // The counter rises by one for each wait and falls by one for each data-count event the poll
  // thread raises. A value below 1 after this increment means raised events outnumber waits.
  extension->AiEventWaits++;
  BOOLEAN overrun = extension->AiEventWaits < 1;
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  if (overrun) {
    // More events were raised than waits issued: the caller fell behind.
    AiSynchronize(extension, SyncOverrunStop, nullptr);
    if (BrdIsDemoBoard(board)) KeCancelTimer(&extension->DemoAiTimer);
    DrvCompleteAiEventIrp(extension);
    return STATUS_SUCCESS;
  }
  // Boards with on-board memory start only while the wait-start bit is set and always pend. The
  // FIFO path below also re-arms on later waits.
  if (board->AiHardwareMemory) {
    if (BrdGetAiStatus(board) & AI_STATUS_WAIT_START) StartBoardMemory(extension, board);
    return STATUS_PENDING;
  }
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  ULONG status = BrdGetAiStatus(board);
  USHORT trigger = BrdGetAiStartTrigger(board);
  if (status & AI_STATUS_WAIT_START) {
    StartConversions(extension, board);
  } else if (!BrdIsDemoBoard(board) && (trigger == 1 || trigger == 2)) {
    // Re-armed for the next external trigger.
    BrdResetAiMemory(board);
    BrdSetAiSetupPending(board, 1);
    BrdApplyAiSamplingSetup(board);
    BrdStartAiConversion(board);
  }
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  return STATUS_PENDING;
}

typedef struct _POLL_READ {
  PLEGACY_BOARD Board;
  ULONG Count;
} POLL_READ;

namespace {

// The polling thread's own synchronised read: its argument is its own, not the shared slots.
BOOLEAN SyncPollStoredCount(PVOID context) {
  // Writes only the caller's POLL_READ, so the result never passes through shared fields.
  POLL_READ* read = static_cast<POLL_READ*>(context);
  read->Count = BrdGetAiStoredCount(read->Board);
  return TRUE;
}

}  // namespace

void DrvAiPollThread(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  PLEGACY_BOARD board = extension->LegacyBoard;
  // The channel count is read once when the thread starts; eventSamples is read again on each
  // pass.
  ULONG channels = BrdGetAiChannelCount(board);
  KEVENT never;
  KeInitializeEvent(&never, NotificationEvent, FALSE);
  do {
    ULONG eventSamples = BrdGetAiEventSamples(board);
    LARGE_INTEGER oneMs;
    // A negative value is a relative time in 100 ns units, so -10000 is 1 ms. Because nothing sets
    // this event, the wait is a 1 ms sleep that only the timeout ends.
    oneMs.QuadPart = -10000;
    KeWaitForSingleObject(&never, Executive, KernelMode, FALSE, &oneMs);
    KIRQL irql;
    KeAcquireSpinLock(&extension->PollLock, &irql);
    // 0xFFFFFFFF marks a count that was not read. The read runs under the interrupt object when
    // the device has one, otherwise directly.
    POLL_READ read = {board, 0xFFFFFFFF};
    BOOLEAN done = AiHasInterrupt(extension)
                       ? KeSynchronizeExecution(extension->InterruptObject, SyncPollStoredCount, &read)
                       : SyncPollStoredCount(&read);
    // The data-count bit latches. For example, 100 event samples on 4 channels fire once the store
    // holds 400 or more, and not again while the bit stays set. eventSamples 0 never fires.
    if (done && read.Count != 0xFFFFFFFF && read.Count >= eventSamples * channels &&
        !(BrdGetAiStatus(board) & AI_STATUS_DATA_COUNT) && eventSamples != 0) {
      BrdUpdateAiStatus(board, 0, AI_STATUS_DATA_COUNT);
      if (BrdGetAiEventMask(board) & AI_EVENT_DATA_COUNT) {
        BrdSetAiEventFlags(board, AI_EVENT_DATA_COUNT);
        DrvRaiseAiEvent(extension);
        extension->AiEventWaits--;
      }
    }
    KeReleaseSpinLock(&extension->PollLock, irql);
  } while (extension->PollThreadRunning && (BrdGetAiStatus(board) & AI_STATUS_RUNNING));
  extension->PollThreadRunning = 0;
  KeSetEvent(&extension->PollThreadExit, IO_NO_INCREMENT, FALSE);
  PsTerminateSystemThread(STATUS_SUCCESS);
}
