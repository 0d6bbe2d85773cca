// A board object of the event-control-unit layer on its own, built as the first open builds
// it, over a recording port space at the board's port base.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "driver/board/ecu/ecu_board.h"
#include "driver/board/tests/port_recorder.h"

constexpr std::uint32_t kEcuBoardBase = 0x300;

class EcuBoardObjectTest : public ::testing::Test {
 protected:
  // A zero-filled object built for `type`.
  ECU_BOARD* Build(USHORT type, const char* version = "1234") {
    object = std::make_unique<ECU_BOARD>();
    BrdEcbInitEcuBoard(object.get(), 0, type, kEcuBoardBase, 0x400, version);
    return object.get();
  }

  PortRecorder ports{kEcuBoardBase};
  std::unique_ptr<ECU_BOARD> object;
};
