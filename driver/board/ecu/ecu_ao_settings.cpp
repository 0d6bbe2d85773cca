// Analog-output settings of the boards with an event-control unit: clocks, channels,
// ranges and trims, counts, triggers, events and the control-unit settings of output.
#include <cstring>
#include <initializer_list>

#include "driver/board/board_types.h"
#include "driver/board/ecu/ecu_ai.h"
#include "driver/board/ecu/ecu_ao.h"
#include "driver/board/ecu/ecu_board_regs.h"

namespace {

constexpr ULONG kUnitOutputting = 0x80;  // AO status bit 7
constexpr USHORT kRomRead = 0x200, kRomWrite = 0x8100;

// The setters that call this store their value in the board object first, so their getters return
// the cached value rather than reading the register back.
void AoSet(const ECU_BOARD* board, ULONG setting, ULONG value) {
  EcbRegAoSet(board->typeCode, board->ioBase, setting, value);
}

// The register value of an output range code; -1 for a code the boards do not know.
int RangeRegisterValue(USHORT code) {
  // Register values run 0 to 6 in the order 0, 50, 1, 51, 2, 53, 3, so code 51 becomes 3 and code
  // 53 becomes 5. The -1 lets callers skip the register write or reject the call.
  switch (code) {
    case 0: return 0;
    case 50: return 1;
    case 1: return 2;
    case 51: return 3;
    case 2: return 4;
    case 53: return 5;
    case 3: return 6;
    default: return -1;
  }
}

// The range bits of a trim address word: the register value, 0 for a code not in the list.
USHORT TrimRangeBits(USHORT code) {
  // The value is shifted up one bit so that bit 0 stays free for the trim kind. Code 51 gives 3
  // and bits 0x6, and code 3 gives 6 and 0xC. An unknown code gives the same bits as code 0.
  const int value = RangeRegisterValue(code);
  return static_cast<USHORT>((value < 0 ? 0 : value) << 1);
}
// Channel bits start at bit 4, above the range bits (at most 0xC), so kind, range and channel
// never overlap. For example, kind 1, code 2 and channel 2 give 1 | 8 | 32 = 41.
USHORT TrimChannelBits(USHORT channel) { return static_cast<USHORT>(channel << 4); }

// Linear search over the listed type codes; an empty list matches nothing.
bool TypeIn(USHORT type, std::initializer_list<USHORT> types) {
  for (USHORT t : types)
    if (t == type) return true;
  return false;
}

}  // namespace

// ---- Clocks and channels ----

USHORT BrdEcbGetAoResolution(const ECU_BOARD* board) { return board->aoResolution; }

// Same as the two-part setter with a nanosecond part of 0.
void BrdEcbSetAoSamplingClockUs(PECU_BOARD board, ULONG us) { BrdEcbSetAoSamplingClock(board, us, 0); }

// The register takes the period in 25 ns ticks minus one. 1000 us and 0 ns give 39999, and 1 us
// and 250 ns give 40 + 10 - 1 = 49. Nanoseconds under 25 add nothing. The unconverted parts are
// cached for the getter.
void BrdEcbSetAoSamplingClock(PECU_BOARD board, ULONG us, ULONG ns) {
  board->aoClockUs = us;
  board->aoClockNs = ns;
  AoSet(board, kEcuAoSamplingClock, us * 40 + ns / 25 - 1);
}

void BrdEcbGetAoSamplingClock(const ECU_BOARD* board, ULONG* us, ULONG* ns) {
  *us = board->aoClockUs;
  *ns = board->aoClockNs;
}

// Both bounds are inclusive and only whole microseconds are compared; the nanosecond part is not
// checked.
USHORT BrdEcbIsAoClockInRange(const ECU_BOARD* board, ULONG us) {
  return board->aoMinClockUs <= us && us <= board->aoMaxClockUs;
}
ULONG BrdEcbGetAoMinClock(const ECU_BOARD* board) { return board->aoMinClockUs; }

// Clock type and edge live only in the board object; these four calls write nothing to the board.
void BrdEcbSetAoClockType(PECU_BOARD board, USHORT code) { board->aoClockType = code; }
USHORT BrdEcbGetAoClockType(const ECU_BOARD* board) { return board->aoClockType; }
void BrdEcbSetAoClockEdge(PECU_BOARD board, USHORT edge) { board->aoClockEdge = edge; }
USHORT BrdEcbGetAoClockEdge(const ECU_BOARD* board) { return board->aoClockEdge; }

// Types in the first list and types 506 to 512 always report an edge setting. Types 11, 505 and
// 4001 report one only when the version text is not exactly "0000", because the five-byte compare
// includes the terminator. Every other type reports none.
USHORT BrdEcbHasAoClockEdge(const ECU_BOARD* board) {
  const USHORT type = board->typeCode;
  if (TypeIn(type, {10, 13, 20, 21, 22, 26, 27, 35, 38, 4000}) || (type >= 506 && type <= 512)) return 1;
  if (TypeIn(type, {11, 505, 4001})) return std::memcmp(board->versionText, "0000", 5) != 0;
  return 0;
}

// Codes 20 to 27 are accepted only on the module type, and every code outside that band passes for
// all types. So code 25 on type 10 gives 0, while code 28 gives 1. The clock and stop checks below
// follow the same rule with bands 20 to 31 and 20 to 29.
USHORT BrdEcbCheckTriggerCode(const ECU_BOARD* board, USHORT code) {
  return board->typeCode == VSA_BOARD_TYPE_MODULE || code < 20 || code > 27;
}
USHORT BrdEcbCheckClockCode(const ECU_BOARD* board, USHORT code) {
  return board->typeCode == VSA_BOARD_TYPE_MODULE || code < 20 || code > 31;
}
USHORT BrdEcbCheckAoStopCode(const ECU_BOARD* board, USHORT code) {
  return board->typeCode == VSA_BOARD_TYPE_MODULE || code < 20 || code > 29;
}

USHORT BrdEcbGetAoMaxChannels(const ECU_BOARD* board) { return board->aoMaxChannels; }

void BrdEcbSetAoChannels(PECU_BOARD board, USHORT n) {
  board->aoChannels = n;
  // The register holds the channel count minus one, so 4 channels write 3.
  AoSet(board, kEcuAoChannels, static_cast<ULONG>(n) - 1);
}
USHORT BrdEcbGetAoChannels(const ECU_BOARD* board) { return board->aoChannels; }

// ---- Ranges and trims ----

USHORT BrdEcbIsAoRangeAvailable(const ECU_BOARD* board, USHORT code) {
  // Codes at or above kEcuRangeCodes report 0 instead of indexing past the table.
  return code < kEcuRangeCodes ? board->aoRangeAvailable[code] : 0;
}

// Every channel up to the maximum caches the code, but the register is written only for a code
// that has a register value. For an unknown code only the object changes.
void BrdEcbSetAoRangeAll(PECU_BOARD board, USHORT code) {
  const int value = RangeRegisterValue(code);
  for (USHORT channel = 0; channel < board->aoMaxChannels; ++channel) {
    board->aoRange[channel] = code;
    if (value >= 0) EcbRegAoSetWords(board->typeCode, board->ioBase, kEcuAoRange, channel, static_cast<USHORT>(value));
  }
}

USHORT BrdEcbGetAoRange(const ECU_BOARD* board, USHORT channel) {
  // The bound is the sequence slot count, not the board's channel maximum; a channel past it reads
  // as range code 0.
  return channel < kEcuSequenceSlots ? board->aoRange[channel] : 0;
}

void BrdEcbGetAoRanges(const ECU_BOARD* board, USHORT n, USHORT* out) {
  // Fills at most n entries and never more than the slot count; later entries of out keep their
  // contents.
  for (USHORT channel = 0; channel < n && channel < kEcuSequenceSlots; ++channel)
    out[channel] = board->aoRange[channel];
}

void BrdEcbSetAoTrim(PECU_BOARD board, USHORT kind, USHORT code, USHORT channel, USHORT value) {
  // Bad input returns without a word: an unknown range code, a kind other than 0 or 1, or a
  // channel past the trim table.
  const int range = RangeRegisterValue(code);
  if (range < 0 || kind > 1 || channel >= kEcuAoTrimChannels) return;
  // Waits for the busy bit to clear, up to kEcuTrimBusyPollLimit status reads; after the limit the
  // write goes ahead anyway.
  for (ULONG reads = 0; reads < kEcuTrimBusyPollLimit; ++reads)
    if ((EcbRegReadAoStatus(board->typeCode, board->ioBase) & kEcuTrimBusy) == 0) break;
  const USHORT address = static_cast<USHORT>(kind | TrimRangeBits(code) | TrimChannelBits(channel));
  EcbRegAoSetWords(board->typeCode, board->ioBase, kEcuAoTrim, address, value);
  // The cache is indexed by register value, not by code, so code 53 lands in column 5.
  board->aoTrim[kind][channel][range] = value;
}

USHORT BrdEcbGetAoTrim(const ECU_BOARD* board, USHORT kind, USHORT code, USHORT channel) {
  const int range = RangeRegisterValue(code);
  // A rejected request reads as 0, the same as a stored trim of 0.
  if (range < 0 || kind > 1 || channel >= kEcuAoTrimChannels) return 0;
  return board->aoTrim[kind][channel][range];
}

USHORT BrdEcbReadAoTrimRom(PECU_BOARD board, USHORT code, USHORT channel, USHORT area, USHORT* low, USHORT* high) {
  // Without analog output this reports success and leaves low and high untouched, so callers keep
  // their initial values.
  if (board->aoResolution == 0) return 0;
  USHORT address = static_cast<USHORT>(TrimRangeBits(code) | TrimChannelBits(channel) | kRomRead);
  // Area 1 adds the area bit; any other area number reads the default area.
  if (area == 1) address |= kEcuRomArea1;
  USHORT word = 0;
  // A failed ROM read returns kEcuRomFailed with the outputs untouched. On success the word's low
  // byte goes to low and its high byte to high.
  if (EcbRegAoRomRead(board->typeCode, board->ioBase, address, &word) != 0) return kEcuRomFailed;
  *low = word & 0xFFu;
  *high = word >> 8;
  return 0;
}

USHORT BrdEcbWriteAoTrimRom(PECU_BOARD board, USHORT code, USHORT channel, USHORT low, USHORT high) {
  const USHORT type = board->typeCode;
  const USHORT address = static_cast<USHORT>(TrimRangeBits(code) | TrimChannelBits(channel) | kRomWrite);
  // Three ROM writes in a fixed order, and the first failure stops with kEcuRomFailed: the 0x300
  // word, then the trim word at its address, then a zero word.
  if (EcbRegAoRomWrite(type, board->ioBase, 0x300, 0) != 0) return kEcuRomFailed;
  // High goes in the upper byte and the low byte of low beneath it, so low 0x12 and high 0x34 give
  // 0x3412. Bits of high above 8 are lost to the 16-bit cast.
  if (EcbRegAoRomWrite(type, board->ioBase, address, static_cast<USHORT>(high << 8 | (low & 0xFFu))) != 0)
    return kEcuRomFailed;
  if (EcbRegAoRomWrite(type, board->ioBase, 0, 0) != 0) return kEcuRomFailed;
  return 0;
}

// For each channel, reads area 1 and stores the low byte as kind 0 and the high byte as kind 1.
// The first ROM failure returns false, with earlier channels already set.
bool BrdEcbLoadAoRangeTrims(PECU_BOARD board, USHORT code) {
  for (USHORT channel = 0; channel < board->aoMaxChannels; ++channel) {
    USHORT low = 0, high = 0;
    if (BrdEcbReadAoTrimRom(board, code, channel, 1, &low, &high) != 0) return false;
    BrdEcbSetAoTrim(board, 0, code, channel, low);
    BrdEcbSetAoTrim(board, 1, code, channel, high);
  }
  return true;
}

void BrdEcbLoadAoTrims(PECU_BOARD board) {
  // Picks the first code from 0 to 150 that is marked available with 1. InitAo marks code 0 on
  // every board with output channels, so this finds code 0 there; a board without channels finds
  // none and returns at once.
  USHORT code = 0;
  while (code <= 150 && board->aoRangeAvailable[code] != 1) ++code;
  if (code > 150) return;
  for (USHORT channel = 0; channel < board->aoMaxChannels; ++channel) {
    USHORT low = 0, high = 0;
    // Same loop as BrdEcbLoadAoRangeTrims, except that a ROM failure stops without reporting.
    if (BrdEcbReadAoTrimRom(board, code, channel, 1, &low, &high) != 0) return;
    BrdEcbSetAoTrim(board, 0, code, channel, low);
    BrdEcbSetAoTrim(board, 1, code, channel, high);
  }
}

// ---- Counts, triggers, events ----

void BrdEcbSetAoStopTimes(PECU_BOARD board, ULONG n) {
  board->aoStopTimes = n;
  // The register holds the count minus one, so 1000 stops write 999.
  AoSet(board, kEcuAoStopTimes, n - 1);
}

void BrdEcbSetAoRepeatTimes(PECU_BOARD board, ULONG n) {
  board->aoRepeatTimes = n;
  // Zero is written as 0x80000000 instead of n - 1, and the transfer code treats a repeat count of
  // 0 as never reaching a last repetition.
  AoSet(board, kEcuAoRepeatTimes, n == 0 ? 0x80000000u : n - 1);
}

void BrdEcbSetAoWord13(PECU_BOARD board, USHORT word) {
  board->aoWord13 = word;
  // Written unchanged; the transfer code re-arms ring output for its start trigger only when this
  // word is 1.
  AoSet(board, kEcuAoWord13, word);
}

ULONG BrdEcbGetAoStopTimes(const ECU_BOARD* board) { return board->aoStopTimes; }
ULONG BrdEcbGetAoRepeatTimes(const ECU_BOARD* board) { return board->aoRepeatTimes; }
USHORT BrdEcbGetAoWord13(const ECU_BOARD* board) { return board->aoWord13; }
// Triggers are only cached; the transfer handlers read them to decide masking and re-arming.
void BrdEcbSetAoStartTrigger(PECU_BOARD board, USHORT code) { board->aoStartTrigger = code; }
void BrdEcbSetAoStopTrigger(PECU_BOARD board, USHORT code) { board->aoStopTrigger = code; }

// Returns 1 and drops the code when the queue is full, and 0 when the code is appended.
ULONG BrdEcbQueueAoEvent(PECU_BOARD board, ULONG code) { return BrdEcbQueueAppend(board->aoEvents, code); }

USHORT BrdEcbCopyAoEvents(const ECU_BOARD* board, ULONG n, ULONG* out) {
  // Returns 1 and copies nothing when n is smaller than the queued count; copying does not empty
  // the queue.
  return BrdEcbQueueCopy(board->aoEvents, n, out);
}

void BrdEcbClearAoEvents(PECU_BOARD board) { board->aoEvents.Count = 0; }

ULONG BrdEcbUpdateAoStatus(PECU_BOARD board, ULONG clear, ULONG bits) {
  // A nonzero clear removes the bits and zero sets them; the new word is returned.
  return BrdEcbUpdateStatusWord(board->aoStatus, clear, bits);
}
ULONG BrdEcbGetAoStatus(const ECU_BOARD* board) { return board->aoStatus; }

// ---- Board memory and transfer ----

void BrdEcbSetAoTransferMode(PECU_BOARD board, USHORT mode) {
  board->aoTransferMode = mode;
  EcbControlSet(board, kEcuCtlAoTransferMode, mode);
}

void BrdEcbSetAoMemoryType(PECU_BOARD board, USHORT type) {
  board->aoMemoryType = type;
  EcbControlSet(board, kEcuCtlAoMemoryType, type);
}

void BrdEcbSetAoMemoryWritePos(PECU_BOARD board, ULONG position) { EcbControlSet(board, kEcuCtlAoWritePos, position); }
// The position setters do not cache, so both getters read the live control register.
ULONG BrdEcbGetAoMemoryWritePos(PECU_BOARD board) {
  return EcbRegControlGet(board->typeCode, board->ioBase, kEcuCtlAoWritePos);
}
void BrdEcbSetAoMemoryReadPos(PECU_BOARD board, ULONG position) { EcbControlSet(board, kEcuCtlAoReadPos, position); }
ULONG BrdEcbGetAoMemoryReadPos(PECU_BOARD board) {
  return EcbRegControlGet(board->typeCode, board->ioBase, kEcuCtlAoReadPos);
}
void BrdEcbResetAoMemory(PECU_BOARD board) { EcbControlSet(board, kEcuCtlAoMemoryReset, 0); }

void BrdEcbSetAoEventEnable(PECU_BOARD board, USHORT index, USHORT word) {
  // Only indexes 0 to 3 are cached, but the register is written for any index.
  if (index < 4) board->aoEventEnable[index] = word;
  EcbRegControlSetWords(board->typeCode, board->ioBase, kEcuCtlAoEventEnable, index, word);
}

void BrdEcbSetAoEventInterval(PECU_BOARD board, USHORT index, ULONG n) {
  // Written as n + 1 cut to 16 bits, so an interval of 0 writes 1.
  EcbRegControlSetWords(board->typeCode, board->ioBase, kEcuCtlAoEventInterval, index, static_cast<USHORT>(n + 1));
}

void BrdEcbSetAoMemoryMode(PECU_BOARD board, ULONG value) {
  board->aoMemoryMode = value;
  EcbControlSet(board, kEcuCtlAoMemoryMode, value);
}

ULONG BrdEcbGetAoMemorySize(PECU_BOARD board) {
  // For types 507, 508, 510 and 511 the size follows the channel count and overwrites the cache:
  // up to 4 channels give 256, 8 give 512 and 16 give 1024. Other types keep the size InitControl
  // set.
  if (TypeIn(board->typeCode, {507, 508, 510, 511}))
    board->aoMemorySize = board->aoChannels <= 4 ? 256 : static_cast<ULONG>(board->aoChannels) * 64;
  return board->aoMemorySize;
}

// ---- Unit access ----

void BrdEcbWriteAoDataWord(PECU_BOARD board, USHORT word) { EcbRegWriteAoData(board->typeCode, board->ioBase, word); }
USHORT BrdEcbGetAoStatusBit7(PECU_BOARD board) {
  // Reads the status register live and reduces bit 7 to 1 or 0.
  return (EcbRegReadAoStatus(board->typeCode, board->ioBase) & kUnitOutputting) ? 1 : 0;
}
void BrdEcbStartAoUnit(PECU_BOARD board) { EcbRegAoStart(board->typeCode, board->ioBase); }
void BrdEcbStopAoUnit(PECU_BOARD board) { EcbRegAoStop(board->typeCode, board->ioBase); }
