// Analog input register routines of the older families.
#include "driver/board/brd_port.h"
#include "driver/board/legacy_regs.h"
#include "driver/board/legacy_regs_internal.h"

// Maps the library start code to the family A setup field: 1→2, 2→3, 3→1, and any other code to 0.
static UCHAR MapStartCodeA(UCHAR code) {
  switch (code) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 1;
    default: return 0;
  }
}

// Same mapping as the start codes, except that code 4 also gives 2, the same field value as code
// 1.
static UCHAR MapStopCodeA(UCHAR code) {
  switch (code) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 0;
  }
}

// Gains 2, 4 and 8 become codes 1-3, and any other gain, 1 included, gives code 0. Command 1 is
// followed by the channel byte and then the code byte, both on base+7.
void BrdWriteAiGain(USHORT type, USHORT base, USHORT channel, USHORT gain) {
  if (!BrdIsFamilyA(type)) return;
  UCHAR code = 0;
  switch (gain) {
    case 2: code = 1; break;
    case 4: code = 2; break;
    case 8: code = 3; break;
    default: code = 0; break;
  }
  RegCmdA(base, 1);
  BrdPortOut8(base + 7u, (UCHAR)channel);
  BrdPortOut8(base + 7u, code);
}

// Board range codes of types 4, 5 and 7; -1 for a library code the board does not know.
static int MapRangeCodeB(USHORT type, USHORT code) {
  // The board code is the position in the type's list: library code 50 is board code 4 on types 4
  // and 5, and 3 on type 7.
  static const USHORT codes45[] = {0, 1, 2, 3, 50, 51, 53, 54};
  static const USHORT codes7[] = {0, 1, 50, 51, 101};
  const USHORT* table = (type == 7) ? codes7 : codes45;
  int count = (type == 7) ? 5 : 8;
  for (int i = 0; i < count; ++i)
    if (table[i] == code) return i;
  return -1;
}

// A library code missing from the type's list (-1) skips the write, so the channel keeps its
// earlier range and the caller is not told.
void BrdWriteAiRangeCode(USHORT type, USHORT base, USHORT channel, USHORT code) {
  if (type != 4 && type != 5 && type != 7) return;
  int boardCode = MapRangeCodeB(type, code);
  if (boardCode < 0) return;
  RegCmdB(base, 2);
  BrdPortOut8(base + 12u, (UCHAR)channel);
  BrdPortOut8(base + 13u, (UCHAR)boardCode);
}

// The position goes out before the channel, the reverse of the gain command's order.
void BrdWriteAiSequence(USHORT type, USHORT base, USHORT channel, USHORT position) {
  if (!BrdIsFamilyA(type)) return;
  RegCmdA(base, 2);
  BrdPortOut8(base + 7u, (UCHAR)position);
  BrdPortOut8(base + 7u, (UCHAR)channel);
}

// The register takes the count minus one, so a stop count of 1000 writes 999. Family A uses
// command 11 and type 1000 uses command 3.
void BrdWriteAiStopCount(USHORT type, USHORT base, ULONG count) {
  if (BrdIsFamilyA(type)) {
    RegCmdOutA(base, 11, count - 1, 3);
  } else if (type == 1000) {
    RegCmdOutA(base, 3, count - 1, 2);
  }
}

// Unlike the stop count, the delay is written as given, not minus one.
void BrdWriteAiStopDelay(USHORT type, USHORT base, ULONG count) {
  if (BrdIsFamilyA(type)) RegCmdOutA(base, 12, count, 3);
}

void BrdWriteAiScanClock(USHORT type, USHORT base, ULONG us) {
  // Converts microseconds into 25 ns ticks minus one: 10 us gives 10000 / 25 - 1 = 399.
  if (BrdIsFamilyA(type)) RegCmdOutA(base, 3, (us * 1000) / 25 - 1, 2);
}

void BrdWriteAiScanClockEx(USHORT type, USHORT base, ULONG us, ULONG ns) {
  // The nanosecond part adds whole 25 ns ticks and drops the remainder: 10 us and 60 ns give 399 +
  // 2 = 401.
  if (BrdIsFamilyA(type)) RegCmdOutA(base, 3, (us * 1000) / 25 - 1 + ns / 25, 2);
}

// Takes the tick count already reduced by one. Family B sends command 3, then the low and high
// 16-bit halves on base+12 and base+14.
static void WriteSamplingTicks(USHORT type, USHORT base, ULONG ticksMinusOne) {
  if (BrdIsFamilyA(type)) {
    RegCmdOutA(base, 4, ticksMinusOne, 4);
  } else if (BrdIsFamilyB(type)) {
    RegCmdB(base, 3);
    BrdPortOut16(base + 12u, (USHORT)ticksMinusOne);
    BrdPortOut16(base + 14u, (USHORT)(ticksMinusOne >> 16));
  } else if (type == 1000) {
    RegCmdOutA(base, 2, ticksMinusOne, 3);
  }
}

void BrdWriteAiSamplingClock(USHORT type, USHORT base, ULONG us) { BrdWriteAiSamplingClockEx(type, base, us, 0); }

// Tick width per family: 25 ns for family A (40 per us), 250 ns for family B (4 per us), 100 ns
// for type 1000. Family B with 100 us and 500 ns gives 400 + 2 - 1 = 401.
void BrdWriteAiSamplingClockEx(USHORT type, USHORT base, ULONG us, ULONG ns) {
  if (BrdIsFamilyA(type))
    WriteSamplingTicks(type, base, us * 40 + ns / 25 - 1);
  else if (BrdIsFamilyB(type))
    WriteSamplingTicks(type, base, us * 4 + ns / 250 - 1);
  else if (type == 1000)
    WriteSamplingTicks(type, base, us * 10 + ns / 100 - 1);
}

// Writes the count minus one. The repeat bit itself is set separately, in byte2 of BrdSetupBytes.
void BrdWriteAiRepeat(USHORT type, USHORT base, ULONG times) {
  if (BrdIsFamilyA(type)) RegCmdOutA(base, 14, times - 1, 3);
}

// A zero byte goes before the channel, the same shape as the stop channel command 8.
void BrdWriteAiStartChannel(USHORT type, USHORT base, USHORT channel) {
  if (!BrdIsFamilyA(type)) return;
  RegCmdA(base, 5);
  BrdPortOut8(base + 7u, 0);
  BrdPortOut8(base + 7u, (UCHAR)channel);
}

// Sends the low level first and then the high level, each as its low byte then its high byte, so
// only the lower 16 bits of each level reach the board.
static void WriteLevelPair(USHORT base, UCHAR command, ULONG low, ULONG high) {
  RegCmdA(base, command);
  BrdPortOut8(base + 7u, (UCHAR)low);
  BrdPortOut8(base + 7u, (UCHAR)(low >> 8));
  BrdPortOut8(base + 7u, (UCHAR)high);
  BrdPortOut8(base + 7u, (UCHAR)(high >> 8));
}

void BrdWriteAiStartLevels(USHORT type, USHORT base, ULONG low, ULONG high) {
  if (BrdIsFamilyA(type)) WriteLevelPair(base, 6, low, high);
}

void BrdWriteAiStopChannel(USHORT type, USHORT base, USHORT channel) {
  if (!BrdIsFamilyA(type)) return;
  RegCmdA(base, 8);
  BrdPortOut8(base + 7u, 0);
  BrdPortOut8(base + 7u, (UCHAR)channel);
}

void BrdWriteAiStopLevels(USHORT type, USHORT base, ULONG low, ULONG high) {
  if (BrdIsFamilyA(type)) WriteLevelPair(base, 9, low, high);
}

// Builds the setup bytes without touching any port. Family A example with 4 channels, internal
// clock, stop code 1, start code 2, no repeat and memory 0: byte1 = 0x80 | (2 << 2) | 3 = 0x8B,
// and byte2 = 0x10 | 0x02 = 0x12. Family B fills only byte1, and types in no family get 0 for
// both.
void BrdSetupBytes(USHORT type, const AI_SAMPLING_SETUP* setup, UCHAR* byte1, UCHAR* byte2) {
  UCHAR b1 = 0, b2 = 0;
  if (BrdIsFamilyA(type)) {
    if (setup->Channels != 1) b1 |= 0x80;
    if (setup->ClockType != 0) b1 |= 0x20;
    b1 |= (UCHAR)(MapStopCodeA(setup->StopCode) << 2);
    b1 |= MapStartCodeA(setup->StartCode);
    b2 = 0x10;
    if (!setup->Repeat) b2 |= 0x02;
    b2 |= (UCHAR)(setup->MemoryType & 1);
  } else if (BrdIsFamilyB(type)) {
    if (setup->InputMethod != 0) b1 |= 0x08;
    if (setup->Channels != 1) b1 |= 0x04;
    if (setup->ClockType != 0) b1 |= 0x02;
    if (setup->StopCode == 1) b1 |= 0x01;
  } else if (type == 1000) {
    if (setup->StopCode == 1) b1 |= 0x04;
    if (setup->ClockType != 0) b1 |= 0x02;
    if (setup->Channels != 1) b1 |= 0x01;
    // Keeps the complement of the low three interrupt-mask bits, so mask 0x05 gives 0x02.
    b2 = (UCHAR)(~setup->IntMask & 0x07);
  }
  *byte1 = b1;
  *byte2 = b2;
}

// Family A and type 1000 both write two bytes after RegCmdA, with command 0 and 1 respectively.
// Family B writes byte1 only, after command 1.
void BrdWriteAiSetup(USHORT type, USHORT base, const AI_SAMPLING_SETUP* setup) {
  UCHAR b1, b2;
  BrdSetupBytes(type, setup, &b1, &b2);
  if (BrdIsFamilyA(type) || type == 1000) {
    RegCmdA(base, BrdIsFamilyA(type) ? 0 : 1);
    BrdPortOut8(base + 7u, b1);
    BrdPortOut8(base + 7u, b2);
  } else if (BrdIsFamilyB(type)) {
    RegCmdB(base, 1);
    BrdPortOut8(base + 12u, b1);
  }
}

// Types 200 and 201 write the channel to the base port with bit 7 set, so channel 3 writes 0x83.
void BrdWriteAiSingleChannel(USHORT type, USHORT base, USHORT channel) {
  if (BrdIsFamilyA(type) || type == 1000)
    BrdPortOut8(base + 2u, (UCHAR)channel);
  else if (BrdIsFamilyB(type))
    BrdPortOut8(base + 4u, (UCHAR)channel);
  else if (BrdIsType200(type))
    BrdPortOut8(base, (UCHAR)(channel | 0x80));
}

// The register holds the channel count minus one, and types 200 and 201 are not written.
void BrdWriteAiChannelCount(USHORT type, USHORT base, USHORT channels) {
  if (BrdIsFamilyA(type) || type == 1000)
    BrdPortOut8(base + 2u, (UCHAR)(channels - 1));
  else if (BrdIsFamilyB(type))
    BrdPortOut8(base + 4u, (UCHAR)(channels - 1));
}

// Family A, 6 and 7 stop with their own command codes, types 4 and 5 clear the setup byte to 0,
// and type 1000 writes 4 to base+6.
void BrdWriteAiStop(USHORT type, USHORT base) {
  if (BrdIsFamilyA(type)) {
    RegCmdA(base, 23);
  } else if (type == 4 || type == 5) {
    RegCmdB(base, 1);
    BrdPortOut8(base + 12u, 0);
  } else if (type == 6) {
    RegCmdB(base, 10);
  } else if (type == 7) {
    RegCmdB(base, 11);
  } else if (type == 1000) {
    BrdPortOut8(base + 6u, 4);
  }
}

// Answers 1 when the FIFO of types 4 and 5 never reported empty within the bound.
ULONG BrdWriteAiMemoryReset(USHORT type, USHORT base) {
  if (BrdIsFamilyA(type)) {
    RegCmdA(base, 17);
  } else if (type == 4 || type == 5) {
    // Drains the FIFO: while bit 1 of base+6 stays set, it reads and discards one data word.
    // Counting from 1 up to BRD_WAIT_LIMIT allows 99,999 status reads before giving up.
    for (ULONG count = 1;; ++count) {
      if (count >= BRD_WAIT_LIMIT) return 1;
      if (!(BrdPortIn8(base + 6u) & 0x02)) break;
      (void)BrdPortIn16(base);
    }
  } else if (type == 6) {
    BrdPortOut8(base + 6u, 4);
  } else if (type == 7) {
    RegCmdB(base, 12);
  } else if (type == 1000) {
    BrdPortOut8(base + 6u, 5);
  }
  return 0;
}

USHORT BrdReadAiBusy(USHORT type, USHORT base) {
  if (BrdIsFamilyA(type) || type == 1000) return BrdPortIn8(base + 2u) & 0x01;
  if (BrdIsFamilyB(type)) return BrdPortIn8(base + 6u) & 0x01;
  if (BrdIsType200(type)) return (BrdPortIn8(base + 1u) >> 7) & 1;
  return 0;
}

USHORT BrdReadAiDone(USHORT type, USHORT base) {
  if (BrdIsFamilyA(type) || type == 1000) return (BrdPortIn8(base + 2u) >> 4) & 1;
  if (BrdIsType200(type)) return (BrdPortIn8(base + 1u) >> 6) & 1;
  return 0;
}

USHORT BrdReadAiDataReady(USHORT type, USHORT base) {
  if (BrdIsFamilyA(type) || type == 1000) return (BrdPortIn8(base + 2u) >> 1) & 1;
  if (BrdIsFamilyB(type)) return (BrdPortIn8(base + 6u) >> 1) & 1;
  return 0;
}

USHORT BrdReadAiHwFlag(USHORT type, USHORT base) {
  if (BrdIsFamilyA(type)) return (BrdPortIn8(base + 2u) >> 7) & 1;
  if (type == 4 || type == 5) return (BrdPortIn8(base + 6u) >> 4) & 1;
  if (type == 6 || type == 7) return (BrdPortIn8(base + 6u) >> 5) & 1;
  // Type 1000's flag is bit 4 of base+2, the same bit that BrdReadAiDone reads for that type.
  if (type == 1000) return (BrdPortIn8(base + 2u) >> 4) & 1;
  return 0;
}

static BOOLEAN HasDataPort(USHORT type) {
  return BrdIsFamilyA(type) || BrdIsFamilyB(type) || type == 1000 || BrdIsType200(type);
}

USHORT BrdReadAiData(USHORT type, USHORT base) {
  if (!HasDataPort(type)) return 0;
  // Masking is left to BrdMaskSample; per the header, 12-bit types keep only the low 12 bits
  // (0x0FFF).
  return BrdMaskSample(type, BrdPortIn16(base));
}

void BrdReadAiDataBlock(USHORT type, USHORT base, ULONG count, ULONG* values) {
  // Unlike BrdReadAiData, types 200 and 201 get no reads here, and values is left untouched for
  // them.
  if (!BrdIsFamilyA(type) && !BrdIsFamilyB(type) && type != 1000) return;
  for (ULONG i = 0; i < count; ++i) values[i] = BrdMaskSample(type, BrdPortIn16(base));
}

// Only family A has pointer and counter registers; every other type reads as 0.
ULONG BrdReadAiWritePointer(USHORT type, USHORT base) { return BrdIsFamilyA(type) ? RegCmdInA(base, 18, 3) : 0; }

void BrdWriteAiReadPointer(USHORT type, USHORT base, ULONG pointer) {
  if (BrdIsFamilyA(type)) RegCmdOutA(base, 19, pointer, 3);
}

ULONG BrdReadAiReadPointer(USHORT type, USHORT base) { return BrdIsFamilyA(type) ? RegCmdInA(base, 19, 3) : 0; }

ULONG BrdReadAiCounter(USHORT type, USHORT base) { return BrdIsFamilyA(type) ? RegCmdInA(base, 20, 3) : 0; }

// Family B and family DA start through RegCmdB with different codes, 8 and 11; stopping below uses
// 9 and 12.
void BrdWriteStartSampling(USHORT type, USHORT base) {
  if (BrdIsFamilyB(type))
    RegCmdB(base, 8);
  else if (BrdIsFamilyDa(type))
    RegCmdB(base, 11);
}

void BrdWriteStopSampling(USHORT type, USHORT base) {
  if (BrdIsFamilyB(type))
    RegCmdB(base, 9);
  else if (BrdIsFamilyDa(type))
    RegCmdB(base, 12);
}

void BrdWriteCtl4(USHORT type, USHORT base) {
  if (BrdIsFamilyB(type) || BrdIsFamilyDa(type)) BrdPortOut8(base + 7u, 4);
}

void BrdWriteCtl8(USHORT type, USHORT base) {
  if (BrdIsFamilyB(type) || BrdIsFamilyDa(type)) BrdPortOut8(base + 7u, 8);
}

static void WriteFifoClock(USHORT base, ULONG ticksMinusOne) {
  RegCmdB(base, 3);
  BrdPortOut16(base + 12u, (USHORT)ticksMinusOne);
  BrdPortOut16(base + 14u, (USHORT)(ticksMinusOne >> 16));
}

static void WriteAllIntsOff(USHORT base) {
  RegCmdB(base, 4);
  BrdPortOut8(base + 12u, 0xFF);
  BrdPortOut8(base + 13u, 0xFF);
}

static void WriteSetupByte(USHORT base, UCHAR setup) {
  RegCmdB(base, 1);
  BrdPortOut8(base + 12u, setup);
}

// Performs a polled conversion: sets the clock, masks every interrupt, writes the conversion
// count, waits for bit 1 of base+6, then reads the words. Returns 1 when the wait or the auxiliary
// read runs out. Returns 0 with no port access for a zero count or a type outside family B. values
// must hold count entries.
ULONG BrdPollAiFifo(USHORT type, USHORT base, USHORT method, USHORT count, ULONG* values) {
  if (!BrdIsFamilyB(type) || count == 0) return 0;
  USHORT converted = count;
  if (type == 4 || type == 5) {
    WriteAllIntsOff(base);
    // The input method goes into bit 3, above the bit 2 flag that BrdSetupBytes uses for more than
    // one channel.
    WriteSetupByte(base, (UCHAR)((method << 3) | 4));
    // Types 4 and 5 get 40 ticks per channel: 3 channels write 119.
    WriteFifoClock(base, (ULONG)count * 40 - 1);
  } else {
    // Type 6 asked for 5 values converts only 4 from the FIFO; the fifth comes from the auxiliary
    // register below.
    if (type == 6 && count == 5) converted = 4;
    // Types 6 and 7 get 80 ticks per converted channel: 3 channels write 239.
    WriteFifoClock(base, (ULONG)converted * 80 - 1);
    WriteAllIntsOff(base);
    WriteSetupByte(base, 4);
  }
  // The count register takes the number of conversions minus one.
  BrdPortOut8(base + 4u, (UCHAR)(converted - 1));
  if (RegWaitSet(base + 6u, 0x02, BRD_WAIT_LIMIT)) return 1;
  for (USHORT i = 0; i < converted; ++i) {
    USHORT word = BrdPortIn16(base);
    // Types 4 and 5 keep only 12 bits; types 6 and 7 store the full word.
    values[i] = (type == 4 || type == 5) ? (word & 0x0FFFu) : word;
  }
  if (type == 6 && count == 5) {
    USHORT aux = 0;
    if (BrdReadAuxValue(type, base, &aux)) return 1;
    values[4] = aux;
  }
  return 0;
}
