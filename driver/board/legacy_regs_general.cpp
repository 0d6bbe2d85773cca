// Families, sample widths, interrupt-bit translations and the general register routines.
#include "driver/board/board_types.h"
#include "driver/board/brd_port.h"
#include "driver/board/legacy_regs.h"
#include "driver/board/legacy_regs_internal.h"

BOOLEAN BrdIsFamilyA(USHORT type) { return BrdTypeIsFamilyA(type); }
BOOLEAN BrdIsFamilyB(USHORT type) { return BrdTypeIsFamilyB(type); }
BOOLEAN BrdIsFamilyDa(USHORT type) { return BrdTypeIsFamilyDa(type); }
BOOLEAN BrdIsType1000(USHORT type) { return type == kBoardType1000; }
BOOLEAN BrdIsType200(USHORT type) { return BrdTypeIsLab200(type); }

// The listed types deliver 12-bit samples. BrdMaskSample keeps their low 12 bits, so 0xF123
// becomes 0x0123, and passes every other type's word whole.
BOOLEAN BrdIs12BitType(USHORT type) {
  switch (type) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 8:
    case 16:
    case 18:
    case 24:
    case 25:
    case 31:
    case 32:
    case 200:
    case 201:
    case 1000:
    case 2000:
    case 2001: return TRUE;
    default: return FALSE;
  }
}

USHORT BrdMaskSample(USHORT type, USHORT word) { return BrdIs12BitType(type) ? (USHORT)(word & 0x0FFF) : word; }

// Family-A transactions: a command byte on base+6, its data bytes on base+7, low byte first.
void RegCmdA(USHORT base, UCHAR command) { BrdPortOut8(base + 6u, command); }

// The value is sent low byte first. With 2 bytes, 0x1234 writes 0x34 and then 0x12.
void RegCmdOutA(USHORT base, UCHAR command, ULONG value, int bytes) {
  RegCmdA(base, command);
  for (int i = 0; i < bytes; ++i) BrdPortOut8(base + 7u, (UCHAR)(value >> (8 * i)));
}

ULONG RegCmdInA(USHORT base, UCHAR command, int bytes) {
  ULONG value = 0;
  RegCmdA(base, command);
  // Each byte read is placed 8 bits higher than the one before, so the reads 0x34 and then 0x12
  // give 0x1234.
  for (int i = 0; i < bytes; ++i) value |= (ULONG)BrdPortIn8(base + 7u) << (8 * i);
  return value;
}

// Family B and DA: command byte on base+8.
void RegCmdB(USHORT base, UCHAR command) { BrdPortOut8(base + 8u, command); }

ULONG RegWaitSet(ULONG port, UCHAR bit, ULONG limit) {
  // A limit of 0 or 1 makes no read and answers 1.
  for (ULONG count = 1; count < limit; ++count)
    if (BrdPortIn8(port) & bit) return 0;
  return 1;
}

ULONG RegWaitClear(ULONG port, UCHAR bit, ULONG limit) {
  for (ULONG count = 1; count < limit; ++count)
    if (!(BrdPortIn8(port) & bit)) return 0;
  return 1;
}

// Driver interrupt bits become board bits for families B and DA only. Every other type gets 0,
// without even the four shared bits. For example, type 503 with mask 0x44000 gives 0x404.
USHORT BrdMapIntMaskToBoard(USHORT type, ULONG mask) {
  USHORT board = 0;
  if (BrdIsFamilyB(type)) {
    if (mask & 0x2) board |= 0x2;
    // Type 7 keeps 0x8 on board bit 3. Other family-B types move it to bit 2.
    if (mask & 0x8) board |= (type == 7) ? 0x8 : 0x4;
    if (mask & 0x80) board |= 0x20;
  } else if (BrdIsFamilyDa(type)) {
    if (mask & 0x20000) board |= 0x2;
    if (type == 503) {
      if (mask & 0x40000) board |= 0x4;
      if (mask & 0x80000) board |= 0x8;
    } else if (mask & 0x80000) {
      board |= 0x4;
    }
    if (mask & 0x200000) board |= 0x20;
  } else {
    return 0;
  }
  if (mask & 0x4000) board |= 0x400;
  if (mask & 0x8000) board |= 0x800;
  if (mask & 0x1000) board |= 0x1000;
  if (mask & 0x2000) board |= 0x2000;
  return board;
}

// The four shared bits always land in byte 7. Byte 6 gets bits only for types 6, 7 and 503. For
// example, type 6 with bits 0x4008 gives byte 6 = 0x04 and byte 7 = 0x04.
void BrdMapIntClearBytes(USHORT type, ULONG bits, UCHAR* byte6, UCHAR* byte7) {
  UCHAR b6 = 0, b7 = 0;
  if (bits & 0x4000) b7 |= 0x4;
  if (bits & 0x8000) b7 |= 0x8;
  if (bits & 0x1000) b7 |= 0x10;
  if (bits & 0x2000) b7 |= 0x20;
  if (type == 6) {
    if (bits & 0x8) b6 |= 0x4;
    if (bits & 0x80) b6 |= 0x20;
  } else if (type == 7) {
    if (bits & 0x8) b6 |= 0x8;
    if (bits & 0x80) b6 |= 0x20;
  } else if (type == 503) {
    if (bits & 0x80000) b6 |= 0x8;
    if (bits & 0x100000) b6 |= 0x10;
    if (bits & 0x200000) b6 |= 0x20;
  }
  *byte6 = b6;
  *byte7 = b7;
}

// This is the reverse of the masks. Type 1000 reads only b2, and types outside families B and DA
// answer 0. For example, type 503 with b6 = 0x0A gives 0x20000 | 0x80000 = 0xA0000.
ULONG BrdComposeIntStatus(USHORT type, UCHAR b6, UCHAR b7, UCHAR b2) {
  ULONG status = 0;
  if (type == 1000) {
    if (b2 & 0x02) status |= 0x2;
    if (b2 & 0x08) status |= 0x8;
    if (b2 & 0x10) status |= 0x80;
    return status;
  }
  if (!BrdIsFamilyB(type) && !BrdIsFamilyDa(type)) return 0;
  if (b7 & 0x04) status |= 0x4000;
  if (b7 & 0x08) status |= 0x8000;
  if (type >= 4 && type <= 6) {
    if (b6 & 0x02) status |= 0x2;
    if (b6 & 0x04) status |= 0x8;
    if (b6 & 0x20) status |= 0x80;
  } else if (type == 7) {
    if (b6 & 0x02) status |= 0x2;
    if (b6 & 0x08) status |= 0x8;
    if (b6 & 0x20) status |= 0x80;
  } else if (type == 503) {
    if (b6 & 0x02) status |= 0x20000;
    if (b6 & 0x04) status |= 0x40000;
    if (b6 & 0x08) status |= 0x80000;
    if (b6 & 0x20) status |= 0x200000;
  } else {  // 500-502
    if (b6 & 0x02) status |= 0x40000;
    if (b6 & 0x04) status |= 0x80000;
    if (b6 & 0x20) status |= 0x200000;
  }
  return status;
}

UCHAR BrdInByte(ULONG port) { return BrdPortIn8(port); }
void BrdOutByte(ULONG port, UCHAR value) { BrdPortOut8(port, value); }

void BrdWriteReset(USHORT type, USHORT base) {
  if (BrdIsFamilyA(type))
    RegCmdA(base, 22);
  else if (BrdIsFamilyB(type) || BrdIsFamilyDa(type))
    BrdPortOut8(base + 8u, 0);
  else if (type == 1000)
    BrdPortOut8(base + 6u, 0);
}

void BrdWriteBoardMode(USHORT type, USHORT base, USHORT mode) {
  if (!BrdIsFamilyA(type)) return;
  // Types of family A that select their mode in software pass the low byte of mode. The other
  // family-A types always get 3.
  UCHAR value = BrdTypeIsFamilyASoftware(type) ? static_cast<UCHAR>(mode & 0xFF) : 3;
  RegCmdOutA(base, 25, value, 1);
}

// Family A sends the complement of the low 16 mask bits through command 26. Families B and DA send
// the complement of the translated mask, so a translated 0x0402 goes out as 0xFBFD.
void BrdWriteIntMask(USHORT type, USHORT base, ULONG mask) {
  if (BrdIsFamilyA(type)) {
    RegCmdOutA(base, 26, (USHORT)~mask, 2);
  } else if (BrdIsFamilyB(type)) {
    USHORT inverted = (USHORT)~BrdMapIntMaskToBoard(type, mask);
    RegCmdB(base, 4);
    BrdPortOut8(base + 12u, (UCHAR)inverted);
    BrdPortOut8(base + 13u, (UCHAR)(inverted >> 8));
  } else if (BrdIsFamilyDa(type)) {
    USHORT inverted = (USHORT)~BrdMapIntMaskToBoard(type, mask);
    RegCmdB(base, 7);
    BrdPortOut16(base + 12u, inverted);
  }
}

void BrdWriteIntClear(USHORT type, USHORT base, ULONG bits) {
  UCHAR b6, b7;
  if (BrdIsFamilyA(type)) {
    RegCmdOutA(base, 28, bits & 0xFFFF, 2);
    return;
  }
  BrdMapIntClearBytes(type, bits, &b6, &b7);
  // Types 4 and 5 take only byte 7. Types outside the listed cases are left unwritten.
  if (type == 4 || type == 5) {
    BrdPortOut8(base + 7u, b7);
  } else if (type == 6 || type == 7 || BrdIsFamilyDa(type)) {
    BrdPortOut8(base + 6u, b6);  // 0 on types 500-502
    BrdPortOut8(base + 7u, b7);
  }
}

ULONG BrdReadIntStatus(USHORT type, USHORT base) {
  if (BrdIsFamilyA(type)) return RegCmdInA(base, 27, 2);
  if (BrdIsFamilyB(type) || BrdIsFamilyDa(type)) {
    UCHAR b6 = BrdPortIn8(base + 6u);
    UCHAR b7 = BrdPortIn8(base + 7u);
    return BrdComposeIntStatus(type, b6, b7, 0);
  }
  // Type 1000 keeps its status in base+2 and passes it as b2.
  if (type == 1000) return BrdComposeIntStatus(type, 0, 0, BrdPortIn8(base + 2u));
  return 0;
}

UCHAR BrdReadBoardSwitch(USHORT type, USHORT base) { return BrdIsFamilyA(type) ? (UCHAR)RegCmdInA(base, 36, 1) : 0; }

USHORT BrdReadInputMethodSwitch(USHORT type, USHORT base) {
  return BrdIsFamilyA(type) ? (USHORT)(RegCmdInA(base, 36, 1) & 1) : 0;
}

ULONG BrdReadBoardWord(USHORT type, ULONG secondBase) {
  // Types with a second-base word read it at offset 0x1C. The type-200 family reads it at 0x0C,
  // and other types answer 0.
  if (BrdTypeHasSecondBaseWord(type)) return BrdPortIn32(secondBase + 0x1C);
  if (BrdIsType200(type)) return BrdPortIn32(secondBase + 0x0C);
  return 0;
}

ULONG BrdGetDeviceInfoValue(USHORT type) {
  if (BrdTypeHasSecondBaseWord(type) || BrdIsType200(type)) return 250;
  return 0;
}
