// The driver's output buffer of the driver-buffered boards (16-bit samples the interrupt
// path hands to the board) and the work buffer a refill collects them in.
#include <cstring>

#include "driver/board/ecu/ecu_ao.h"

USHORT BrdEcbAllocAoBuffer(PECU_BOARD board, ULONG n) {
  if (board->aoBuffer != nullptr) return 0;  // a buffer exists: kept whatever size is asked
  // The byte count n × sizeof(USHORT) is computed in ULONG. On failure the size is 0, 1 is
  // returned and aoBufferAllocated keeps its value.
  board->aoBuffer = static_cast<USHORT*>(ExAllocatePoolWithTag(NonPagedPool, n * sizeof(USHORT), VSA_TAG_AO_RING1));
  if (board->aoBuffer == nullptr) {
    board->aoBufferSize = 0;
    return 1;
  }
  // Positions, laps and the empty flag are reset only for a new allocation.
  board->aoBufferSize = n;
  board->aoBufferRead = board->aoBufferWrite = board->aoBufferFill = 0;
  board->aoBufferReadLaps = board->aoBufferWriteLaps = 0;
  board->aoBufferEmpty = 0;
  board->aoBufferAllocated = 1;
  return 0;
}

USHORT BrdEcbFreeAoBuffer(PECU_BOARD board) {
  // Answers 1 when there is no buffer to free.
  if (board->aoBuffer == nullptr) return 1;
  ExFreePoolWithTag(board->aoBuffer, VSA_TAG_AO_RING1);
  board->aoBuffer = nullptr;
  board->aoBufferSize = 0;
  board->aoBufferEmpty = 0;
  board->aoBufferAllocated = 0;
  return 0;
}

USHORT BrdEcbIsAoBufferAllocated(const ECU_BOARD* board) { return board->aoBufferAllocated; }

USHORT BrdEcbClearAoBuffer(PECU_BOARD board) {
  if (board->aoBuffer == nullptr) return 1;
  // The samples are zeroed and the positions rewound, but the allocation is kept.
  std::memset(board->aoBuffer, 0, board->aoBufferSize * sizeof(USHORT));
  board->aoBufferEmpty = 0;
  board->aoBufferRead = board->aoBufferWrite = board->aoBufferFill = 0;
  board->aoBufferReadLaps = board->aoBufferWriteLaps = 0;
  return 0;
}

ULONG BrdEcbWriteAoBuffer(PECU_BOARD board, ULONG n, const ULONG* in) {
  if (board->aoBuffer == nullptr || board->aoBufferSize == 0) return board->aoBufferWrite;
  for (ULONG i = 0; i < n; ++i) {
    // Only the low 16 bits of each entry are kept. Any stored entry clears the empty flag; with n
    // 0 nothing changes.
    board->aoBuffer[board->aoBufferWrite] = static_cast<USHORT>(in[i]);
    board->aoBufferEmpty = 0;
    if (++board->aoBufferWrite == board->aoBufferSize) {
      board->aoBufferWrite = 0;
      ++board->aoBufferWriteLaps;
    }
  }
  return board->aoBufferWrite;
}

USHORT BrdEcbNextAoSample(PECU_BOARD board) {
  if (board->aoBuffer == nullptr || board->aoBufferSize == 0) return 0;
  const USHORT sample = board->aoBuffer[board->aoBufferRead];
  if (++board->aoBufferRead == board->aoBufferSize) {
    board->aoBufferRead = 0;
    ++board->aoBufferReadLaps;
  }
  // The empty flag is set only when a read brings the reader onto the writer. A read from an
  // already empty buffer still returns the slot and advances.
  if (board->aoBufferRead == board->aoBufferWrite) board->aoBufferEmpty = 1;
  return sample;
}

ULONG BrdEcbGetAoBufferFill(PECU_BOARD board) {
  const ULONG read = board->aoBufferRead, write = board->aoBufferWrite;
  // Equal positions read as a fill of 0. With read 900, write 100 and a size of 1000, the fill is
  // 200.
  board->aoBufferFill = write >= read ? write - read : board->aoBufferSize - read + write;
  return board->aoBufferFill;
}

ULONG* BrdEcbAllocAoWork(PECU_BOARD board, ULONG n) {
  // The work buffer is reused when large enough. Otherwise the old one is freed first, so a failed
  // allocation leaves none and a size of 0.
  if (board->aoWork != nullptr && board->aoWorkSize >= n) return board->aoWork;
  BrdEcbFreeAoWork(board);
  board->aoWork = static_cast<ULONG*>(ExAllocatePoolWithTag(NonPagedPool, n * sizeof(ULONG), VSA_TAG_AO_WORK));
  board->aoWorkSize = board->aoWork ? n : 0;
  return board->aoWork;
}

void BrdEcbFreeAoWork(PECU_BOARD board) {
  if (board->aoWork != nullptr) ExFreePoolWithTag(board->aoWork, VSA_TAG_AO_WORK);
  board->aoWork = nullptr;
  board->aoWorkSize = 0;
}

ULONG BrdEcbTakeAoSamples(PECU_BOARD board, ULONG k, bool stopAtAllSent) {
  ULONG taken = 0;
  if (board->aoWork == nullptr) return 0;
  // k is clamped to the work size. All samples are collected before any is written to the board.
  if (k > board->aoWorkSize) k = board->aoWorkSize;
  while (taken < k && !(stopAtAllSent && board->aoBufferEmpty)) board->aoWork[taken++] = BrdEcbNextAoSample(board);
  for (ULONG i = 0; i < taken; ++i) BrdEcbWriteAoDataWord(board, static_cast<USHORT>(board->aoWork[i]));
  return taken;
}
