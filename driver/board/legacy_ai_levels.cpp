// Start and stop levels of the older boards: the comparison band and the software tests
// that find level crossings on boards without a hardware comparator.
#include "driver/board/legacy_board.h"

typedef struct _LEVEL_BAND {
  ULONG Low;
  ULONG High;
} LEVEL_BAND;

// Builds the band from half the hysteresis for the current resolution and clamps it to the 12- or
// 16-bit code range. Example: 12-bit, hysteresis 20, level 4090 gives half 10, below 4080 and
// above clamped to 4095. Direction 1 gives Low 4080, High 4095; direction 2 gives Low 4095, High
// 4080. Direction 0 with exactAtDirection0 gives a band of zero width at the level.
static LEVEL_BAND ComputeBand(const LEGACY_BOARD* board, ULONG level, USHORT direction, ULONG hysteresis12,
                              ULONG hysteresis16, BOOLEAN exactAtDirection0) {
  BOOLEAN is16 = board->AiResolution == 16;
  // An odd hysteresis loses its last unit when halved: 7 gives a half of 3.
  ULONG half = (is16 ? hysteresis16 : hysteresis12) / 2;
  ULONG top = is16 ? 65535 : 4095;
  // Clamped at zero so the unsigned subtraction cannot wrap: level 5 with half 10 gives 0.
  ULONG below = level >= half ? level - half : 0;
  ULONG above = level + half > top ? top : level + half;
  LEVEL_BAND band;
  // Any direction other than 0 and 1 falls to the reversed band, the same as direction 2.
  if (direction == 0 && exactAtDirection0) {
    band.Low = band.High = level;
  } else if (direction == 0 || direction == 1) {
    band.Low = below;
    band.High = above;
  } else {
    band.Low = above;
    band.High = below;
  }
  return band;
}

// The band is computed from the direction stored at this moment, so the direction must be set
// first. Changing it later keeps the old band until the level is set again. Direction 0 gets the
// exact band only when AiHardwareMemory is 1.
void BrdSetAiStartLevel(PLEGACY_BOARD board, ULONG level) {
  LEVEL_BAND band = ComputeBand(board, level, board->AiStartLevelDirection, board->AiStartHysteresis12,
                                board->AiStartHysteresis16, board->AiHardwareMemory == 1);
  // The level and both edges are stored before the write, so BrdCheckAiStartLevel tests samples
  // against the same edges the board registers get.
  board->AiStartLevel = level;
  board->AiStartLevelLow = band.Low;
  board->AiStartLevelHigh = band.High;
  BrdWriteAiStartLevels(board->TypeCode, board->PortBase, band.Low, band.High);
}

void BrdSetAiStopLevel(PLEGACY_BOARD board, ULONG level) {
  // Unlike the start level, direction 0 always gives a band of zero width here.
  LEVEL_BAND band = ComputeBand(board, level, board->AiStopLevelDirection, board->AiStopHysteresis12,
                                board->AiStopHysteresis16, TRUE);
  board->AiStopLevel = level;
  board->AiStopLevelLow = band.Low;
  board->AiStopLevelHigh = band.High;
  BrdWriteAiStopLevels(board->TypeCode, board->PortBase, band.Low, band.High);
}

ULONG BrdGetAiStartLevel(const LEGACY_BOARD* board) { return board->AiStartLevel; }
ULONG BrdGetAiStopLevel(const LEGACY_BOARD* board) { return board->AiStopLevel; }
// A flag set back to 0 rearms its test; while it stays 1 the test only looks for the crossing.
void BrdSetAiStartLevelFlagA(PLEGACY_BOARD board, USHORT value) { board->AiStartLevelFlagA = value; }
void BrdSetAiStartLevelFlagB(PLEGACY_BOARD board, USHORT value) { board->AiStartLevelFlagB = value; }
void BrdSetAiStopLevelFlagA(PLEGACY_BOARD board, USHORT value) { board->AiStopLevelFlagA = value; }
void BrdSetAiStopLevelFlagB(PLEGACY_BOARD board, USHORT value) { board->AiStopLevelFlagB = value; }

// Rising test: arm below the low edge, meet at or above the high edge.
static USHORT TestRising(USHORT* flagA, ULONG low, ULONG high, ULONG sample) {
  // Results are 2 when armed on this sample, 0 on the crossing and 1 otherwise. Example: Low 100,
  // High 120 and samples 130, 90, 110, 125 give 1, 2, 1, 0.
  if (*flagA == 0 && sample <= low) {
    *flagA = 1;
    return 2;
  }
  // The flag stays 1 after a crossing, so every later sample at or above high returns 0 again
  // until the flag is reset.
  if (*flagA == 1 && sample >= high) return 0;
  return 1;
}

// Falling test: arm at or above the low edge (the band is reversed), meet at or below high.
static USHORT TestFalling(USHORT* flagB, ULONG low, ULONG high, ULONG sample) {
  // Example: level 110 falling with half 10 gives Low 120, High 100. Samples 90, 125, 110, 95 then
  // give 1, 3, 1, 0.
  if (*flagB == 0 && sample >= low) {
    *flagB = 1;
    return 3;
  }
  if (*flagB == 1 && sample <= high) return 0;
  return 1;
}

// Direction 0 runs the rising test first and the falling test only when the rising one returns 1,
// so one call arms at most one of the two tests. Unknown directions always report 1.
static USHORT CheckLevel(USHORT direction, USHORT* flagA, USHORT* flagB, ULONG low, ULONG high, ULONG sample) {
  USHORT result;
  switch (direction) {
    case 1: return TestRising(flagA, low, high, sample);
    case 2: return TestFalling(flagB, low, high, sample);
    case 0:
      result = TestRising(flagA, low, high, sample);
      if (result == 2 || result == 0) return result;
      return TestFalling(flagB, low, high, sample);
    default: return 1;
  }
}

USHORT BrdCheckAiStartLevel(PLEGACY_BOARD board, USHORT sample) {
  // The flags are passed by address, so each call updates the arming state kept in the board
  // object, which the flag setters above also write.
  return CheckLevel(board->AiStartLevelDirection, &board->AiStartLevelFlagA, &board->AiStartLevelFlagB,
                    board->AiStartLevelLow, board->AiStartLevelHigh, sample);
}

USHORT BrdCheckAiStopLevel(PLEGACY_BOARD board, USHORT sample) {
  // Same test for the stop level, with its own direction, flags and band.
  return CheckLevel(board->AiStopLevelDirection, &board->AiStopLevelFlagA, &board->AiStopLevelFlagB,
                    board->AiStopLevelLow, board->AiStopLevelHigh, sample);
}
