// The interrupt-time steps of analog output on the boards with an event-control unit: the
// start and stop signals, the FIFO refills from the driver's buffer, repetitions, the end
// and the underrun, with the output's status word and event queue.
#include "driver/board/board_types.h"
#include "driver/board/ecu/ecu_ao.h"
#include "driver/board/ecu/ecu_regs.h"
#include "driver/board/ecu/ecu_xfer.h"

namespace {

// kXferAoStartStop includes the kXferAoStart bit; kXferAoEndBits are the two bits masked when
// output finishes.
constexpr ULONG kXferAoStart = 0x80000, kXferAoStartStop = 0x180000, kXferAoEndBits = 0x30000;
constexpr ULONG kGroup2Error = 0x1000000, kGroup2Ended = 0x8, kGroup7AoEnd = 0x10000, kAoEndReason = 0x1000000;
// kAoUnderrun includes the kAoError bit, so an underrun also reads as an error in the status word.
constexpr ULONG kAoError = 0x20000, kAoUnderrun = 0xA0000, kAoStarted = 0x100;
constexpr ULONG kEventStart = 0x2, kEventRepeat = 0x10, kEventEnd = 0x20, kEventDataNeeded = 0x80,
                kEventError = 0x20000;

// Handlers that test this return without changes for other types.
bool IsOutputType(USHORT type) {
  return type == 11 || type == 13 || type == 22 || type == 26 || type == 27 || type == 35 ||
         type == VSA_BOARD_TYPE_MODULE || (type >= 505 && type <= 512) || type == 4001;
}

void Append(PECU_BOARD board, ULONG code, USHORT* result) {
  // Only codes present in the event mask are queued. *result is raised to 1 when a code is queued
  // or 2 when the queue is full, and is never lowered.
  BrdEcbQueueMaskedEvent(board->aoEvents, board->aoEventMask, code, result);
}
// The end and error codes signal also when the mask does not ask for them.
void AppendAlways(PECU_BOARD board, ULONG code, USHORT* result) {
  Append(board, code, result);
  // A queue-full answer stays as it is; only "nothing" is promoted to a signal.
  if (*result == kEcuStepNothing) *result = kEcuStepSignal;
}

// The second argument is 0 to set the bits and 1 to clear them.
void SetStatus(PECU_BOARD board, ULONG bits) { BrdEcbUpdateAoStatus(board, 0, bits); }
void ClearStatus(PECU_BOARD board, ULONG bits) { BrdEcbUpdateAoStatus(board, 1, bits); }

// The output's interrupts off: group 6 keeps the input's half, group 2 is disabled and
// group 3 loses `xferBits`.
void QuietOutput(PECU_BOARD board, ULONG xferBits) {
  BrdEcbSetEcuIntMask(board, board->ecuIntMask & 0xFFFFu);
  BrdEcbSetAoIntMask(board, 0);
  // Every mask goes through the group setters, so the cached masks stay equal to what the board
  // holds.
  BrdEcbSetXferIntMask(board, board->xferIntMask & ~xferBits);
}

ULONG Remaining(const ECU_BOARD* board) {
  const ULONG read = board->aoBufferRead, write = board->aoBufferWrite;
  // Samples still waiting in the driver's ring buffer. With size 1000, read 900 and write 100 this
  // is 100 + 1000 - 900 = 200; equal positions give 0.
  return write >= read ? write - read : write + board->aoBufferSize - read;
}

// Samples that fill the board's memory up to the refill size, whole scans only.
ULONG RefillCount(PECU_BOARD board, ULONG* held) {
  // The memory size call also recomputes the size from the channel count on some types.
  const ULONG refill = BrdEcbGetAoMemorySize(board);
  *held = BrdEcbGetAoMemoryDataCount(board);
  if (*held >= refill) return 0;
  // Counts whole scans only. With a refill size of 256, 100 held and 3 channels, 156 / 3 = 52
  // scans, so 156 samples. A board already at or above the refill size gives 0.
  return EcuAoChannelCount(board) * ((refill - *held) / EcuAoChannelCount(board));
}

// The last repetition of a layout-B output: everything off, the end queued.
void EndLayoutB(PECU_BOARD board, USHORT* result) {
  // Interrupts are masked before the unit stops, so no further start or stop event arrives for the
  // finished output. The finished repetitions then move into the total.
  QuietOutput(board, kXferAoStartStop);
  BrdEcbStopAoUnit(board);
  ClearStatus(board, kEcuAoRunning);
  ClearStatus(board, kEcuAoWaitStart);
  AppendAlways(board, kEventEnd, result);
  board->aoTotalCount += board->aoRepeatCount;
  board->aoRepeatCount = 0;
  board->aoEnded = 1;
}

bool LastRepetition(const ECU_BOARD* board) {
  // A repeat count of 0 never has a last repetition.
  return board->aoRepeatTimes != 0 && board->aoRepeatCount >= board->aoRepeatTimes;
}

// One repetition of a layout-B output ended: true when it was the last (the output ends),
// else the repetition's event is queued.
bool RepetitionEnded(PECU_BOARD board, USHORT* result) {
  // The count rises before the test, so with a repeat count of 3 the third call ends the output.
  ++board->aoRepeatCount;
  if (LastRepetition(board)) {
    EndLayoutB(board, result);
    return true;
  }
  Append(board, kEventRepeat, result);
  return false;
}

// One repetition of the board's own memory ended (direct-register boards). Ring output
// re-arms for its start trigger unless it was the last repetition, which the end interrupt
// finishes; output of another memory type has nothing to do here.
void RepetitionEndedLayoutA(PECU_BOARD board, USHORT* result) {
  ++board->aoRepeatCount;
  // Output of another memory type still counts the repetition but does nothing more.
  if (board->aoMemoryType != 1) return;
  if (LastRepetition(board)) {
    // On the last repetition the end interrupts are masked only for stop triggers 1 and 2. Status
    // and the end event are left to the end interrupt.
    if (board->aoStopTrigger == 1 || board->aoStopTrigger == 2)
      BrdEcbSetXferIntMask(board, board->xferIntMask & ~kXferAoEndBits);
    return;
  }
  // Re-arming needs both a start trigger and word 13 equal to 1. The start bit is written to the
  // transfer status before it is unmasked, and the status moves from started back to waiting.
  if (board->aoStartTrigger != 0 && board->aoWord13 == 1) {
    BrdEcbWriteXferIntStatus(board, kXferAoStart);
    BrdEcbSetXferIntMask(board, board->xferIntMask | kXferAoStart);
    ClearStatus(board, kAoStarted);
    SetStatus(board, kEcuAoWaitStart);
  }
  Append(board, kEventRepeat, result);
}

// Streamed output: the data-needed event once the board and buffer hold no more than the
// event sampling times.
void DataNeededCheck(PECU_BOARD board, ULONG held, USHORT* result) {
  const ULONG channels = EcuAoChannelCount(board);
  // Compares in scans: 2 channels, 100 held and 300 waiting give 50 + 150 = 200, which a threshold
  // of 500 reaches. The status bit keeps the event from repeating until something clears it.
  if (board->aoEventSamplingTimes >= held / channels + Remaining(board) / channels &&
      (board->aoStatus & kEcuAoDataNeeded) == 0) {
    SetStatus(board, kEcuAoDataNeeded);
    Append(board, kEventDataNeeded, result);
  }
}

}  // namespace

USHORT BrdEcbXferAoStartTrigger(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  // A board without analog output (resolution 0) does nothing.
  if (board->aoResolution == 0) return result;
  // Start triggers 1 and 2 mask the start interrupt after it fires once; other codes leave it
  // enabled.
  if (board->aoStartTrigger == 1 || board->aoStartTrigger == 2)
    BrdEcbSetXferIntMask(board, board->xferIntMask & ~kXferAoStart);
  ClearStatus(board, kEcuAoWaitStart);
  SetStatus(board, kAoStarted);
  Append(board, kEventStart, &result);
  return result;
}

USHORT BrdEcbXferAoStopEvent(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  if (EcuXferLayoutA(board)) {
    // In layout A, a stop that arrives while still waiting for the start trigger is ignored.
    if ((board->aoStatus & kEcuAoWaitStart) == 0) RepetitionEndedLayoutA(board, &result);
    return result;
  }
  if (!IsOutputType(board->typeCode) || RepetitionEnded(board, &result)) return result;
  // After a repetition that is not the last, the unit restarts and the start interrupt is
  // re-armed, so the next repetition waits for its trigger.
  BrdEcbStartAoUnit(board);
  BrdEcbSetXferIntMask(board, board->xferIntMask | kXferAoStart);
  SetStatus(board, kEcuAoWaitStart);
  return result;
}

USHORT BrdEcbXferAoError(PECU_BOARD board) {
  // Starts as a signal, so the caller signals even when the mask leaves out the error event or the
  // type has no output.
  USHORT result = kEcuStepSignal;
  if (!IsOutputType(board->typeCode)) return result;
  SetStatus(board, kAoError);
  ClearStatus(board, kEcuAoRunning);
  Append(board, kEventError, &result);
  return result;
}

USHORT BrdEcbXferAoEnd(PECU_BOARD board) {
  // The end always signals the caller, even for a type that is neither layout A nor the module,
  // where nothing else happens.
  USHORT result = kEcuStepSignal;
  const USHORT type = board->typeCode;
  if (EcuXferLayoutA(board)) {
    QuietOutput(board, kXferAoEndBits);
    // Groups 2 and 7 are read once. Each bit found set is written back to its group and adds its
    // status bit; error and end also queue their events.
    const ULONG group2 = EcbRegReadGroup(type, board->ioBase, 2);
    const ULONG group7 = EcbRegReadGroup(type, board->ioBase, 7);
    ULONG bits = 0;
    if (group2 & kGroup2Error) {
      EcbRegWriteGroup(type, board->ioBase, 2, kGroup2Error);
      bits = kAoError;
      Append(board, kEventError, &result);
    }
    if (group7 & kGroup7AoEnd) {
      EcbRegWriteGroup(type, board->ioBase, 7, kGroup7AoEnd);
      bits |= kAoEndReason;
    }
    if (group2 & kGroup2Ended) {
      EcbRegWriteGroup(type, board->ioBase, 2, kGroup2Ended);
      Append(board, kEventEnd, &result);
    }
    SetStatus(board, bits);
    // Both running and waiting are cleared whatever the groups showed.
    ClearStatus(board, kEcuAoRunning | kEcuAoWaitStart);
    board->aoTotalCount += board->aoRepeatCount;
    board->aoRepeatCount = 0;
  } else if (type == VSA_BOARD_TYPE_MODULE) {
    if (BrdEcbRoutedStopEnded(board, board->aoStopTrigger)) {
      ClearStatus(board, kEcuAoRunning | kEcuAoWaitStart);
      Append(board, kEventEnd, &result);
      // The module adds one more than the repetition count, counting the repetition that was
      // running when the routed stop ended.
      board->aoTotalCount += board->aoRepeatCount + 1;
      board->aoRepeatCount = 0;
    }
  }
  return result;
}

USHORT BrdEcbXferAoDataNeeded(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  // Only layout A handles this interrupt.
  if (!EcuXferLayoutA(board)) return result;
  SetStatus(board, kEcuAoDataNeeded);
  Append(board, kEventDataNeeded, &result);
  return result;
}

USHORT BrdEcbXferAoFifoEmpty(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  if (!IsOutputType(board->typeCode)) return result;
  if (Remaining(board) != 0) {  // the board ran dry while data waited: underrun
    QuietOutput(board, kXferAoStartStop);
    ClearStatus(board, kEcuAoRunning);
    SetStatus(board, kAoUnderrun);
    AppendAlways(board, kEventError, &result);
    board->aoEnded = 1;
    return result;
  }
  // With no data waiting, the board finished a pass. Without a start trigger this ends the output
  // at once. With one, output ends only when the count equals the repeat times exactly, so a
  // repeat count of 3 ends on the third empty FIFO.
  ++board->aoRepeatCount;
  if (board->aoStartTrigger != 0 && board->aoRepeatCount != board->aoRepeatTimes) return result;
  // Only the end bits are masked here, whereas the underrun path masks the start and stop bits.
  QuietOutput(board, kXferAoEndBits);
  BrdEcbStopAoUnit(board);
  ClearStatus(board, kEcuAoRunning);
  AppendAlways(board, kEventEnd, &result);
  board->aoTotalCount += board->aoRepeatCount;
  board->aoRepeatCount = 0;
  board->aoEnded = 1;
  return result;
}

USHORT BrdEcbXferAoMemoryEvent(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  if (EcuXferLayoutA(board)) {
    // Memory type 1 goes through the shared repetition step. Other memory types only count the
    // repetition, and end the output on stop trigger 10.
    if (board->aoMemoryType == 1) {
      RepetitionEndedLayoutA(board, &result);
    } else {
      ++board->aoRepeatCount;
      if (board->aoStopTrigger == 10) {  // a routed stop ends first-in-first-out output here
        BrdEcbSetXferIntMask(board, board->xferIntMask & ~kXferAoEndBits);
        BrdEcbStopAoUnit(board);
        ClearStatus(board, kEcuAoRunning);
        AppendAlways(board, kEventEnd, &result);
      }
    }
    return result;
  }
  if (!IsOutputType(board->typeCode) || RepetitionEnded(board, &result)) return result;
  if (board->aoMemoryType == 1 && board->aoStartTrigger != 0) {  // replay the buffer from its start
    // Read position 0 and a memory reset make the board replay from the first sample; the refill
    // runs with the streaming flag off.
    board->aoBufferRead = 0;
    BrdEcbResetAoMemory(board);
    ULONG held = 0;
    BrdEcbTakeAoSamples(board, RefillCount(board, &held), false);
    BrdEcbStartAoUnit(board);
    BrdEcbSetXferIntMask(board, board->xferIntMask | kXferAoStart);
    SetStatus(board, kEcuAoWaitStart);
  }
  return result;
}

USHORT BrdEcbXferAoFifoEvent(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  if (EcuXferLayoutA(board)) {
    SetStatus(board, kEcuAoDataNeeded);
    Append(board, kEventDataNeeded, &result);
    return result;
  }
  if (!IsOutputType(board->typeCode)) return result;
  ULONG held = 0;
  // The refill count and the held samples are taken once, before the branches, so the samples
  // taken below match the board's fill at entry.
  const ULONG k = RefillCount(board, &held);
  if (board->aoMemoryType != 0) {
    const ULONG size = board->aoBufferSize;
    if (size != 0 && board->aoStartTrigger == 0) {
      // Samples handed to the board, counting whole laps of the buffer; subtracting those still
      // held and dividing by size gives the passes already played. For example, size 1000, 2 laps,
      // read 300 and 200 held give 2100 / 1000 = 2.
      const ULONGLONG handed = static_cast<ULONGLONG>(size) * board->aoBufferReadLaps + board->aoBufferRead;
      const ULONGLONG passes = handed >= held ? (handed - held) / size : 0;
      // At most one repetition is counted per interrupt. The one that reaches the repeat times
      // clears running and queues the end instead of a repeat.
      if (board->aoRepeatCount < passes) {
        ++board->aoRepeatCount;
        const bool last = board->aoRepeatCount == board->aoRepeatTimes;
        if (last) ClearStatus(board, kEcuAoRunning);
        Append(board, last ? kEventEnd : kEventRepeat, &result);
      }
    }
  } else {
    DataNeededCheck(board, held, &result);
  }
  // With the driver's buffer empty no samples are taken, but the event checks above have already
  // run.
  if (board->aoBufferEmpty) return result;
  // The streaming flag is true only for memory type 0.
  BrdEcbTakeAoSamples(board, k, board->aoMemoryType == 0);
  return result;
}

USHORT BrdEcbXferAoMemoryRefill(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  if (!IsOutputType(board->typeCode)) return result;
  ULONG held = 0;
  const ULONG k = RefillCount(board, &held);
  // Memory type 0 works as in the FIFO event: check the threshold, then refill unless the buffer
  // is empty.
  if (board->aoMemoryType == 0) {
    DataNeededCheck(board, held, &result);
    if (!board->aoBufferEmpty) BrdEcbTakeAoSamples(board, k, true);
    return result;
  }
  const ULONG size = board->aoBufferSize;
  // Without a buffer size or a work area there is nothing to copy from or into.
  if (size == 0 || board->aoWork == nullptr) return result;
  // The number of whole copies of the driver's buffer that fit in the board's memory, used to tell
  // whether this refill belongs to the last pass.
  const ULONG passes = BrdEcbGetAoMemorySize(board) / size;
  ULONG taken = 0;
  while (taken < k && taken < board->aoWorkSize) {
    const bool lastPass = board->aoRepeatTimes != 0 && passes + board->aoRepeatCount >= board->aoRepeatTimes;
    // On the last pass without a stop trigger, copying stops when the read position reaches the
    // write position instead of wrapping.
    if (lastPass && board->aoStopTrigger == 0 && board->aoBufferRead == board->aoBufferWrite) break;
    board->aoWork[taken++] = BrdEcbNextAoSample(board);
  }
  // Samples are gathered first, then written to the data port one word at a time, cut to 16 bits.
  for (ULONG i = 0; i < taken; ++i) BrdEcbWriteAoDataWord(board, static_cast<USHORT>(board->aoWork[i]));
  const ULONGLONG handed = static_cast<ULONGLONG>(size) * board->aoBufferReadLaps + board->aoBufferRead;
  // Fires only when the position within the current pass, in scans, equals the threshold exactly.
  // For example, size 1000, handed 2300, 200 held and 2 channels give 100 / 2 = 50.
  if (handed >= held && ((handed - held) % size) / EcuAoChannelCount(board) == board->aoEventSamplingTimes) {
    SetStatus(board, kEcuAoDataNeeded);
    Append(board, kEventDataNeeded, &result);
  }
  return result;
}

LONG BrdEcbRouteAoStart(PECU_BOARD board) {
  // Routed counterpart of the start handler: it changes status and queue, touches no interrupt
  // mask and does not check for output.
  USHORT result = kEcuStepNothing;
  ClearStatus(board, kEcuAoWaitStart);
  SetStatus(board, kAoStarted);
  Append(board, kEventStart, &result);
  // Maps the step result to the routing answer: kEcuRouteQueueFull on a full queue, the output's
  // event when a code was queued, otherwise 0.
  if (result == kEcuStepQueueFull) return kEcuRouteQueueFull;
  return result == kEcuStepSignal ? static_cast<LONG>(VSA_EVENT_AO) : 0;
}

// Same steps as the layout-A repetition handler, except that re-arming needs only a start trigger,
// not word 13.
LONG BrdEcbRouteAoStop(PECU_BOARD board) {
  USHORT result = kEcuStepNothing;
  ++board->aoRepeatCount;
  if (board->aoMemoryType != 1) return 0;
  if (LastRepetition(board)) {
    if (board->aoStopTrigger == 1 || board->aoStopTrigger == 2)
      BrdEcbSetXferIntMask(board, board->xferIntMask & ~kXferAoEndBits);
    return 0;
  }
  if (board->aoStartTrigger != 0) {
    BrdEcbWriteXferIntStatus(board, kXferAoStart);
    BrdEcbSetXferIntMask(board, board->xferIntMask | kXferAoStart);
    ClearStatus(board, kAoStarted);
    SetStatus(board, kEcuAoWaitStart);
  }
  Append(board, kEventRepeat, &result);
  if (result == kEcuStepQueueFull) return kEcuRouteQueueFull;
  return result == kEcuStepSignal ? static_cast<LONG>(VSA_EVENT_AO) : 0;
}
