// Configuration requests of analog input on the older boards: input method, channels,
// sequence, ranges, memory, repeat, clocks, stop times and the board-specific settings.
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_requests.h"

namespace {

BOOLEAN IsSet(const AI_PARAM_BLOCK* block) { return block->Direction == AI_DIRECTION_SET; }

// Types whose input method is set by a switch on the board.
BOOLEAN MethodSetInHardware(USHORT type) { return BrdIsFamilyA(type) && !(type >= 2000 && type <= 2003); }

}  // namespace

NTSTATUS ReqAiInputMethod(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 100, 101), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (!IsSet(block)) {
    block->InputMethod = BrdGetAiInputMethod(board);
    block->Result = 0;
    return STATUS_SUCCESS;
  }
  if (BrdGetAiInputMethodSettable(board) != 1) {
    block->Result = AI_ERR_INPUT_METHOD;
    return STATUS_SUCCESS;
  }
  if (MethodSetInHardware(BrdGetBoardType(board)) && block->InputMethod != BrdGetAiInputMethod(board)) {
    block->Result = AI_ERR_INPUT_METHOD_HW;
    return STATUS_SUCCESS;
  }
  USHORT stored = board->AiInputMethod;
  if (stored == 0 && block->InputMethod == 1)
    BrdSetAiMaxChannels(board, static_cast<USHORT>(BrdGetAiMaxChannels(board) >> 1));
  else if (stored == 1 && block->InputMethod == 0)
    BrdSetAiMaxChannels(board, static_cast<USHORT>(BrdGetAiMaxChannels(board) << 1));
  BrdSetAiInputMethod(board, block->InputMethod);
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiChannels(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  block->Result = 0;
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 102, 103), IsSet(block));
  if (board == nullptr) return STATUS_SUCCESS;
  if (!IsSet(block)) {
    block->Channels = BrdGetAiChannelCount(board);
    return STATUS_SUCCESS;
  }
  // A count of 0 would later divide the ring's fill; it is refused, not stored.
  if (block->Channels == 0) {
    block->Result = AI_ERR_CHANNELS_ZERO;
    return STATUS_SUCCESS;
  }
  USHORT count = block->Channels;
  if (count > BrdGetAiMaxChannels(board)) {
    count = BrdGetAiMaxChannels(board);
    block->Result = AI_ERR_CHANNELS_CLIPPED;
  }
  BrdSetAiChannelCount(board, count);
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiChannelSequence(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 160, 161), IsSet(block));
  if (board == nullptr) return STATUS_SUCCESS;
  USHORT last = static_cast<USHORT>(BrdGetAiMaxChannels(board) - 1);
  if (IsSet(block)) {
    if (BrdGetAiMaxChannels(board) == 0 || block->Channel > last) {
      block->Result = AI_ERR_SEQUENCE_CHANNEL;
    } else if (block->SequencePosition > last) {
      block->Result = AI_ERR_SEQUENCE_POSITION;
    } else {
      BrdSetAiChannelMap(board, block->Channel, block->SequencePosition);
      block->Result = 0;
    }
    return STATUS_SUCCESS;
  }
  if (BrdGetAiMaxChannels(board) == 0 || block->SequencePosition > last) {
    block->Result = AI_ERR_SEQUENCE_GET_POSITION;
    return STATUS_SUCCESS;
  }
  block->Channel = BrdGetAiChannelMap(board, block->SequencePosition);
  block->Result = 0;
  return STATUS_SUCCESS;
}

namespace {

// The board variant of family A: 0 accepts codes up to 49, 1 codes from 15 up.
BOOLEAN SyncCheckVariant(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(extension, 1, USHORT) = BrdIsUnipolarSwitch(extension->LegacyBoard);
  return TRUE;
}

// 0 when the board accepts the code, else 1 (code of 50 or more refused) or 2 (14 or less).
int VariantRefusal(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, USHORT code) {
  if (!AiHasInterrupt(extension) || !board->AiHardwareMemory) return 0;
  USHORT unipolar = 0;
  AiSynchronize(extension, SyncCheckVariant, nullptr, &unipolar);
  if (unipolar == 0 && code > 49) return 1;
  if (unipolar == 1 && code <= 14) return 2;
  return 0;
}

BOOLEAN SyncSetRange(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  return BrdSetAiRange(extension->LegacyBoard, *AI_SYNC_ARG(extension, 0, USHORT),
                       *AI_SYNC_ARG(extension, 1, USHORT)) == 0;
}

BOOLEAN SyncSetRangeAll(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  return BrdSetAiRangeAll(extension->LegacyBoard, *AI_SYNC_ARG(extension, 0, USHORT)) == 0;
}

}  // namespace

NTSTATUS ReqAiRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 104, 105), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (block->Channel >= BrdGetAiMaxChannels(board)) {
    block->Result = AI_ERR_RANGE_CHANNEL;
    return STATUS_SUCCESS;
  }
  if (!IsSet(block)) {
    block->Range = BrdGetAiRange(board, block->Channel);
    block->Resolution = BrdGetAiResolution(board);
    block->Result = 0;
    return STATUS_SUCCESS;
  }
  if (!BrdIsAiRangeSupported(board, block->Range)) {
    block->Result = AI_ERR_RANGE_CODE;
    return STATUS_SUCCESS;
  }
  int refusal = VariantRefusal(extension, board, block->Range);
  if (refusal != 0) {
    block->Result = refusal == 1 ? AI_ERR_RANGE_VARIANT_HIGH : AI_ERR_RANGE_VARIANT_LOW;
    return STATUS_SUCCESS;
  }
  USHORT channel = block->Channel, range = block->Range;
  block->Result = AiSynchronize(extension, SyncSetRange, &channel, &range) ? 0 : AI_ERR_RANGE_WRITE;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiSetRangeAll(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, 106, TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (!BrdIsAiRangeSupported(board, block->Range)) {
    block->Result = AI_ERR_RANGE_ALL_CODE;
    return STATUS_SUCCESS;
  }
  int refusal = VariantRefusal(extension, board, block->Range);
  if (refusal != 0) {
    block->Result = refusal == 1 ? AI_ERR_RANGE_ALL_VARIANT_HIGH : AI_ERR_RANGE_ALL_VARIANT_LOW;
    return STATUS_SUCCESS;
  }
  USHORT range = block->Range;
  block->Result = AiSynchronize(extension, SyncSetRangeAll, &range) ? 0 : AI_ERR_RANGE_ALL_WRITE;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiGetResolution(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, 159, FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  block->Resolution = BrdGetAiResolution(board);
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiGetMaxChannels(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBeginNoCapability(extension, block, TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  block->Channels = BrdGetAiMaxChannels(board);
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiGetChannelRanges(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 168, 169), FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (block->Channels > BrdGetAiMaxChannels(board)) {
    block->Result = AI_ERR_CHANNEL_RANGES;
    return STATUS_SUCCESS;
  }
  if (block->Direction == 1) {
    BrdCopyAiRanges(board, block->Channels, block->Ranges);
    block->Resolution = BrdGetAiResolution(board);
  }
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiMemoryType(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 107, 108), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (IsSet(block))
    BrdSetAiMemoryType(board, block->MemoryType);  // every code is valid on these boards
  else
    block->MemoryType = BrdGetAiMemoryType(board);
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiMemorySize(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 166, 167), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  block->Result = 0;
  if (block->Direction == 1) {
    block->MemorySize = BrdGetAiMemorySize(board);
  } else if (IsSet(block)) {
    if (board->AiHardwareMemory) {
      block->Result = AI_ERR_MEMORY_SIZE_FIXED;
    } else if (block->MemorySize == 0 || block->MemorySize > LEGACY_RING_SAMPLES) {
      // The ring holds 262,144 samples; a larger size would index past it.
      block->Result = AI_ERR_MEMORY_SIZE_RING;
    } else {
      KIRQL irql;
      KeAcquireSpinLock(&extension->DeviceLock, &irql);
      BrdSetAiMemorySize(board, block->MemorySize);
      KeReleaseSpinLock(&extension->DeviceLock, irql);
    }
  }
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiRepeatTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 109, 110), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (IsSet(block))
    BrdSetAiRepeatTimes(board, block->RepeatTimes);
  else
    block->RepeatTimes = BrdGetAiRepeatTimes(board);
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiClockType(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 111, 112), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (!IsSet(block)) {
    block->ClockType = BrdGetAiClockType(board);
  } else if (!BrdIsAiClockTypeValid(board, block->ClockType)) {
    block->Result = AI_ERR_CLOCK_TYPE;
    return STATUS_SUCCESS;
  } else {
    BrdSetAiClockType(board, block->ClockType);
  }
  block->Result = 0;
  return STATUS_SUCCESS;
}

namespace {

BOOLEAN SyncReadSamplingClock(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  BrdGetAiSamplingClockEx(extension->LegacyBoard, AI_SYNC_ARG(extension, 0, ULONG), AI_SYNC_ARG(extension, 1, ULONG));
  return TRUE;
}

BOOLEAN SyncWriteSamplingClock(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  ULONG us = *AI_SYNC_ARG(extension, 0, ULONG), ns = *AI_SYNC_ARG(extension, 1, ULONG);
  if (ns != 0)
    BrdSetAiSamplingClockEx(extension->LegacyBoard, us, ns);
  else
    BrdSetAiSamplingClock(extension->LegacyBoard, us);
  return TRUE;
}

}  // namespace

NTSTATUS ReqAiSamplingClock(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 113, 114), FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  ULONG us = block->SamplingClock, ns = block->SamplingClockNs;
  if (!IsSet(block)) {
    if (!AiSynchronize(extension, SyncReadSamplingClock, &us, &ns)) {
      block->Result = AI_ERR_SAMPLING_CLOCK_READ;
      return STATUS_SUCCESS;
    }
    block->SamplingClock = us;
    block->SamplingClockNs = ns;
    block->Result = 0;
    return STATUS_SUCCESS;
  }
  if (!BrdIsAiSamplingClockValid(board, us)) {
    block->Result = AI_ERR_SAMPLING_CLOCK;
    return STATUS_SUCCESS;
  }
  // The demo timer reads the clock at every tick, so the write is made under the lock.
  block->Result = AiSynchronize(extension, SyncWriteSamplingClock, &us, &ns) ? 0 : AI_ERR_SAMPLING_CLOCK_WRITE;
  return STATUS_SUCCESS;
}

namespace {

BOOLEAN SyncWriteScanClock(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  ULONG us = *AI_SYNC_ARG(extension, 0, ULONG), ns = *AI_SYNC_ARG(extension, 1, ULONG);
  if (ns != 0 || !AiHasInterrupt(extension))
    BrdSetAiScanClock(extension->LegacyBoard, us, ns);
  else
    BrdSetAiScanClockUs(extension->LegacyBoard, us);
  return TRUE;
}

}  // namespace

NTSTATUS ReqAiScanClock(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 200, 201), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (!IsSet(block)) {
    BrdGetAiScanClock(board, &block->ScanClock, &block->ScanClockNs);
    block->Result = 0;
    return STATUS_SUCCESS;
  }
  if (!BrdIsAiScanClockValid(board, block->ScanClock)) {
    block->Result = AI_ERR_SCAN_CLOCK;
    return STATUS_SUCCESS;
  }
  ULONG us = block->ScanClock, ns = block->ScanClockNs;
  block->Result = AiSynchronize(extension, SyncWriteScanClock, &us, &ns) ? 0 : AI_ERR_SCAN_CLOCK_WRITE;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiGetMinSamplingClock(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  if (block->Direction != 1) {
    PLEGACY_BOARD board = AiBeginNoCapability(extension, block, FALSE);
    if (board != nullptr) block->Result = 0;
    return STATUS_SUCCESS;
  }
  PLEGACY_BOARD board = AiBegin(extension, block, 202, FALSE);
  if (board == nullptr) return STATUS_SUCCESS;
  block->SamplingClock = BrdGetAiMinSamplingClock(board);
  block->SamplingClockNs = 0;
  block->Result = 0;
  return STATUS_SUCCESS;
}

namespace {

BOOLEAN SyncWriteStopTimes(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  BrdSetAiStopTimes(extension->LegacyBoard, *AI_SYNC_ARG(extension, 0, ULONG));
  return TRUE;
}

}  // namespace

NTSTATUS ReqAiStopTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 127, 128), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (IsSet(block)) {
    ULONG times = block->StopTimes;
    (void)AiSynchronize(extension, SyncWriteStopTimes, &times);
  } else {
    block->StopTimes = BrdGetAiStopTimes(board);
  }
  block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiStopDelayTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  PLEGACY_BOARD board = AiBegin(extension, block, AI_CAP(block, 135, 136), TRUE);
  if (board == nullptr) return STATUS_SUCCESS;
  if (IsSet(block)) {
    KIRQL irql;
    KeAcquireSpinLock(&extension->DeviceLock, &irql);
    BrdSetAiStopDelay(board, block->StopDelayTimes);
    KeReleaseSpinLock(&extension->DeviceLock, irql);
  } else {
    block->StopDelayTimes = BrdGetAiStopDelay(board);
  }
  block->Result = 0;
  return STATUS_SUCCESS;
}

// Settings of the boards with an event-control unit: the older boards only check.
NTSTATUS ReqAiExtClockSetting(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  if (AiBegin(extension, block, AI_CAP(block, 203, 204), TRUE) != nullptr) block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiBmInDeviceMode(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  if (AiBegin(extension, block, 205, TRUE) != nullptr) block->Result = 0;
  return STATUS_SUCCESS;
}

NTSTATUS ReqAiChannelEnable(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  if (AiBegin(extension, block, AI_CAP(block, 208, 209), FALSE) != nullptr) block->Result = 0;
  return STATUS_SUCCESS;
}
