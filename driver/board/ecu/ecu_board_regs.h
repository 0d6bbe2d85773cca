// Register access through a board object: the register calls with the object's type and
// port base.
#pragma once

#include "driver/board/ecu/ecu_board.h"
#include "driver/board/ecu/ecu_regs.h"

// Writes a setting of the control unit.
inline void EcbControlSet(const ECU_BOARD* board, ULONG setting, ULONG value) {
  EcbRegControlSet(board->typeCode, board->ioBase, setting, value);
}
