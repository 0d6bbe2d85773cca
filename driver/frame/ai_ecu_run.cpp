// Start, stop, status, memory reset, event information and the event wait of analog input
// on the boards with an event-control unit.
#include "driver/board/ecu/ecu_xfer.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ai_transfer.h"

namespace {

// Destinations for BrdEcbSetEcuSignal: 1 carries the stop source and 2 the stop-delay source.
constexpr USHORT kStopDestination = 1, kStopDelayDestination = 2;
constexpr USHORT kStopCountSource = 17;  // the unit's own stop count
constexpr USHORT kRoutedTrigger = 10;    // a condition routed through the signal-routing request (IOCTL_VSA_ECU_SIGNAL)
constexpr ULONG kAiUnitBusy = 0x10;      // input status port: the start has not been taken
constexpr ULONG kAiUnitRunning = 0x81;   // input status port: converting or running
// The second word is chosen in RingStartWords for stop codes 20 to 29.
constexpr ULONG kRingAiIntWord = 0x1000000, kRingRoutedStopAiIntWord = 0x81000000;
constexpr ULONG kRingEcuIntAddition = 0x6;  // FIFO full and FIFO data
constexpr ULONG kRingControlWord = 0x10001;
constexpr ULONG kClearEcuStatus = 0xFFFF;

// Codes 1 and 2 are the two external trigger codes; RouteStartTrigger sends both to the external
// trigger input.
bool IsExternal(USHORT code) { return code == 1 || code == 2; }

// What a start writes to the board, worked out from the kept settings.
struct StartWords {
  // aiInt is written both as interrupt status and as mask. xferAdd and ecuAdd are ORed into the
  // masks the board already has. control goes to the control register, and stopSource is used only
  // by the board-memory start.
  ULONG aiInt = 0;
  ULONG xferAdd = 0;
  ULONG ecuAdd = 0;
  ULONG control = 0;
  USHORT stopSource = 0;
};

// Example: start 1 and stop 25 give xferAdd = kEcuXferAiStart and the routed-stop interrupt word.
// A routed code 10 adds 0x100 for a start or 0x200 for a stop.
StartWords RingStartWords(const ECU_BOARD* board) {
  StartWords words;
  words.aiInt = kRingAiIntWord;
  const USHORT start = board->aiStartTrigger, stop = board->aiStopTrigger;
  if (IsExternal(start)) words.xferAdd |= kEcuXferAiStart;
  if (start == kRoutedTrigger) words.xferAdd |= 0x100;
  if (IsExternal(stop)) words.xferAdd |= kEcuXferAiStop;
  if (stop == kRoutedTrigger) words.xferAdd |= 0x200;
  if (stop >= 20 && stop <= 29) words.aiInt = kRingRoutedStopAiIntWord;
  words.ecuAdd = kRingEcuIntAddition;
  words.control = kRingControlWord;
  return words;
}

// Stop 0, external stops and stops 3/5/6 each choose their own stop source. Any other stop code
// leaves stopSource at 0.
StartWords BoardMemoryStartWords(const ECU_BOARD* board) {
  StartWords words;
  const USHORT start = board->aiStartTrigger, stop = board->aiStopTrigger;
  if (IsExternal(start)) words.xferAdd |= kEcuXferAiStart;
  if (start >= 3 && start <= 5) words.aiInt |= 0x10000;
  if (stop == 0) {
    words.stopSource = 0x11;
    words.aiInt |= 0x2;
  } else if (IsExternal(stop)) {
    words.stopSource = 0x91;
    words.xferAdd |= kEcuXferAiStop;
  } else if (stop == 3 || stop == 5 || stop == 6) {
    words.stopSource = 0x1D;
    words.aiInt |= 0x20000;
  }
  words.aiInt |= 0x80000000u;
  if (board->aiStopDelayTimes != 0) words.aiInt |= 0x4;
  const bool fifoMemory = board->aiTransferMode == 0 && board->aiMemoryType == 0;
  // The ternary binds as a whole, so type 30 gets 0x410001, and a FIFO board in transfer mode 0
  // gets the same value. Every other case gets 0x400001.
  words.control = board->typeCode == 30 ? 0x410001u : 0x400001u + (fifoMemory ? 0x10000u : 0);
  // ecuAdd is 2 for type 30; 4 or 0x1002 for FIFO or ring memory in transfer mode 0; otherwise 0.
  if (board->typeCode == 30)
    words.ecuAdd = 2;
  else if (board->aiTransferMode == 0)
    words.ecuAdd = board->aiMemoryType == 0 ? 4 : 0x1002;
  return words;
}

ULONG StartThroughRing(const AiCall& call, ECU_BOARD* board) {
  const StartWords words = RingStartWords(board);
  const bool prepared = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbResetAiMemory(b);
    BrdEcbWriteAiIntStatus(b, words.aiInt);
    BrdEcbSetAiIntMask(b, words.aiInt);
    BrdEcbWriteXferIntStatus(b, words.xferAdd);
    BrdEcbSetXferIntMask(b, b->xferIntMask | words.xferAdd);
    BrdEcbWriteEcuIntStatus(b, words.ecuAdd);
    BrdEcbSetEcuIntMask(b, b->ecuIntMask | words.ecuAdd);
    BrdEcbSetAiEcuControl(b, words.control);
    BrdEcbSetAiEventEnable(b, 0, 1);
    BrdEcbSetAiEventInterval(b, 0, b->aiChannels);  // an event at every sampling
    // Example: 1000 stop samplings and a delay of 200 write 1200.
    if (b->aiStopTrigger == 0 && b->aiStartTrigger != 3) {
      BrdEcbSetEcuSignal(b, kStopDelayDestination, kStopCountSource);
      // The unit counts the stop delay as part of the stop count.
      BrdEcbWriteAiStopCount(b, b->aiStopTimes + b->aiStopDelayTimes);
    }
    return true;
  });
  if (!prepared) return AI_ERR_START_ROUTINE;
  KIRQL irql;
  // The ring buffer and its lap counters are guarded by the device spin lock, not by the board
  // synchronisation that set up the hardware above.
  KeAcquireSpinLock(&call.extension->DeviceLock, &irql);
  const USHORT failed = BrdEcbAllocAiBuffer(board, kEcuAiRingSamples);
  if (!failed) {
    // Records the read lap at start, and disarms the per-run level flags of both start and stop.
    board->aiRingStartLaps = board->aiRingReadLaps;
    board->aiStartLevelArmed[0] = board->aiStartLevelArmed[1] = 0;
    board->aiStopLevelArmed[0] = board->aiStopLevelArmed[1] = 0;
  }
  KeReleaseSpinLock(&call.extension->DeviceLock, irql);
  // A nonzero value from the allocation is a failure. The hardware set up above stays as written.
  return failed ? AI_ERR_START_RING : VSA_OK;
}

ULONG StartThroughBoardMemory(const AiCall& call, ECU_BOARD* board) {
  // A full FIFO memory refuses the start; EcuResetMemory clears the flag.
  if (board->aiTransferMode == 0 && board->aiMemoryType == 0 && (board->aiStatus & kEcuAiMemoryFull))
    return AI_ERR_START_MEMORY_FULL;
  const StartWords words = BoardMemoryStartWords(board);
  const bool prepared = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetEcuSignal(b, kStopDestination, words.stopSource);
    // A routed stop leaves the stop-delay destination as the routing request set it. Otherwise a
    // delay routes 0x12, and no delay repeats the stop source.
    if (b->aiStopTrigger != kRoutedTrigger)
      BrdEcbSetEcuSignal(b, kStopDelayDestination, b->aiStopDelayTimes != 0 ? 0x12 : words.stopSource);
    BrdEcbWriteAiIntStatus(b, words.aiInt);
    BrdEcbSetAiIntMask(b, words.aiInt);
    const ULONG xfer = b->xferIntMask | words.xferAdd;
    // Unlike the ring start, the whole merged mask is written as status, not just the added bits.
    BrdEcbWriteXferIntStatus(b, xfer);
    BrdEcbSetXferIntMask(b, xfer);
    BrdEcbSetAiEcuControl(b, words.control);
    return true;
  });
  if (!prepared) return AI_ERR_START_PREPARE;
  const bool armed = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (b->aiTransferMode == 0) {
      // Event slot 0 serves the FIFO and slot 1 ring memory. The interval is in words: 100
      // samplings on 4 channels give 400.
      const USHORT index = b->aiMemoryType == 0 ? 0 : 1;
      BrdEcbSetAiEventEnable(b, index, 1);
      BrdEcbSetAiEventInterval(b, index, b->aiEventSamplingTimes * b->aiChannels);
    }
    // All ECU status is cleared before the mask is widened.
    BrdEcbWriteEcuIntStatus(b, kClearEcuStatus);
    BrdEcbSetEcuIntMask(b, b->ecuIntMask | words.ecuAdd);
    return true;
  });
  if (!armed) return AI_ERR_START_EVENTS;
  // Arming bus-master input is the last step, and its result becomes the start's result.
  return DrvArmBusMasterInput(call.extension, board);
}

// The software start of a prepared acquisition, run synchronised by the first wait.
bool IssueStart(ECU_BOARD* board) {
  const USHORT start = board->aiStartTrigger;
  const bool ring = board->usesAiRing != 0;
  // The channel enable mask is written only for board memory.
  if (!ring && board->usesAiChannelEnable == 1) BrdEcbWriteAiEnableMask(board);
  // Code 0, and code 3 on a ring board, need the software start signal. It is raised before the
  // unit starts and dropped after BrdEcbEcuCommand5.
  const bool softwareStart = start == 0 || (ring && start == 3);
  if (softwareStart) BrdEcbSetEcuSignal(board, kEcuAiStartDestination, kEcuSoftwareStart);
  BrdEcbStartAiUnit(board);
  // Returns false if the busy bit does not clear, before any status flag has changed.
  if (!BrdEcbWaitAiStatusClear(board, kAiUnitBusy)) return false;
  if (start == 0) {
    BrdEcbUpdateAiStatus(board, 1, kEcuAiWaitStart);
    BrdEcbUpdateAiStatus(board, 0, kEcuAiStarted);
  }
  if (softwareStart) {
    BrdEcbEcuCommand5(board);
    BrdEcbSetEcuSignal(board, kEcuAiStartDestination, 0);
  }
  return true;
}

}  // namespace

ULONG EcuStart(const AiCall& call, ECU_BOARD* board) {
  const ULONG result = board->usesAiRing ? StartThroughRing(call, board) : StartThroughBoardMemory(call, board);
  if (result != VSA_OK) return result;
  // The status word is the interrupt path's too. The ended flag of the last run is cleared
  // here as well: with it set the interrupt path would store nothing of the new run.
  call.extension->AiEventWaits = 0;
  (void)EcuSynchronize(call.extension, [](ECU_BOARD* b) {
    // Op 1 is used here to drop the old run's bits in 0xF0000. Op 0 below raises kEcuAiRunning; a
    // routed start (code 10) does not add kEcuAiWaitStart.
    BrdEcbUpdateAiStatus(b, 1, 0xF0000u);
    b->aiEnded = 0;
    BrdEcbUpdateAiStatus(b, 0, b->aiStartTrigger == kRoutedTrigger ? kEcuAiRunning : kEcuAiRunning | kEcuAiWaitStart);
    return true;
  });
  return VSA_OK;
}

ULONG EcuStop(const AiCall& call, ECU_BOARD* board) {
  // A zero event mask in the block clears the stored mask even when nothing runs.
  if (call.block->EventMask == 0)
    (void)EcuSynchronize(call.extension, [](ECU_BOARD* b) {
      b->aiEventMask = 0;
      return true;
    });
  if ((board->aiStatus & kEcuAiRunning) == 0) return VSA_OK;
  const bool stopped = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbStopAiUnit(b);
    (void)BrdEcbWaitAiStatusClear(b, kAiUnitRunning);  // at the limit the stop goes on
    BrdEcbEcuCommand6(b);
    // Kept for EcuRepeatCount, which on ring boards divides this fill instead of reading hardware.
    if (b->usesAiRing) b->aiStopFill = BrdEcbGetAiBufferFill(b);
    // On type 30 the running flags are not cleared here and no end event is queued.
    if (b->typeCode != 30) {
      BrdEcbUpdateAiStatus(b, 1, kEcuAiRunning | kEcuAiWaitStart);
      if (b->aiEventMask & kEcuAiEventEnd) BrdEcbQueueAiEvent(b, kEcuAiEventEnd);
    }
    // Example: total 4 and repeat 2 become total 7 and repeat 0.
    b->aiTotalCount = b->aiRepeatCount + b->aiTotalCount + 1;
    b->aiRepeatCount = 0;
    if (b->usesAiRing) b->aiEnded = 1;
    return true;
  });
  if (!stopped) return AI_ERR_STOP_ROUTINE;
  // The event IRP is completed outside the synchronised step, after aiEnded is set.
  if (board->usesAiRing) DrvCompleteAiEventIrp(call.extension);
  return VSA_OK;
}

ULONG EcuStatus(const AiCall& call, ECU_BOARD*) {
  PAI_PARAM_BLOCK block = call.block;
  (void)EcuSynchronize(call.extension, [block](ECU_BOARD* b) {
    // A get hides kEcuAiPhaseBits. A set passes op 0 for StatusOp 0 and op 1 otherwise, the same
    // ops EcuStart uses to raise and drop bits.
    if (block->Direction != VSA_DIRECTION_SET)
      block->Status = b->aiStatus & ~static_cast<ULONG>(kEcuAiPhaseBits);
    else
      BrdEcbUpdateAiStatus(b, block->StatusOp == 0 ? 0 : 1, block->Status);
    return true;
  });
  return VSA_OK;
}

ULONG EcuResetStatus(const AiCall& call, ECU_BOARD*) {
  (void)EcuSynchronize(call.extension, [](ECU_BOARD* b) {
    BrdEcbUpdateAiStatus(b, 1, kEcuAiErrorBits);
    return true;
  });
  return VSA_OK;
}

ULONG EcuResetMemory(const AiCall& call, ECU_BOARD*) {
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbResetAiMemory(b);
    BrdEcbSetAiMemoryWritePos(b, 0);
    BrdEcbSetAiMemoryReadPos(b, 0);
    BrdEcbUpdateAiStatus(b, 1, kEcuAiMemoryFull | kEcuAiDataCount);
    b->aiRepeatCount = 0;
    b->aiTotalCount = 0;
    b->aiStopTransferPos = 0;
    if (b->usesAiRing) {
      BrdEcbClearAiBuffer(b);
      b->aiStartPosition = 0;
      b->aiStopFill = 0;
      b->aiStopPhase = 0;
      b->aiTargetPos = 0;
    }
    return true;
  });
  return done ? VSA_OK : AI_ERR_RESET_MEMORY;
}

ULONG EcuEventInfo(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  block->EventInfoKind = 1;
  block->Channels = board->aiChannels;
  ULONG fill = 0;
  const bool taken = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // Copying and clearing the queue in one synchronised step means no event that arrives in
    // between is lost.
    block->EventDataCount = b->aiEvents.Count;
    BrdEcbCopyAiEvents(b, kEcuEventQueueSlots, block->EventData);
    BrdEcbClearAiEvents(b);
    block->EventMask = b->aiEventMask;
    block->StopTriggerCount = b->aiRepeatTimes;
    block->MemoryType = b->aiMemoryType;
    // Reading the ended flag consumes it.
    block->EventStopFlag = b->aiEnded;
    b->aiEnded = 0;
    // Board memory counts samplings, so they are turned into words here and divided back below:
    // 300 samplings × 4 = 1200, and 1200 / 4 = 300.
    fill = b->usesAiRing ? BrdEcbGetAiBufferFill(b) : BrdEcbGetAiMemorySampleCount(b) * b->aiChannels;
    return true;
  });
  if (!taken) return AI_ERR_EVENT_INFO;
  block->SamplingCount = board->aiChannels ? fill / board->aiChannels : 0;
  EcuAiBusMasterSamplingCount(call, board);
  return VSA_OK;
}

NTSTATUS EcuAwaitEvent(PDEVICE_EXTENSION extension, ECU_BOARD* board) {
  // Nothing prepared: the wait stays pending rather than start a unit no start request set up.
  if ((board->aiStatus & kEcuAiRunning) == 0 && board->aiEnded == 0) return STATUS_PENDING;
  // A busy unit or an ended run completes the wait at once if events are queued. Only a running,
  // idle, not-ended board issues the start.
  const bool unitBusy = BrdEcbGetAiStatusBit0(board) != 0;
  if (unitBusy || board->aiEnded == 1) {
    if (board->aiEvents.Count != 0) {
      DrvCompleteAiEventIrp(extension);
      return STATUS_SUCCESS;
    }
    return STATUS_PENDING;
  }
  // A failed start leaves the wait pending; the next stop, close or event ends it.
  (void)EcuSynchronize(extension, [](ECU_BOARD* b) { return IssueStart(b); });
  return STATUS_PENDING;
}
