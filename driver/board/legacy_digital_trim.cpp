// Digital input and output of the older boards, and the trim registers of types 200 and 201.
#include "driver/board/legacy_board.h"

namespace {

constexpr ULONG kTrimStepReads = 99999;  // reads allowed before each trim step
constexpr ULONG kTrimRecallReads = 999;  // reads allowed before a recall
constexpr USHORT kTrimRecalled = 128;    // the value both trims hold after a recall

// Waits until the trim register is ready; FALSE when it stays busy for `reads` reads.
bool TrimReady(const LEGACY_BOARD* board, ULONG reads) {
  for (ULONG i = 0; i < reads; ++i)
    if (BrdReadTrimBusy(board->TypeCode, board->PortBase) == 0) return true;
  return false;
}

USHORT* HeldTrims(PLEGACY_BOARD board, USHORT selector) { return selector == 0 ? board->TrimSel0 : board->TrimSel1; }

}  // namespace

USHORT BrdGetDiBits(const LEGACY_BOARD* board) { return board->DiBits; }
USHORT BrdGetDoBits(const LEGACY_BOARD* board) { return board->DoBits; }

USHORT BrdReadDiBit(const LEGACY_BOARD* board, USHORT bit) {
  return static_cast<USHORT>((BrdReadDiByte(board->TypeCode, board->PortBase) >> (bit % 8)) & 1);
}

UCHAR BrdReadDiPort(const LEGACY_BOARD* board, USHORT) { return BrdReadDiByte(board->TypeCode, board->PortBase); }

// The value is shifted, not reduced to one bit: value 3 on bit 2 sets bits 2 and 3.
void BrdWriteDoBit(PLEGACY_BOARD board, USHORT bit, USHORT value) {
  const USHORT shift = bit % 16;
  if (value == 0)
    board->DoShadow = static_cast<USHORT>(board->DoShadow & ~(1u << shift));
  else
    board->DoShadow = static_cast<USHORT>(board->DoShadow | (value << shift));
  BrdWriteDoByte(board->TypeCode, board->PortBase, static_cast<UCHAR>(board->DoShadow));
}

void BrdWriteDoPort(PLEGACY_BOARD board, USHORT, USHORT value) {
  board->DoShadow = value;
  BrdWriteDoByte(board->TypeCode, board->PortBase, static_cast<UCHAR>(value));
}

ULONG BrdGetAiTrim(const LEGACY_BOARD* board, USHORT range, USHORT selector, USHORT* value) {
  const USHORT* trims = selector == 0 ? board->TrimSel0 : board->TrimSel1;
  *value = trims[range % LEGACY_CHANNEL_SLOTS];
  return 0;
}

// Moves the trim register one pulse at a time from the held value to the new one. A step
// whose ready wait runs out ends the move: the pulses made stay on the board, the held
// value stays, and the answer is 1 so that the caller learns the trim did not arrive.
ULONG BrdSetAiTrim(PLEGACY_BOARD board, USHORT range, USHORT selector, USHORT value) {
  USHORT* held = &HeldTrims(board, selector)[range % LEGACY_CHANNEL_SLOTS];
  const USHORT up = *held < value ? 1 : 0;
  const USHORT steps = up ? static_cast<USHORT>(value - *held) : static_cast<USHORT>(*held - value);
  for (USHORT i = 0; i < steps; ++i) {
    if (!TrimReady(board, kTrimStepReads)) return 1;
    BrdWriteTrimStep(board->TypeCode, board->PortBase, selector, up);
  }
  *held = value;
  return 0;
}

ULONG BrdRecallAiTrim(PLEGACY_BOARD board, USHORT* first, USHORT* second) {
  if (!TrimReady(board, kTrimRecallReads)) return 1;
  BrdWriteTrimRecall(board->TypeCode, board->PortBase);
  board->TrimSel0[board->TrimRange % LEGACY_CHANNEL_SLOTS] = kTrimRecalled;
  board->TrimSel1[board->TrimRange % LEGACY_CHANNEL_SLOTS] = kTrimRecalled;
  *first = *second = kTrimRecalled;
  return 0;
}
