// Board type codes and the groups of them that the layers decide by.
//
// A type code comes from the board model table (the device description). Each layer
// names the group it means with one of the predicates below instead of spelling ranges.
#pragma once

#include "driver/kvsa_types.h"

constexpr USHORT kBoardType1000 = 1000;  // the board with its own command and output ports

constexpr bool InRange(USHORT type, USHORT first, USHORT last) { return type >= first && type <= last; }

// ---- Older boards ----

// Family A: the command-port boards.
constexpr bool BrdTypeIsFamilyA(USHORT type) {
  return type <= 3 || type == 8 || type == 9 || InRange(type, 16, 19) || type == 24 || type == 25 ||
         InRange(type, 31, 34) || InRange(type, 2000, 2003);
}
// The family-A boards whose input method and board mode are set by the driver, not by a switch.
constexpr bool BrdTypeIsFamilyASoftware(USHORT type) { return InRange(type, 2000, 2003); }
// Family B: the FIFO boards.
constexpr bool BrdTypeIsFamilyB(USHORT type) { return InRange(type, 4, 7); }
// The analog-output boards.
constexpr bool BrdTypeIsFamilyDa(USHORT type) { return InRange(type, 500, 503); }
constexpr bool BrdTypeIsLab200(USHORT type) { return type == 200 || type == 201; }

// The boards whose second I/O range carries the 32-bit board word.
constexpr bool BrdTypeHasSecondBaseWord(USHORT type) {
  return InRange(type, 4, 9) || InRange(type, 16, 19) || InRange(type, 31, 35) || BrdTypeIsFamilyDa(type);
}

constexpr bool BrdTypeIsLegacy(USHORT type) {
  return BrdTypeIsFamilyA(type) || BrdTypeIsFamilyB(type) || BrdTypeIsFamilyDa(type) || BrdTypeIsLab200(type) ||
         type == kBoardType1000 || type == VSA_BOARD_TYPE_DEMO;
}

// The bus code of an older board: the thousands of its type code tell its bus. Boards below
// 1000 are 0, and the interrupt service routine claims every interrupt of a board whose
// code is not 0.
enum BoardBusCode : USHORT { kBusCodeCard = 0, kBusCode1000 = 1, kBusCode2000 = 2, kBusCodeDemo = 5 };
constexpr USHORT BrdTypeBusCode(USHORT type) {
  if (type == VSA_BOARD_TYPE_DEMO) return kBusCodeDemo;
  if (InRange(type, 2000, 2999)) return kBusCode2000;
  if (InRange(type, 1000, 1999)) return kBusCode1000;
  return kBusCodeCard;
}

// ---- Boards with an event-control unit ----

constexpr bool BrdTypeIsEcu(USHORT type) {
  return InRange(type, 10, 15) || InRange(type, 20, 23) || InRange(type, 26, 30) || InRange(type, 35, 38) ||
         InRange(type, 505, 512) || type == 4000 || type == 4001;
}
// Every register group has its own port.
constexpr bool BrdTypeIsEcuDirectRegister(USHORT type) {
  return type == 10 || type == 20 || type == 21 || type == 4000;
}
// All function registers through one command port.
constexpr bool BrdTypeIsEcuCommandPort(USHORT type) { return BrdTypeIsEcu(type) && !BrdTypeIsEcuDirectRegister(type); }
// Analog input and two output channels, one counter, one timer.
constexpr bool BrdTypeIsEcuInputOutput(USHORT type) {
  return type == 11 || type == 13 || type == 22 || type == 26 || type == 27 || type == 35 || type == 4001;
}
// Analog input only, one counter, one timer.
constexpr bool BrdTypeIsEcuInputOnly(USHORT type) {
  return type == 12 || type == 14 || type == 15 || type == 23 || type == 28 || type == 29 || type == 36 || type == 37;
}
constexpr bool BrdTypeIsEcuOutputOnly(USHORT type) { return InRange(type, 505, 512); }
// The external terminals can be switched between input and output.
constexpr bool BrdTypeHasTerminalUnit(USHORT type) {
  return type == 10 || type == 20 || type == 21 || type == 30 || type == VSA_BOARD_TYPE_MODULE;
}
// The driver moves the analog data through its own ring and buffer.
constexpr bool BrdTypeIsDriverBuffered(USHORT type) {
  return BrdTypeIsEcu(type) && !BrdTypeIsEcuDirectRegister(type) && type != 30;
}
