// Register access of the boards with an event-control unit.
//
// Every routine takes the board type code and the first I/O base and decides by the type
// how the register is reached: the direct-register boards have a port for every register,
// the command-port boards reach the function registers through one command port. A type
// that lacks the register (or no such board at all) touches no port: a write does nothing
// and a read answers 0. The routines are stateless; callers keep the shadows.
#pragma once

#include "platform/base/wintypes.h"

// Function units (the top four bits of a command on the command-port boards).
enum EcuUnit : USHORT {
  kEcuUnitAi = 1,
  kEcuUnitAo = 2,
  kEcuUnitTerminal = 3,
  kEcuUnitTerminalOutput = 4,
  kEcuUnitCounter = 5,
  kEcuUnitControl = 6,
};

// Commands of the event-control unit itself.
enum EcuCommand : ULONG {
  kEcuCmdClear = 0,
  kEcuCmdMaskBegin = 1,  // brackets every write of an interrupt enable mask
  kEcuCmdMaskEnd = 2,
  kEcuCmdRoute = 3,  // two words: destination, source
  kEcuCmdSoftwareStart = 5,
  kEcuCmdSoftwareStop = 6,
  kEcuCmdVersion = 15,
  kEcuCmdAiControl = 0x10,
  kEcuCmdAoControl = 0x11,
};

// Interrupt summary bits: which groups ask.
enum EcuSummaryBit : USHORT {
  kEcuSummaryAi = 0x1,    // group 1
  kEcuSummaryAo = 0x2,    // group 2
  kEcuSummaryXfer = 0x4,  // group 3
  kEcuSummaryGroup4 = 0x8,
  kEcuSummaryCntTm = 0x10,  // group 5
  kEcuSummaryModule = 0x20,
  kEcuSummaryEcu = 0x100,  // group 6
  kEcuSummaryGroup0 = 0x200,
};

constexpr USHORT kEcuRomCommand = 0x21;
constexpr USHORT kEcuRomFailed = 0xFFFF;
constexpr ULONG kEcuRomPollLimit = 100000;
constexpr ULONG kEcuTrimBusy = 0x100;  // input and output status bit 8: the trim register is busy
constexpr ULONG kEcuTrimBusyPollLimit = 999;
constexpr USHORT kEcuRomArea1 = 0x8000;       // the ROM address bit of area 1
constexpr ULONG kEcuAiStatusRomBusy = 0x200;  // unit status bit 9: the ROM has not finished

// Plain port access at an absolute port.
void EcbRegOutWord(ULONG port, USHORT value);
void EcbRegOutDword(ULONG port, ULONG value);
USHORT EcbRegInWord(ULONG port);
ULONG EcbRegInDword(ULONG port);

// ECU commands.
void EcbRegEcuCommand(USHORT type, ULONG base, ULONG command, ULONG data);
void EcbRegEcuCommandWords(USHORT type, ULONG base, ULONG command, USHORT word1, USHORT word2);
void EcbRegClearEcuCommand(USHORT type, ULONG base);
ULONG EcbRegReadEcuData(USHORT type, ULONG base);
USHORT EcbRegReadIntSummary(USHORT type, ULONG base);

// Interrupt groups 0 to 7: each one register, enable mask (written complemented) and status.
ULONG EcbRegReadGroup(USHORT type, ULONG base, int group);
void EcbRegWriteGroup(USHORT type, ULONG base, int group, ULONG value);

// Function units: a setting with one 32-bit word, two 16-bit words, two 32-bit words, or none.
void EcbRegUnitCommand(USHORT type, ULONG base, EcuUnit unit, ULONG setting);
void EcbRegUnitSet(USHORT type, ULONG base, EcuUnit unit, ULONG setting, ULONG value);
void EcbRegUnitSetWords(USHORT type, ULONG base, EcuUnit unit, ULONG setting, USHORT word1, USHORT word2);
void EcbRegUnitSetTwoDwords(USHORT type, ULONG base, EcuUnit unit, ULONG setting, ULONG value1, ULONG value2);
// Writes the command (and `data` when `withData`), then reads the unit's data port.
ULONG EcbRegUnitGet(USHORT type, ULONG base, EcuUnit unit, ULONG setting, bool withData, ULONG data);

// Analog input.
void EcbRegAiCommandZero(USHORT type, ULONG base);
void EcbRegAiStart(USHORT type, ULONG base);
void EcbRegAiStop(USHORT type, ULONG base);
void EcbRegAiSet(USHORT type, ULONG base, ULONG setting, ULONG value);
void EcbRegAiSetWords(USHORT type, ULONG base, ULONG setting, USHORT word1, USHORT word2);
USHORT EcbRegReadAiData(USHORT type, ULONG base);
ULONG EcbRegReadAiStatus(USHORT type, ULONG base);
ULONG EcbRegReadAiFifoStatus(USHORT type, ULONG base);
USHORT EcbRegAiRomWrite(USHORT type, ULONG base, USHORT address, USHORT data);
USHORT EcbRegAiRomRead(USHORT type, ULONG base, USHORT address, USHORT* out);

// Analog output.
void EcbRegAoCommandZero(USHORT type, ULONG base);
void EcbRegAoStart(USHORT type, ULONG base);
void EcbRegAoStop(USHORT type, ULONG base);
void EcbRegAoSet(USHORT type, ULONG base, ULONG setting, ULONG value);
void EcbRegAoSetWords(USHORT type, ULONG base, ULONG setting, USHORT word1, USHORT word2);
void EcbRegWriteAoData(USHORT type, ULONG base, USHORT word);
ULONG EcbRegReadAoStatus(USHORT type, ULONG base);
USHORT EcbRegAoRomWrite(USHORT type, ULONG base, USHORT address, USHORT data);
USHORT EcbRegAoRomRead(USHORT type, ULONG base, USHORT address, USHORT* out);

// Control unit 6.
void EcbRegControlCommandZero(USHORT type, ULONG base);
void EcbRegControlSet(USHORT type, ULONG base, ULONG setting, ULONG value);
void EcbRegControlSetWords(USHORT type, ULONG base, ULONG setting, USHORT word1, USHORT word2);
ULONG EcbRegControlGet(USHORT type, ULONG base, ULONG setting);

// Counters and timers (unit 5).
void EcbRegCntSet(USHORT type, ULONG base, ULONG setting, ULONG value);
ULONG EcbRegReadCntStatus(USHORT type, ULONG base);

// Terminals (unit 3) and terminal outputs (unit 4) with their ports.
void EcbRegTermCommandZero(USHORT type, ULONG base);
void EcbRegTermSetWords(USHORT type, ULONG base, ULONG setting, USHORT word1, USHORT word2);
ULONG EcbRegReadInputPort(USHORT type, ULONG base);
void EcbRegWriteInputEnable(USHORT type, ULONG base, ULONG value);
void EcbRegAuxCommandZero(USHORT type, ULONG base);
void EcbRegAuxSetWords(USHORT type, ULONG base, ULONG setting, USHORT word1, USHORT word2);
void EcbRegWriteOutputPort(USHORT type, ULONG base, ULONG value);
void EcbRegWriteOutputEnable(USHORT type, ULONG base, ULONG value);

// The 32-bit board word.
ULONG EcbRegReadBoardWord(USHORT type, ULONG base);
