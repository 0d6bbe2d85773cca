// The event-control boards' halves of loading output data, start, stop, the counts, the
// event wait and the event information. The boards that keep their output in their own
// memory load and start in ao_ecu_memory.cpp.
#include "driver/board/ecu/ecu_ao.h"
#include "driver/board/ecu/ecu_xfer.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ao_ecu.h"
#include "driver/frame/ao_transfer.h"

namespace {

// Samples here are single values, one per channel per sampling. EcuAoSamplingData refuses any load
// of channels × samplings at or above this size before staging it, and StoreInBuffer always
// allocates a first-in-first-out buffer of exactly this many samples.
constexpr ULONG kBufferSamples = 0x40000;  // 262,144 samples
// Event bits that are tested against aoEventMask and then queued: kEventStart when EcuAoAwait
// starts a software-triggered output, and kEventEnd when EcuAoStop halts a running output.
constexpr ULONG kEventStart = 0x2, kEventEnd = 0x20;

// Samplings per channel the buffer and the board's memory hold.
ULONG Held(ECU_BOARD* b) {
  const ULONG channels = EcuAoChannelCount(b);
  const ULONG fill = BrdEcbGetAoBufferFill(b);
  const ULONG board = BrdEcbGetAoMemorySampleCount(b);
  // Without a ring, the buffer's whole samplings are added to the board's count. For example, with
  // 2 channels, a fill of 10 and 3 samplings on the board, the result is 3 + 10/2 = 8.
  if (!EcuAoUsesRing(b)) return board + fill / channels;
  // A ring buffer holds one pass of the pattern, so the total is folded into a pass. For example,
  // a buffer of 8 samples with 2 channels gives perPass 4; with a fill of 6 and a board count of
  // 3, the result is (3 + 3) % 4 = 2. A buffer smaller than one sampling answers 0 instead of
  // dividing by zero.
  const ULONG perPass = b->aoBufferSize / channels;
  return perPass == 0 ? 0 : (fill / channels + board) % perPass;
}

// A first-in-first-out load goes behind what is unread and leaves one slot free (a buffer
// whose writer stands on its reader reads as empty); a ring load replaces the buffer.
ULONG StoreInBuffer(const AoCall& call, const ULONG* values, ULONG n, ULONG samplings) {
  ULONG result = VSA_OK;
  // The whole load runs inside one EcuSynchronize callback, so the buffer, its positions and the
  // status bit change together. Each failure sets result and leaves the callback before anything
  // is written.
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // A ring load frees the old buffer and allocates exactly n samples, so one pass is exactly the
    // loaded pattern. Both positions restart at 0, and the stop times become the loaded samplings.
    if (EcuAoUsesRing(b)) {
      BrdEcbFreeAoBuffer(b);
      if (BrdEcbAllocAoBuffer(b, n) != 0) {
        result = AO_ERR_DATA_ALLOCATION;
        return true;
      }
      b->aoBufferRead = b->aoBufferWrite = 0;
      BrdEcbSetAoStopTimes(b, samplings);
    } else {
      // A buffer of any other size, such as one left from a ring load, is freed, so a
      // first-in-first-out load always works on a buffer of kBufferSamples.
      if (b->aoBuffer != nullptr && b->aoBufferSize != kBufferSamples) BrdEcbFreeAoBuffer(b);
      if (BrdEcbAllocAoBuffer(b, kBufferSamples) != 0) {
        result = AO_ERR_DATA_ALLOCATION;
        return true;
      }
      // A buffer flagged empty counts as holding nothing, whatever its fill reads.
      const ULONG fill = b->aoBufferEmpty ? 0 : BrdEcbGetAoBufferFill(b);
      // Using >= keeps one slot free. With size 262,144 and a fill of 262,000, a load of 144 is
      // refused because the writer would land on the reader.
      if (fill + n >= b->aoBufferSize) {
        result = AO_ERR_DATA_FULL;
        return true;
      }
      if (b->aoBufferEmpty) b->aoBufferFill = 0;
    }
    BrdEcbWriteAoBuffer(b, n, values);
    // Once more than aoEventSamplingTimes samplings are held, the load clears kEcuAoDataNeeded. At
    // or below that threshold the bit is left as it was.
    if (b->aoEventSamplingTimes < Held(b)) BrdEcbUpdateAoStatus(b, 1, kEcuAoDataNeeded);
    return true;
  });
  return result;
}

}  // namespace

ULONG EcuAoSamplingData(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  // The query form answers the held samplings under synchronization. Buffered boards use Held; the
  // others use the board memory's sampling count.
  if (!call.IsSet()) {
    ULONG held = 0;
    EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
      held = b->usesAoBuffer ? Held(b) : BrdEcbGetAoMemorySampleCount(b);
      return true;
    });
    block->SamplingTimes = held;
    return VSA_OK;
  }
  // A ring load replaces the buffer, so a running ring output refuses new data. A
  // first-in-first-out output still accepts loads while it runs.
  if (EcuAoUsesRing(board) && (board->aoStatus & kEcuAoRunning)) return VSA_ERR_RUNNING;
  if (!board->usesAoBuffer) return EcuAoLoadBoardMemory(call, board);
  // n is computed in 64 bits so the product cannot wrap before the size check. For example, 4
  // channels × 70,000 samplings = 280,000, which is at least 262,144 and answers AO_ERR_DATA_FULL.
  const ULONGLONG n = static_cast<ULONGLONG>(board->aoChannels) * block->SamplingTimes;
  if (n >= kBufferSamples) return AO_ERR_DATA_FULL;
  // A load of zero samples, with no channels or no samplings, succeeds and changes nothing.
  if (n == 0) return VSA_OK;
  // The caller's data is copied into nonpaged driver memory outside the synchronized section, and
  // StoreInBuffer then works only from that copy. The staging block is freed on every path after
  // it is allocated.
  ULONG* staged =
      static_cast<ULONG*>(ExAllocatePoolWithTag(NonPagedPool, static_cast<SIZE_T>(n) * sizeof(ULONG), VSA_TAG_AO_WORK));
  if (staged == nullptr) return AO_ERR_DATA_ALLOCATION;
  const ULONG result = AoCopyFromCaller(staged, block->DataBuffer, n)
                           ? StoreInBuffer(call, staged, static_cast<ULONG>(n), block->SamplingTimes)
                           : AO_ERR_DATA_BUFFER;
  ExFreePoolWithTag(staged, VSA_TAG_AO_WORK);
  return result;
}

ULONG EcuAoStart(const AoCall& call, ECU_BOARD* board) {
  if (!board->usesAoBuffer) return EcuAoStartBoardMemory(call, board);
  if (!BrdEcbIsAoBufferAllocated(board)) return AO_ERR_START_NO_BUFFER;
  ULONG result = VSA_OK;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // Start is refused only when nothing is loaded anywhere: the buffer is empty, the board memory
    // is empty and the buffer's writer has never completed a lap.
    if ((b->aoBufferEmpty || BrdEcbGetAoBufferFill(b) == 0) && BrdEcbGetAoMemoryDataCount(b) == 0 &&
        b->aoBufferWriteLaps == 0)
      result = AO_ERR_START_NO_DATA;
    return true;
  });
  if (result != VSA_OK) return result;

  const USHORT start = board->aoStartTrigger, stop = board->aoStopTrigger;
  const bool ring = EcuAoUsesRing(board);
  // The trigger codes choose which interrupt bits are used. Start trigger 0 adds no start bits, 1
  // or 2 share one choice, 10 has its own, and any other code takes the default. Stop triggers
  // 20–29 replace the output mask with their stop bits.
  ULONG mask = 0x1000000, startBits = 0, stopBits = 0, control = 0;
  if (start == 1 || start == 2)
    startBits = 0x80000;
  else if (start == 10)
    startBits = 0x1000100;
  else if (start != 0)
    startBits = 0x1000000;
  if (stop == 0) {
    // Only stop trigger 0 on memory type 1 adds bit 2 to the output interrupt mask. This is the
    // same pair of conditions that bounds the first fill below.
    if (board->aoMemoryType == 1) mask |= 2;
  } else if (stop == 1 || stop == 2) {
    stopBits = 0x100000;
    control = 0x1000000;
  } else if (stop == 10) {
    stopBits = 0x1000200;
  } else if (stop >= 20 && stop <= 29) {
    stopBits = mask = 0x81000000;
  } else {
    stopBits = 0x1000000;
  }
  const ULONG work = BrdEcbGetAoMemorySize(board) + 64;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (ring) {
      BrdEcbResetAoMemory(b);
      b->aoBufferRead = b->aoBufferWrite = 0;
      b->aoBufferEmpty = 0;
    }
    // Each interrupt status is written with the bits before the matching mask is set. The transfer
    // and ECU masks are ORed into the board's existing masks, while the output mask is replaced.
    BrdEcbWriteAoIntStatus(b, mask);
    BrdEcbSetAoIntMask(b, mask);
    BrdEcbWriteXferIntStatus(b, startBits | stopBits);
    BrdEcbSetXferIntMask(b, b->xferIntMask | startBits | stopBits);
    BrdEcbWriteEcuIntStatus(b, 0x8010000);
    BrdEcbSetEcuIntMask(b, b->ecuIntMask | 0x8010000);
    BrdEcbSetAoEcuControl(b, control | 0x10001);
    BrdEcbSetAoEventEnable(b, 1, 2);
    BrdEcbSetAoEventInterval(b, 1, EcuAoChannelCount(b) - 1);
    // The stop-destination signal is set only for a ring. An external stop trigger (1 or 2) takes
    // precedence over a nonzero start trigger.
    if (ring) {
      if (stop == 1 || stop == 2)
        BrdEcbSetEcuSignal(b, kEcuAoStopDestination, 148);
      else if (start != 0)
        BrdEcbSetEcuSignal(b, kEcuAoStopDestination, 80);
    }
    return true;
  });
  // The first fill of the board's memory from the buffer, in the work buffer the interrupt
  // path refills with afterwards.
  bool allocated = true;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // If the work buffer cannot be allocated, the run status bits are not set and the call answers
    // AO_ERR_DATA_ALLOCATION.
    if (BrdEcbAllocAoWork(b, work) == nullptr) {
      allocated = false;
      return true;
    }
    const ULONG channels = EcuAoChannelCount(b);
    const ULONG size = BrdEcbGetAoMemorySize(b), held = BrdEcbGetAoMemoryDataCount(b);
    // The first fill is the free board memory, rounded down to whole samplings. For example, size
    // 1000, 100 held and 3 channels give 3 × 300 = 900; a full memory gives 0.
    ULONG k = held >= size ? 0 : channels * ((size - held) / channels);
    const bool bounded = stop == 0 && b->aoMemoryType == 1;
    // A bounded output that has a repeat count is capped at the whole output, channels × stop
    // times × repeat times. For example, 2 × 10 × 3 = 60, which is below 900, so 60 samples are
    // taken.
    if (bounded && b->aoRepeatTimes != 0) {
      const ULONGLONG whole = static_cast<ULONGLONG>(channels) * b->aoStopTimes * b->aoRepeatTimes;
      if (whole < k) k = static_cast<ULONG>(whole);
    }
    BrdEcbTakeAoSamples(b, k, !bounded);
    // A new run: the previous run's end, counts and events are no longer pending.
    b->aoEnded = 0;
    b->aoRepeatCount = 0;
    BrdEcbUpdateAoStatus(b, 1, kEcuAoEndAndErrorBits);
    // Start trigger 10 sets only the running bit. Every other start trigger also sets wait-start,
    // so the first EcuAoAwait starts the unit or arms it.
    BrdEcbUpdateAoStatus(b, 0, start == 10 ? kEcuAoRunning : kEcuAoRunning | kEcuAoWaitStart);
    return true;
  });
  return allocated ? VSA_OK : AO_ERR_DATA_ALLOCATION;
}

// The stop also runs at power-down. A stop of an idle output changes nothing.
ULONG EcuAoStop(const AoCall& call, ECU_BOARD* board) {
  // An event mask of 0 in the request clears the board's event mask; any other value leaves the
  // mask as it is.
  const bool clearMask = call.block->EventMask == 0;
  bool wasRunning = false;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (clearMask) b->aoEventMask = 0;
    wasRunning = (b->aoStatus & kEcuAoRunning) != 0;
    if (!wasRunning) return true;
    BrdEcbStopAoUnit(b);
    ULONG reads = 0;
    // Bit 7 is polled for at most kEcuWaitLimit reads. Command 6 is issued only if the bit has
    // cleared.
    while (BrdEcbGetAoStatusBit7(b) && ++reads < kEcuWaitLimit) {}
    if (!BrdEcbGetAoStatusBit7(b)) BrdEcbEcuCommand6(b);
    BrdEcbUpdateAoStatus(b, 1, kEcuAoRunning | kEcuAoWaitStart);
    if (b->aoEventMask & kEventEnd) BrdEcbQueueAoEvent(b, kEventEnd);
    // The total count gains the finished pass plus the repeats of this run. For example, a repeat
    // count of 2 adds 3.
    b->aoTotalCount += b->aoRepeatCount + 1;
    b->aoRepeatCount = 0;
    if (b->usesAoBuffer) b->aoEnded = 1;
    return true;
  });
  // The bus master is stopped only after a running output. Its refusal is returned before the
  // event wait is completed.
  if (wasRunning)
    if (ULONG refused = EcuAoStopBusMaster(call.extension, board)) return refused;
  if (wasRunning && board->usesAoBuffer) DrvCompleteAoEventIrp(call.extension);
  return VSA_OK;
}

ULONG EcuAoSamplingCount(const AoCall& call, ECU_BOARD*) {
  ULONG count = 0;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    const ULONG channels = EcuAoChannelCount(b);
    if (b->usesAoBuffer) {
      // handed is every sample the buffer has given out across its read laps; subtracting what is
      // still in board memory gives what has been output. For example, with size 1000, 2 laps,
      // read position 300, 100 held and 2 channels: consumed is 2200, so first-in-first-out
      // answers 1100 and a ring answers (2200 % 1000) / 2 = 100.
      const ULONGLONG handed = static_cast<ULONGLONG>(b->aoBufferReadLaps) * b->aoBufferSize + b->aoBufferRead;
      const ULONG held = BrdEcbGetAoMemoryDataCount(b);
      const ULONGLONG consumed = handed >= held ? handed - held : 0;
      if (!EcuAoUsesRing(b))
        count = static_cast<ULONG>(consumed / channels);
      else
        count = b->aoBufferSize == 0 ? 0 : static_cast<ULONG>((consumed % b->aoBufferSize) / channels);
    } else if (!EcuAoUsesRing(b)) {
      const ULONG held = BrdEcbGetAoMemorySampleCount(b);
      // For board memory without a ring, the count is written samplings minus held samplings, held
      // at 0 rather than wrapping.
      count = b->aoWrittenCount >= held ? b->aoWrittenCount - held : 0;
    } else {
      count = BrdEcbGetAoMemoryReadPos(b) / channels;
    }
    return true;
  });
  call.block->SamplingCount = count;
  return VSA_OK;
}

ULONG EcuAoEventInfo(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  // Kind 1 marks the event-control form of the information; the legacy form uses 0.
  block->EventInfoKind = 1;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // The full event count is reported even though at most 256 entries are copied. The events are
    // then cleared, so each event is handed out only once.
    const ULONG count = b->aoEvents.Count;
    BrdEcbCopyAoEvents(b, 256, block->EventData);
    block->EventDataCount = count;
    BrdEcbClearAoEvents(b);
    block->EventMask = b->aoEventMask;
    block->RepeatCount = BrdEcbGetAoRepeatTimes(b);
    block->MemoryType = b->aoMemoryType;
    // The end flag is read and then cleared, so a stop is reported to only one information
    // request.
    block->EventStopFlag = b->aoEnded;
    b->aoEnded = 0;
    if (b->usesAoBuffer) block->SamplingCount = BrdEcbGetAoBufferFill(b) / EcuAoChannelCount(b);
    return true;
  });
  // Boards without the buffer take their count outside this section from a call that synchronizes
  // itself: EcuAoSamplingCount in mode 1, or the bus master's position in mode 0.
  if (!board->usesAoBuffer && board->aoTransferMode == 1) EcuAoSamplingCount(call, board);
  if (!board->usesAoBuffer && board->aoTransferMode == 0) EcuAoBusMasterSamplingCount(call, board);
  return VSA_OK;
}

// TRUE when the wait is answered at once. The first wait of a prepared output starts it by
// software (start trigger 0) or arms it for its trigger; an output that was never started
// keeps the wait pending rather than starting an unprepared unit.
BOOLEAN EcuAoAwait(PDEVICE_EXTENSION extension) {
  ECU_BOARD* board = extension->EcuBoard;
  bool complete = false;
  EcuSynchronize(extension, [&](ECU_BOARD* b) {
    // If the output is not waiting to start (bit 7 is set, it has ended, it is not running, or it
    // has already started), the wait completes at once only when events are queued.
    if (BrdEcbGetAoStatusBit7(b) || b->aoEnded || (b->aoStatus & kEcuAoRunning) == 0 ||
        (b->aoStatus & kEcuAoWaitStart) == 0) {
      complete = b->aoEvents.Count != 0;
      return true;
    }
    const bool software = b->aoStartTrigger == 0;
    // A software start drives the start signal, starts the unit, clears wait-start, issues command
    // 5 and then releases the signal to 0. The wait is answered at once only if the start event is
    // enabled in the mask.
    if (software) BrdEcbSetEcuSignal(b, kEcuAoStartDestination, kEcuSoftwareStart);
    BrdEcbStartAoUnit(b);
    if (software) {
      BrdEcbUpdateAoStatus(b, 1, kEcuAoWaitStart);
      BrdEcbEcuCommand5(b);
      BrdEcbSetEcuSignal(b, kEcuAoStartDestination, 0);
      if (b->aoEventMask & kEventStart) {
        BrdEcbQueueAoEvent(b, kEventStart);
        complete = true;
      }
    } else {
      BrdEcbUpdateAoStatus(b, 1, kEcuAoWaitStart);  // armed: the trigger starts it
    }
    return true;
  });
  (void)board;
  return complete ? TRUE : FALSE;
}
