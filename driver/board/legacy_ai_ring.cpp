// The driver's sample ring of the older boards without on-board memory.
#include "driver/board/legacy_board.h"
#include "platform/kernel/pool.h"

#include <cstring>

ULONG BrdAllocAiBuffer(PLEGACY_BOARD board, ULONG samples) {
  // A ring that already exists is kept with its size, and the call reports success. The read and
  // write positions are never reset here; BrdSetAiBufferReadPos and BrdSetAiBufferWritePos set
  // them.
  if (board->AiRingAllocated) return 0;
  board->AiRing = (USHORT*)ExAllocatePoolWithTag(NonPagedPool, (SIZE_T)samples * sizeof(USHORT), VSA_TAG_AI_RING0);
  // Returns 1 when the pool allocation fails or samples is 0, leaving AiMemorySize at 0. A block
  // returned for a zero-sample request is freed, so an empty ring is never marked allocated.
  if (board->AiRing == nullptr || samples == 0) {
    if (board->AiRing) ExFreePoolWithTag(board->AiRing, VSA_TAG_AI_RING0);
    board->AiRing = nullptr;
    board->AiMemorySize = 0;
    return 1;
  }
  board->AiMemorySize = samples;
  board->AiRingOverrun = 0;
  board->AiRingLaps = 0;
  board->AiRingAllocated = 1;
  return 0;
}

// Zeroes the stored samples and the overrun and lap counters. The read and write positions stay,
// so BrdGetAiBufferCount reports the same count as before.
ULONG BrdClearAiBuffer(PLEGACY_BOARD board) {
  if (!board->AiRingAllocated) return 1;
  std::memset(board->AiRing, 0, (SIZE_T)board->AiMemorySize * sizeof(USHORT));
  board->AiRingOverrun = 0;
  board->AiRingLaps = 0;
  return 0;
}

// Returns 1 when no ring exists. AiMemorySize keeps its old value after the free; the put and take
// paths test AiRingAllocated first.
ULONG BrdFreeAiBuffer(PLEGACY_BOARD board) {
  if (!board->AiRingAllocated) return 1;
  ExFreePoolWithTag(board->AiRing, VSA_TAG_AI_RING0);
  board->AiRing = nullptr;
  board->AiRingOverrun = 0;
  board->AiRingLaps = 0;
  board->AiRingAllocated = 0;
  return 0;
}

USHORT BrdIsAiBufferAllocated(const LEGACY_BOARD* board) { return board->AiRingAllocated; }
void BrdSetAiBufferReadPos(PLEGACY_BOARD board, ULONG position) { board->AiRingRead = position; }
ULONG BrdGetAiBufferReadPos(const LEGACY_BOARD* board) { return board->AiRingRead; }
void BrdSetAiBufferWritePos(PLEGACY_BOARD board, ULONG position) { board->AiRingWrite = position; }
ULONG BrdGetAiBufferWritePos(const LEGACY_BOARD* board) { return board->AiRingWrite; }

// Returns the new write position, or the unchanged one when nothing is stored. With a memory type
// other than 0 the ring wraps over unread samples.
ULONG BrdPutAiBufferSamples(PLEGACY_BOARD board, ULONG count, const USHORT* samples) {
  if (!board->AiRingAllocated || board->AiMemorySize == 0) return board->AiRingWrite;
  ULONG size = board->AiMemorySize;
  ULONG write = board->AiRingWrite;
  // First-in-first-out memory stops storing when it is full: samples that would reach the
  // read position are dropped whole and flagged, so the unread ones stay readable. (The
  // write position never catches up with the read position: equal positions mean empty.)
  if (board->AiMemoryType == 0 && (ULONGLONG)BrdGetAiBufferCount(board) + count >= size) {
    board->AiRingOverrun = 1;
    return write;
  }
  for (ULONG i = 0; i < count; ++i) {
    board->AiRing[write] = samples[i];
    // AiRingLaps counts each wrap of the write position past the end of the ring.
    if (write + 1 >= size) {
      write = 0;
      board->AiRingLaps++;
    } else {
      write++;
    }
    // Equal positions read as empty in BrdGetAiBufferCount, so this flag is the only record that
    // unread samples were overwritten in ring mode.
    if (write == board->AiRingRead) board->AiRingOverrun = 1;
  }
  board->AiRingWrite = write;
  return write;
}

// Copies count samples into ULONG slots starting at the read position and returns the new read
// position. Count is not checked against the stored count, so the caller must ask for no more than
// BrdGetAiBufferCount reports.
ULONG BrdTakeAiBufferSamples(PLEGACY_BOARD board, ULONG count, ULONG* values) {
  if (!board->AiRingAllocated || board->AiMemorySize == 0) return board->AiRingRead;
  ULONG size = board->AiMemorySize;
  ULONG read = board->AiRingRead;
  const USHORT* ring = board->AiRing;
  // Copy in runs up to the end of the ring: the fetch path moves whole blocks.
  while (count > 0) {
    // Example: size 8, read 6, count 5. The first run copies 2 samples (slots 6 and 7) and read
    // wraps to 0. The second run copies 3, leaving read at 3.
    ULONG run = size - read;
    if (run > count) run = count;
    for (ULONG i = 0; i < run; ++i) values[i] = ring[read + i];
    values += run;
    count -= run;
    read += run;
    if (read >= size) read = 0;
  }
  board->AiRingRead = read;
  return read;
}

ULONG BrdGetAiBufferCount(PLEGACY_BOARD board) {
  ULONG write = board->AiRingWrite, read = board->AiRingRead;
  // Example: size 8, read 6, write 2 gives 8 - 6 + 2 = 4. A completely full ring reads as 0. The
  // result is also cached in AiRingCount.
  board->AiRingCount = (write >= read) ? write - read : board->AiMemorySize - read + write;
  return board->AiRingCount;
}

ULONG BrdGetAiBufferLaps(const LEGACY_BOARD* board) { return board->AiRingLaps; }
UCHAR BrdGetAiRingOverrun(const LEGACY_BOARD* board) { return board->AiRingOverrun; }
// The saved count and saved position are only stored here; nothing in this file ties them to the
// ring positions.
void BrdSetAiStoredCount(PLEGACY_BOARD board, ULONG count) { board->AiSavedCount = count; }
ULONG BrdGetAiStoredCountSaved(const LEGACY_BOARD* board) { return board->AiSavedCount; }
void BrdSetAiSavedPosition(PLEGACY_BOARD board, ULONG position) { board->AiSavedPosition = position; }
ULONG BrdGetAiSavedPosition(const LEGACY_BOARD* board) { return board->AiSavedPosition; }
ULONG BrdGetAiMemorySize(const LEGACY_BOARD* board) { return board->AiMemorySize; }
void BrdSetAiMemorySize(PLEGACY_BOARD board, ULONG size) { board->AiMemorySize = size; }
