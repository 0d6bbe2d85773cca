// The fixed waveforms of the simulated demo board.
#pragma once

#include "driver/board/legacy_board.h"

#define DEMO_SHAPES 4

// Shape 0 sine, 1 cosine, 2 triangle, 3 square; row k of each, 12-bit values.
extern const USHORT DemoShapes[DEMO_SHAPES][DEMO_ROWS];
