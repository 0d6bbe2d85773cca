// A board object on the heap with a recording port space behind it.
#pragma once

#include <functional>
#include <memory>

#include "driver/board/legacy_board.h"
#include "driver/board/tests/port_recorder.h"

constexpr USHORT kBoardBase = 0x300;

struct BoardUnderTest {
  explicit BoardUnderTest(USHORT type, std::function<void(PortRecorder&)> switches = nullptr)
      : ports(kBoardBase), board(std::make_unique<LEGACY_BOARD>()) {
    if (switches)
      switches(ports);
    else if (BrdIsFamilyA(type))
      ports.Queue(7, {0, 0});  // switch byte: single-ended, no expansion
    BrdInitBoard(board.get(), 0, type, kBoardBase, 0);
  }
  ~BoardUnderTest() {
    BrdFreeAiBuffer(board.get());
    BrdFreeAoBuffer(board.get());
  }
  PLEGACY_BOARD operator->() { return board.get(); }
  PLEGACY_BOARD get() { return board.get(); }

  PortRecorder ports;
  std::unique_ptr<LEGACY_BOARD> board;
};
