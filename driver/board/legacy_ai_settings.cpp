// Analog input settings of the older-board object: stored, and written where the board has
// a register for them.
#include "driver/board/board_types.h"
#include "driver/board/legacy_board.h"
#include "platform/kernel/ke.h"

// The getters and setters here only read or store the board object, with no register access.
USHORT BrdGetAiResolution(const LEGACY_BOARD* board) { return board->AiResolution; }
USHORT BrdGetAiMaxChannels(const LEGACY_BOARD* board) { return board->AiMaxChannels; }
void BrdSetAiMaxChannels(PLEGACY_BOARD board, USHORT count) { board->AiMaxChannels = count; }
USHORT BrdGetAiChannelCount(const LEGACY_BOARD* board) { return board->AiChannels; }
void BrdSetAiChannelCount(PLEGACY_BOARD board, USHORT count) { board->AiChannels = count; }
USHORT BrdGetAiInputMethodSettable(const LEGACY_BOARD* board) { return board->AiInputMethodSettable; }
void BrdSetAiInputMethod(PLEGACY_BOARD board, USHORT method) { board->AiInputMethod = method; }

// On family A the input method is read from a board switch and overwrites the stored value, so
// BrdSetAiInputMethod has no lasting effect there. Other boards return what was last stored.
USHORT BrdGetAiInputMethod(PLEGACY_BOARD board) {
  if (BrdIsFamilyA(board->TypeCode)) board->AiInputMethod = BrdReadInputMethodSwitch(board->TypeCode, board->PortBase);
  return board->AiInputMethod;
}

// Keeps two inverse tables: AiSequence maps a slot to a channel and AiSequencePosition maps a
// channel to a slot. Example: channel 3 at position 1 sets AiSequence[1] to 3 and
// AiSequencePosition[3] to 1. Out-of-range arguments are ignored with no write. Moving a channel
// leaves its old slot still naming it.
void BrdSetAiChannelMap(PLEGACY_BOARD board, USHORT channel, USHORT position) {
  if (channel >= LEGACY_CHANNEL_SLOTS || position >= LEGACY_CHANNEL_SLOTS) return;
  board->AiSequencePosition[channel] = position;
  board->AiSequence[position] = channel;
  BrdWriteAiSequence(board->TypeCode, board->PortBase, channel, position);
}

USHORT BrdGetAiChannelMap(const LEGACY_BOARD* board, USHORT position) {
  // A position out of range reads as channel 0, which cannot be told apart from a slot mapped to
  // channel 0.
  return position < LEGACY_CHANNEL_SLOTS ? board->AiSequence[position] : 0;
}

USHORT BrdIsAiRangeSupported(const LEGACY_BOARD* board, USHORT code) {
  // Only the table value 1 counts as supported; codes at or above LEGACY_CHANNEL_SLOTS are never
  // supported.
  return code < LEGACY_CHANNEL_SLOTS && board->AiRangeSupported[code] == 1;
}

// Two codes map to each gain: 1 and 51 give 2, 2 and 53 give 4, 3 and 54 give 8. Any other code
// gives a gain of 1.
static USHORT GainOfRange(USHORT code) {
  switch (code) {
    case 1:
    case 51: return 2;
    case 2:
    case 53: return 4;
    case 3:
    case 54: return 8;
    default: return 1;
  }
}

// Only four codes have a trim slot. -1 tells WriteType6Trims that the range loads no trims, and it
// returns 0.
static int TrimIndexOfRange(USHORT code) {
  switch (code) {
    case 3: return 0;
    case 53: return 1;
    case 9: return 2;
    case 57: return 3;
    default: return -1;
  }
}

// Loads the type-6 trims of a range into one channel; 1 when a wait ran out.
static ULONG WriteType6Trims(PLEGACY_BOARD board, USHORT channel, USHORT code) {
  int index = TrimIndexOfRange(code);
  if (index < 0) return 0;
  // Both selector halves are loaded in order, each read pair written back with its selector word.
  // The first failing read or write returns 1, possibly with the first half already loaded.
  static const USHORT selectorWords[2] = {0x4800, 0x4C00};
  for (USHORT selector = 0; selector < 2; ++selector) {
    USHORT first = 0, second = 0;
    if (BrdReadTrimPair(6, board->PortBase, channel, (USHORT)index, selector, &first, &second)) return 1;
    if (BrdWriteTrimPair(6, board->PortBase, selectorWords[selector], channel, first, second)) return 1;
  }
  return 0;
}

// Each listed type takes its own register form: a gain, the raw code, or type 6 trims. Types not
// listed keep the range in the board object only and report 0.
static ULONG WriteRangeRegister(PLEGACY_BOARD board, USHORT channel, USHORT code) {
  USHORT type = board->TypeCode;
  switch (type) {
    case 0:
    case 3:
    case 16:
    case 24:
    case 32: BrdWriteAiGain(type, board->PortBase, channel, GainOfRange(code)); return 0;
    case 4:
    case 5:
    case 7: BrdWriteAiRangeCode(type, board->PortBase, channel, code); return 0;
    // Type 6 channels from 4 up have no trims and succeed without a write.
    case 6: return channel < 4 ? WriteType6Trims(board, channel, code) : 0;
    default: return 0;
  }
}

// Boards that pass here keep one range per channel; all others keep one range shared by every
// channel.
static BOOLEAN RangePerChannel(USHORT type) { return BrdTypeIsFamilyB(type) || type == DEMO_TYPE_CODE; }

// Returns 1 for a channel out of range, otherwise the register write's result. On shared-range
// boards every entry up to AiMaxChannels takes the code, but only the given channel's register is
// written.
ULONG BrdSetAiRange(PLEGACY_BOARD board, USHORT channel, USHORT code) {
  if (channel >= LEGACY_CHANNEL_SLOTS) return 1;
  if (RangePerChannel(board->TypeCode)) {
    board->AiRange[channel] = code;
  } else {
    for (USHORT c = 0; c < board->AiMaxChannels && c < LEGACY_CHANNEL_SLOTS; ++c) board->AiRange[c] = code;
  }
  return WriteRangeRegister(board, channel, code);
}

// Returns 1 at the first failing register write, leaving the later channels unwritten.
ULONG BrdSetAiRangeAll(PLEGACY_BOARD board, USHORT code) {
  // Every channel keeps the new code even when a trim load below runs out.
  for (USHORT c = 0; c < board->AiMaxChannels && c < LEGACY_CHANNEL_SLOTS; ++c) board->AiRange[c] = code;
  for (USHORT c = 0; c < board->AiMaxChannels && c < LEGACY_CHANNEL_SLOTS; ++c) {
    // WriteRangeRegister would return 0 for these channels anyway; skipping them saves the call.
    if (board->TypeCode == 6 && c >= 4) continue;
    if (WriteRangeRegister(board, c, code)) return 1;
  }
  return 0;
}

USHORT BrdGetAiRange(const LEGACY_BOARD* board, USHORT channel) {
  return channel < LEGACY_CHANNEL_SLOTS ? board->AiRange[channel] : 0;
}

// The caller's array must hold the smaller of count and LEGACY_CHANNEL_SLOTS entries.
void BrdCopyAiRanges(const LEGACY_BOARD* board, USHORT count, USHORT* ranges) {
  for (USHORT c = 0; c < count && c < LEGACY_CHANNEL_SLOTS; ++c) ranges[c] = board->AiRange[c];
}

// Stored and written at once, unlike the triggers, which wait for BrdApplyAiSamplingSetup.
void BrdSetAiStopTimes(PLEGACY_BOARD board, ULONG count) {
  board->AiStopTimes = count;
  BrdWriteAiStopCount(board->TypeCode, board->PortBase, count);
}

ULONG BrdGetAiStopTimes(const LEGACY_BOARD* board) { return board->AiStopTimes; }

USHORT BrdIsAiScanClockValid(const LEGACY_BOARD* board, ULONG us) {
  // Both bounds are inclusive and come from the board object.
  return us >= board->AiScanClockMin && us <= board->AiScanClockMax;
}

// The nanosecond part is cleared, so BrdGetAiScanClock then reports whole microseconds.
void BrdSetAiScanClockUs(PLEGACY_BOARD board, ULONG us) {
  board->AiScanClockUs = us;
  board->AiScanClockNs = 0;
  BrdWriteAiScanClock(board->TypeCode, board->PortBase, us);
}

void BrdSetAiScanClock(PLEGACY_BOARD board, ULONG us, ULONG ns) {
  board->AiScanClockUs = us;
  board->AiScanClockNs = ns;
  BrdWriteAiScanClockEx(board->TypeCode, board->PortBase, us, ns);
}

void BrdGetAiScanClock(const LEGACY_BOARD* board, ULONG* us, ULONG* ns) {
  *us = board->AiScanClockUs;
  *ns = board->AiScanClockNs;
}

USHORT BrdIsAiSamplingClockValid(const LEGACY_BOARD* board, ULONG us) {
  // Both bounds are inclusive and come from the board object.
  return us >= board->AiSamplingClockMin && us <= board->AiSamplingClockMax;
}

ULONG BrdGetAiMinSamplingClock(const LEGACY_BOARD* board) { return board->AiSamplingClockMin; }

// As with the scan clock, the nanosecond part is cleared and only microseconds are written.
void BrdSetAiSamplingClock(PLEGACY_BOARD board, ULONG us) {
  board->AiSamplingClockUs = us;
  board->AiSamplingClockNs = 0;
  BrdWriteAiSamplingClock(board->TypeCode, board->PortBase, us);
}

void BrdSetAiSamplingClockEx(PLEGACY_BOARD board, ULONG us, ULONG ns) {
  board->AiSamplingClockUs = us;
  board->AiSamplingClockNs = ns;
  BrdWriteAiSamplingClockEx(board->TypeCode, board->PortBase, us, ns);
}

ULONG BrdGetAiSamplingClock(const LEGACY_BOARD* board) { return board->AiSamplingClockUs; }

void BrdGetAiSamplingClockEx(const LEGACY_BOARD* board, ULONG* us, ULONG* ns) {
  *us = board->AiSamplingClockUs;
  *ns = board->AiSamplingClockNs;
}

// Each group of boards refuses its own set of start codes; boards outside these groups accept
// every code. Example: code 1 is valid on family A but not on family B.
USHORT BrdIsAiStartTriggerValid(const LEGACY_BOARD* board, USHORT code) {
  USHORT type = board->TypeCode;
  if (BrdIsFamilyA(type)) return code != 4 && code != 5;
  if (BrdIsFamilyB(type)) return code != 1 && code != 4 && code != 5;
  if (type == 1000 || type == DEMO_TYPE_CODE) return code != 1 && code != 2 && code != 4 && code != 5;
  return 1;
}

void BrdSetAiStartTrigger(PLEGACY_BOARD board, USHORT code) { board->AiStartTrigger = code; }
USHORT BrdGetAiStartTrigger(const LEGACY_BOARD* board) { return board->AiStartTrigger; }

// Stop codes are refused one value higher than the start codes: 5 and 6 are never valid on the
// listed groups.
USHORT BrdIsAiStopTriggerValid(const LEGACY_BOARD* board, USHORT code) {
  USHORT type = board->TypeCode;
  if (BrdIsFamilyA(type)) return code != 5 && code != 6;
  if (BrdIsFamilyB(type)) return code != 1 && code != 5 && code != 6;
  if (type == 1000 || type == DEMO_TYPE_CODE) return code != 1 && code != 2 && code != 5 && code != 6;
  return 1;
}

void BrdSetAiStopTrigger(PLEGACY_BOARD board, USHORT code) { board->AiStopTrigger = code; }
USHORT BrdGetAiStopTrigger(const LEGACY_BOARD* board) { return board->AiStopTrigger; }

void BrdSetAiStopDelay(PLEGACY_BOARD board, ULONG count) {
  board->AiStopDelay = count;
  BrdWriteAiStopDelay(board->TypeCode, board->PortBase, count);
}

ULONG BrdGetAiStopDelay(const LEGACY_BOARD* board) { return board->AiStopDelay; }

// Only clock type 1 on the demo type is refused.
USHORT BrdIsAiClockTypeValid(const LEGACY_BOARD* board, USHORT code) {
  return !(board->TypeCode == DEMO_TYPE_CODE && code == 1);
}

void BrdSetAiClockType(PLEGACY_BOARD board, USHORT code) { board->AiClockType = code; }
USHORT BrdGetAiClockType(const LEGACY_BOARD* board) { return board->AiClockType; }
void BrdSetAiMemoryType(PLEGACY_BOARD board, USHORT type) { board->AiMemoryType = type; }
USHORT BrdGetAiMemoryType(const LEGACY_BOARD* board) { return board->AiMemoryType; }

// The count is written at once; BrdApplyAiSamplingSetup only passes whether it is non-zero.
void BrdSetAiRepeatTimes(PLEGACY_BOARD board, ULONG times) {
  board->AiRepeatTimes = times;
  BrdWriteAiRepeat(board->TypeCode, board->PortBase, times);
}

ULONG BrdGetAiRepeatTimes(const LEGACY_BOARD* board) { return board->AiRepeatTimes; }
// The repeat count and repeat total are only stored here.
void BrdSetAiRepeatCount(PLEGACY_BOARD board, ULONG count) { board->AiRepeatCount = count; }
ULONG BrdGetAiRepeatCount(const LEGACY_BOARD* board) { return board->AiRepeatCount; }
void BrdSetAiRepeatTotal(PLEGACY_BOARD board, ULONG total) { board->AiRepeatTotal = total; }
ULONG BrdGetAiRepeatTotal(const LEGACY_BOARD* board) { return board->AiRepeatTotal; }

// The direction argument is not checked; validity depends only on whether start-level triggering
// is enabled for the board.
USHORT BrdIsAiStartLevelDirectionValid(const LEGACY_BOARD* board, USHORT direction) {
  (void)direction;
  return board->AiStartLevelEnabled;
}

USHORT BrdIsAiStopLevelDirectionValid(const LEGACY_BOARD* board, USHORT direction) {
  (void)direction;
  return board->AiStopLevelEnabled;
}

// A new direction reaches the band only at the next BrdSetAiStartLevel or BrdSetAiStopLevel, since
// the band is computed there.
void BrdSetAiStartLevelDirection(PLEGACY_BOARD board, USHORT d) { board->AiStartLevelDirection = d; }
USHORT BrdGetAiStartLevelDirection(const LEGACY_BOARD* board) { return board->AiStartLevelDirection; }
void BrdSetAiStopLevelDirection(PLEGACY_BOARD board, USHORT d) { board->AiStopLevelDirection = d; }
USHORT BrdGetAiStopLevelDirection(const LEGACY_BOARD* board) { return board->AiStopLevelDirection; }

// Stored and written to the board at once, unlike the trigger codes.
void BrdSetAiStartTriggerChannel(PLEGACY_BOARD board, USHORT channel) {
  board->AiStartTriggerChannel = channel;
  BrdWriteAiStartChannel(board->TypeCode, board->PortBase, channel);
}

USHORT BrdGetAiStartTriggerChannel(const LEGACY_BOARD* board) { return board->AiStartTriggerChannel; }

void BrdSetAiStopTriggerChannel(PLEGACY_BOARD board, USHORT channel) {
  board->AiStopTriggerChannel = channel;
  BrdWriteAiStopChannel(board->TypeCode, board->PortBase, channel);
}

USHORT BrdGetAiStopTriggerChannel(const LEGACY_BOARD* board) { return board->AiStopTriggerChannel; }

void BrdSetAiEventMask(PLEGACY_BOARD board, ULONG mask) { board->AiEventMask = mask; }
ULONG BrdGetAiEventMask(const LEGACY_BOARD* board) { return board->AiEventMask; }
void BrdSetAiEventSamples(PLEGACY_BOARD board, ULONG samples) { board->AiEventSamples = samples; }
ULONG BrdGetAiEventSamples(const LEGACY_BOARD* board) { return board->AiEventSamples; }
// Raised by the polling thread as well as under the device lock: interlocked, like the status.
static volatile LONG* EventFlagsOf(const LEGACY_BOARD* board) {
  return reinterpret_cast<volatile LONG*>(const_cast<ULONG*>(&board->AiEventFlags));
}

// Set and clear are each one interlocked operation, so a change made under the other lock loses no
// bits. The read is an OR with 0 and has a barrier.
void BrdSetAiEventFlags(PLEGACY_BOARD board, ULONG bits) { InterlockedOr(EventFlagsOf(board), (LONG)bits); }
void BrdClearAiEventFlags(PLEGACY_BOARD board, ULONG bits) { InterlockedAnd(EventFlagsOf(board), (LONG)~bits); }
ULONG BrdGetAiEventFlags(const LEGACY_BOARD* board) { return (ULONG)InterlockedOr(EventFlagsOf(board), 0); }
// Ended, triggered, start enable and setup pending are plain stores, not interlocked like the
// status and event flags.
void BrdSetAiEnded(PLEGACY_BOARD board, USHORT ended) { board->AiEnded = ended; }
USHORT BrdGetAiEnded(const LEGACY_BOARD* board) { return board->AiEnded; }
void BrdSetAiTriggered(PLEGACY_BOARD board, USHORT triggered) { board->AiTriggered = triggered; }
USHORT BrdGetAiTriggered(const LEGACY_BOARD* board) { return board->AiTriggered; }
// BrdAiSingleConvert also overwrites AiStartEnable on family B and type 1000.
void BrdSetAiStartEnable(PLEGACY_BOARD board, USHORT enable) { board->AiStartEnable = enable; }
void BrdSetAiSetupPending(PLEGACY_BOARD board, USHORT pending) { board->AiSetupPending = pending; }
