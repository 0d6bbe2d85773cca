// Analog output settings of the older-board object, the run and FIFO operations of the
// output boards, and immediate output.
#include "driver/board/board_types.h"
#include "driver/board/legacy_board.h"

namespace {

// The boards that have no clocked output: they refuse every trigger and clock type.
bool WithoutClockedOutput(USHORT type) {
  // True for family A, family B and type 1000. BrdIsAoTriggerValid and BrdIsAoClockTypeValid test
  // this first and answer 0 for these types whatever the code.
  return BrdTypeIsFamilyA(type) || BrdTypeIsFamilyB(type) || type == kBoardType1000;
}

// The boards with an output channel that immediate output drives.
bool HasAnalogOutput(USHORT type) {
  // A type outside this list makes BrdAoSingleOutput and BrdAoMultiOutput answer 1 without calling
  // a register helper. Both test for the demo board before they use this list.
  return type <= 2 || type == 8 || type == 9 || InRange(type, 16, 19) || type == 24 || type == 25 ||
         InRange(type, 31, 34) || BrdTypeIsFamilyDa(type) || type == kBoardType1000 || InRange(type, 2000, 2003);
}

// The output boards and the demo board keep one range per channel.
bool KeepsRangePerChannel(USHORT type) { return BrdTypeIsFamilyDa(type) || type == DEMO_TYPE_CODE; }

}  // namespace

USHORT BrdGetAoResolution(const LEGACY_BOARD* board) { return board->AoResolution; }
USHORT BrdGetAoMaxChannels(const LEGACY_BOARD* board) { return board->AoMaxChannels; }

// The count is stored as given, with no check against AoMaxChannels. Only type 503 also has it
// written to the board. BrdWriteAoSamples later groups samples into rows of this stored count.
void BrdSetAoChannelCount(PLEGACY_BOARD board, USHORT count) {
  board->AoChannels = count;
  if (board->TypeCode == 503) BrdWriteAoChannelCount(board->TypeCode, board->PortBase, count);
}

// Codes at or past LEGACY_CHANNEL_SLOTS answer 0 before the table is indexed. Below that, only an
// entry of exactly 1, as MarkRanges writes, counts as supported.
USHORT BrdIsAoRangeSupported(const LEGACY_BOARD* board, USHORT code) {
  return code < LEGACY_CHANNEL_SLOTS && board->AoRangeSupported[code] == 1 ? 1 : 0;
}

void BrdSetAoRange(PLEGACY_BOARD board, USHORT channel, USHORT code) {
  // A channel at or past LEGACY_CHANNEL_SLOTS is dropped outright: nothing is stored and no
  // register is written.
  if (channel >= LEGACY_CHANNEL_SLOTS) return;
  if (KeepsRangePerChannel(board->TypeCode)) {
    board->AoRange[channel] = code;
  } else {
    // Boards without per-channel ranges share one range. The code goes to every channel below
    // AoMaxChannels, so with AoMaxChannels 2, setting channel 0 to 50 makes channels 0 and 1 both
    // read 50. The register helper below still gets only the requested channel.
    for (USHORT c = 0; c < board->AoMaxChannels && c < LEGACY_CHANNEL_SLOTS; ++c) board->AoRange[c] = code;
  }
  BrdWriteAoRange(board->TypeCode, board->PortBase, channel, code);
}

// Fills all LEGACY_CHANNEL_SLOTS entries, including those past AoMaxChannels, with one register
// write per slot. It always returns 0.
ULONG BrdSetAoRangeAll(PLEGACY_BOARD board, USHORT code) {
  for (USHORT c = 0; c < LEGACY_CHANNEL_SLOTS; ++c) {
    board->AoRange[c] = code;
    BrdWriteAoRange(board->TypeCode, board->PortBase, c, code);
  }
  return 0;
}

USHORT BrdGetAoRange(const LEGACY_BOARD* board, USHORT channel) {
  // An out-of-range channel reads as 0, which is also a valid range code.
  return channel < LEGACY_CHANNEL_SLOTS ? board->AoRange[channel] : 0;
}

void BrdCopyAoRanges(const LEGACY_BOARD* board, USHORT count, USHORT* ranges) {
  // Copies the smaller of count and LEGACY_CHANNEL_SLOTS entries, so ranges must hold at least
  // that many.
  for (USHORT c = 0; c < count && c < LEGACY_CHANNEL_SLOTS; ++c) ranges[c] = board->AoRange[c];
}

USHORT BrdIsAoClockValid(const LEGACY_BOARD* board, ULONG us) {
  // Both bounds are inclusive. For type 503, BrdInitBoard sets 20 and CLOCK_NO_LIMIT, so 19 fails
  // and 20 passes. For a type whose defaults have no clocked output, both bounds stay 0 from the
  // initial memset, so only 0 passes.
  return us >= board->AoClockMin && us <= board->AoClockMax ? 1 : 0;
}

ULONG BrdGetAoMinClock(const LEGACY_BOARD* board) { return board->AoClockMin; }

void BrdSetAoSamplingClock(PLEGACY_BOARD board, ULONG us) {
  board->AoClockUs = us;
  // Zeroing the nanosecond part keeps BrdGetAoSamplingClockEx and the clock write in
  // BrdStartAoClock from carrying a fraction left by an earlier BrdSetAoSamplingClockEx.
  board->AoClockNs = 0;
  BrdWriteAoClock(board->TypeCode, board->PortBase, us);
}

// Neither clock setter checks AoClockMin or AoClockMax. Callers use BrdIsAoClockValid when the
// bound matters.
void BrdSetAoSamplingClockEx(PLEGACY_BOARD board, ULONG us, ULONG ns) {
  board->AoClockUs = us;
  board->AoClockNs = ns;
  BrdWriteAoClockEx(board->TypeCode, board->PortBase, us, ns);
}

void BrdGetAoSamplingClockEx(const LEGACY_BOARD* board, ULONG* us, ULONG* ns) {
  *us = board->AoClockUs;
  *ns = board->AoClockNs;
}

// The trigger setters only store the code, with no check and no register write.
void BrdSetAoStartTrigger(PLEGACY_BOARD board, USHORT code) { board->AoStartTrigger = code; }
USHORT BrdGetAoStartTrigger(const LEGACY_BOARD* board) { return board->AoStartTrigger; }
void BrdSetAoStopTrigger(PLEGACY_BOARD board, USHORT code) { board->AoStopTrigger = code; }
USHORT BrdGetAoStopTrigger(const LEGACY_BOARD* board) { return board->AoStopTrigger; }

USHORT BrdIsAoTriggerValid(const LEGACY_BOARD* board, USHORT code) {
  const USHORT type = board->TypeCode;
  if (WithoutClockedOutput(type)) return 0;
  // Family Da boards refuse code 1 and the demo board refuses codes 1 and 2. Every other type with
  // clocked output accepts any code. The same test serves start and stop codes.
  if (BrdTypeIsFamilyDa(type)) return code == 1 ? 0 : 1;
  if (type == DEMO_TYPE_CODE) return code == 1 || code == 2 ? 0 : 1;
  return 1;
}

USHORT BrdIsAoClockTypeValid(const LEGACY_BOARD* board, USHORT code) {
  const USHORT type = board->TypeCode;
  if (WithoutClockedOutput(type)) return 0;
  // Among types with clocked output, only the demo board refuses a code, and only code 1.
  if (type == DEMO_TYPE_CODE) return code == 1 ? 0 : 1;
  return 1;
}

void BrdSetAoClockType(PLEGACY_BOARD board, USHORT code) { board->AoClockType = code; }
USHORT BrdGetAoClockType(const LEGACY_BOARD* board) { return board->AoClockType; }
// Ignores its argument and always answers 1, for settings that accept every code.
USHORT BrdAcceptAnyCode(ULONG) { return 1; }
// These setters only store the value. Nothing in this file writes these values to the board.
void BrdSetAoMemoryType(PLEGACY_BOARD board, USHORT type) { board->AoMemoryType = type; }
void BrdSetAoRepeatTimes(PLEGACY_BOARD board, ULONG times) { board->AoRepeatTimes = times; }
void BrdSetAoEventMask(PLEGACY_BOARD board, ULONG mask) { board->AoEventMask = mask; }
void BrdSetAoEventSamples(PLEGACY_BOARD board, ULONG samples) { board->AoEventSamples = samples; }
void BrdSetAoMemorySize(PLEGACY_BOARD board, ULONG size) { board->AoMemorySize = size; }

void BrdSetAoOutputMode(PLEGACY_BOARD board, USHORT valuesPerLoad) {
  board->AoOutputMode = valuesPerLoad;
  // Stored for every type but written to the board only on type 503.
  if (board->TypeCode == 503) BrdWriteAoOutputMode(board->TypeCode, board->PortBase, valuesPerLoad);
}

USHORT BrdGetAoOutputMode(const LEGACY_BOARD* board) { return board->AoOutputMode; }
void BrdClearAoOutputCount(PLEGACY_BOARD board) { board->AoOutputCount = 0; }

// ---- Run and FIFO of the output boards ----

void BrdApplyAoSetup(PLEGACY_BOARD board) {
  // Sends the stored AoClockType together with a fixed 1. BrdSetAoClockType must therefore run
  // before this for a new clock type to reach the board. Other families are left untouched.
  if (BrdTypeIsFamilyDa(board->TypeCode)) BrdWriteAoSetup(board->TypeCode, board->PortBase, 1, board->AoClockType);
}

// The clock register is written once per run, at the first start after a memory reset.
void BrdStartAoClock(PLEGACY_BOARD board) {
  if (!BrdTypeIsFamilyDa(board->TypeCode)) return;
  // AoClockWritten is set below and never cleared in this file, so repeated starts write only the
  // start register. A later BrdSetAoSamplingClockEx still reaches the board through its own
  // register write.
  if (board->AoClockWritten == 0) {
    BrdWriteAoClockEx(board->TypeCode, board->PortBase, board->AoClockUs, board->AoClockNs);
    board->AoClockWritten = 1;
  }
  BrdWriteAoStart(board->TypeCode, board->PortBase);
}

void BrdClearAoFifo(PLEGACY_BOARD board) {
  // Only type 503 has a FIFO to clear; for every other type this does nothing.
  if (board->TypeCode == 503) BrdWriteAoClear(board->TypeCode, board->PortBase);
}

ULONG BrdWriteAoSamples(PLEGACY_BOARD board, ULONG count, const ULONG* values) {
  const USHORT channels = board->AoChannels;
  // A count of 1, or no channels set, goes out as one plain FIFO write, which also keeps the
  // division below away from zero. Otherwise only whole rows of AoChannels values are passed: with
  // 4 channels and count 10 the helper gets 2 rows, and the last 2 values are not passed. The
  // result is always 0.
  if (count == 1 || channels == 0)
    BrdWriteAoFifo(board->TypeCode, board->PortBase, channels, values);
  else
    BrdWriteAoFifoRows(board->TypeCode, board->PortBase, channels, count / channels, values);
  return 0;
}

// BrdInitBoard sets this to 1 for type 503 and 0 for every other type.
USHORT BrdIsAoFifoBoard(const LEGACY_BOARD* board) { return board->AoFifoBoard; }
USHORT BrdGetAoFifoFlag(const LEGACY_BOARD* board) { return BrdReadAoFifoFlag(board->TypeCode, board->PortBase); }

void BrdSetAoDigitalBit(PLEGACY_BOARD board, USHORT bit) {
  // The bit number wraps modulo 32, so bit 33 sets bit 1. The shadow keeps all 32 bits, but only
  // its low 8 reach type 503's register; other types update only the shadow.
  board->AoDigitalBits |= 1UL << (bit % 32);
  if (board->TypeCode == 503) BrdWriteAoDigital(board->TypeCode, board->PortBase, (UCHAR)board->AoDigitalBits);
}

void BrdClearAoDigitalBit(PLEGACY_BOARD board, USHORT bit) {
  // Same wrap and same 8-bit write as the set.
  board->AoDigitalBits &= ~(1UL << (bit % 32));
  if (board->TypeCode == 503) BrdWriteAoDigital(board->TypeCode, board->PortBase, (UCHAR)board->AoDigitalBits);
}

// ---- Immediate output ----

ULONG BrdAoSingleOutput(PLEGACY_BOARD board, USHORT channel, USHORT value) {
  // Starting at 1 makes a type without output report 1 without touching the port.
  ULONG result = 1;
  if (board->TypeCode == DEMO_TYPE_CODE)
    result = 0;  // the demo board outputs nothing
  else if (HasAnalogOutput(board->TypeCode))
    result = BrdWriteAoValue(board->TypeCode, board->PortBase, channel, value);
  // Stored even on success, so a 0 here clears an earlier error. The value is cut to USHORT.
  board->ConvertError = static_cast<USHORT>(result);
  return result;
}

// Unlike the single output, this leaves ConvertError unchanged.
ULONG BrdAoMultiOutput(PLEGACY_BOARD board, USHORT count, const ULONG* values) {
  if (board->TypeCode == DEMO_TYPE_CODE) return 0;
  if (!HasAnalogOutput(board->TypeCode)) return 1;
  return BrdWriteAoValues(board->TypeCode, board->PortBase, count, values);
}

ULONG BrdClearAoBuffer(PLEGACY_BOARD board) {
  if (!board->AoRingAllocated) return 1;
  // Zeroes AoMemorySize samples, so AoMemorySize must not exceed what the ring holds. Both
  // positions then restart at 0.
  for (ULONG i = 0; i < board->AoMemorySize; ++i) board->AoRing[i] = 0;
  board->AoRingRead = board->AoRingWrite = 0;
  return 0;
}

USHORT BrdIsAoBufferAllocated(const LEGACY_BOARD* board) { return board->AoRingAllocated; }
