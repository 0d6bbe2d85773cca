// The graph engine's line-cursor state: plain data read by the cursor readouts.
#pragma once

#include "recorder/core/wave_header.h"

namespace wv {
inline constexpr int kMaxLineCursors = 144000;
}

struct CWvLineCursorSet {
  int mouseInputOn = 0;
  int doubleClickEnable = 0;
  int rightButtonEnable = 0;
  int cursorSlot = 65;
  unsigned int xorColour = 0xFFFFFF;
  int cursorsOn = 0;
  int drawStyle = 0;
  int readoutCode = 0;
  int dragging = 0;
  int readoutNotify = 0;
  int windowChanged = 0;
  int searchCursorPlace = 0;  // where the search cursor sits in a centred page: 0 start, 1 centre
  int currentCursor = 0;
  int keyCursor = 0;       // the cursor the arrow keys move: the last one taken with the mouse
  int requestedCount = 0;  // 1 search cursor, 2 section cursors
  int cursorCount = 0;
  int centreSample = 0;
  int cursorPositions[wv::kMaxLineCursors] = {};
  void* dragPointer = nullptr;
  double readoutRows[10][wv::kChannelCount] = {};
};
