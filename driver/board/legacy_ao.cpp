// Analog output state of the older-board object that the demo output timer and the
// rings use: counts, status, flags and the output sample ring.
#include "driver/board/legacy_board.h"
#include "platform/kernel/pool.h"

// The getters and setters here only touch the board object; none of them writes an output
// register.
USHORT BrdGetAoChannelCount(const LEGACY_BOARD* board) { return board->AoChannels; }
ULONG BrdGetAoSamplingClock(const LEGACY_BOARD* board) { return board->AoClockUs; }
USHORT BrdGetAoMemoryType(const LEGACY_BOARD* board) { return board->AoMemoryType; }
ULONG BrdGetAoMemorySize(const LEGACY_BOARD* board) { return board->AoMemorySize; }
ULONG BrdGetAoRepeatTimes(const LEGACY_BOARD* board) { return board->AoRepeatTimes; }
void BrdSetAoRepeatCount(PLEGACY_BOARD board, ULONG count) { board->AoRepeatCount = count; }
ULONG BrdGetAoRepeatCount(const LEGACY_BOARD* board) { return board->AoRepeatCount; }
void BrdSetAoSampleBase(PLEGACY_BOARD board, ULONG total) { board->AoSampleBase = total; }
ULONG BrdGetAoSampleBase(const LEGACY_BOARD* board) { return board->AoSampleBase; }
ULONG BrdGetAoEventMask(const LEGACY_BOARD* board) { return board->AoEventMask; }
ULONG BrdGetAoEventSamples(const LEGACY_BOARD* board) { return board->AoEventSamples; }
// A plain read-modify-write, not interlocked like the input event flags.
void BrdSetAoEventFlags(PLEGACY_BOARD board, ULONG bits) { board->AoEventFlags |= bits; }
void BrdClearAoEventFlags(PLEGACY_BOARD board, ULONG bits) { board->AoEventFlags &= ~bits; }
ULONG BrdGetAoEventFlags(const LEGACY_BOARD* board) { return board->AoEventFlags; }
void BrdSetAoEnded(PLEGACY_BOARD board, USHORT ended) { board->AoEnded = ended; }
USHORT BrdGetAoEnded(const LEGACY_BOARD* board) { return board->AoEnded; }
// Counts up by one per call and wraps as a ULONG.
void BrdIncAoOutputCount(PLEGACY_BOARD board) { board->AoOutputCount++; }
ULONG BrdGetAoOutputCount(const LEGACY_BOARD* board) { return board->AoOutputCount; }

// Operation 0 sets the bits and any other value clears them, with plain stores.
void BrdUpdateAoStatus(PLEGACY_BOARD board, USHORT operation, ULONG bits) {
  if (operation == 0)
    board->AoStatus |= bits;
  else
    board->AoStatus &= ~bits;
}

ULONG BrdGetAoStatus(const LEGACY_BOARD* board) { return board->AoStatus; }

// Resets the board's output memory and clears AoClockWritten in the same call.
void BrdResetAoMemory(PLEGACY_BOARD board) {
  BrdWriteAoMemoryReset(board->TypeCode, board->PortBase);
  board->AoClockWritten = 0;
}

ULONG BrdAllocAoBuffer(PLEGACY_BOARD board, ULONG samples) {
  // An existing ring is kept and the call reports success.
  if (board->AoRingAllocated) return 0;
  // A zero-sample request skips the pool call and ends in the failure branch below with 1.
  board->AoRing = samples
                      ? (USHORT*)ExAllocatePoolWithTag(NonPagedPool, (SIZE_T)samples * sizeof(USHORT), VSA_TAG_AO_RING0)
                      : nullptr;
  if (board->AoRing == nullptr) {
    board->AoMemorySize = 0;
    return 1;
  }
  board->AoMemorySize = samples;
  // Unlike the input ring, both positions start at 0 on every new allocation.
  board->AoRingRead = board->AoRingWrite = 0;
  board->AoRingAllocated = 1;
  return 0;
}

ULONG BrdFreeAoBuffer(PLEGACY_BOARD board) {
  // Returns 1 when no ring exists; unlike the input ring, AoMemorySize is zeroed as well.
  if (!board->AoRingAllocated) return 1;
  ExFreePoolWithTag(board->AoRing, VSA_TAG_AO_RING0);
  board->AoRing = nullptr;
  board->AoRingAllocated = 0;
  board->AoMemorySize = 0;
  return 0;
}

void BrdSetAoBufferReadPos(PLEGACY_BOARD board, ULONG position) { board->AoRingRead = position; }
ULONG BrdGetAoBufferReadPos(const LEGACY_BOARD* board) { return board->AoRingRead; }
void BrdSetAoBufferWritePos(PLEGACY_BOARD board, ULONG position) { board->AoRingWrite = position; }
ULONG BrdGetAoBufferWritePos(const LEGACY_BOARD* board) { return board->AoRingWrite; }

// Writes one sample and advances the write position with a wrap; there is no fullness check.
// Example: size 4, write 3 gives a new write position of 0.
ULONG BrdPutAoBufferSample(PLEGACY_BOARD board, USHORT value) {
  if (!board->AoRingAllocated) return board->AoRingWrite;
  board->AoRing[board->AoRingWrite] = value;
  board->AoRingWrite = (board->AoRingWrite + 1 >= board->AoMemorySize) ? 0 : board->AoRingWrite + 1;
  return board->AoRingWrite;
}

// Advances the read position by count with a wrap, copying each sample only when values is
// non-null. A null values just discards count samples; count is not checked against what is
// stored.
ULONG BrdTakeAoBufferSamples(PLEGACY_BOARD board, ULONG count, ULONG* values) {
  if (!board->AoRingAllocated) return board->AoRingRead;
  for (ULONG i = 0; i < count; ++i) {
    if (values) values[i] = board->AoRing[board->AoRingRead];
    board->AoRingRead = (board->AoRingRead + 1 >= board->AoMemorySize) ? 0 : board->AoRingRead + 1;
  }
  return board->AoRingRead;
}
