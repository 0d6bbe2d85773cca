// Analog output, digital I/O and trim register routines of the older families.
#include "driver/board/brd_port.h"
#include "driver/board/legacy_regs.h"
#include "driver/board/legacy_regs_internal.h"

// Waits on bit 6 or 7 of base+6 give up after 65,534 re-reads following the first read.
static const ULONG TrimWaitLimit = BRD_TRIM_WAIT_REREADS + 2;

// Command 37 selects the family-A control register, and the control byte then goes to the data
// port base+7.
static void WriteAoControlA(USHORT base, UCHAR control) {
  RegCmdA(base, 37);
  BrdPortOut8(base + 7u, control);
}

static void WriteAoValueA(USHORT base, USHORT value) {
  RegCmdA(base, 37);
  // The current control byte is read back first, so that the two later writes change only bit 3
  // and keep every other bit as it was.
  UCHAR control = BrdPortIn8(base + 7u);
  // Bit 3 stays set only while the 16-bit value goes to base+4. For example, a control byte of
  // 0x21 becomes 0x29 during the write and returns to 0x21 after it.
  WriteAoControlA(base, (UCHAR)(control | 0x08));
  BrdPortOut16(base + 4u, value);
  WriteAoControlA(base, (UCHAR)(control & 0xF7));
}

// Output boards: open a load, wait for the completion bit to clear and close it.
static void BeginDaLoad(USHORT type, USHORT base) {
  // Type 503 alone gets command 13 before the load is opened and 0x0F on base+5 after it. Other DA
  // types only get command 1 and the 1 on base+12.
  if (type == 503) RegCmdB(base, 13);
  RegCmdB(base, 1);
  BrdPortOut8(base + 12u, 1);
  if (type == 503) BrdPortOut8(base + 5u, 0x0F);
}

static ULONG EndDaLoad(USHORT base) {
  // If bit 0 of base+6 is still set at the limit, the result is 1 and command 3 is not sent. A
  // completed load answers 0 after command 3.
  if (RegWaitClear(base + 6u, 0x01, BRD_WAIT_LIMIT)) return 1;
  RegCmdB(base, 3);
  return 0;
}

// Only a DA-family load that times out answers 1. Every other path answers 0, including types
// outside all three branches, which write nothing. Family A ignores channel.
ULONG BrdWriteAoValue(USHORT type, USHORT base, USHORT channel, USHORT value) {
  if (BrdIsFamilyA(type)) {
    WriteAoValueA(base, value);
  } else if (type == 1000) {
    // Type 1000 takes the low byte on base+8 and the high byte on base+9, then a one-hot channel
    // bit on base+10. For example, channel 2 writes 0x04.
    BrdPortOut8(base + 8u, (UCHAR)value);
    BrdPortOut8(base + 9u, (UCHAR)(value >> 8));
    BrdPortOut8(base + 10u, (UCHAR)(1u << channel));
  } else if (BrdIsFamilyDa(type)) {
    BeginDaLoad(type, base);
    // Non-503 DA boards OR 0x40 into the select byte, which marks the last channel of a load. For
    // example, channel 3 becomes 0x43.
    BrdPortOut8(base + 4u, (UCHAR)(type == 503 ? channel : (channel | 0x40)));
    BrdPortOut16(base, value);
    return EndDaLoad(base);
  }
  return 0;
}

ULONG BrdWriteAoValues(USHORT type, USHORT base, USHORT channels, const ULONG* values) {
  // With no channels nothing is written at all, not even the load opening. Otherwise values must
  // hold channels entries, and family A uses only values[0].
  if (channels == 0) return 0;
  if (BrdIsFamilyA(type)) {
    WriteAoValueA(base, (USHORT)values[0]);
  } else if (type == 1000) {
    for (USHORT i = 0; i < channels; ++i) {
      BrdPortOut16(base + 8u, (USHORT)values[i]);
      BrdPortOut8(base + 10u, (UCHAR)(1u << i));
      // Ten throwaway reads of base+2 after each channel space out the writes before the next
      // channel's value.
      for (int pause = 0; pause < 10; ++pause) (void)BrdPortIn8(base + 2u);
    }
  } else if (BrdIsFamilyDa(type)) {
    BeginDaLoad(type, base);
    for (USHORT i = 0; i < channels; ++i) {
      UCHAR select = (UCHAR)i;
      // Only the last channel's select carries 0x40. With 3 channels the selects are 0x00, 0x01
      // and 0x42.
      if (type != 503 && i + 1 == channels) select |= 0x40;
      BrdPortOut8(base + 4u, select);
      BrdPortOut16(base, (USHORT)values[i]);
    }
    return EndDaLoad(base);
  }
  return 0;
}

void BrdWriteAoRange(USHORT type, USHORT base, USHORT channel, USHORT code) {
  // Only types 500 to 502 take a range. Code 0 maps to board code 2, code 1 to 1 and code 50 to 0,
  // and any other code leaves the board untouched.
  if (type < 500 || type > 502) return;
  UCHAR boardCode;
  switch (code) {
    case 0: boardCode = 2; break;
    case 1: boardCode = 1; break;
    case 50: boardCode = 0; break;
    default: return;
  }
  RegCmdB(base, 2);
  BrdPortOut8(base + 12u, (UCHAR)channel);
  BrdPortOut8(base + 13u, boardCode);
}

void BrdWriteAoClock(USHORT type, USHORT base, ULONG us) { BrdWriteAoClockEx(type, base, us, 0); }

void BrdWriteAoClockEx(USHORT type, USHORT base, ULONG us, ULONG ns) {
  if (!BrdIsFamilyDa(type)) return;
  // The divider counts quarter-microsecond ticks minus one: 10 us and 500 ns give 40 + 2 - 1 = 41.
  // The low 16 bits go to base+12 and the high 16 bits to base+14.
  ULONG ticks = us * 4 + ns / 250 - 1;
  RegCmdB(base, 4);
  BrdPortOut16(base + 12u, (USHORT)ticks);
  BrdPortOut16(base + 14u, (USHORT)(ticks >> 16));
}

void BrdWriteAoSetup(USHORT type, USHORT base, USHORT enable, USHORT clockType) {
  if (!BrdIsFamilyDa(type)) return;
  UCHAR setup;
  // Type 503 ignores enable and writes 2 for clock type 0, else 3. Other DA types put enable in
  // bit 0 and add 2 or 4. For example, enable 1 with clock type 1 gives 5.
  if (type == 503) {
    setup = (clockType == 0) ? 2 : 3;
  } else {
    setup = (enable != 0) ? 1 : 0;
    setup |= (clockType == 0) ? 2 : 4;
  }
  RegCmdB(base, 1);
  BrdPortOut8(base + 12u, setup);
}

void BrdWriteAoStart(USHORT type, USHORT base) {
  if (BrdIsFamilyDa(type)) RegCmdB(base, 5);
}

void BrdWriteAoMemoryReset(USHORT type, USHORT base) {
  if (BrdIsFamilyDa(type)) RegCmdB(base, 6);
}

// The FIFO is filled without opening a load. On 503 only the values are written; other types
// select each channel first and mark the last one with 0x40.
void BrdWriteAoFifo(USHORT type, USHORT base, USHORT channels, const ULONG* values) {
  if (!BrdIsFamilyDa(type)) return;
  for (USHORT i = 0; i < channels; ++i) {
    if (type != 503) {
      UCHAR select = (UCHAR)i;
      if (i + 1 == channels) select |= 0x40;
      BrdPortOut8(base + 4u, select);
    }
    BrdPortOut16(base, (USHORT)values[i]);
  }
}

void BrdWriteAoFifoRows(USHORT type, USHORT base, USHORT channels, ULONG rows, const ULONG* values) {
  // Type 503 streams rows*channels values in order. Other DA types ignore rows and write one row
  // of channels values.
  if (type == 503) {
    for (ULONG i = 0; i < rows * channels; ++i) BrdPortOut16(base, (USHORT)values[i]);
  } else if (BrdIsFamilyDa(type)) {
    BrdWriteAoFifo(type, base, channels, values);
  }
}

void BrdWriteAoClear(USHORT type, USHORT base) {
  if (type == 503) RegCmdB(base, 13);
}

void BrdWriteAoChannelCount(USHORT type, USHORT base, USHORT channels) {
  // The register takes the count minus one, so 4 channels writes 3.
  if (type == 503) BrdPortOut8(base + 4u, (UCHAR)(channels - 1));
}

void BrdWriteAoDigital(USHORT type, USHORT base, UCHAR value) {
  if (type == 503) BrdPortOut8(base + 5u, value);
}

USHORT BrdReadAoFifoFlag(USHORT type, USHORT base) {
  // Types 500 to 502 always report 1. Type 503 reports bit 2 of base+6, and every other type
  // reports 0.
  if (type >= 500 && type <= 502) return 1;
  if (type == 503) return (BrdPortIn8(base + 6u) >> 2) & 1;
  return 0;
}

void BrdWriteAoOutputMode(USHORT type, USHORT base, USHORT mode) {
  if (type != 503) return;
  RegCmdB(base, 14);
  BrdPortOut8(base + 12u, (UCHAR)mode);
}

void BrdWriteDoByte(USHORT type, USHORT base, UCHAR value) {
  if (BrdIsFamilyA(type)) {
    RegCmdA(base, 37);
    (void)BrdPortIn8(base + 7u);
    BrdPortOut8(base + 3u, value);
  } else if (type == 4 || type == 5 || BrdIsType200(type)) {
    BrdPortOut8(base + 5u, value);
  } else if (type == 1000) {
    BrdPortOut8(base + 3u, value);
  }
}

UCHAR BrdReadDiByte(USHORT type, USHORT base) {
  // Family A, type 1000 and types 4 and 5 return only the low four input bits. The type-200 family
  // returns the whole byte from base+4.
  if (BrdIsFamilyA(type) || type == 1000) return BrdPortIn8(base + 3u) & 0x0F;
  if (type == 4 || type == 5) return BrdPortIn8(base + 5u) & 0x0F;
  if (BrdIsType200(type)) return BrdPortIn8(base + 4u);
  return 0;
}

USHORT BrdReadTrimBusy(USHORT type, USHORT base) {
  return BrdIsType200(type) ? (USHORT)((BrdPortIn8(base + 6u) >> 5) & 1) : 0;
}

void BrdWriteTrimStep(USHORT type, USHORT base, USHORT selector, USHORT up) {
  if (!BrdIsType200(type)) return;
  // Selector 0 uses pulse 1 for down and 2 for up. Any other selector uses 4 and 8.
  UCHAR pulse = (selector == 0) ? (up ? 2 : 1) : (up ? 8 : 4);
  BrdPortOut8(base + 6u, pulse);
}

void BrdWriteTrimRecall(USHORT type, USHORT base) {
  if (BrdIsType200(type)) BrdPortOut8(base + 6u, 0x20);
}

static void WriteTrimWords(USHORT base, USHORT first, USHORT second) {
  RegCmdB(base, 12);
  BrdPortOut16(base + 12u, first);
  BrdPortOut16(base + 12u, second);
}

// Type 6 only. It loads words 0x6400 to 0x6403 with 0x61F4, each followed by 0x4204 on base+14 and
// a wait for bit 6 of base+6 to clear. Other types answer 0 without access.
ULONG BrdInitTrim(USHORT type, USHORT base) {
  if (type != 6) return 0;
  ULONG rereads = 0;
  for (USHORT i = 0; i < 4; ++i) {
    WriteTrimWords(base, (USHORT)(0x6400 + i), 0x61F4);
    BrdPortOut16(base + 14u, 0x4204);
    // The re-reads of the four waits are counted together.
    while (BrdPortIn8(base + 6u) & 0x40) {
      // A timeout returns at once, leaving the remaining words unwritten.
      if (rereads == BRD_TRIM_WAIT_REREADS) return 1;
      rereads++;
    }
  }
  return 0;
}

ULONG BrdReadTrimPair(USHORT type, USHORT base, USHORT channel, USHORT rangeIndex, USHORT selector, USHORT* first,
                      USHORT* second) {
  if (type != 6) return 0;
  // The address is ((channel*4 + rangeIndex)*2 + selector)*2. For example, channel 1, range 2 and
  // selector 1 give ((6*2) + 1)*2 = 26.
  USHORT address = (USHORT)((((channel * 4 + rangeIndex) * 2) + selector) * 2);
  RegCmdB(base, 13);
  BrdPortOut16(base + 12u, address);
  // On a timeout the result is 1 and the output not yet read is left untouched. The second request
  // is addressed by the first word read plus one.
  if (RegWaitClear(base + 6u, 0x80, TrimWaitLimit)) return 1;
  *first = BrdPortIn16(base + 12u);
  RegCmdB(base, 13);
  BrdPortOut16(base + 12u, (USHORT)(*first + 1));
  if (RegWaitClear(base + 6u, 0x80, TrimWaitLimit)) return 1;
  *second = BrdPortIn16(base + 12u);
  return 0;
}

ULONG BrdWriteTrimPair(USHORT type, USHORT base, USHORT selectorWord, USHORT channel, USHORT first, USHORT second) {
  if (type != 6) return 0;
  // The pair goes to selectorWord+channel and is committed by the word on base+14. Two conversions
  // of that channel are then started and read away.
  WriteTrimWords(base, (USHORT)(selectorWord + channel), first);
  BrdPortOut16(base + 14u, second);
  if (RegWaitClear(base + 6u, 0x40, TrimWaitLimit)) return 1;
  RegCmdB(base, 1);
  BrdPortOut8(base + 12u, 0);
  for (int dummy = 0; dummy < 2; ++dummy) {
    BrdPortOut8(base + 4u, (UCHAR)channel);
    // The limit of BRD_DUMMY_CONV_READS + 1 allows exactly BRD_DUMMY_CONV_READS polls of bit 1 per
    // conversion.
    if (RegWaitSet(base + 6u, 0x02, BRD_DUMMY_CONV_READS + 1)) return 1;
    (void)BrdPortIn16(base);
  }
  return 0;
}

ULONG BrdReadAuxValue(USHORT type, USHORT base, USHORT* value) {
  if (type != 6) return 0;
  // Command 14 requests the value, and bit 7 of base+6 must clear before base+12 holds it. On a
  // timeout the value is left unchanged.
  RegCmdB(base, 14);
  if (RegWaitClear(base + 6u, 0x80, TrimWaitLimit)) return 1;
  *value = BrdPortIn16(base + 12u);
  return 0;
}
