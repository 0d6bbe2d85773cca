// Analog-input settings of the boards with an event-control unit: clocks, channels,
// ranges and trims, counts and level conditions, events and the control-unit settings.
#include <cstring>

#include "driver/board/board_types.h"
#include "driver/board/ecu/ecu_ai.h"
#include "driver/board/ecu/ecu_board_regs.h"

namespace {

constexpr ULONG kNsPerUs = 1000;

// The analog-input unit's settings go through these two helpers, as one value or as a pair of
// 16-bit words, with the board's type code and I/O base.
void AiSet(const ECU_BOARD* board, ULONG setting, ULONG value) {
  EcbRegAiSet(board->typeCode, board->ioBase, setting, value);
}
void AiSetWords(const ECU_BOARD* board, ULONG setting, USHORT word1, USHORT word2) {
  EcbRegAiSetWords(board->typeCode, board->ioBase, setting, word1, word2);
}

// Sampling-clock ticks: 40 MHz, 80 MHz on type 30 (integer divisions).
ULONG SamplingTicks(USHORT type, ULONG us, ULONG ns) {
  // Type 30 counts 80 ticks per us and 2 per 25 ns, and the result is the tick count minus one.
  // For 10 us this gives 799. For 10 us 30 ns it gives 800 + 60/25 - 1 = 801, since 2.4 is
  // truncated to 2.
  if (type == 30) return us * 80 + (2 * ns) / 25 - 1;
  // At 40 per us and 1 per 25 ns, 10 us gives 399, and 10 us 30 ns gives 400 + 1 - 1 = 400.
  return us * 40 + ns / 25 - 1;
}
// Scan-clock ticks: 40 MHz on every type.
ULONG ScanTicks(ULONG us, ULONG ns) { return us * 40 + ns / 25 - 1; }

// us x 1000 + ns without wrapping.
ULONGLONG InNs(ULONG us, ULONG ns) { return static_cast<ULONGLONG>(us) * kNsPerUs + ns; }

// The bit set of the channels whose enable word is 1.
ULONG EnabledChannelBits(const ECU_BOARD* board) {
  // Only the first four channels count, and an enable word counts only when it is exactly 1.
  // Enable words {1,0,1,1} give 0b1101 = 13.
  ULONG bits = 0;
  for (USHORT channel = 0; channel < board->aiMaxChannels && channel < 4; ++channel)
    if (board->aiChannelEnable[channel] == 1) bits |= 1u << channel;
  return bits;
}

// Range register value of a library range code, by type; -1 when the type does not list it.
int RangeRegisterValue(USHORT type, USHORT code) {
  // A code's position in its type's list is the register value. On type 26, code 55 gives 3, and
  // code 1 gives -1 because the wide list lacks it.
  static const USHORT kStandard[] = {0, 50, 1, 51, 2, 53, 3};
  static const USHORT kWide[] = {0, 50, 4, 55, 10, 58, 14, 62};
  static const USHORT kStandardPlus[] = {0, 50, 1, 51, 2, 53, 3, 54};
  const USHORT* list = kStandard;
  int count = 7;
  // Types 26 and 28 use the wide list, 27 and 29 the standard list plus 54, and every other type
  // the standard list.
  if (type == 26 || type == 28) {
    list = kWide;
    count = 8;
  } else if (type == 27 || type == 29) {
    list = kStandardPlus;
    count = 8;
  }
  for (int value = 0; value < count; ++value)
    if (list[value] == code) return value;
  return -1;
}

// The boards with one range register for all channels; type 30 has one per channel.
bool HasSharedRangeRegister(USHORT type) {
  // Other types than these and type 30 get no range register write at all.
  return type == 10 || type == 20 || type == 21 || (type >= 26 && type <= 29);
}

// Trim address words: bit 0 kind, bits 1-3 range register value, bit 4 bank, bits 5 and up the channel (type 30).
USHORT TrimAddress(const ECU_BOARD* board, USHORT code, USHORT channel, USHORT bank) {
  // A code the type does not list is placed in the address as register value 0 instead of being
  // refused; BrdEcbSetAiTrim refuses such codes before it gets here.
  const int value = RangeRegisterValue(board->typeCode, code);
  // Register value 3 in bank 1 gives 3 << 1 | 1 << 4 = 0x16. Channel 2 on type 30 adds 2 << 5,
  // giving 0x56. The caller adds the kind in bit 0.
  USHORT address = static_cast<USHORT>((value < 0 ? 0 : value) << 1 | (bank & 1u) << 4);
  if (board->typeCode == 30) address |= static_cast<USHORT>(channel << 5);
  return address;
}
// These flags are ORed into the trim address for trim-store accesses; the area-0 flag is used only
// by writes.
constexpr USHORT kRomReadFlag = 0x200, kRomWriteFlag = 0x100, kRomArea0Write = 0x4000;

USHORT TrimSelector(const ECU_BOARD* board, USHORT channel) {
  // The column of aiTrim: the channel itself on type 30 for channels 0 to 3, and column 0, shared
  // by all channels, otherwise.
  return board->typeCode == 30 && channel < 4 ? channel : 0;
}

}  // namespace

// ---- Clocks ----

void BrdEcbSetAiSamplingClockUs(PECU_BOARD board, ULONG us) {
  board->aiClockUs = us;
  // The kept ns is cleared, so the getter reports exactly what was written.
  board->aiClockNs = 0;
  AiSet(board, kEcuAiSamplingClock, SamplingTicks(board->typeCode, us, 0));
}

void BrdEcbSetAiSamplingClock(PECU_BOARD board, ULONG us, ULONG ns) {
  board->aiClockUs = us;
  // The given us and ns are kept as they are, while the register gets the truncated tick count.
  board->aiClockNs = ns;
  AiSet(board, kEcuAiSamplingClock, SamplingTicks(board->typeCode, us, ns));
}

// Both getters answer the kept values, with no register read-back.
void BrdEcbGetAiSamplingClock(const ECU_BOARD* board, ULONG* us, ULONG* ns) {
  *us = board->aiClockUs;
  *ns = board->aiClockNs;
}

void BrdEcbGetAiMinClock(const ECU_BOARD* board, ULONG* us, ULONG* ns) {
  *us = board->aiMinClockUs;
  *ns = board->aiMinClockNs;
}

USHORT BrdEcbIsAiClockInRange(const ECU_BOARD* board, ULONG us, ULONG ns) {
  // The lower bound is compared in ns, but the upper bound on whole microseconds only. With a
  // maximum of 100 us, a clock of 100 us 999 ns still passes.
  return InNs(us, ns) >= InNs(board->aiMinClockUs, board->aiMinClockNs) && us <= board->aiMaxClockUs;
}

void BrdEcbSetAiScanClockUs(PECU_BOARD board, ULONG us) {
  board->aiScanClockUs = us;
  board->aiScanClockNs = 0;
  // The scan clock uses 40 MHz even on type 30, unlike the sampling clock.
  AiSet(board, kEcuAiScanClock, ScanTicks(us, 0));
}

void BrdEcbSetAiScanClock(PECU_BOARD board, ULONG us, ULONG ns) {
  board->aiScanClockUs = us;
  board->aiScanClockNs = ns;
  AiSet(board, kEcuAiScanClock, ScanTicks(us, ns));
}

void BrdEcbGetAiScanClock(const ECU_BOARD* board, ULONG* us, ULONG* ns) {
  *us = board->aiScanClockUs;
  *ns = board->aiScanClockNs;
}

USHORT BrdEcbIsAiScanClockInRange(const ECU_BOARD* board, ULONG us, ULONG ns) {
  // The scan clock is checked by the same rule against the scan limits.
  return InNs(us, ns) >= InNs(board->aiScanMinUs, board->aiScanMinNs) && us <= board->aiScanMaxUs;
}

// The unit's clock and trigger codes 20 and up name other units' signals; only the module
// board knows them all.
USHORT BrdEcbIsAiClockTypeValid(const ECU_BOARD* board, USHORT code) {
  // Clock codes 20 through 31 are refused except on the module board.
  return board->typeCode == VSA_BOARD_TYPE_MODULE || code < 20 || code > 31;
}
USHORT BrdEcbIsAiTriggerValid(const ECU_BOARD* board, USHORT code, bool stop) {
  (void)stop;  // the input's start and stop triggers share the check
  // Only trigger codes 20 through 27 are refused, so 28 to 31 pass on every type.
  return board->typeCode == VSA_BOARD_TYPE_MODULE || code < 20 || code > 27;
}

// ---- Channels ----

void BrdEcbSetAiChannels(PECU_BOARD board, USHORT n) {
  board->aiChannels = n;
  if (board->typeCode != 30) {
    // Other types get the count minus one: 4 channels write 3.
    AiSet(board, kEcuAiChannels, static_cast<ULONG>(n) - 1);
    return;
  }
  // Type 30 enables the first n channels, up to four, and writes the mask (1 << n) - 1: 3 channels
  // give 7.
  for (USHORT channel = 0; channel < board->aiMaxChannels && channel < 4; ++channel)
    board->aiChannelEnable[channel] = channel < n ? 1 : 0;
  AiSet(board, kEcuAiChannels, (1u << n) - 1);
}

void BrdEcbSetAiChannelEnable(PECU_BOARD board, USHORT channel, USHORT word) {
  // Other types, and channels 4 and up, are ignored, with nothing kept or written.
  if (board->typeCode != 30 || channel >= 4) return;
  board->aiChannelEnable[channel] = word;
  USHORT enabled = 0;
  // The channel count follows the enable words: {1,1,0,1} gives 3 channels and mask 11.
  for (USHORT c = 0; c < board->aiMaxChannels && c < 4; ++c)
    if (board->aiChannelEnable[c] == 1) ++enabled;
  board->aiChannels = enabled;
  AiSet(board, kEcuAiChannels, EnabledChannelBits(board));
}

void BrdEcbSetAiChannelSequence(PECU_BOARD board, USHORT position, USHORT channel) {
  // The position is kept only when it is in range, but the register is written for any position.
  if (position < kEcuSequenceSlots) board->aiChannelSequence[position] = channel;
  AiSetWords(board, kEcuAiSequence, position, channel);
}

void BrdEcbSetAiInputMethod(PECU_BOARD board, USHORT method) {
  board->aiInputMethod = method;
  AiSet(board, kEcuAiInputMethod, method);
}

// ---- Ranges and trims ----

USHORT BrdEcbIsAiRangeAvailable(const ECU_BOARD* board, USHORT code) {
  // Codes at or beyond kEcuRangeCodes answer unavailable.
  return code < kEcuRangeCodes ? board->aiRangeAvailable[code] : 0;
}

namespace {

// An onlyChannel of -1 means every channel.
void WriteRangeRegister(PECU_BOARD board, USHORT code, int onlyChannel) {
  const int value = RangeRegisterValue(board->typeCode, code);
  if (value < 0) return;  // kept, but no register for a code the type does not list
  if (board->typeCode == 30) {
    // Type 30 has one register per channel, written as the word pair (channel, value) for each
    // channel below aiMaxChannels.
    for (USHORT channel = 0; channel < board->aiMaxChannels; ++channel)
      if (onlyChannel < 0 || channel == onlyChannel)
        AiSetWords(board, kEcuAiRange, channel, static_cast<USHORT>(value));
  } else if (HasSharedRangeRegister(board->typeCode)) {
    AiSet(board, kEcuAiRange, static_cast<ULONG>(value));
  }
}

}  // namespace

void BrdEcbSetAiRangeAll(PECU_BOARD board, USHORT code) {
  for (USHORT channel = 0; channel < board->aiMaxChannels && channel < kEcuSequenceSlots; ++channel)
    board->aiRange[channel] = code;
  WriteRangeRegister(board, code, -1);
}

void BrdEcbSetAiRange(PECU_BOARD board, USHORT channel, USHORT code) {
  // A per-channel board keeps the code only for the named channel; any other board copies it to
  // every channel. Only type 30 narrows the register write to that channel.
  if (board->aiRangePerChannel == 1) {
    if (channel < kEcuSequenceSlots) board->aiRange[channel] = code;
  } else {
    for (USHORT c = 0; c < board->aiMaxChannels && c < kEcuSequenceSlots; ++c) board->aiRange[c] = code;
  }
  WriteRangeRegister(board, code, board->typeCode == 30 ? channel : -1);
}

void BrdEcbSetAiTrim(PECU_BOARD board, USHORT kind, USHORT bank, USHORT code, USHORT channel, USHORT value) {
  // Nothing is kept or written for a code the type does not list or that the board does not offer.
  if (RangeRegisterValue(board->typeCode, code) < 0 || !BrdEcbIsAiRangeAvailable(board, code)) return;
  ULONG reads = 0;
  // The busy bit is polled up to kEcuTrimBusyPollLimit times; if it stays set, the call returns
  // with nothing written or kept.
  while (EcbRegReadAiStatus(board->typeCode, board->ioBase) & kEcuTrimBusy)
    if (++reads >= kEcuTrimBusyPollLimit) return;
  const USHORT address = static_cast<USHORT>(TrimAddress(board, code, channel, bank) | (kind & 1u));
  AiSetWords(board, kEcuAiTrim, address, value);
  // The kept value is indexed by kind, selector and the code's low byte only; the bank is not part
  // of the index, so the bank written last is the one kept.
  board->aiTrim[kind & 1u][TrimSelector(board, channel)][code & 0xFFu] = value;
}

USHORT BrdEcbGetAiTrim(const ECU_BOARD* board, USHORT kind, USHORT code, USHORT channel) {
  return board->aiTrim[kind & 1u][TrimSelector(board, channel)][code & 0xFFu];
}

USHORT BrdEcbReadAiTrimRom(PECU_BOARD board, USHORT code, USHORT channel, USHORT bank, USHORT area, USHORT* low,
                           USHORT* high) {
  // A board with resolution 0 answers success without touching low or high, so callers go on with
  // whatever values they put there first.
  if (board->aiResolution == 0) return 0;
  USHORT address = static_cast<USHORT>(TrimAddress(board, code, channel, bank) | kRomReadFlag);
  if (area == 1) address |= kEcuRomArea1;
  USHORT word = 0;
  // A failed read answers kEcuRomFailed and leaves both outputs untouched.
  if (EcbRegAiRomRead(board->typeCode, board->ioBase, address, &word) != 0) return kEcuRomFailed;
  *low = word & 0xFFu;
  *high = word >> 8;
  return 0;
}

USHORT BrdEcbWriteAiTrimRom(PECU_BOARD board, USHORT code, USHORT channel, USHORT bank, USHORT area, USHORT low,
                            USHORT high) {
  USHORT address = static_cast<USHORT>(TrimAddress(board, code, channel, bank) | kRomWriteFlag);
  // Area 1 takes kEcuRomArea1; any other area value takes the area-0 write flag.
  address |= area == 1 ? kEcuRomArea1 : kRomArea0Write;
  const USHORT type = board->typeCode;
  // Three writes in a fixed order: the word 0x300, then the data, then 0. The first failure stops
  // the sequence, and the later writes are not sent.
  if (EcbRegAiRomWrite(type, board->ioBase, 0x300, 0) != 0) return kEcuRomFailed;
  // The data word is the high byte over the low byte: low 0x34 and high 0x12 give 0x1234.
  if (EcbRegAiRomWrite(type, board->ioBase, address, static_cast<USHORT>(high << 8 | (low & 0xFFu))) != 0)
    return kEcuRomFailed;
  if (EcbRegAiRomWrite(type, board->ioBase, 0, 0) != 0) return kEcuRomFailed;
  return 0;
}

bool BrdEcbLoadAiRangeTrims(PECU_BOARD board, USHORT code, USHORT channel) {
  // Bank 1 is loaded before bank 0, so bank 0's values are the ones kept in aiTrim. A failed read
  // answers false and may leave bank 1 already written.
  for (USHORT bank : {USHORT{1}, USHORT{0}}) {
    USHORT low = 0, high = 0;
    if (BrdEcbReadAiTrimRom(board, code, channel, bank, 1, &low, &high) != 0) return false;
    // Kind 0 takes the low byte of the stored word, kind 1 the high byte.
    BrdEcbSetAiTrim(board, 0, bank, code, channel, low);
    BrdEcbSetAiTrim(board, 1, bank, code, channel, high);
  }
  return true;
}

void BrdEcbLoadAiTrims(PECU_BOARD board) {
  USHORT code = 0;
  while (code <= 150 && !BrdEcbIsAiRangeAvailable(board, code)) ++code;
  if (code > 150) return;
  USHORT low = 0, high = 0;
  if (board->typeCode == 30) {
    // Type 30 loads bank 0 per channel and stops at the first failed read, leaving the earlier
    // channels loaded.
    for (USHORT channel = 0; channel < board->aiMaxChannels; ++channel) {
      if (BrdEcbReadAiTrimRom(board, code, channel, 0, 1, &low, &high) != 0) return;
      BrdEcbSetAiTrim(board, 0, 0, code, channel, low);
      BrdEcbSetAiTrim(board, 1, 0, code, channel, high);
    }
    return;
  }
  // Other types load channel 0, bank 1 and then bank 0, as BrdEcbLoadAiRangeTrims does.
  if (BrdEcbReadAiTrimRom(board, code, 0, 1, 1, &low, &high) != 0) return;
  BrdEcbSetAiTrim(board, 0, 1, code, 0, low);
  BrdEcbSetAiTrim(board, 1, 1, code, 0, high);
  if (BrdEcbReadAiTrimRom(board, code, 0, 0, 1, &low, &high) != 0) return;
  BrdEcbSetAiTrim(board, 0, 0, code, 0, low);
  BrdEcbSetAiTrim(board, 1, 0, code, 0, high);
}

// ---- Counts and conditions ----

void BrdEcbSetAiStopTimes(PECU_BOARD board, ULONG n) {
  board->aiStopTimes = n;
  // The register holds the count minus one: 1000 stop times write 999.
  AiSet(board, kEcuAiStopTimes, n - 1);
}

void BrdEcbSetAiStopDelayTimes(PECU_BOARD board, ULONG n) {
  board->aiStopDelayTimes = n;
  AiSet(board, kEcuAiStopDelayTimes, n - 1);
}

void BrdEcbSetAiRepeatTimes(PECU_BOARD board, ULONG n) {
  board->aiRepeatTimes = n;
  // A repeat count of 1 writes 0.
  AiSet(board, kEcuAiRepeatTimes, n == 0 ? 0x80000000u : n - 1);  // 0: repeat without end
}

void BrdEcbSetAiLevelDirection(PECU_BOARD board, USHORT slot, USHORT direction) {
  // As with the other condition settings, the slot is kept only when it is in range, but the
  // register is written for any slot.
  if (slot < kEcuConditionSlots) board->aiLevelDirection[slot] = direction;
  AiSetWords(board, kEcuAiLevelDirection, slot, direction);
}

void BrdEcbSetAiLevelChannel(PECU_BOARD board, USHORT slot, USHORT channel) {
  if (slot < kEcuConditionSlots) board->aiLevelChannel[slot] = channel;
  AiSetWords(board, kEcuAiLevelChannel, slot, channel);
}

void BrdEcbSetAiRangeCount(PECU_BOARD board, USHORT slot, USHORT n) {
  if (slot < kEcuConditionSlots) board->aiRangeCount[slot] = n;
  // The register gets n minus one, truncated to 16 bits.
  AiSetWords(board, kEcuAiRangeCount, slot, static_cast<USHORT>(n - 1));
}

void BrdEcbSetAiLevelValue(PECU_BOARD board, USHORT slot, USHORT index, USHORT level) {
  if (slot < kEcuConditionSlots && index < 2) board->aiLevelValue[slot][index] = level;
  // The index goes into the high byte of the first word: slot 1, index 1 gives 257.
  AiSetWords(board, kEcuAiLevelValue, static_cast<USHORT>(slot + 256 * index), level);
}

// The band lies half the hysteresis on each side of the level and is clamped to the resolution's
// scale. At 12 bits with hysteresis 20, level 4090 gives upper 4095 and lower 4080, and level 5
// gives lower 0. Any other resolution gives both limits 0.
void BrdEcbCalcAiLevelBand(const ECU_BOARD* board, ULONG level, USHORT* upper, USHORT* lower) {
  ULONG half, top;
  if (board->aiResolution == 12) {
    half = board->aiHysteresis12 / 2u;
    top = 4095;
  } else if (board->aiResolution == 16) {
    half = board->aiHysteresis16 / 2u;
    top = 65535;
  } else {
    *upper = 0;
    *lower = 0;
    return;
  }
  *upper = static_cast<USHORT>(level + half > top ? top : level + half);
  *lower = static_cast<USHORT>(level < half ? 0 : level - half);
}

// A band of two levels around the asked level: index 0 holds the upper limit, index 1 the
// lower (the order the comparator registers take). A rising crossing arms once the signal
// is at or below the lower limit and is met at or above the upper one; a falling crossing
// arms at or above the upper limit and is met at or below the lower one. Arming on the far
// side of the band is what makes it a hysteresis: a signal resting inside the band, or
// wandering within it, never meets the condition.
USHORT BrdEcbCheckAiLevel(PECU_BOARD board, USHORT slot, USHORT* armed, USHORT sample) {
  const USHORT upper = board->aiLevelValue[slot][0], lower = board->aiLevelValue[slot][1];
  // armed[0] serves the rising crossing and armed[1] the falling one; nothing here clears them.
  // With lower 100 and upper 200, samples 150, 90, 150, 210 answer nothing, armed first, nothing,
  // met, and met again for every later sample at or above 200.
  auto rising = [&]() -> USHORT {
    if (armed[0] == 0 && sample <= lower) {
      armed[0] = 1;
      return kEcuLevelArmedFirst;
    }
    if (armed[0] == 1 && sample >= upper) return kEcuLevelMet;
    return kEcuLevelNothing;
  };
  auto falling = [&]() -> USHORT {
    if (armed[1] == 0 && sample >= upper) {
      armed[1] = 1;
      return kEcuLevelArmedSecond;
    }
    if (armed[1] == 1 && sample <= lower) return kEcuLevelMet;
    return kEcuLevelNothing;
  };
  switch (board->aiLevelDirection[slot]) {
    case kEcuConditionRising: return rising();
    case kEcuConditionFalling: return falling();
    // Rising is checked first, and falling only when rising answers nothing, so a sample that arms
    // the rising side leaves the falling side unchecked in that call.
    case kEcuConditionBoth: {
      const USHORT answer = rising();
      return answer != kEcuLevelNothing ? answer : falling();
    }
    // The in-range and out-of-range types, like any unknown direction, always answer nothing here.
    default: return kEcuLevelNothing;
  }
}

USHORT BrdEcbCheckAiStopLevel(PECU_BOARD board, USHORT sample) {
  // The stop slot uses the board's own armed pair, separate from any start-slot state.
  return BrdEcbCheckAiLevel(board, kEcuStopSlot, board->aiStopLevelArmed, sample);
}

// ---- Events and status ----

ULONG BrdEcbQueueAiEvent(PECU_BOARD board, ULONG code) { return BrdEcbQueueAppend(board->aiEvents, code); }

USHORT BrdEcbCopyAiEvents(const ECU_BOARD* board, ULONG n, ULONG* out) {
  return BrdEcbQueueCopy(board->aiEvents, n, out);
}

// Only the count is reset; the stored codes stay in place.
void BrdEcbClearAiEvents(PECU_BOARD board) { board->aiEvents.Count = 0; }

ULONG BrdEcbUpdateAiStatus(PECU_BOARD board, ULONG clear, ULONG bits) {
  return BrdEcbUpdateStatusWord(board->aiStatus, clear, bits);
}

ULONG BrdEcbGetAiStatus(const ECU_BOARD* board) { return board->aiStatus; }

// ---- Board memory and control settings ----

void BrdEcbSetAiTransferMode(PECU_BOARD board, USHORT mode) {
  // The control-unit settings are kept in the board object and written through EcbControlSet.
  board->aiTransferMode = mode;
  EcbControlSet(board, kEcuCtlAiTransferMode, mode);
}

void BrdEcbSetAiMemoryType(PECU_BOARD board, USHORT type) {
  board->aiMemoryType = type;
  EcbControlSet(board, kEcuCtlAiMemoryType, type);
}

// The reset is written only; nothing is kept.
void BrdEcbResetAiMemory(PECU_BOARD board) { EcbControlSet(board, kEcuCtlAiMemoryReset, 0); }

void BrdEcbSetAiMemoryWritePos(PECU_BOARD board, ULONG position) { EcbControlSet(board, kEcuCtlAiWritePos, position); }
ULONG BrdEcbGetAiMemoryWritePos(PECU_BOARD board) {
  // Read from the register each time rather than from a kept value.
  return EcbRegControlGet(board->typeCode, board->ioBase, kEcuCtlAiWritePos);
}
void BrdEcbSetAiMemoryReadPos(PECU_BOARD board, ULONG position) { EcbControlSet(board, kEcuCtlAiReadPos, position); }

// Count minus one, as in BrdEcbSetAiStopTimes.
void BrdEcbWriteAiStopCount(PECU_BOARD board, ULONG n) { AiSet(board, kEcuAiStopTimes, n - 1); }

void BrdEcbWriteAiEnableMask(PECU_BOARD board) {
  // Only type 30 has this write; on other types the call does nothing.
  if (board->typeCode == 30) AiSet(board, kEcuAiEnableMask, EnabledChannelBits(board));
}

ULONG BrdEcbReadAiControlCount(PECU_BOARD board) {
  return EcbRegControlGet(board->typeCode, board->ioBase, kEcuCtlAiCount);
}

void BrdEcbSetAiEventEnable(PECU_BOARD board, USHORT index, USHORT word) {
  // The index is kept only below 4, but the register is written for any index.
  if (index < 4) board->aiEventEnable[index] = word;
  EcbRegControlSetWords(board->typeCode, board->ioBase, kEcuCtlAiEventEnable, index, word);
}

void BrdEcbSetAiEventInterval(PECU_BOARD board, USHORT index, ULONG n) {
  if (index < 4) board->aiEventInterval[index] = n;
  // An interval of 0 writes the board memory size minus one; an interval of 4 writes 3.
  EcbRegUnitSetTwoDwords(board->typeCode, board->ioBase, kEcuUnitControl, kEcuCtlAiEventInterval, index,
                         n == 0 ? board->aiMemorySize - 1 : n - 1);
}

void BrdEcbSetAiAttachedData(PECU_BOARD board, ULONG packed) {
  board->aiAttachedData = packed;
  EcbControlSet(board, kEcuCtlAiAttachedData, packed);
}

// ---- Unit access ----

USHORT BrdEcbReadAiDataWord(PECU_BOARD board) { return EcbRegReadAiData(board->typeCode, board->ioBase); }
// Only bit 0 of the status read is answered.
USHORT BrdEcbGetAiStatusBit0(PECU_BOARD board) { return EcbRegReadAiStatus(board->typeCode, board->ioBase) & 0x1u; }
// Start and stop go straight to the unit's register, with no kept state changed.
void BrdEcbStartAiUnit(PECU_BOARD board) { EcbRegAiStart(board->typeCode, board->ioBase); }
void BrdEcbStopAiUnit(PECU_BOARD board) { EcbRegAiStop(board->typeCode, board->ioBase); }
