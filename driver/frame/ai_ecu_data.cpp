// Counts, sampling data and immediate conversions of analog input on the boards with an
// event-control unit.
#include "driver/frame/ai_ecu.h"

namespace {

// Also sizes the stack array in FetchFromBoard, so a large read goes out in several passes: 2500
// words are copied as 1024, 1024 and 452.
constexpr ULONG kCopyPiece = 1024;  // samples moved to the caller per lock hold

// Tests the driver's own status word, not a hardware port; the interrupt path and EcuStart/EcuStop
// change the same word.
bool Running(const ECU_BOARD* board) { return (board->aiStatus & kEcuAiRunning) != 0; }

// The driver's ring of an event-control board as the fetch sees it.
struct EcuRing {
  ECU_BOARD* board;
  // Gives the ring fetch the fill, write position, size and the memory-full flag, which it reads
  // as "the ring has wrapped".
  void Snapshot(ULONG* fill, ULONG* write, ULONG* size, bool* wrapped) {
    *fill = BrdEcbGetAiBufferFill(board);
    *write = board->aiRingWrite;
    *size = board->aiRingSize;
    *wrapped = (board->aiStatus & kEcuAiMemoryFull) != 0;
  }
  ULONG ReadPos() const { return board->aiRingRead; }
  void SetReadPos(ULONG position) { board->aiRingRead = position; }
  void Take(ULONG n, ULONG* out) { BrdEcbReadAiBuffer(board, n, out); }
  // Drops the data-count flag once less than one event's worth of words is left. For example, 100
  // samplings per event and 4 channels make 400 words, so a fill of 399 clears it. The product is
  // widened to 64 bits so that it cannot overflow.
  void Consumed(USHORT channels) {
    if (BrdEcbGetAiBufferFill(board) < static_cast<ULONGLONG>(board->aiEventSamplingTimes) * channels)
      BrdEcbUpdateAiStatus(board, 1, kEcuAiDataCount);
  }
};

// The board's own memory: first-in-first-out reads from the input data port; a ring
// memory is read from the newest samplings back.
ULONG FetchFromBoard(const AiCall& call, ECU_BOARD* board, USHORT channels) {
  PAI_PARAM_BLOCK block = call.block;
  ULONG stored = 0;
  // Takes the stored count under synchronisation before any hardware state is changed, so a
  // failure here leaves the board untouched.
  if (!EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
        stored = BrdEcbGetAiMemorySampleCount(b);
        return true;
      }))
    return AI_ERR_DATA_PREPARE;
  ULONG result = VSA_OK;
  ULONG samplings = block->SamplingTimes;
  // Memory type 0 is first-in-first-out. Any other type is ring memory, read back from the newest
  // samplings.
  const bool fifo = board->aiMemoryType == 0;
  // Only an empty FIFO is an error. An empty ring memory goes on, and its start position is
  // settled by AiNewestStart.
  if (fifo && stored == 0) {
    block->SamplingTimes = 0;
    return AI_ERR_DATA_NONE;
  }
  if (samplings == 0) return VSA_OK;
  // Example: 500 samplings are asked for and 300 are stored. The read takes 300 and returns
  // AI_ERR_DATA_CLIPPED, unless a later step replaces the result.
  if (stored < samplings) {
    samplings = stored;
    result = AI_ERR_DATA_CLIPPED;
  }
  const ULONG total = samplings * channels;
  // The caller's buffer is checked for the full word count before any port is read or any mask is
  // changed.
  if (!AiCallerRangeValid(block->DataBuffer, total)) return AI_ERR_DATA_BUFFER;
  // Kept so that the last synchronised step can put the mask back after the FIFO read has cleared
  // bit 0x4.
  const ULONG savedMask = board->ecuIntMask;
  if (!EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
        if (fifo) {
          BrdEcbSetEcuIntMask(b, b->ecuIntMask & ~0x4u);
        } else {
          ULONG write = BrdEcbGetAiMemoryWritePos(b);
          // Aligns only when the memory holds whole scans. With 4 channels, a write position of
          // 1003 becomes 1000, so the read starts on channel 0.
          if (b->aiMemorySize % channels == 0) write -= write % channels;
          ULONG start = 0;
          // When AiNewestStart declines the request, only what lies below the write position is
          // read. A position of 1000 with 4 channels gives 250 samplings.
          if (!AiNewestStart(static_cast<ULONGLONG>(total), write, b->aiMemorySize,
                             (b->aiStatus & kEcuAiMemoryFull) != 0, &start)) {
            samplings = write / channels;
            result = AI_ERR_DATA_CLIPPED;
          }
          BrdEcbSetAiMemoryReadPos(b, start);
        }
        return true;
      }))
    return AI_ERR_DATA_PREPARE;
  // The count is written before the copy, so a copy that breaks off midway still leaves this value
  // in the block.
  block->SamplingTimes = samplings;
  ULONG piece[kCopyPiece];
  for (ULONG done = 0; done < samplings * channels;) {
    const ULONG n = samplings * channels - done < kCopyPiece ? samplings * channels - done : kCopyPiece;
    // Each read of the data port yields the next word, so the number of reads must match the words
    // handed on.
    for (ULONG i = 0; i < n; ++i) piece[i] = BrdEcbReadAiDataWord(board);
    // A copy failure ends the loop, but the restore step below still runs.
    if (!AiCopyToCaller(block->DataBuffer, piece, n, done)) {
      result = AI_ERR_DATA_BUFFER;
      break;
    }
    done += n;
  }
  // Undoes the preparation: the FIFO gets its status write and its saved mask back, and ring
  // memory has its read position reset to 0. A failure here returns AI_ERR_DATA_END and replaces
  // any clipped result.
  if (!EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
        if (fifo) {
          BrdEcbWriteEcuIntStatus(b, 0x104);
          BrdEcbSetEcuIntMask(b, savedMask);
        } else {
          BrdEcbSetAiMemoryReadPos(b, 0);
        }
        return true;
      }))
    return AI_ERR_DATA_END;
  // samplings never exceeds stored, so this cannot underflow. For example, 300 stored, 250 read
  // and 100 per event leave 50, which is below 100, so the flag clears.
  if (fifo && stored - samplings < board->aiEventSamplingTimes) BrdEcbUpdateAiStatus(board, 1, kEcuAiDataCount);
  return result;
}

// The newest word of each position of the running sequence.
void ReadRunningScan(ECU_BOARD* board, USHORT positions, ULONG* words) {
  // words must have room for positions entries. Reads follow the sequence order of the running
  // scan.
  for (USHORT p = 0; p < positions; ++p) words[p] = BrdEcbReadAiDataWord(board);
}

}  // namespace

ULONG EcuSamplingCount(const AiCall& call, ECU_BOARD*) {
  ULONG samplings = 0;
  const bool read = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // Ring boards keep words, so the fill is divided by the channel count: 1200 words on 4
    // channels are 300 samplings. Zero channels give 0 rather than a division by zero.
    samplings = b->usesAiRing ? (b->aiChannels ? BrdEcbGetAiBufferFill(b) / b->aiChannels : 0)
                              : BrdEcbGetAiMemorySampleCount(b);
    return true;
  });
  if (!read) return AI_ERR_COUNT_READ;
  call.block->SamplingCount = samplings;
  return VSA_OK;
}

ULONG EcuStopTriggerCount(const AiCall& call, ECU_BOARD*) {
  ULONG count = 0;
  if (!EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
        // Read together under synchronisation because EcuStop folds aiRepeatCount into
        // aiTotalCount and zeroes it in one step.
        count = b->aiRepeatCount + b->aiTotalCount;
        return true;
      }))
    return AI_ERR_STOP_COUNT_READ;
  call.block->StopTriggerCount = count;
  return VSA_OK;
}

ULONG EcuRepeatCount(const AiCall& call, ECU_BOARD* board) {
  // Ring boards use the fill that EcuStop kept. Only board memory reads the hardware control
  // count.
  ULONG count = board->aiStopFill;  // the ring's fill when sampling ended
  if (!board->usesAiRing && !EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
        count = BrdEcbReadAiControlCount(b);
        return true;
      }))
    return AI_ERR_REPEAT_COUNT_READ;
  // Words become samplings: 800 on 4 channels give 200.
  call.block->RepeatCount = board->aiChannels ? count / board->aiChannels : 0;
  return VSA_OK;
}

ULONG EcuSamplingData(const AiCall& call, ECU_BOARD* board) {
  const USHORT channels = board->aiChannels;
  if (channels == 0) {
    call.block->SamplingTimes = 0;
    return VSA_OK;
  }
  if (board->usesAiRing) {
    if (call.block->SamplingTimes == 0) return VSA_OK;
    EcuRing ring{board};
    // The last argument is true only for memory type 1.
    return AiFetchFromRing(call.extension, call.block, channels, board->aiMemoryType == 1, ring);
  }
  return FetchFromBoard(call, board, channels);
}

ULONG EcuSingle(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  const USHORT channel = block->Channel;
  if (channel >= board->aiMaxChannels) return AI_ERR_SINGLE_CHANNEL;
  if (!AiCallerRangeValid(block->DataBuffer, 1)) return AI_ERR_SINGLE_BUFFER;
  ULONG value = 0;
  // Immediate conversion is used when transfer mode is 0, when the caller asks for it with option
  // 1, or when nothing runs. Inside that branch a running board is refused, so a running board in
  // another mode reads the running scan instead.
  if (board->aiTransferMode == 0 || block->TransferOption == 1 || !Running(board)) {
    if (Running(board)) return VSA_ERR_RUNNING;
    if (!EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
          // On a board without immediate conversion, the callback returns false and no conversion
          // happens.
          if (!BrdEcbHasImmediateConversion(b)) return false;
          value = BrdEcbAiSingleConvert(b, channel);
          return true;
        }))
      return AI_ERR_SINGLE_WRITE;
    if (BrdEcbGetImmediateTimeout(board) == 1) return AI_ERR_SINGLE_TIMEOUT;
  } else {
    const USHORT positions = board->aiChannels;
    ULONG words[kEcuSequenceSlots] = {};
    ReadRunningScan(board, positions, words);
    bool found = false;
    // Takes the first sequence position that holds the channel. With the sequence {3, 0, 5},
    // channel 5 yields words[2].
    for (USHORT p = 0; p < positions && !found; ++p) {
      if (board->aiChannelSequence[p] != channel) continue;
      value = words[p];
      found = true;
    }
    if (!found) return AI_ERR_SINGLE_SEQUENCE;
  }
  if (!AiCopyToCaller(block->DataBuffer, &value, 1)) return AI_ERR_SINGLE_BUFFER;
  block->Range = board->aiRange[channel];
  block->Resolution = board->aiResolution;
  return VSA_OK;
}

ULONG EcuMulti(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  ULONG result = VSA_OK;
  USHORT count = block->Channels;
  // Asking for too many channels is not fatal: the count is cut down, written back to the block,
  // and the call reports AI_ERR_MULTI_CLIPPED on success.
  if (count > board->aiMaxChannels) {
    count = board->aiMaxChannels;
    block->Channels = count;
    result = AI_ERR_MULTI_CLIPPED;
  }
  if (count == 0) return AI_ERR_MULTI_FAILED;
  if (!AiCallerRangeValid(block->DataBuffer, count)) return AI_ERR_MULTI_BUFFER;
  ULONG values[kEcuSequenceSlots] = {};
  // Running in mode 1 takes the first count positions of the running sequence rather than an
  // immediate conversion. Mode 0 while running is refused, and every other case converts
  // immediately.
  if (board->aiTransferMode == 1 && Running(board)) {
    ReadRunningScan(board, count, values);
  } else {
    if (board->aiTransferMode == 0 && Running(board)) return VSA_ERR_RUNNING;
    if (!EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
          if (!BrdEcbHasImmediateConversion(b)) return false;
          BrdEcbAiMultiConvert(b, count, values);
          return true;
        }))
      return AI_ERR_MULTI_WRITE;
    // A conversion timeout has no code of its own here and is reported as AI_ERR_MULTI_FAILED.
    if (BrdEcbGetImmediateTimeout(board) == 1) return AI_ERR_MULTI_FAILED;
  }
  if (!AiCopyToCaller(block->DataBuffer, values, count)) return AI_ERR_MULTI_BUFFER;
  // Ranges are reported for channels 0 to count-1, in index order.
  for (USHORT c = 0; c < count; ++c) block->Ranges[c] = board->aiRange[c];
  block->Resolution = board->aiResolution;
  return result;
}
