// Register access of the boards with an event-control unit: the two register models and
// which types have which register.
#include "driver/board/ecu/ecu_regs.h"

#include "driver/board/board_types.h"
#include "driver/board/brd_port.h"

namespace {

// Which types have the register families.
bool HasCounterUnit(USHORT type) { return BrdTypeIsEcu(type) && type != VSA_BOARD_TYPE_MODULE; }
// True for a fixed set of numeric type codes, the module board, every output-only ECU type, and
// 4000 and 4001; unlike the other presence checks it does not first require BrdTypeIsEcu.
bool HasAoUnit(USHORT type) {
  return type == 10 || type == 11 || type == 13 || type == 20 || type == 21 || type == 22 || type == 26 || type == 27 ||
         type == 35 || type == VSA_BOARD_TYPE_MODULE || BrdTypeIsEcuOutputOnly(type) || type == 4000 || type == 4001;
}
bool HasAiUnit(USHORT type) { return BrdTypeIsEcu(type) && !BrdTypeIsEcuOutputOnly(type); }
// Maps a function unit to its presence check; the terminal, terminal-output and control units (3,
// 4, 6) fall to the default and exist on every ECU board.
bool HasUnit(USHORT type, EcuUnit unit) {
  switch (unit) {
    case kEcuUnitAi: return HasAiUnit(type);
    case kEcuUnitAo: return HasAoUnit(type);
    case kEcuUnitCounter: return HasCounterUnit(type);
    default: return BrdTypeIsEcu(type);
  }
}
// Groups 3, 4 and 6 exist on every ECU board, and group 7 on direct-register boards and type 30;
// any group outside 0 to 7 answers false, which keeps DirectGroupPort's eight-entry table in
// range.
bool HasGroup(USHORT type, int group) {
  if (!BrdTypeIsEcu(type)) return false;
  switch (group) {
    case 0: return BrdTypeIsEcuDirectRegister(type);
    case 1: return HasAiUnit(type);
    case 2: return HasAoUnit(type);
    case 5: return HasCounterUnit(type);
    case 7: return BrdTypeIsEcuDirectRegister(type) || type == 30;
    default: return group == 3 || group == 4 || group == 6;
  }
}

// Selects the register model for every routine below: true means one port per register, false
// means the shared command-port model.
bool Direct(USHORT type) { return BrdTypeIsEcuDirectRegister(type); }

// Command-port boards.
constexpr ULONG kBFunctionCommand = 0x30, kBFunctionData = 0x34, kBEcuCommand = 0x38, kBEcuData = 0x3C;

// Function command and data ports of a unit.
ULONG UnitCommandPort(USHORT type, ULONG base, EcuUnit unit) {
  // Direct boards give each unit a 16-byte block from 0x08, so unit 1 commands at base+0x08 and
  // unit 6 at base+0x58; command-port boards share base+0x30 for every unit, and the data port is
  // always the command port plus 4.
  return base + (Direct(type) ? 0x08u + 0x10u * (unit - 1u) : kBFunctionCommand);
}
ULONG UnitDataPort(USHORT type, ULONG base, EcuUnit unit) { return UnitCommandPort(type, base, unit) + 4u; }
// On command-port boards the unit number fills the top four bits so the shared port knows the
// target: unit 2 with setting 5 gives 0x20000005. Direct boards send the bare setting, since the
// port already selects the unit.
ULONG UnitCommandWord(USHORT type, EcuUnit unit, ULONG setting) {
  return Direct(type) ? setting : (static_cast<ULONG>(unit) << 28) | setting;
}
// The ECU's own command and data pair: 0x80 and 0x84 on direct boards, 0x38 and 0x3C on
// command-port boards.
ULONG EcuCommandPort(USHORT type, ULONG base) { return base + (Direct(type) ? 0x80u : kBEcuCommand); }
ULONG EcuDataPort(USHORT type, ULONG base) { return base + (Direct(type) ? 0x84u : kBEcuData); }

// Direct-register ports of the groups 0 to 7.
ULONG DirectGroupPort(ULONG base, int group) {
  // Indexed by group number; it is reached only after HasGroup has accepted the group, which
  // bounds the index to 0 to 7.
  static const ULONG kOffsets[8] = {0x8C, 0xA4, 0xA0, 0x9C, 0x98, 0x94, 0x90, 0xC0};
  return base + kOffsets[group];
}

// Writes only the command word; the routines that carry data write the data port after this call.
void WriteUnitCommand(USHORT type, ULONG base, EcuUnit unit, ULONG setting) {
  BrdPortOut32(UnitCommandPort(type, base, unit), UnitCommandWord(type, unit, setting));
}

// Polls the unit's status port until the ROM has finished; false after the limit.
bool WaitRomDone(USHORT type, ULONG base, EcuUnit unit) {
  // Reads the status at most kEcuRomPollLimit times with no delay between reads; the output branch
  // tests the same bit, kEcuAiStatusRomBusy, in the output status.
  for (ULONG reads = 0; reads < kEcuRomPollLimit; ++reads) {
    ULONG status = unit == kEcuUnitAi ? EcbRegReadAiStatus(type, base) : EcbRegReadAoStatus(type, base);
    if ((status & kEcuAiStatusRomBusy) == 0) return true;
  }
  return false;
}

// Where a ROM read's result appears: the upper half of the unit's 32-bit data port on direct
// boards (data port + 2), and base+0x36 on command-port boards for either unit.
ULONG RomSecondDataPort(USHORT type, ULONG base, EcuUnit unit) {
  return Direct(type) ? UnitDataPort(type, base, unit) + 2u : base + kBFunctionData + 2u;
}

}  // namespace

// Wrappers over the board port layer with no type check, for callers that already hold an absolute
// port.
void EcbRegOutWord(ULONG port, USHORT value) { BrdPortOut16(port, value); }
void EcbRegOutDword(ULONG port, ULONG value) { BrdPortOut32(port, value); }
USHORT EcbRegInWord(ULONG port) { return BrdPortIn16(port); }
ULONG EcbRegInDword(ULONG port) { return BrdPortIn32(port); }

// Non-ECU types touch no port.
void EcbRegEcuCommand(USHORT type, ULONG base, ULONG command, ULONG data) {
  if (!BrdTypeIsEcu(type)) return;
  BrdPortOut32(EcuCommandPort(type, base), command);
  // Commands 1, 2 and 5 to 8 stand alone; every other command is followed by its 32-bit data, so
  // command 3 sends data while command 5 does not.
  const bool alone = command == 1 || command == 2 || (command >= 5 && command <= 8);
  if (!alone) BrdPortOut32(EcuDataPort(type, base), data);
}

// Always writes both 16-bit words after the command: word1 at the data port, word2 two bytes
// above.
void EcbRegEcuCommandWords(USHORT type, ULONG base, ULONG command, USHORT word1, USHORT word2) {
  if (!BrdTypeIsEcu(type)) return;
  BrdPortOut32(EcuCommandPort(type, base), command);
  BrdPortOut16(EcuDataPort(type, base), word1);
  BrdPortOut16(EcuDataPort(type, base) + 2u, word2);
}

void EcbRegClearEcuCommand(USHORT type, ULONG base) {
  if (BrdTypeIsEcu(type)) BrdPortOut32(EcuCommandPort(type, base), kEcuCmdClear);
}

// Reads the ECU data port as it stands, without writing a command first; 0 for non-ECU types.
ULONG EcbRegReadEcuData(USHORT type, ULONG base) {
  return BrdTypeIsEcu(type) ? BrdPortIn32(EcuDataPort(type, base)) : 0;
}

USHORT EcbRegReadIntSummary(USHORT type, ULONG base) {
  if (!BrdTypeIsEcu(type)) return 0;
  // Command-port boards read the 16-bit summary from the ECU command port itself at 0x38; direct
  // boards have their own port at 0x88.
  return BrdPortIn16(base + (Direct(type) ? 0x88u : kBEcuCommand));
}

ULONG EcbRegReadGroup(USHORT type, ULONG base, int group) {
  if (!HasGroup(type, group)) return 0;
  if (Direct(type)) return BrdPortIn32(DirectGroupPort(base, group));
  // Selects the group by its number in the top four bits of the ECU command port, e.g. group 5 as
  // 0x50000000; the value is read from the ECU data port right after.
  BrdPortOut32(base + kBEcuCommand, static_cast<ULONG>(group) << 28);
  return BrdPortIn32(base + kBEcuData);
}

// Same selection as EcbRegReadGroup: direct boards write the group's own port, command-port boards
// select through the ECU command port and then write the ECU data port.
void EcbRegWriteGroup(USHORT type, ULONG base, int group, ULONG value) {
  if (!HasGroup(type, group)) return;
  if (Direct(type)) {
    BrdPortOut32(DirectGroupPort(base, group), value);
    return;
  }
  BrdPortOut32(base + kBEcuCommand, static_cast<ULONG>(group) << 28);
  BrdPortOut32(base + kBEcuData, value);
}

void EcbRegUnitCommand(USHORT type, ULONG base, EcuUnit unit, ULONG setting) {
  if (HasUnit(type, unit)) WriteUnitCommand(type, base, unit, setting);
}

// Command first, then one 32-bit value on the unit's data port; a missing unit gets neither.
void EcbRegUnitSet(USHORT type, ULONG base, EcuUnit unit, ULONG setting, ULONG value) {
  if (!HasUnit(type, unit)) return;
  WriteUnitCommand(type, base, unit, setting);
  BrdPortOut32(UnitDataPort(type, base, unit), value);
}

void EcbRegUnitSetWords(USHORT type, ULONG base, EcuUnit unit, ULONG setting, USHORT word1, USHORT word2) {
  if (!HasUnit(type, unit)) return;
  WriteUnitCommand(type, base, unit, setting);
  BrdPortOut16(UnitDataPort(type, base, unit), word1);
  BrdPortOut16(UnitDataPort(type, base, unit) + 2u, word2);
}

// Both 32-bit values go to the same data port in turn, value1 first.
void EcbRegUnitSetTwoDwords(USHORT type, ULONG base, EcuUnit unit, ULONG setting, ULONG value1, ULONG value2) {
  if (!HasUnit(type, unit)) return;
  WriteUnitCommand(type, base, unit, setting);
  BrdPortOut32(UnitDataPort(type, base, unit), value1);
  BrdPortOut32(UnitDataPort(type, base, unit), value2);
}

// With withData the value is written to the data port before the read, and the answer is read back
// from that same port; a missing unit answers 0 without any write.
ULONG EcbRegUnitGet(USHORT type, ULONG base, EcuUnit unit, ULONG setting, bool withData, ULONG data) {
  if (!HasUnit(type, unit)) return 0;
  WriteUnitCommand(type, base, unit, setting);
  if (withData) BrdPortOut32(UnitDataPort(type, base, unit), data);
  return BrdPortIn32(UnitDataPort(type, base, unit));
}

// Fixed settings 0, 1 and 2 on unit 1; each does nothing on a type without analog input.
void EcbRegAiCommandZero(USHORT type, ULONG base) { EcbRegUnitCommand(type, base, kEcuUnitAi, 0); }
void EcbRegAiStart(USHORT type, ULONG base) { EcbRegUnitCommand(type, base, kEcuUnitAi, 1); }
void EcbRegAiStop(USHORT type, ULONG base) { EcbRegUnitCommand(type, base, kEcuUnitAi, 2); }
void EcbRegAiSet(USHORT type, ULONG base, ULONG setting, ULONG value) {
  EcbRegUnitSet(type, base, kEcuUnitAi, setting, value);
}
void EcbRegAiSetWords(USHORT type, ULONG base, ULONG setting, USHORT word1, USHORT word2) {
  EcbRegUnitSetWords(type, base, kEcuUnitAi, setting, word1, word2);
}

// The sample is a 16-bit read at the I/O base itself and the status is at base+0x04, on both
// register models.
USHORT EcbRegReadAiData(USHORT type, ULONG base) { return HasAiUnit(type) ? BrdPortIn16(base) : 0; }
ULONG EcbRegReadAiStatus(USHORT type, ULONG base) { return HasAiUnit(type) ? BrdPortIn32(base + 0x04u) : 0; }
// Only command-port boards with analog input have the FIFO status at base+0x2C; direct boards
// answer 0.
ULONG EcbRegReadAiFifoStatus(USHORT type, ULONG base) {
  return BrdTypeIsEcuCommandPort(type) && HasAiUnit(type) ? BrdPortIn32(base + 0x2Cu) : 0;
}

namespace {

// Sends ROM command 0x21 with address and data as two words, then waits for the busy bit; answers
// 0 on success or on a type without the unit, kEcuRomFailed when the wait runs out.
USHORT RomWrite(USHORT type, ULONG base, EcuUnit unit, USHORT address, USHORT data) {
  if (!HasUnit(type, unit)) return 0;
  EcbRegUnitSetWords(type, base, unit, kEcuRomCommand, address, data);
  return WaitRomDone(type, base, unit) ? 0 : kEcuRomFailed;
}

// Sends only the address, in the low half of the data port, waits, then reads the value from
// RomSecondDataPort; *out stays untouched on failure (kEcuRomFailed) and on a missing unit (0).
USHORT RomRead(USHORT type, ULONG base, EcuUnit unit, USHORT address, USHORT* out) {
  if (!HasUnit(type, unit)) return 0;
  WriteUnitCommand(type, base, unit, kEcuRomCommand);
  BrdPortOut16(UnitDataPort(type, base, unit), address);
  if (!WaitRomDone(type, base, unit)) return kEcuRomFailed;
  *out = BrdPortIn16(RomSecondDataPort(type, base, unit));
  return 0;
}

}  // namespace

USHORT EcbRegAiRomWrite(USHORT type, ULONG base, USHORT address, USHORT data) {
  return RomWrite(type, base, kEcuUnitAi, address, data);
}
USHORT EcbRegAiRomRead(USHORT type, ULONG base, USHORT address, USHORT* out) {
  return RomRead(type, base, kEcuUnitAi, address, out);
}

void EcbRegAoCommandZero(USHORT type, ULONG base) { EcbRegUnitCommand(type, base, kEcuUnitAo, 0); }
void EcbRegAoStart(USHORT type, ULONG base) { EcbRegUnitCommand(type, base, kEcuUnitAo, 1); }
void EcbRegAoStop(USHORT type, ULONG base) { EcbRegUnitCommand(type, base, kEcuUnitAo, 2); }
void EcbRegAoSet(USHORT type, ULONG base, ULONG setting, ULONG value) {
  EcbRegUnitSet(type, base, kEcuUnitAo, setting, value);
}
void EcbRegAoSetWords(USHORT type, ULONG base, ULONG setting, USHORT word1, USHORT word2) {
  EcbRegUnitSetWords(type, base, kEcuUnitAo, setting, word1, word2);
}
// Output samples go to base+0x10 on direct boards and base+0x08 on command-port boards; the status
// sits four bytes higher.
void EcbRegWriteAoData(USHORT type, ULONG base, USHORT word) {
  if (HasAoUnit(type)) BrdPortOut16(base + (Direct(type) ? 0x10u : 0x08u), word);
}
USHORT EcbRegAoRomWrite(USHORT type, ULONG base, USHORT address, USHORT data) {
  return RomWrite(type, base, kEcuUnitAo, address, data);
}
USHORT EcbRegAoRomRead(USHORT type, ULONG base, USHORT address, USHORT* out) {
  return RomRead(type, base, kEcuUnitAo, address, out);
}
ULONG EcbRegReadAoStatus(USHORT type, ULONG base) {
  return HasAoUnit(type) ? BrdPortIn32(base + (Direct(type) ? 0x14u : 0x0Cu)) : 0;
}

void EcbRegControlCommandZero(USHORT type, ULONG base) { EcbRegUnitCommand(type, base, kEcuUnitControl, 0); }
void EcbRegControlSet(USHORT type, ULONG base, ULONG setting, ULONG value) {
  // Settings 7 (input memory reset) and 8 (output memory reset) carry no data.
  if (setting == 7 || setting == 8)
    EcbRegUnitCommand(type, base, kEcuUnitControl, setting);
  else
    EcbRegUnitSet(type, base, kEcuUnitControl, setting, value);
}
void EcbRegControlSetWords(USHORT type, ULONG base, ULONG setting, USHORT word1, USHORT word2) {
  EcbRegUnitSetWords(type, base, kEcuUnitControl, setting, word1, word2);
}
// The control setting is written without data, then the unit's data port is read.
ULONG EcbRegControlGet(USHORT type, ULONG base, ULONG setting) {
  return EcbRegUnitGet(type, base, kEcuUnitControl, setting, false, 0);
}

void EcbRegCntSet(USHORT type, ULONG base, ULONG setting, ULONG value) {
  EcbRegUnitSet(type, base, kEcuUnitCounter, setting, value);
}
// Counter status lives at base+0x44 on direct boards and base+0x24 otherwise.
ULONG EcbRegReadCntStatus(USHORT type, ULONG base) {
  return HasCounterUnit(type) ? BrdPortIn32(base + (Direct(type) ? 0x44u : 0x24u)) : 0;
}

void EcbRegTermCommandZero(USHORT type, ULONG base) { EcbRegUnitCommand(type, base, kEcuUnitTerminal, 0); }
void EcbRegTermSetWords(USHORT type, ULONG base, ULONG setting, USHORT word1, USHORT word2) {
  EcbRegUnitSetWords(type, base, kEcuUnitTerminal, setting, word1, word2);
}
// Terminal ports per model, direct versus command-port: input 0x20/0x10, input enable 0x24/0x14,
// output 0x30/0x18, output enable 0x34/0x1C.
ULONG EcbRegReadInputPort(USHORT type, ULONG base) {
  return BrdTypeIsEcu(type) ? BrdPortIn32(base + (Direct(type) ? 0x20u : 0x10u)) : 0;
}
void EcbRegWriteInputEnable(USHORT type, ULONG base, ULONG value) {
  if (BrdTypeIsEcu(type)) BrdPortOut32(base + (Direct(type) ? 0x24u : 0x14u), value);
}
void EcbRegAuxCommandZero(USHORT type, ULONG base) { EcbRegUnitCommand(type, base, kEcuUnitTerminalOutput, 0); }
void EcbRegAuxSetWords(USHORT type, ULONG base, ULONG setting, USHORT word1, USHORT word2) {
  EcbRegUnitSetWords(type, base, kEcuUnitTerminalOutput, setting, word1, word2);
}
void EcbRegWriteOutputPort(USHORT type, ULONG base, ULONG value) {
  if (BrdTypeIsEcu(type)) BrdPortOut32(base + (Direct(type) ? 0x30u : 0x18u), value);
}
void EcbRegWriteOutputEnable(USHORT type, ULONG base, ULONG value) {
  if (!BrdTypeIsEcu(type)) return;
  if (Direct(type)) {
    BrdPortOut32(base + 0x34u, value);
    return;
  }
  // The command-port boards take the value twice in a row.
  BrdPortOut32(base + 0x1Cu, value);
  BrdPortOut32(base + 0x1Cu, value);
}

// Direct boards read the word at base+0xA8; command-port boards read it from the function command
// port at base+0x30.
ULONG EcbRegReadBoardWord(USHORT type, ULONG base) {
  if (!BrdTypeIsEcu(type)) return 0;
  if (Direct(type)) return BrdPortIn32(base + 0xA8u);
  const ULONG word = BrdPortIn32(base + kBFunctionCommand);
  // Type 30's word is shifted right by one, so a read of 0x6 answers 0x3 and the lowest bit is
  // dropped.
  return type == 30 ? word >> 1 : word;
}
