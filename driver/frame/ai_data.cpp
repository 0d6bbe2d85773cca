// Counts, sampling data and conversions on demand of analog input on the older boards.
//
// Samples reach the caller's memory in pieces through a buffer on the stack: each piece
// is taken from the ring under the device lock, and copied out after the lock is gone.
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_requests.h"

constexpr ULONG kCopyPiece = 1024;  // samples moved to the caller per lock hold

namespace {

BOOLEAN SyncRepeatCounts(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  PLEGACY_BOARD board = extension->LegacyBoard;
  *AI_SYNC_ARG(extension, 0, ULONG) = BrdGetAiRepeatCount(board) + BrdGetAiRepeatTotal(board);
  return TRUE;
}

BOOLEAN SyncBoardCounter(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(extension, 0, ULONG) = BrdGetAiCounter(extension->LegacyBoard);
  return TRUE;
}

}  // namespace

NTSTATUS ReqAiGetSamplingCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, 146, FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  ULONG stored = 0;
  if (!AiReadStoredSamples(extension, &stored)) {
    block->Result = AI_ERR_COUNT_READ;
    return STATUS_SUCCESS;
  }
  if (stored == 0xFFFFFFFF && board->AiHardwareMemory) {
    block->Result = AI_ERR_COUNT_UNREADABLE;
    return STATUS_SUCCESS;
  }
  USHORT channels = BrdGetAiChannelCount(board);
  block->SamplingCount = channels ? stored / channels : 0;
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiGetStopTriggerCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  if (AiBegin(extension, block, 147, FALSE) == nullptr) return STATUS_SUCCESS;
  ULONG count = 0;
  if (!AiSynchronize(extension, SyncRepeatCounts, &count)) {
    block->Result = AI_ERR_STOP_COUNT_READ;
    return STATUS_SUCCESS;
  }
  block->StopTriggerCount = count;
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiGetRepeatCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, 148, FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  ULONG count = 0;
  if (board->AiHardwareMemory) {
    if (!AiSynchronize(extension, SyncBoardCounter, &count)) {
      block->Result = AI_ERR_REPEAT_COUNT_READ;
      return STATUS_SUCCESS;
    }
  } else {
    count = BrdGetAiStoredCountSaved(board);
  }
  USHORT channels = BrdGetAiChannelCount(board);
  block->RepeatCount = channels ? count / channels : 0;
  block->Result = 0;
  return STATUS_SUCCESS;
}

namespace {

// Copies `total` samples from the driver's ring to the caller, piece by piece.
void CopyRingToCaller(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, PVOID destination, ULONG total) {
  ULONG piece[kCopyPiece];
  for (ULONG done = 0; done < total;) {
    ULONG n = total - done < kCopyPiece ? total - done : kCopyPiece;
    KIRQL irql;
    KeAcquireSpinLock(&extension->DeviceLock, &irql);
    BrdTakeAiBufferSamples(board, n, piece);
    KeReleaseSpinLock(&extension->DeviceLock, irql);
    AiCopyToCaller(destination, piece, n, done);
    done += n;
  }
}

// Clears the data-count state once fewer than the event sampling times remain.
void ClearDataCountBelow(PLEGACY_BOARD board, ULONG left, USHORT channels) {
  if (left < static_cast<ULONGLONG>(BrdGetAiEventSamples(board)) * channels) {
    BrdUpdateAiStatus(board, 1, AI_STATUS_DATA_COUNT);
    BrdClearAiEventFlags(board, AI_EVENT_DATA_COUNT);
  }
}

void FetchFromRing(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, PAI_PARAM_BLOCK block, USHORT channels) {
  ULONG wanted = block->SamplingTimes;
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  ULONG fill = BrdGetAiBufferCount(board);
  ULONG write = BrdGetAiBufferWritePos(board);
  ULONG size = BrdGetAiMemorySize(board);
  BOOLEAN wrapped = (BrdGetAiStatus(board) & AI_STATUS_MEMORY_FULL) != 0;
  KeReleaseSpinLock(&extension->DeviceLock, irql);

  ULONG samplings = wanted;
  ULONG start = 0;
  if (BrdGetAiMemoryType(board) == 1) {
    ULONGLONG span = static_cast<ULONGLONG>(wanted) * channels;
    if (span <= write) {
      start = static_cast<ULONG>(write - span);
    } else if (wrapped && span <= size) {
      start = static_cast<ULONG>(write + size - span);
    } else {
      samplings = write / channels;
      start = 0;
      block->Result = AI_ERR_DATA_CLIPPED;
    }
  } else if (wanted > fill / channels) {
    samplings = fill / channels;
    block->Result = AI_ERR_DATA_CLIPPED;
  }
  ULONG total = samplings * channels;
  if (!AiCallerRangeValid(block->DataBuffer, total)) {
    block->Result = AI_ERR_DATA_BUFFER;
    return;
  }
  block->SamplingTimes = samplings;
  if (BrdGetAiMemoryType(board) == 1) {
    KeAcquireSpinLock(&extension->DeviceLock, &irql);
    BrdSetAiBufferReadPos(board, start);
    KeReleaseSpinLock(&extension->DeviceLock, irql);
    CopyRingToCaller(extension, board, block->DataBuffer, total);
    KeAcquireSpinLock(&extension->DeviceLock, &irql);
    BrdSetAiBufferReadPos(board, 0);
    KeReleaseSpinLock(&extension->DeviceLock, irql);
    return;
  }
  CopyRingToCaller(extension, board, block->DataBuffer, total);
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  ClearDataCountBelow(board, BrdGetAiBufferCount(board), channels);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
}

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

BOOLEAN SyncRewindPointer(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  BrdSetAiReadPointer(extension->LegacyBoard, 0);
  return TRUE;
}

void CopyBoardToCaller(PLEGACY_BOARD board, PVOID destination, ULONG total) {
  ULONG piece[kCopyPiece];
  for (ULONG done = 0; done < total;) {
    ULONG n = total - done < kCopyPiece ? total - done : kCopyPiece;
    BrdReadAiSamples(board, n, piece);
    AiCopyToCaller(destination, piece, n, done);
    done += n;
  }
}

void FetchFromBoard(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, PAI_PARAM_BLOCK block, USHORT channels) {
  ULONG stored = 0;
  if (!AiReadStoredSamples(extension, &stored)) {
    block->Result = AI_ERR_DATA_PREPARE;
    return;
  }
  if (stored == 0xFFFFFFFF) {
    block->Result = AI_ERR_DATA_UNREADABLE;
    return;
  }
  ULONG samplings = block->SamplingTimes;
  if (BrdGetAiMemoryType(board) == 1) {
    ULONGLONG span64 = static_cast<ULONGLONG>(samplings) * channels;
    ULONG span = span64 > 0xFFFFFFFFull ? 0xFFFFFFFF : static_cast<ULONG>(span64);
    ULONG clipped = 0xFFFFFFFF;
    if (!AiSynchronize(extension, SyncPointNewest, &span, &clipped)) {
      block->Result = AI_ERR_DATA_UNREADABLE;
      return;
    }
    if (clipped != 0xFFFFFFFF) {
      samplings = clipped / channels;
      block->Result = AI_ERR_DATA_CLIPPED;
    }
    if (!AiCallerRangeValid(block->DataBuffer, static_cast<ULONGLONG>(samplings) * channels)) {
      AiSynchronize(extension, SyncRewindPointer, nullptr);
      block->Result = AI_ERR_DATA_BUFFER;
      return;
    }
    block->SamplingTimes = samplings;
    CopyBoardToCaller(board, block->DataBuffer, samplings * channels);
    if (!AiSynchronize(extension, SyncRewindPointer, nullptr)) block->Result = AI_ERR_DATA_END;
    return;
  }
  if (samplings > stored / channels) {
    samplings = stored / channels;
    block->Result = AI_ERR_DATA_CLIPPED;
  }
  if (!AiCallerRangeValid(block->DataBuffer, static_cast<ULONGLONG>(samplings) * channels)) {
    block->Result = AI_ERR_DATA_BUFFER;
    return;
  }
  block->SamplingTimes = samplings;
  CopyBoardToCaller(board, block->DataBuffer, samplings * channels);
  ClearDataCountBelow(board, stored - samplings * channels, channels);
}

}  // namespace

NTSTATUS ReqAiGetSamplingData(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, 149, FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  block->Result = 0;
  USHORT channels = BrdGetAiChannelCount(board);
  if (channels == 0 || block->SamplingTimes == 0) {
    block->SamplingTimes = 0;
    return STATUS_SUCCESS;
  }
  if (board->AiHardwareMemory)
    FetchFromBoard(extension, board, block, channels);
  else
    FetchFromRing(extension, board, block, channels);
  return STATUS_SUCCESS;
}

namespace {

BOOLEAN SyncSingleConvert(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(extension, 1, ULONG) = BrdAiSingleConvert(extension->LegacyBoard, *AI_SYNC_ARG(extension, 0, USHORT));
  return TRUE;
}

}  // namespace

NTSTATUS ReqAiSingle(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, 141, TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (block->Channel >= BrdGetAiMaxChannels(board)) {
    block->Result = AI_ERR_SINGLE_CHANNEL;
    return STATUS_SUCCESS;
  }
  if (!AiCallerRangeValid(block->DataBuffer, 1)) {
    block->Result = AI_ERR_SINGLE_BUFFER;
    return STATUS_SUCCESS;
  }
  USHORT channel = block->Channel;
  ULONG value = 0;
  AiSynchronize(extension, SyncSingleConvert, &channel, &value);
  if (BrdGetConvertError(board) == 1) {
    block->Result = AI_ERR_SINGLE_TIMEOUT;
    return STATUS_SUCCESS;
  }
  AiCopyToCaller(block->DataBuffer, &value, 1);
  block->Range = BrdGetAiRange(board, channel);
  block->Resolution = BrdGetAiResolution(board);
  block->Result = 0;
  return STATUS_SUCCESS;
}

namespace {

BOOLEAN SyncMultiConvert(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  return BrdAiMultiConvert(extension->LegacyBoard, *AI_SYNC_ARG(extension, 0, USHORT),
                           AI_SYNC_ARG(extension, 1, ULONG)) == 0;
}

}  // namespace

NTSTATUS ReqAiMulti(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  block->Result = 0;
  PLEGACY_BOARD board = AiBegin(extension, block, 142, TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  USHORT count = block->Channels;
  if (count > BrdGetAiMaxChannels(board)) {
    count = BrdGetAiMaxChannels(board);
    block->Channels = count;
    block->Result = AI_ERR_MULTI_CLIPPED;
  }
  // No conversion of zero channels: it would leave a channel count of 0 on the board.
  if (count == 0) {
    block->Result = AI_ERR_MULTI_FAILED;
    return STATUS_SUCCESS;
  }
  if (!AiCallerRangeValid(block->DataBuffer, count)) {
    block->Result = AI_ERR_MULTI_BUFFER;
    return STATUS_SUCCESS;
  }
  ULONG values[LEGACY_CHANNEL_SLOTS] = {};
  if (!AiSynchronize(extension, SyncMultiConvert, &count, values)) {
    block->Result = AI_ERR_MULTI_FAILED;
    return STATUS_SUCCESS;
  }
  AiCopyToCaller(block->DataBuffer, values, count);
  BrdCopyAiRanges(board, count, block->Ranges);
  block->Resolution = BrdGetAiResolution(board);
  return STATUS_SUCCESS;
}
