// Counts, sampling data and conversions on demand of analog input on the older boards.
//
// Samples reach the caller's memory in pieces through a buffer on the stack: each piece
// is taken from the ring under the device lock, and copied out after the lock is gone.
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ai_requests.h"

// Serves the counts, the sampling data and the single and multi conversions of analog input for
// the older boards. Each public Req function hands AiServe a capability code, the older-board
// handler defined here and the event-control handler declared in ai_ecu.h. Board reads that must
// not race the interrupt run in Sync callbacks through AiSynchronize. Those callbacks take their
// arguments from the AI_SYNC_ARG slots in the order the caller passed them, and a FALSE answer is
// treated as failure. Sampling data takes one of two paths: boards with AiHardwareMemory are read
// through the board's read pointer, and the others through the driver's ring via AiFetchFromRing.
// kCopyPiece bounds the stack buffer used when copying board samples out.
constexpr ULONG kCopyPiece = 1024;  // samples moved to the caller per lock hold

namespace {

// Stores in slot 0 the repeat count plus the repeat total. This sum is what LegacyStopTriggerCount
// reports.
BOOLEAN SyncRepeatCounts(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  PLEGACY_BOARD board = extension->LegacyBoard;
  *AI_SYNC_ARG(extension, 0, ULONG) = BrdGetAiRepeatCount(board) + BrdGetAiRepeatTotal(board);
  return TRUE;
}

// Reads the board's live counter into slot 0. LegacyRepeatCount uses it only on boards with
// AiHardwareMemory.
BOOLEAN SyncBoardCounter(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(extension, 0, ULONG) = BrdGetAiCounter(extension->LegacyBoard);
  return TRUE;
}

// Turns the stored sample total into samplings per channel. For example, 1000 stored on 4 channels
// gives 250. A channel count of 0 gives 0 instead of dividing. The 0xFFFFFFFF value is an error
// only on hardware-memory boards.
ULONG LegacySamplingCount(const AiCall& call, PLEGACY_BOARD board) {
  ULONG stored = 0;
  if (!AiReadStoredSamples(call.extension, &stored)) return AI_ERR_COUNT_READ;
  if (stored == 0xFFFFFFFF && board->AiHardwareMemory) return AI_ERR_COUNT_UNREADABLE;
  USHORT channels = BrdGetAiChannelCount(board);
  call.block->SamplingCount = channels ? stored / channels : 0;
  return VSA_OK;
}

// The count is read in a synchronised call so that the two board values are summed consistently.
ULONG LegacyStopTriggerCount(const AiCall& call, PLEGACY_BOARD) {
  ULONG count = 0;
  if (!AiSynchronize(call.extension, SyncRepeatCounts, &count)) return AI_ERR_STOP_COUNT_READ;
  call.block->StopTriggerCount = count;
  return VSA_OK;
}

// Hardware-memory boards report the live board counter, and the others report the saved stored
// count. Either is divided by the channel count, so 300 on 3 channels gives 100.
ULONG LegacyRepeatCount(const AiCall& call, PLEGACY_BOARD board) {
  ULONG count = 0;
  if (board->AiHardwareMemory) {
    if (!AiSynchronize(call.extension, SyncBoardCounter, &count)) return AI_ERR_REPEAT_COUNT_READ;
  } else {
    count = BrdGetAiStoredCountSaved(board);
  }
  USHORT channels = BrdGetAiChannelCount(board);
  call.block->RepeatCount = channels ? count / channels : 0;
  return VSA_OK;
}

// Clears the data-count state once fewer than the event sampling times remain.
void ClearDataCountBelow(PLEGACY_BOARD board, ULONG left, USHORT channels) {
  // Widening to ULONGLONG keeps event samples times channels from wrapping. For example, with 100
  // event samples and 4 channels, 399 left clears the state and 400 keeps it.
  if (left < static_cast<ULONGLONG>(BrdGetAiEventSamples(board)) * channels) {
    BrdUpdateAiStatus(board, 1, AI_STATUS_DATA_COUNT);
    BrdClearAiEventFlags(board, AI_EVENT_DATA_COUNT);
  }
}

// The driver's ring of an older board as the fetch sees it.
struct LegacyRing {
  PLEGACY_BOARD board;
  // Reads fill, write position and size, and whether the memory-full status is set, which tells
  // the shared fetch that the ring has wrapped.
  void Snapshot(ULONG* fill, ULONG* write, ULONG* size, bool* wrapped) {
    *fill = BrdGetAiBufferCount(board);
    *write = BrdGetAiBufferWritePos(board);
    *size = BrdGetAiMemorySize(board);
    *wrapped = (BrdGetAiStatus(board) & AI_STATUS_MEMORY_FULL) != 0;
  }
  ULONG ReadPos() const { return BrdGetAiBufferReadPos(board); }
  void SetReadPos(ULONG position) { BrdSetAiBufferReadPos(board, position); }
  void Take(ULONG n, ULONG* out) { BrdTakeAiBufferSamples(board, n, out); }
  // Called after a take, so the check uses the fill that remains.
  void Consumed(USHORT channels) { ClearDataCountBelow(board, BrdGetAiBufferCount(board), channels); }
};

ULONG FetchFromRing(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, PAI_PARAM_BLOCK block, USHORT channels) {
  LegacyRing ring{board};
  // The shared fetch is told whether the memory type is 1. The ring accessors above are what it
  // calls on the board.
  return AiFetchFromRing(extension, block, channels, BrdGetAiMemoryType(board) == 1, ring);
}

// Moves the read pointer to the start of the newest span samples. The write pointer is first
// aligned down to a channel boundary: write 1003 on 4 channels becomes 1000, and a span of 400
// then starts at 600. If the span exceeds the write position and the memory is full, the start
// wraps: write 100, size 4096 and span 400 start at 3796. Otherwise the span is cut to what was
// written, that count goes to slot 1, and the read starts at 0.
BOOLEAN SyncPointNewest(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  PLEGACY_BOARD board = extension->LegacyBoard;
  ULONG span = *AI_SYNC_ARG(extension, 0, ULONG);
  ULONG* clipped = AI_SYNC_ARG(extension, 1, ULONG);
  ULONG channels = BrdGetAiChannelCount(board);
  ULONG size = BrdGetAiMemorySize(board);
  ULONG write = BrdReadAiWritePointerChecked(board);
  if (write == 0xFFFFFFFF) return FALSE;
  if (size % channels == 0) write -= write % channels;
  ULONG start;
  if (span <= write) {
    start = write - span;
  } else if (BrdGetAiStatus(board) & AI_STATUS_MEMORY_FULL) {
    start = write + size - span;
  } else {
    *clipped = write;
    start = 0;
  }
  BrdSetAiReadPointer(board, start);
  return TRUE;
}

// Puts the read pointer back at 0 after a pointer-based read.
BOOLEAN SyncRewindPointer(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  BrdSetAiReadPointer(extension->LegacyBoard, 0);
  return TRUE;
}

// Copies in pieces of at most kCopyPiece samples, passing done as the offset in the destination. A
// total of 2500 moves 1024, 1024 and then 452. The loop stops at the first failed copy.
BOOLEAN CopyBoardToCaller(PLEGACY_BOARD board, PVOID destination, ULONG total) {
  ULONG piece[kCopyPiece];
  for (ULONG done = 0; done < total;) {
    ULONG n = total - done < kCopyPiece ? total - done : kCopyPiece;
    BrdReadAiSamples(board, n, piece);
    if (!AiCopyToCaller(destination, piece, n, done)) return FALSE;
    done += n;
  }
  return TRUE;
}

ULONG FetchFromBoard(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, PAI_PARAM_BLOCK block, USHORT channels) {
  ULONG result = VSA_OK;
  ULONG stored = 0;
  if (!AiReadStoredSamples(extension, &stored)) return AI_ERR_DATA_PREPARE;
  if (stored == 0xFFFFFFFF) return AI_ERR_DATA_UNREADABLE;
  ULONG samplings = block->SamplingTimes;
  // Memory type 1 reads the newest samples through the read pointer. Other types read from the
  // start up to the stored count.
  if (BrdGetAiMemoryType(board) == 1) {
    ULONGLONG span64 = static_cast<ULONGLONG>(samplings) * channels;
    // Saturates the span at the ULONG maximum rather than letting the product wrap.
    ULONG span = span64 > 0xFFFFFFFFull ? 0xFFFFFFFF : static_cast<ULONG>(span64);
    // 0xFFFFFFFF is the sentinel for "not clipped". SyncPointNewest overwrites it only when the
    // span exceeds what was written.
    ULONG clipped = 0xFFFFFFFF;
    if (!AiSynchronize(extension, SyncPointNewest, &span, &clipped)) return AI_ERR_DATA_UNREADABLE;
    if (clipped != 0xFFFFFFFF) {
      // The clipped write count becomes whole samplings, so 1000 written on 4 channels gives 250.
      samplings = clipped / channels;
      result = AI_ERR_DATA_CLIPPED;
    }
    if (!AiCallerRangeValid(block->DataBuffer, static_cast<ULONGLONG>(samplings) * channels)) {
      // The pointer is rewound before returning, so it is not left pointing at the newest data.
      AiSynchronize(extension, SyncRewindPointer, nullptr);
      return AI_ERR_DATA_BUFFER;
    }
    block->SamplingTimes = samplings;
    // The copy result is kept rather than returned at once, so the rewind below still runs after a
    // failed copy.
    const BOOLEAN copied = CopyBoardToCaller(board, block->DataBuffer, samplings * channels);
    if (!AiSynchronize(extension, SyncRewindPointer, nullptr)) return AI_ERR_DATA_END;
    if (!copied) return AI_ERR_DATA_BUFFER;
    return result;
  }
  // Requests beyond the stored data are cut down. For example, 300 asked with 1000 stored on 4
  // channels gives 250, and the clipped code is returned if nothing else fails.
  if (samplings > stored / channels) {
    samplings = stored / channels;
    result = AI_ERR_DATA_CLIPPED;
  }
  if (!AiCallerRangeValid(block->DataBuffer, static_cast<ULONGLONG>(samplings) * channels)) return AI_ERR_DATA_BUFFER;
  block->SamplingTimes = samplings;
  if (!CopyBoardToCaller(board, block->DataBuffer, samplings * channels)) return AI_ERR_DATA_BUFFER;
  // The samples left after this read decide whether the data-count state is cleared.
  ClearDataCountBelow(board, stored - samplings * channels, channels);
  return result;
}

ULONG LegacySamplingData(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  USHORT channels = BrdGetAiChannelCount(board);
  // Zero channels or zero samplings report 0 samplings with VSA_OK. This also keeps both fetch
  // paths from dividing by 0.
  if (channels == 0 || block->SamplingTimes == 0) {
    block->SamplingTimes = 0;
    return VSA_OK;
  }
  return board->AiHardwareMemory ? FetchFromBoard(call.extension, board, block, channels)
                                 : FetchFromRing(call.extension, board, block, channels);
}

// Slot 0 holds the channel and slot 1 receives the converted value.
BOOLEAN SyncSingleConvert(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(extension, 1, ULONG) = BrdAiSingleConvert(extension->LegacyBoard, *AI_SYNC_ARG(extension, 0, USHORT));
  return TRUE;
}

ULONG LegacySingle(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  if (block->Channel >= BrdGetAiMaxChannels(board)) return AI_ERR_SINGLE_CHANNEL;
  if (!AiCallerRangeValid(block->DataBuffer, 1)) return AI_ERR_SINGLE_BUFFER;
  USHORT channel = block->Channel;
  ULONG value = 0;
  // Success is judged afterwards from the board's convert error, not from the synchronised call's
  // answer.
  AiSynchronize(call.extension, SyncSingleConvert, &channel, &value);
  if (BrdGetConvertError(board) == 1) return AI_ERR_SINGLE_TIMEOUT;
  if (!AiCopyToCaller(block->DataBuffer, &value, 1)) return AI_ERR_SINGLE_BUFFER;
  // The range is the converted channel's, and the resolution is the board's.
  block->Range = BrdGetAiRange(board, channel);
  block->Resolution = BrdGetAiResolution(board);
  return VSA_OK;
}

// The conversion counts as done only when BrdAiMultiConvert returns 0.
BOOLEAN SyncMultiConvert(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  return BrdAiMultiConvert(extension->LegacyBoard, *AI_SYNC_ARG(extension, 0, USHORT),
                           AI_SYNC_ARG(extension, 1, ULONG)) == 0;
}

ULONG LegacyMulti(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  ULONG result = VSA_OK;
  USHORT count = block->Channels;
  // A count over the maximum is cut down and written back to the block. For example, 20 asked on a
  // 16-channel board gives 16, and the clipped code is returned if nothing later fails.
  if (count > BrdGetAiMaxChannels(board)) {
    count = BrdGetAiMaxChannels(board);
    block->Channels = count;
    result = AI_ERR_MULTI_CLIPPED;
  }
  // No conversion of zero channels: it would leave a channel count of 0 on the board.
  if (count == 0) return AI_ERR_MULTI_FAILED;
  if (!AiCallerRangeValid(block->DataBuffer, count)) return AI_ERR_MULTI_BUFFER;
  // The values are zero-initialised and have room for LEGACY_CHANNEL_SLOTS results.
  ULONG values[LEGACY_CHANNEL_SLOTS] = {};
  if (!AiSynchronize(call.extension, SyncMultiConvert, &count, values)) return AI_ERR_MULTI_FAILED;
  if (!AiCopyToCaller(block->DataBuffer, values, count)) return AI_ERR_MULTI_BUFFER;
  // The ranges are copied only after the values reached the caller.
  BrdCopyAiRanges(board, count, block->Ranges);
  block->Resolution = BrdGetAiResolution(board);
  return result;
}

}  // namespace

NTSTATUS ReqAiGetSamplingCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // Counts and data use AiBusy::Never on both board families.
  return AiServe(extension, block, AiOneCode(kAiCapSamplingCount, AiBusy::Never), LegacySamplingCount,
                 EcuSamplingCount);
}

NTSTATUS ReqAiGetStopTriggerCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapStopTriggerCount, AiBusy::Never), LegacyStopTriggerCount,
                 EcuStopTriggerCount);
}

NTSTATUS ReqAiGetRepeatCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapRepeatCount, AiBusy::Never), LegacyRepeatCount, EcuRepeatCount);
}

NTSTATUS ReqAiGetSamplingData(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapSamplingData, AiBusy::Never), LegacySamplingData, EcuSamplingData);
}

// The busy check of the conversions on the event-control boards depends on the transfer
// mode, so their half makes it.
NTSTATUS ReqAiSingle(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // The older-board half is given AiBusy::Always, while the event-control half gets its own
  // AiBusy::Never code.
  return AiServe(extension, block, AiOneCode(kAiCapSingle, AiBusy::Always), LegacySingle,
                 AiOneCode(kAiCapSingle, AiBusy::Never), EcuSingle);
}

NTSTATUS ReqAiMulti(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapMulti, AiBusy::Always), LegacyMulti,
                 AiOneCode(kAiCapMulti, AiBusy::Never), EcuMulti);
}
