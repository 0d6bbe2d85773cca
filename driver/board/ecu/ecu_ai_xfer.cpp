// Interrupt-time work of analog input on the boards with an event-control unit: trigger
// and stop signals, errors, the end interrupt and the move of the input FIFO into the
// driver's ring with the start and stop conditions.
#include "driver/board/board_types.h"
#include "driver/board/brd_port.h"
#include "driver/board/ecu/ecu_ai.h"
#include "driver/board/ecu/ecu_regs.h"
#include "driver/board/ecu/ecu_xfer.h"

namespace {

// BrdEcbXferAiFifo keeps draining the FIFO while this bit is set, and reads aiChannels words as
// one scan on each pass.
constexpr ULONG kFifoHasScan = 0x2;      // input FIFO status: a scan is waiting
// Polled after the software start signal is routed. If the bit has not cleared within
// kEcuWaitLimit reads, the restart is given up with no status change and no repeat event.
constexpr ULONG kAiUnitBusy = 0x10;      // input status port: the unit has not taken the start
// StopUnit waits until both of these bits read clear.
constexpr ULONG kAiUnitRunning = 0x81;   // input status port: converting or running
// A nonzero read of this port counts as the routed stop having fired. Both the stop phase of
// StopConditionEnds and BrdEcbRoutedStopEnded use it.
constexpr ULONG kRoutedStopPort = 0x54;  // 32-bit stop register of the routed stop signals

// Every input event of this file goes through the board's aiEventMask. The step written into
// `result` is what the interrupt handlers return, and callers promote kEcuStepNothing to
// kEcuStepSignal where an end must be reported.
void AppendAiEvent(PECU_BOARD board, ULONG code, USHORT* result) {
  BrdEcbQueueMaskedEvent(board->aiEvents, board->aiEventMask, code, result);
}

// The middle argument selects the operation: 0 sets the bits in aiStatus and 1 clears them.
void SetAiStatus(PECU_BOARD board, ULONG bits) { BrdEcbUpdateAiStatus(board, 0, bits); }
void ClearAiStatus(PECU_BOARD board, ULONG bits) { BrdEcbUpdateAiStatus(board, 1, bits); }

void XferMask(PECU_BOARD board, ULONG mask) { BrdEcbSetXferIntMask(board, mask); }

// Stops the unit and waits (bounded) until it has stopped converting.
void StopUnit(PECU_BOARD board) {
  BrdEcbStopAiUnit(board);
  // The outcome of the wait is ignored, so a unit still converting after kEcuWaitLimit reads does
  // not hold up the caller.
  BrdEcbWaitAiStatusClear(board, kAiUnitRunning);
}

// Ends the input at the last repetition or at an overrun of a first-in-first-out memory.
void EndInput(PECU_BOARD board) {
  StopUnit(board);
  ClearAiStatus(board, kEcuAiRunning);
  // Once aiEnded is 1, BrdEcbXferAiFifo returns at once, so no later scan reaches the ring.
  board->aiEnded = 1;
}

// A scan that ends one repetition: the next one is armed, or the input ends. Answers
// whether the input has ended.
bool EndRepetition(PECU_BOARD board, ULONG positionAfter, USHORT* result) {
  // The count rises before the comparison. With aiRepeatTimes 3, the scan that brings the count
  // from 2 to 3 ends the input; an aiRepeatTimes of 0 repeats without end.
  ++board->aiRepeatCount;
  // Back to phase 0, so the next repetition needs its own stop signal or stop level.
  board->aiStopPhase = 0;
  if (board->aiRepeatTimes != 0 && board->aiRepeatCount == board->aiRepeatTimes) {
    XferMask(board, board->xferIntMask & ~kEcuXferAiEndBits);
    EndInput(board);
    board->aiTotalCount += board->aiRepeatCount;
    board->aiRepeatCount = 0;
    // positionAfter can pass the ring end. With a ring of 1000 and positionAfter 1004, the start
    // position becomes 4; a ring size of 0 gives 0 instead of a division.
    board->aiStartPosition = board->aiRingSize ? positionAfter % board->aiRingSize : 0;
    AppendAiEvent(board, kEcuAiEventEnd, result);
    // The end is reported even when the masked queue left the step at nothing.
    if (*result == kEcuStepNothing) *result = kEcuStepSignal;
    return true;
  }
  AppendAiEvent(board, kEcuAiEventRepeat, result);
  const USHORT start = board->aiStartTrigger;
  // Start triggers 1 and 2 rearm in full. The unit is stopped, a pending start is acknowledged
  // before its interrupt is unmasked, then the memory is reset and the unit restarted to wait for
  // the next start.
  if (start == 1 || start == 2) {
    StopUnit(board);
    BrdEcbWriteXferIntStatus(board, kEcuXferAiStart);
    XferMask(board, board->xferIntMask | kEcuXferAiStart);
    BrdEcbResetAiMemory(board);
    BrdEcbStartAiUnit(board);
    SetAiStatus(board, kEcuAiWaitStart);
  } else if (start == 3) {
    SetAiStatus(board, kEcuAiWaitStart);
  }
  return false;
}

// The start condition of a scan; false when the scan is dropped.
bool StartConditionMet(PECU_BOARD board, const USHORT* scan, USHORT channels, USHORT* result) {
  const USHORT start = board->aiStartTrigger;
  // The level is tested only while waiting for start. A configured channel at or beyond the scan
  // width tests the value 0.
  if (start == 3 && (board->aiStatus & kEcuAiWaitStart)) {
    const USHORT channel = board->aiLevelChannel[kEcuStartSlot];
    const USHORT sample = channel < channels ? scan[channel] : 0;
    // A dropped scan is already out of the FIFO and is not stored.
    if (BrdEcbCheckAiLevel(board, kEcuStartSlot, board->aiStartLevelArmed, sample) != kEcuLevelMet) return false;
    ClearAiStatus(board, kEcuAiWaitStart);
    AppendAiEvent(board, kEcuAiEventStart, result);
  } else if (start >= 20 && start <= 27) {
    ClearAiStatus(board, kEcuAiWaitStart);
  }
  return true;
}

// The stop condition of a scan about to be stored at `write`; true when it ends a repetition.
bool StopConditionEnds(PECU_BOARD board, const USHORT* scan, USHORT channels, ULONG write) {
  const ULONGLONG size = board->aiRingSize;
  // Positions count samples from the ring's start: laps × size + index. With a ring of 1000, 2
  // laps, write 996 and 4 channels, `after` is 3000, where the writer stands once this scan is
  // stored.
  const ULONGLONG after = static_cast<ULONGLONG>(board->aiRingWriteLaps) * size + write + channels;
  // This is the ring fill after the scan, wrapping past the ring end. With read 900, write 100, 4
  // channels and a ring of 1000: 100 + 4 − 900 + 1000 = 204.
  const ULONG fill = write + channels - board->aiRingRead + (write < board->aiRingRead ? board->aiRingSize : 0);
  const ULONGLONG delay = static_cast<ULONGLONG>(board->aiStopDelayTimes) * channels;
  // The target is `after` plus the stop delay, kept in 32 bits. With `after` 3000,
  // aiStopDelayTimes 10 and 4 channels, the repetition ends at 3040.
  auto armTarget = [&]() {
    board->aiTargetPos = static_cast<ULONG>(board->aiRingWriteLaps * size + write + delay + channels);
  };
  switch (board->aiStopTrigger) {
    case 0: {
      // A count stop ends each repetition at a fixed absolute position. With start position 0, no
      // start laps, aiStopTimes 100, no delay, repeat count 0 and 4 channels, that position is
      // 400, and the scan whose `after` equals 400 ends it.
      const ULONGLONG end = board->aiStartPosition + board->aiRingStartLaps * size +
                            (static_cast<ULONGLONG>(board->aiStopTimes) + board->aiStopDelayTimes) *
                                (board->aiRepeatCount + 1ull) * channels;
      // The fill is recorded at the scan where the stop proper falls, before the delay samples.
      if (end - delay == after) board->aiStopFill = fill;
      return end == after;
    }
    case 1:
    case 2:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
      // Routed stop codes from 20 up sit in phase 0 until the stop port reads nonzero. The scan
      // that sees it does not count, so the next scan is the stop scan. Codes 1 and 2 reach phase
      // 1 through BrdEcbXferAiStatusEvent.
      if (board->aiStopTrigger >= 20 && board->aiStopPhase == 0) {
        (void)BrdEcbReadIntSummary(board);
        if (BrdPortIn32(board->ioBase + kRoutedStopPort) != 0) board->aiStopPhase = 1;  // from the next scan
        return false;
      }
      // In phase 1 this scan is the stop. With no delay it ends the repetition itself; otherwise
      // phase 2 waits for the armed target.
      if (board->aiStopPhase == 1) {
        board->aiStopFill = fill;
        if (board->aiStopDelayTimes == 0) return true;
        board->aiStopPhase = 2;
        armTarget();
        return false;
      }
      // Only the low 32 bits of `after` are compared with the target.
      return board->aiStopPhase == 2 && board->aiTargetPos == static_cast<ULONG>(after);
    case 3: {
      // The stop level is tested only in phase 0. Once it is met, a delay of 0 arms a target equal
      // to this scan's `after`, so the same scan ends the repetition.
      if (board->aiStopPhase == 0) {
        const USHORT channel = board->aiLevelChannel[kEcuStopSlot];
        if (BrdEcbCheckAiStopLevel(board, channel < channels ? scan[channel] : 0) != kEcuLevelMet) return false;
        board->aiStopLevelArmed[0] = board->aiStopLevelArmed[1] = 0;
        board->aiStopFill = fill;
        board->aiStopPhase = 1;
        armTarget();
      }
      return board->aiTargetPos == static_cast<ULONG>(after);
    }
    // Other stop codes never end a repetition from a scan.
    default: return false;
  }
}

// Stores one scan in the ring; answers whether the writer caught up with the reader.
void StoreScan(PECU_BOARD board, const USHORT* scan, USHORT channels) {
  for (USHORT i = 0; i < channels; ++i) {
    board->aiRing[board->aiRingWrite] = scan[i];
    // Each word advances the writer, which wraps to 0 and counts a lap.
    if (++board->aiRingWrite == board->aiRingSize) {
      board->aiRingWrite = 0;
      ++board->aiRingWriteLaps;
    }
    // aiRingOverrun is set when the writer lands on the reader and is not cleared here.
    if (board->aiRingWrite == board->aiRingRead) board->aiRingOverrun = 1;
  }
}

}  // namespace

bool BrdEcbWaitAiStatusClear(PECU_BOARD board, ULONG bits) {
  // The wait is bounded by a count of status reads, not by time. It answers true as soon as none
  // of the bits are set.
  for (ULONG reads = 0; reads < kEcuWaitLimit; ++reads)
    if ((EcbRegReadAiStatus(board->typeCode, board->ioBase) & bits) == 0) return true;
  return false;
}

USHORT BrdEcbXferAiStartTrigger(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  const USHORT start = board->aiStartTrigger;
  // A fired start of codes 1 and 2 has its transfer interrupt masked. Codes 3 to 5 clear the
  // 0x10000 bit of aiIntMask, which BrdEcbXferAiStopEvent sets again when it rearms code 3.
  if (start == 1 || start == 2) XferMask(board, board->xferIntMask & ~kEcuXferAiStart);
  if (start >= 3 && start <= 5) BrdEcbSetAiIntMask(board, board->aiIntMask & ~0x10000u);
  ClearAiStatus(board, kEcuAiWaitStart);
  SetAiStatus(board, kEcuAiStarted);
  AppendAiEvent(board, kEcuAiEventStart, &result);
  return result;
}

USHORT BrdEcbXferAiStatusEvent(PECU_BOARD board) {
  // A stop that comes while still waiting for the start is ignored. Otherwise phase 1 makes the
  // next stored scan the stop scan in StopConditionEnds.
  if ((board->aiStatus & kEcuAiWaitStart) == 0) {
    ClearAiStatus(board, kEcuAiStarted);
    SetAiStatus(board, kEcuAiStopSeen);
    board->aiStopPhase = 1;
  }
  return kEcuStepNothing;
}

USHORT BrdEcbXferAiStopEvent(PECU_BOARD board) {
  // Boards other than layout A take the stop as a status event. Layout A counts repetitions here.
  if (!EcuXferLayoutA(board)) return BrdEcbXferAiStatusEvent(board);
  if (board->aiStatus & kEcuAiWaitStart) return kEcuStepNothing;
  ++board->aiRepeatCount;
  // At the last repetition nothing is restarted and no repeat event is queued. Stop triggers 1 and
  // 2 also mask the end bits of the transfer mask.
  if (board->aiRepeatTimes != 0 && board->aiRepeatCount >= board->aiRepeatTimes) {
    if (board->aiStopTrigger == 1 || board->aiStopTrigger == 2)
      XferMask(board, board->xferIntMask & ~kEcuXferAiEndBits);
    return kEcuStepNothing;  // the end interrupt finishes the input
  }
  switch (board->aiStartTrigger) {
    case 0:
      // A software start is routed, then the unit must take it before command 5 and the unrouting.
      // If the unit stays busy, the call returns with no status change and no event.
      BrdEcbSetEcuSignal(board, 0, kEcuSoftwareStart);
      if (!BrdEcbWaitAiStatusClear(board, kAiUnitBusy)) return kEcuStepNothing;
      BrdEcbEcuCommand5(board);
      BrdEcbSetEcuSignal(board, 0, 0);
      SetAiStatus(board, kEcuAiStarted);
      ClearAiStatus(board, kEcuAiStopSeen);
      break;
    case 1:
    case 2:
    case 3:
      // Hardware starts rearm: code 3 through bit 0x10000 of aiIntMask, codes 1 and 2 through the
      // start bit of the transfer mask.
      if (board->aiStartTrigger == 3)
        BrdEcbSetAiIntMask(board, board->aiIntMask | 0x10000u);
      else
        XferMask(board, board->xferIntMask | kEcuXferAiStart);
      ClearAiStatus(board, kEcuAiStarted | kEcuAiStopSeen);
      SetAiStatus(board, kEcuAiWaitStart);
      break;
    default:
      ClearAiStatus(board, kEcuAiStarted | kEcuAiStopSeen);
      SetAiStatus(board, kEcuAiWaitStart);
      break;
  }
  USHORT result = kEcuStepNothing;
  AppendAiEvent(board, kEcuAiEventRepeat, &result);
  return result;
}

USHORT BrdEcbXferAiError(PECU_BOARD board) {
  // The result starts at signal, so layout A boards report without any status change.
  USHORT result = kEcuStepSignal;
  if (!EcuXferLayoutA(board)) {
    SetAiStatus(board, kEcuAiError);
    ClearAiStatus(board, kEcuAiRunning);
    AppendAiEvent(board, kEcuAiEventError, &result);
  }
  return result;
}

USHORT BrdEcbXferAiFifoFull(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  // Type 30 and layout A report their condition only once, while the flag stays set. Other boards
  // end the input with error and overrun and always signal.
  if (board->typeCode == 30) {
    if (board->aiStatus & kEcuAiError) return kEcuStepNothing;
    SetAiStatus(board, kEcuAiError);
    AppendAiEvent(board, kEcuAiEventError, &result);
  } else if (EcuXferLayoutA(board)) {
    if (board->aiStatus & kEcuAiMemoryFull) return kEcuStepNothing;
    SetAiStatus(board, kEcuAiMemoryFull);
    AppendAiEvent(board, kEcuAiEventMemoryFull, &result);
  } else {
    SetAiStatus(board, kEcuAiError | kEcuAiOverrun);
    ClearAiStatus(board, kEcuAiRunning);
    AppendAiEvent(board, kEcuAiEventError, &result);
    if (result == kEcuStepNothing) result = kEcuStepSignal;
    board->aiEnded = 1;
  }
  return result;
}

USHORT BrdEcbXferAiDataReady(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  if (!EcuXferLayoutA(board)) return result;
  SetAiStatus(board, kEcuAiDataCount);
  AppendAiEvent(board, kEcuAiEventDataCount, &result);
  return result;
}

USHORT BrdEcbXferAiEnd(PECU_BOARD board) {
  USHORT result = kEcuStepSignal;
  const USHORT type = board->typeCode;
  if (EcuXferLayoutA(board) || type == 30) {
    // The interrupts are narrowed before the group registers are read: only the high half of the
    // ECU mask is kept, all input interrupts are masked and the end bits of the transfer mask are
    // cleared.
    BrdEcbSetEcuIntMask(board, board->ecuIntMask & 0xFFFF0000u);
    BrdEcbSetAiIntMask(board, 0);
    XferMask(board, board->xferIntMask & ~kEcuXferAiEndBits);
    const ULONG group1 = EcbRegReadGroup(type, board->ioBase, 1);
    const ULONG group6 = EcbRegReadGroup(type, board->ioBase, 6);
    const ULONG group7 = EcbRegReadGroup(type, board->ioBase, 7);
    ULONG bits = 0;
    // Each pending bit is acknowledged by writing it back, and adds its status bits and event.
    if (group1 & 0x1000000u) {
      EcbRegWriteGroup(type, board->ioBase, 1, 0x1000000u);
      bits = kEcuAiError;
      AppendAiEvent(board, kEcuAiEventError, &result);
    }
    if (board->aiTransferMode == 1 && (group6 & 0x2u)) {
      EcbRegWriteGroup(type, board->ioBase, 6, 0x2u);
      bits |= kEcuAiMemoryFull;
      AppendAiEvent(board, kEcuAiEventMemoryFull, &result);
    }
    // In transfer mode 0, group 7 bit 0 only sets status, while bit 1 also queues a memory-full
    // event.
    if (board->aiTransferMode == 0) {
      if (group7 & 0x1u) {
        EcbRegWriteGroup(type, board->ioBase, 7, 0x1u);
        bits |= 0x1000000u;
      }
      if (group7 & 0x2u) {
        EcbRegWriteGroup(type, board->ioBase, 7, 0x2u);
        bits |= 0x2010000u;
        AppendAiEvent(board, kEcuAiEventMemoryFull, &result);
      }
    }
    // Layout A queues the end only when group 1 bit 3 is pending; type 30 queues it
    // unconditionally.
    if (EcuXferLayoutA(board) && (group1 & 0x8u)) {
      EcbRegWriteGroup(type, board->ioBase, 1, 0x8u);
      AppendAiEvent(board, kEcuAiEventEnd, &result);
    } else if (type == 30) {
      AppendAiEvent(board, kEcuAiEventEnd, &result);
    }
    SetAiStatus(board, bits);
    ClearAiStatus(board, 0x303u);
    board->aiTotalCount += board->aiRepeatCount;
    board->aiRepeatCount = 0;
  } else if (type == VSA_BOARD_TYPE_MODULE) {
    if (BrdEcbRoutedStopEnded(board, board->aiStopTrigger)) {
      ClearAiStatus(board, kEcuAiRunning | kEcuAiWaitStart);
      AppendAiEvent(board, kEcuAiEventEnd, &result);
      // Here the repetition in progress is counted too, unlike the layout A path above.
      board->aiTotalCount += board->aiRepeatCount + 1;
      board->aiRepeatCount = 0;
    }
  }
  return result;
}

bool BrdEcbRoutedStopEnded(const ECU_BOARD* board, USHORT stopTrigger) {
  // Stop codes 24 and 25 end without a port read.
  return stopTrigger == 24 || stopTrigger == 25 || BrdPortIn32(board->ioBase + kRoutedStopPort) != 0;
}

USHORT BrdEcbXferAiFifo(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  // Layout A boards copy nothing here and only report the data count.
  if (EcuXferLayoutA(board)) {
    SetAiStatus(board, kEcuAiDataCount);
    AppendAiEvent(board, kEcuAiEventDataCount, &result);
    return result;
  }
  // In these cases nothing is read, so the scans stay in the FIFO.
  if (!board->usesAiRing || board->aiEnded == 1 || board->aiRing == nullptr || board->aiRingSize == 0)
    return kEcuStepNothing;
  const USHORT channels = board->aiChannels;
  // The scan is a stack array of kEcuSequenceSlots words, so wider scans are refused before any
  // read.
  if (channels == 0 || channels > kEcuSequenceSlots) return kEcuStepNothing;
  USHORT scan[kEcuSequenceSlots];
  while (EcbRegReadAiFifoStatus(board->typeCode, board->ioBase) & kFifoHasScan) {
    for (USHORT i = 0; i < channels; ++i) scan[i] = BrdEcbReadAiDataWord(board);
    if (!StartConditionMet(board, scan, channels, &result)) continue;
    const ULONG write = board->aiRingWrite;
    // The stop is judged at the write position before storing. EndRepetition runs before
    // StoreScan, so the scan that ends a repetition is still stored.
    const bool repetitionEnds = StopConditionEnds(board, scan, channels, write);
    const ULONG positionAfter = write + channels;
    bool ended = repetitionEnds && EndRepetition(board, positionAfter, &result);
    StoreScan(board, scan, channels);
    // The overrun is reported once while kEcuAiMemoryFull stays set. Memory type 0 ends the input;
    // other types keep writing over the ring.
    if (board->aiRingOverrun && (board->aiStatus & kEcuAiMemoryFull) == 0) {
      SetAiStatus(board, kEcuAiMemoryFull);
      AppendAiEvent(board, kEcuAiEventMemoryFull, &result);
      if (board->aiMemoryType == 0) {
        EndInput(board);
        if (result == kEcuStepNothing) result = kEcuStepSignal;
        ended = true;
      }
    }
    const ULONG fill = BrdEcbGetAiBufferFill(board);
    // With 4 channels and aiEventSamplingTimes 250, the data-count event needs a fill of 1000. It
    // is skipped while the flag is set, when the writer sits at 0 or when the times are 0.
    const ULONGLONG wanted = static_cast<ULONGLONG>(channels) * board->aiEventSamplingTimes;
    if (fill >= wanted && (board->aiStatus & kEcuAiDataCount) == 0 && board->aiRingWrite != 0 &&
        board->aiEventSamplingTimes != 0) {
      SetAiStatus(board, kEcuAiDataCount);
      AppendAiEvent(board, kEcuAiEventDataCount, &result);
    }
    // Scans after the ending one stay in the FIFO.
    if (ended) break;
  }
  return result;
}

LONG BrdEcbDispatchEcuEvent(PECU_BOARD board, USHORT destination, USHORT source) {
  (void)source;
  USHORT result = kEcuStepNothing;
  switch (destination) {
    case 0:  // input start
      ClearAiStatus(board, kEcuAiWaitStart);
      SetAiStatus(board, kEcuAiStarted);
      AppendAiEvent(board, kEcuAiEventStart, &result);
      break;
    case 1:  // input stop trigger
      ClearAiStatus(board, kEcuAiStarted);
      SetAiStatus(board, kEcuAiStopSeen);
      return 0;
    case 2:  // input stop
      ++board->aiRepeatCount;
      if (board->aiStartTrigger != 0) {
        ClearAiStatus(board, kEcuAiStarted | kEcuAiStopSeen);
        SetAiStatus(board, kEcuAiWaitStart);
      } else {
        BrdEcbSetEcuSignal(board, 0, kEcuSoftwareStart);
        if (!BrdEcbWaitAiStatusClear(board, kAiUnitBusy)) return 0;
        BrdEcbEcuCommand5(board);
        BrdEcbSetEcuSignal(board, 0, 0);
        SetAiStatus(board, kEcuAiStarted);
        ClearAiStatus(board, kEcuAiStopSeen);
      }
      AppendAiEvent(board, kEcuAiEventRepeat, &result);
      break;
    case 32: return BrdEcbRouteAoStart(board);
    case 34: return BrdEcbRouteAoStop(board);
    default: return 0;
  }
  // A full queue maps to kEcuRouteQueueFull and a signal step to VSA_EVENT_AI; everything else
  // answers 0.
  if (result == kEcuStepQueueFull) return kEcuRouteQueueFull;
  return result == kEcuStepSignal ? static_cast<LONG>(VSA_EVENT_AI) : 0;
}
