// Analog input run, status, board-memory counts and conversions on demand of the older boards.
#include "driver/board/legacy_board.h"
#include "platform/kernel/ke.h"

// Gathers the stored acquisition settings into one setup block and writes it. Triggers, channel
// count, clock type and memory type are only stored by their setters, so they reach the board
// through this call alone.
void BrdApplyAiSamplingSetup(PLEGACY_BOARD board) {
  AI_SAMPLING_SETUP setup;
  USHORT type = board->TypeCode;
  setup.Channels = board->AiChannels;
  setup.StartCode = (UCHAR)board->AiStartTrigger;
  // On family B and type 1000 the stop-code slot carries AiStartEnable, not the stop trigger.
  setup.StopCode = (BrdIsFamilyB(type) || type == 1000) ? (UCHAR)board->AiStartEnable : (UCHAR)board->AiStopTrigger;
  setup.ClockType = board->AiClockType;
  setup.MemoryType = (UCHAR)board->AiMemoryType;
  // Only whether repeats were requested goes into the setup; BrdSetAiRepeatTimes writes the count
  // itself.
  setup.Repeat = board->AiRepeatTimes != 0;
  setup.IntMask = board->IntMask;
  setup.InputMethod = board->AiInputMethod;
  // Family A gets its interrupt mask written before the setup block.
  if (BrdIsFamilyA(type)) BrdWriteIntMask(type, board->PortBase, board->IntMask);
  BrdWriteAiSetup(type, board->PortBase, &setup);
}

void BrdStartAiConversion(PLEGACY_BOARD board) {
  // One channel is started by the number in the first sequence slot; several channels are started
  // by their count only.
  if (board->AiChannels == 1)
    BrdWriteAiSingleChannel(board->TypeCode, board->PortBase, board->AiSequence[0]);
  else
    BrdWriteAiChannelCount(board->TypeCode, board->PortBase, board->AiChannels);
}

void BrdStopAi(PLEGACY_BOARD board) { BrdWriteAiStop(board->TypeCode, board->PortBase); }
void BrdStartSampling(PLEGACY_BOARD board) { BrdWriteStartSampling(board->TypeCode, board->PortBase); }
void BrdStopSampling(PLEGACY_BOARD board) { BrdWriteStopSampling(board->TypeCode, board->PortBase); }
void BrdWriteControl4(PLEGACY_BOARD board) { BrdWriteCtl4(board->TypeCode, board->PortBase); }
void BrdWriteControl8(PLEGACY_BOARD board) { BrdWriteCtl8(board->TypeCode, board->PortBase); }
void BrdResetAiMemory(PLEGACY_BOARD board) { (void)BrdWriteAiMemoryReset(board->TypeCode, board->PortBase); }

// The polling thread changes the status word under its own lock while requests change it
// under the device lock: every change is one interlocked operation, so none is lost.
void BrdUpdateAiStatus(PLEGACY_BOARD board, USHORT operation, ULONG bits) {
  // The ULONG field is treated as a LONG for the interlocked calls. Operation 0 sets the bits and
  // any other value clears them.
  volatile LONG* status = reinterpret_cast<volatile LONG*>(&board->AiStatus);
  if (operation == 0)
    InterlockedOr(status, (LONG)bits);
  else
    InterlockedAnd(status, (LONG)~bits);
}

ULONG BrdGetAiStatus(const LEGACY_BOARD* board) {
  // An interlocked OR with 0 reads the word without changing it, with a full barrier. A reader
  // therefore sees every completed change made under either lock.
  return (ULONG)InterlockedOr(reinterpret_cast<volatile LONG*>(const_cast<ULONG*>(&board->AiStatus)), 0);
}
USHORT BrdReadAiHwStatus(const LEGACY_BOARD* board) { return BrdReadAiHwFlag(board->TypeCode, board->PortBase); }
USHORT BrdGetAiDataReady(const LEGACY_BOARD* board) { return BrdReadAiDataReady(board->TypeCode, board->PortBase); }
USHORT BrdReadAiSample(const LEGACY_BOARD* board) { return BrdReadAiData(board->TypeCode, board->PortBase); }

ULONG BrdReadAiSamples(const LEGACY_BOARD* board, ULONG count, ULONG* values) {
  // Always returns 0; the block read reports no failure.
  BrdReadAiDataBlock(board->TypeCode, board->PortBase, count, values);
  return 0;
}

// One reading of the 24-bit write pointer that the board may be advancing byte by byte:
// three reads in a row, accepted when ordered and closer together than the given spread.
static BOOLEAN ReadPointerTriple(const LEGACY_BOARD* board, ULONG spread, BOOLEAN spreadFromFirst, ULONG* pointer) {
  // Example with spread 32, measured between the first two reads: 100, 110, 115 is accepted as
  // 115. The reads 100, 140, 150 fail on a distance of 40. With spreadFromFirst the distance runs
  // from the first read to the third.
  ULONG w1 = BrdReadAiWritePointer(board->TypeCode, board->PortBase);
  ULONG w2 = BrdReadAiWritePointer(board->TypeCode, board->PortBase);
  ULONG w3 = BrdReadAiWritePointer(board->TypeCode, board->PortBase);
  // A pointer that wraps or steps back between reads fails here, for example 100, 90, 95, and the
  // caller must retry.
  if (w1 > w2 || w2 > w3) return FALSE;
  ULONG distance = spreadFromFirst ? w3 - w1 : w2 - w1;
  if (distance >= spread) return FALSE;
  *pointer = w3;
  return TRUE;
}

static ULONG StoredBetween(const LEGACY_BOARD* board, ULONG write, ULONG read) {
  // Example: memory size 1000, write 100, read 900 gives 100 + 1000 - 900 = 200.
  return (write >= read) ? write - read : write + board->AiMemorySize - read;
}

// Returns the samples held in board memory, from its read and write pointers. It returns
// 0xFFFFFFFF when no write-pointer reading is accepted, so callers must test for that before
// comparing.
ULONG BrdGetAiStoredCount(const LEGACY_BOARD* board) {
  ULONG read = BrdReadAiReadPointer(board->TypeCode, board->PortBase);
  ULONG write = 0;
  // With bit 0x80 of the switch value set, one plain read of the write pointer is taken.
  if (BrdReadBoardSwitch(board->TypeCode, board->PortBase) & 0x80) {
    write = BrdReadAiWritePointer(board->TypeCode, board->PortBase);
  } else {
    BOOLEAN accepted = FALSE;
    // Up to ten triple reads, each with a spread under 32 measured between its first two reads.
    for (int attempt = 0; attempt < 10 && !accepted; ++attempt) accepted = ReadPointerTriple(board, 32, FALSE, &write);
    if (!accepted) return 0xFFFFFFFF;
  }
  return StoredBetween(board, write, read);
}

// Makes the same switch choice as BrdGetAiStoredCount, but allows one triple read only. That read
// needs a spread under 15 across all three reads and returns 0xFFFFFFFF on failure.
ULONG BrdReadAiWritePointerChecked(const LEGACY_BOARD* board) {
  if (BrdReadBoardSwitch(board->TypeCode, board->PortBase) & 0x80)
    return BrdReadAiWritePointer(board->TypeCode, board->PortBase);
  ULONG write = 0;
  return ReadPointerTriple(board, 15, TRUE, &write) ? write : 0xFFFFFFFF;
}

void BrdSetAiReadPointer(const LEGACY_BOARD* board, ULONG pointer) {
  BrdWriteAiReadPointer(board->TypeCode, board->PortBase, pointer);
}

ULONG BrdGetAiCounter(const LEGACY_BOARD* board) { return BrdReadAiCounter(board->TypeCode, board->PortBase); }

// Waits until the board reports data ready; 1 when it never does within 99,999 reads.
static ULONG WaitDataReady(const LEGACY_BOARD* board) {
  for (ULONG count = 1; count < BRD_WAIT_LIMIT; ++count)
    if (BrdReadAiDataReady(board->TypeCode, board->PortBase)) return 0;
  return 1;
}

// Same loop as WaitDataReady, but on the conversion-done flag: 0 when it is seen, 1 when the reads
// run out.
static ULONG WaitDone(const LEGACY_BOARD* board) {
  for (ULONG count = 1; count < BRD_WAIT_LIMIT; ++count)
    if (BrdReadAiDone(board->TypeCode, board->PortBase)) return 0;
  return 1;
}

// Makes the channel the entry at slot 0 and records slot 0 as its position; the other sequence
// slots keep their values.
static void SetSequenceStart(PLEGACY_BOARD board, USHORT channel) {
  board->AiSequencePosition[channel] = 0;
  board->AiSequence[0] = channel;
  BrdWriteAiSequence(board->TypeCode, board->PortBase, channel, 0);
}

// Common preparation of a conversion of one channel: the acquisition registers are reused.
static void PrepareOneChannel(PLEGACY_BOARD board, USHORT channel) {
  // Leaves the board object set for one channel, clock type 0, a stop count of one and interrupt
  // mask 0. These values stay after the conversion, so a later acquisition must set them again.
  SetSequenceStart(board, channel);
  board->AiChannels = 1;
  board->AiClockType = 0;
  BrdSetAiStopTimes(board, 1);
  BrdSetIntMask(board, 0);
}

// Returns the sample, or 0 with ConvertError set: 2 for a channel out of range or a board type
// with no path, 1 when a wait runs out. The demo type skips both the range check and ConvertError.
// Boards that pass BrdIsType200 select and read the channel directly; the other families reuse the
// acquisition setup.
USHORT BrdAiSingleConvert(PLEGACY_BOARD board, USHORT channel) {
  USHORT type = board->TypeCode;
  USHORT base = board->PortBase;
  if (channel >= LEGACY_CHANNEL_SLOTS && type != DEMO_TYPE_CODE) {
    board->ConvertError = 2;
    return 0;
  }
  if (type == DEMO_TYPE_CODE) return BrdNextDemoSample(board, channel);
  if (BrdIsFamilyA(type)) {
    (void)BrdWriteAiMemoryReset(type, base);
    // Triggers and memory type are zeroed before the setup write and stay zero afterwards.
    board->AiStartTrigger = board->AiStopTrigger = board->AiMemoryType = 0;
    if (type == 9) {
      // Type 9 runs both clocks at one above its minimum sampling clock; for example, minimum 10
      // gives 11. The other family A types reuse the stored scan clock as the sampling clock.
      ULONG clock = board->AiSamplingClockMin + 1;
      BrdSetAiSamplingClock(board, clock);
      BrdSetAiScanClockUs(board, clock);
    } else {
      BrdSetAiSamplingClockEx(board, board->AiScanClockUs, board->AiScanClockNs);
    }
    PrepareOneChannel(board, channel);
    BrdApplyAiSamplingSetup(board);
  } else if (BrdIsFamilyB(type) || type == 1000) {
    (void)BrdWriteAiMemoryReset(type, base);
    if (type == 1000)
      BrdSetAiSamplingClock(board, 10);
    else
      BrdSetAiSamplingClock(board, board->AiSamplingClockMin);
    PrepareOneChannel(board, channel);
    // Start enable is cleared for the setup write, which passes it as the stop code on these
    // boards. Afterwards it is set to 1 on all but type 1000, whatever its earlier value.
    board->AiStartEnable = 0;
    BrdApplyAiSamplingSetup(board);
    if (type != 1000) board->AiStartEnable = 1;
  } else if (BrdIsType200(type)) {
    BrdWriteAiSingleChannel(type, base, channel);
    if (WaitDone(board)) {
      board->ConvertError = 1;
      return 0;
    }
    board->ConvertError = 0;
    return BrdReadAiData(type, base);
  } else {
    board->ConvertError = 2;
    return 0;
  }
  BrdStartAiConversion(board);
  if (WaitDataReady(board)) {
    board->ConvertError = 1;
    return 0;
  }
  board->ConvertError = 0;
  // Type 6 channel 4 is read through the auxiliary path, not the data register; a failing read
  // gives 0 with error 1.
  if (type == 6 && channel == 4) {
    USHORT aux = 0;
    if (BrdReadAuxValue(type, base, &aux)) {
      board->ConvertError = 1;
      return 0;
    }
    return aux;
  }
  return BrdReadAiData(type, base);
}

// Family A: waits until the conversion ends or at least count samples are in the memory.
static ULONG ReadFamilyAConversion(PLEGACY_BOARD board, USHORT count, ULONG* values) {
  for (ULONG round = 1; round < BRD_WAIT_LIMIT; ++round) {
    // Once busy reads anything but 1, the block is read without checking the stored count.
    if (BrdReadAiBusy(board->TypeCode, board->PortBase) != 1) {
      BrdReadAiDataBlock(board->TypeCode, board->PortBase, count, values);
      return 0;
    }
    ULONG stored = BrdGetAiStoredCount(board);
    // A failed pointer reading (0xFFFFFFFF) counts as not enough stored, and the wait goes on.
    if (stored != 0xFFFFFFFF && stored >= count) {
      BrdReadAiDataBlock(board->TypeCode, board->PortBase, count, values);
      return 0;
    }
  }
  // 1 when the wait limit runs out with neither condition met.
  return 1;
}

// Converts count channels into values. Returns 0 on success, 1 on a timeout and 2 for a board type
// with no path here.
ULONG BrdAiMultiConvert(PLEGACY_BOARD board, USHORT count, ULONG* values) {
  USHORT type = board->TypeCode;
  USHORT base = board->PortBase;
  if (type == DEMO_TYPE_CODE) {
    // The demo type fills at most LEGACY_CHANNEL_SLOTS values, taking channels from the sequence
    // slots.
    for (USHORT k = 0; k < count && k < LEGACY_CHANNEL_SLOTS; ++k)
      values[k] = BrdNextDemoSample(board, board->AiSequence[k]);
    return 0;
  }
  if (BrdIsFamilyA(type)) {
    (void)BrdWriteAiMemoryReset(type, base);
    board->AiStartTrigger = board->AiStopTrigger = board->AiMemoryType = 0;
    // The sampling clock is the scan clock times the channel count, kept in 64-bit nanoseconds.
    // Example: 2 us 500 ns with 4 channels gives 10000 ns, written as 10 us 0 ns.
    ULONGLONG ns = ((ULONGLONG)board->AiScanClockUs * 1000 + board->AiScanClockNs) * count;
    BrdSetAiSamplingClockEx(board, (ULONG)(ns / 1000), (ULONG)(ns % 1000));
    board->AiChannels = count;
    board->AiClockType = 0;
    BrdSetAiStopTimes(board, 1);
    BrdSetIntMask(board, 0);
    BrdApplyAiSamplingSetup(board);
    BrdStartAiConversion(board);
    return ReadFamilyAConversion(board, count, values);
  }
  if (BrdIsFamilyB(type)) {
    (void)BrdWriteAiMemoryReset(type, base);
    // Family B hands the whole conversion to BrdPollAiFifo with the stored input method and
    // returns its result.
    return BrdPollAiFifo(type, base, board->AiInputMethod, count, values);
  }
  if (type == 1000) {
    (void)BrdWriteAiMemoryReset(type, base);
    board->AiChannels = count;
    board->AiClockType = 0;
    BrdSetAiStopTimes(board, 1);
    BrdSetIntMask(board, 0);
    // Type 1000 allows 10 per channel: 4 channels give a sampling clock of 40.
    BrdSetAiSamplingClock(board, (ULONG)count * 10);
    board->AiStartEnable = 0;
    BrdApplyAiSamplingSetup(board);
    BrdStartAiConversion(board);
    // One data-ready wait for the whole block; ConvertError is left untouched on this path.
    if (WaitDataReady(board)) return 1;
    BrdReadAiDataBlock(type, base, count, values);
    return 0;
  }
  if (BrdIsType200(type)) {
    // Channels 0 to count-1 are converted one at a time regardless of the sequence. After a
    // timeout, values keeps the samples converted before it.
    for (USHORT i = 0; i < count; ++i) {
      BrdWriteAiSingleChannel(type, base, i);
      if (WaitDone(board)) {
        board->ConvertError = 1;
        return 1;
      }
      board->ConvertError = 0;
      values[i] = BrdReadAiData(type, base);
    }
    return 0;
  }
  // 2 for any board type none of the paths above accepts.
  return 2;
}
