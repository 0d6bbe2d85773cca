// The driver's input ring of the driver-buffered boards: 16-bit samples in non-paged pool,
// with read and write positions, laps and the overrun flag.
#include <cstring>

#include "driver/board/ecu/ecu_ai.h"

// n counts samples, so n x 2 bytes are asked for. The answer is 0 on success or when a ring
// already exists, and 1 when the pool is empty.
USHORT BrdEcbAllocAiBuffer(PECU_BOARD board, ULONG n) {
  if (board->aiRing != nullptr) return 0;  // a ring exists: kept whatever size is asked
  board->aiRing = static_cast<USHORT*>(ExAllocatePoolWithTag(NonPagedPool, n * sizeof(USHORT), VSA_TAG_AI_RING1));
  if (board->aiRing == nullptr) {
    board->aiRingSize = 0;
    return 1;
  }
  // Positions, laps and the overrun flag are reset only on a fresh allocation.
  board->aiRingSize = n;
  board->aiRingRead = board->aiRingWrite = board->aiRingFill = 0;
  board->aiRingReadLaps = board->aiRingWriteLaps = board->aiRingStartLaps = 0;
  board->aiRingOverrun = 0;
  board->aiRingAllocated = 1;
  return 0;
}

USHORT BrdEcbFreeAiBuffer(PECU_BOARD board) {
  if (board->aiRing == nullptr) return 1;
  ExFreePoolWithTag(board->aiRing, VSA_TAG_AI_RING1);
  board->aiRing = nullptr;
  board->aiRingOverrun = 0;
  board->aiRingAllocated = 0;
  return 0;
}

USHORT BrdEcbClearAiBuffer(PECU_BOARD board) {
  if (board->aiRing == nullptr) return 1;
  // All samples are zeroed and the positions reset; the size and the allocation stay.
  std::memset(board->aiRing, 0, board->aiRingSize * sizeof(USHORT));
  board->aiRingOverrun = 0;
  board->aiRingRead = board->aiRingWrite = board->aiRingFill = 0;
  board->aiRingReadLaps = board->aiRingWriteLaps = board->aiRingStartLaps = 0;
  return 0;
}

// Exactly n samples are copied from the read position; neither the write position nor the fill is
// consulted. Size 8, read 6, n 4 reads slots 6, 7, 0, 1, adds one read lap and returns 2. The
// return value is the new read position, not a count.
ULONG BrdEcbReadAiBuffer(PECU_BOARD board, ULONG n, ULONG* out) {
  for (ULONG i = 0; i < n && board->aiRingSize != 0; ++i) {
    out[i] = board->aiRing[board->aiRingRead];
    if (++board->aiRingRead == board->aiRingSize) {
      board->aiRingRead = 0;
      ++board->aiRingReadLaps;
    }
  }
  return board->aiRingRead;
}

ULONG BrdEcbGetAiBufferFill(PECU_BOARD board) {
  const ULONG read = board->aiRingRead, write = board->aiRingWrite;
  // Size 8, read 6, write 2 gives 8 - 6 + 2 = 4. Equal positions give 0, so positions alone cannot
  // tell a full lap from empty; the laps are kept separately.
  board->aiRingFill = read <= write ? write - read : board->aiRingSize - read + write;
  return board->aiRingFill;
}
