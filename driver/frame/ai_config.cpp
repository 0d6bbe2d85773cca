// Configuration requests of analog input: input method, channels, sequence, ranges,
// memory, repeat, clocks, stop times and the board-specific settings. The older boards'
// halves are here; the event-control boards' halves are in ai_ecu_config.cpp.
#include "driver/board/board_types.h"
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ai_requests.h"

namespace {

// Types whose input method is set by a switch on the board.
bool MethodSetInHardware(USHORT type) { return BrdTypeIsFamilyA(type) && !BrdTypeIsFamilyASoftware(type); }

ULONG LegacyInputMethod(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->InputMethod = BrdGetAiInputMethod(board);
    return VSA_OK;
  }
  // A board that reports the method as not settable refuses every set, even one naming the current
  // method.
  if (BrdGetAiInputMethodSettable(board) != 1) return AI_ERR_INPUT_METHOD;
  // On types where a board switch fixes the method, a set passes only when it repeats the method
  // the board already reports.
  if (MethodSetInHardware(BrdGetBoardType(board)) && block->InputMethod != BrdGetAiInputMethod(board))
    return AI_ERR_INPUT_METHOD_HW;
  // The stored method is read before the new one is written, so the maximum channel count changes
  // only on a real switch. Example: max 16 becomes 8 going from 0 to 1 and returns to 16 going
  // back, while repeating a method leaves it alone.
  USHORT stored = board->AiInputMethod;
  if (stored == 0 && block->InputMethod == 1)
    BrdSetAiMaxChannels(board, static_cast<USHORT>(BrdGetAiMaxChannels(board) >> 1));
  else if (stored == 1 && block->InputMethod == 0)
    BrdSetAiMaxChannels(board, static_cast<USHORT>(BrdGetAiMaxChannels(board) << 1));
  BrdSetAiInputMethod(board, block->InputMethod);
  return VSA_OK;
}

ULONG LegacyChannels(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->Channels = BrdGetAiChannelCount(board);
    return VSA_OK;
  }
  // A count of 0 would later divide the ring's fill; it is refused, not stored.
  if (block->Channels == 0) return AI_ERR_CHANNELS_ZERO;
  USHORT count = block->Channels;
  ULONG result = VSA_OK;
  // An oversized count is clipped and stored with a warning code. Example: 20 on a 16-channel
  // board stores 16 and answers AI_ERR_CHANNELS_CLIPPED, while block->Channels keeps 20.
  if (count > BrdGetAiMaxChannels(board)) {
    count = BrdGetAiMaxChannels(board);
    result = AI_ERR_CHANNELS_CLIPPED;
  }
  BrdSetAiChannelCount(board, count);
  return result;
}

ULONG LegacyChannelSequence(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  const USHORT maxChannels = BrdGetAiMaxChannels(board);
  // When maxChannels is 0, last wraps to 0xFFFF, so the explicit zero tests below are what refuse
  // a board without channels.
  const USHORT last = static_cast<USHORT>(maxChannels - 1);
  if (call.IsSet()) {
    if (maxChannels == 0 || block->Channel > last) return AI_ERR_SEQUENCE_CHANNEL;
    if (block->SequencePosition > last) return AI_ERR_SEQUENCE_POSITION;
    // A set places the channel at the sequence position, and a get reads back the channel stored
    // at a position.
    BrdSetAiChannelMap(board, block->Channel, block->SequencePosition);
    return VSA_OK;
  }
  // A get checks only the position, which has its own refusal code.
  if (maxChannels == 0 || block->SequencePosition > last) return AI_ERR_SEQUENCE_GET_POSITION;
  block->Channel = BrdGetAiChannelMap(board, block->SequencePosition);
  return VSA_OK;
}

// The board variant of family A: 0 accepts codes up to 49, 1 codes from 15 up.
BOOLEAN SyncCheckVariant(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  *AI_SYNC_ARG(extension, 1, USHORT) = BrdIsUnipolarSwitch(extension->LegacyBoard);
  return TRUE;
}

// None lets the range write go ahead, while High and Low map to the refusal codes of whichever
// request asked.
enum class VariantRefusal { None, High, Low };

VariantRefusal CheckVariant(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, USHORT code) {
  // The variant is consulted only with an interrupt connected and hardware memory on the board;
  // otherwise every supported code passes.
  if (!AiHasInterrupt(extension) || !board->AiHardwareMemory) return VariantRefusal::None;
  USHORT unipolar = 0;
  // Slot 0 stays unused and the switch value comes back through slot 1 into unipolar.
  AiSynchronize(extension, SyncCheckVariant, nullptr, &unipolar);
  // Example: code 50 with variant 0 is High, code 14 with variant 1 is Low, and code 15 with
  // variant 1 passes. Any other variant value never refuses.
  if (unipolar == 0 && code > 49) return VariantRefusal::High;
  if (unipolar == 1 && code <= 14) return VariantRefusal::Low;
  return VariantRefusal::None;
}

BOOLEAN SyncSetRange(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  // Slot 0 carries the channel and slot 1 the range code, both USHORT locals of LegacyRange. The
  // routine succeeds only when the board call answers 0.
  return BrdSetAiRange(extension->LegacyBoard, *AI_SYNC_ARG(extension, 0, USHORT),
                       *AI_SYNC_ARG(extension, 1, USHORT)) == 0;
}

BOOLEAN SyncSetRangeAll(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  return BrdSetAiRangeAll(extension->LegacyBoard, *AI_SYNC_ARG(extension, 0, USHORT)) == 0;
}

ULONG LegacyRange(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  // The channel bound is checked for both directions, before a get reads anything.
  if (block->Channel >= BrdGetAiMaxChannels(board)) return AI_ERR_RANGE_CHANNEL;
  if (!call.IsSet()) {
    block->Range = BrdGetAiRange(board, block->Channel);
    block->Resolution = BrdGetAiResolution(board);
    return VSA_OK;
  }
  // The order is supported code, then board variant, then the synchronised write, and each step
  // has its own refusal code.
  if (!BrdIsAiRangeSupported(board, block->Range)) return AI_ERR_RANGE_CODE;
  switch (CheckVariant(call.extension, board, block->Range)) {
    case VariantRefusal::High: return AI_ERR_RANGE_VARIANT_HIGH;
    case VariantRefusal::Low: return AI_ERR_RANGE_VARIANT_LOW;
    case VariantRefusal::None: break;
  }
  // Locals are handed over because AiSynchronize passes only their addresses through SyncArgs.
  USHORT channel = block->Channel, range = block->Range;
  return AiSynchronize(call.extension, SyncSetRange, &channel, &range) ? VSA_OK : AI_ERR_RANGE_WRITE;
}

ULONG LegacyRangeAll(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  // The checks match LegacyRange's, without a channel bound and with the all-channel refusal
  // codes.
  if (!BrdIsAiRangeSupported(board, block->Range)) return AI_ERR_RANGE_ALL_CODE;
  switch (CheckVariant(call.extension, board, block->Range)) {
    case VariantRefusal::High: return AI_ERR_RANGE_ALL_VARIANT_HIGH;
    case VariantRefusal::Low: return AI_ERR_RANGE_ALL_VARIANT_LOW;
    case VariantRefusal::None: break;
  }
  USHORT range = block->Range;
  return AiSynchronize(call.extension, SyncSetRangeAll, &range) ? VSA_OK : AI_ERR_RANGE_ALL_WRITE;
}

ULONG LegacyResolution(const AiCall& call, PLEGACY_BOARD board) {
  call.block->Resolution = BrdGetAiResolution(board);
  return VSA_OK;
}

ULONG LegacyMaxChannels(const AiCall& call, PLEGACY_BOARD board) {
  call.block->Channels = BrdGetAiMaxChannels(board);
  return VSA_OK;
}

ULONG LegacyChannelRanges(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  // A count above the maximum is refused in any direction.
  if (block->Channels > BrdGetAiMaxChannels(board)) return AI_ERR_CHANNEL_RANGES;
  // Only the read direction copies the ranges and the resolution; other directions pass the count
  // check and change nothing.
  if (block->Direction == VSA_DIRECTION_READ) {
    BrdCopyAiRanges(board, block->Channels, block->Ranges);
    block->Resolution = BrdGetAiResolution(board);
  }
  return VSA_OK;
}

ULONG LegacyMemoryType(const AiCall& call, PLEGACY_BOARD board) {
  if (call.IsSet())
    BrdSetAiMemoryType(board, call.block->MemoryType);  // every code is valid on these boards
  else
    call.block->MemoryType = BrdGetAiMemoryType(board);
  return VSA_OK;
}

ULONG LegacyMemorySize(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  // The read direction reports the size, a get that is not a read answers VSA_OK untouched, and
  // only a set goes on.
  if (block->Direction == VSA_DIRECTION_READ) {
    block->MemorySize = BrdGetAiMemorySize(board);
    return VSA_OK;
  }
  if (!call.IsSet()) return VSA_OK;
  // Boards with hardware memory refuse every size.
  if (board->AiHardwareMemory) return AI_ERR_MEMORY_SIZE_FIXED;
  // The ring holds 262,144 samples; a larger size would index past it.
  if (block->MemorySize == 0 || block->MemorySize > LEGACY_RING_SAMPLES) return AI_ERR_MEMORY_SIZE_RING;
  // The size is written under the device lock, which AiFetchFromRing also holds while it takes its
  // ring snapshot.
  KIRQL irql;
  KeAcquireSpinLock(&call.extension->DeviceLock, &irql);
  BrdSetAiMemorySize(board, block->MemorySize);
  KeReleaseSpinLock(&call.extension->DeviceLock, irql);
  return VSA_OK;
}

ULONG LegacyRepeatTimes(const AiCall& call, PLEGACY_BOARD board) {
  // Any repeat count is stored as given; only the busy check guards it.
  if (call.IsSet())
    BrdSetAiRepeatTimes(board, call.block->RepeatTimes);
  else
    call.block->RepeatTimes = BrdGetAiRepeatTimes(board);
  return VSA_OK;
}

ULONG LegacyClockType(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->ClockType = BrdGetAiClockType(board);
    return VSA_OK;
  }
  // The clock type is validated by the board before it is stored.
  if (!BrdIsAiClockTypeValid(board, block->ClockType)) return AI_ERR_CLOCK_TYPE;
  BrdSetAiClockType(board, block->ClockType);
  return VSA_OK;
}

BOOLEAN SyncReadSamplingClock(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  // The read fills us and ns through slots 0 and 1, which are LegacySamplingClock's locals.
  BrdGetAiSamplingClockEx(extension->LegacyBoard, AI_SYNC_ARG(extension, 0, ULONG), AI_SYNC_ARG(extension, 1, ULONG));
  return TRUE;
}

BOOLEAN SyncWriteSamplingClock(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  ULONG us = *AI_SYNC_ARG(extension, 0, ULONG), ns = *AI_SYNC_ARG(extension, 1, ULONG);
  // Example: us 10 with ns 0 uses the microsecond-only setter, and any nonzero ns uses the
  // extended setter.
  if (ns != 0)
    BrdSetAiSamplingClockEx(extension->LegacyBoard, us, ns);
  else
    BrdSetAiSamplingClock(extension->LegacyBoard, us);
  return TRUE;
}

ULONG LegacySamplingClock(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  // Both values start from the block; a get overwrites them with the synchronised read.
  ULONG us = block->SamplingClock, ns = block->SamplingClockNs;
  if (!call.IsSet()) {
    // A failed synchronised read leaves the block's clock fields as the caller sent them.
    if (!AiSynchronize(call.extension, SyncReadSamplingClock, &us, &ns)) return AI_ERR_SAMPLING_CLOCK_READ;
    block->SamplingClock = us;
    block->SamplingClockNs = ns;
    return VSA_OK;
  }
  // Only the microsecond part is validated here; the nanosecond part goes to the write unchecked.
  if (!BrdIsAiSamplingClockValid(board, us)) return AI_ERR_SAMPLING_CLOCK;
  // The demo timer reads the clock at every tick, so the write is made under the lock.
  return AiSynchronize(call.extension, SyncWriteSamplingClock, &us, &ns) ? VSA_OK : AI_ERR_SAMPLING_CLOCK_WRITE;
}

BOOLEAN SyncWriteScanClock(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  ULONG us = *AI_SYNC_ARG(extension, 0, ULONG), ns = *AI_SYNC_ARG(extension, 1, ULONG);
  // The two-part setter is used with a nanosecond part or without an interrupt; only an
  // interrupt-connected board with ns 0 gets the microsecond setter.
  if (ns != 0 || !AiHasInterrupt(extension))
    BrdSetAiScanClock(extension->LegacyBoard, us, ns);
  else
    BrdSetAiScanClockUs(extension->LegacyBoard, us);
  return TRUE;
}

ULONG LegacyScanClock(const AiCall& call, PLEGACY_BOARD board) {
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    // The get reads the scan clock directly, without taking the lock or synchronising.
    BrdGetAiScanClock(board, &block->ScanClock, &block->ScanClockNs);
    return VSA_OK;
  }
  if (!BrdIsAiScanClockValid(board, block->ScanClock)) return AI_ERR_SCAN_CLOCK;
  ULONG us = block->ScanClock, ns = block->ScanClockNs;
  return AiSynchronize(call.extension, SyncWriteScanClock, &us, &ns) ? VSA_OK : AI_ERR_SCAN_CLOCK_WRITE;
}

ULONG LegacyMinSamplingClock(const AiCall& call, PLEGACY_BOARD board) {
  // Only the read direction fills the block; for the others MinClockChecks asks no capability, so
  // they answer VSA_OK.
  if (call.block->Direction != VSA_DIRECTION_READ) return VSA_OK;
  call.block->SamplingClock = BrdGetAiMinSamplingClock(board);
  // The minimum is reported in whole microseconds with a zero nanosecond part.
  call.block->SamplingClockNs = 0;
  return VSA_OK;
}

BOOLEAN SyncWriteStopTimes(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  BrdSetAiStopTimes(extension->LegacyBoard, *AI_SYNC_ARG(extension, 0, ULONG));
  return TRUE;
}

ULONG LegacyStopTimes(const AiCall& call, PLEGACY_BOARD board) {
  // A set always answers VSA_OK, because the result of the synchronised write is discarded.
  if (call.IsSet()) {
    ULONG times = call.block->StopTimes;
    (void)AiSynchronize(call.extension, SyncWriteStopTimes, &times);
  } else {
    call.block->StopTimes = BrdGetAiStopTimes(board);
  }
  return VSA_OK;
}

ULONG LegacyStopDelayTimes(const AiCall& call, PLEGACY_BOARD board) {
  if (call.IsSet()) {
    KIRQL irql;
    // The stop delay is written under the device lock but, unlike the stop times, not synchronised
    // with the interrupt service routine.
    KeAcquireSpinLock(&call.extension->DeviceLock, &irql);
    BrdSetAiStopDelay(board, call.block->StopDelayTimes);
    KeReleaseSpinLock(&call.extension->DeviceLock, irql);
  } else {
    call.block->StopDelayTimes = BrdGetAiStopDelay(board);
  }
  return VSA_OK;
}

// The minimum clock is asked only with the read direction; other directions answer 0.
AiChecks MinClockChecks(const AI_PARAM_BLOCK* block) {
  return block->Direction == VSA_DIRECTION_READ ? AiOneCode(kAiCapMinSamplingClock, AiBusy::Never) : kAiNoChecks;
}

}  // namespace

// Each request pairs its checks with its two halves through AiServe. The busy rule decides whether
// running input refuses both directions (Always), only sets (OnSet) or neither (Never).
NTSTATUS ReqAiInputMethod(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapInputMethod, AiBusy::Always), LegacyInputMethod, EcuInputMethod);
}

NTSTATUS ReqAiChannels(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapChannels, AiBusy::OnSet), LegacyChannels, EcuChannels);
}

NTSTATUS ReqAiChannelSequence(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapChannelSequence, AiBusy::OnSet), LegacyChannelSequence,
                 EcuChannelSequence);
}

NTSTATUS ReqAiRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapRange, AiBusy::Always), LegacyRange, EcuRange);
}

NTSTATUS ReqAiSetRangeAll(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapRangeAll, AiBusy::Always), LegacyRangeAll, EcuRangeAll);
}

NTSTATUS ReqAiGetResolution(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapResolution, AiBusy::Never), LegacyResolution, EcuResolution);
}

NTSTATUS ReqAiGetMaxChannels(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // No capability is asked here, yet both directions are refused with VSA_ERR_RUNNING while input
  // runs.
  return AiServe(extension, block, {kAiNoCapability, kAiNoCapability, AiBusy::Always}, LegacyMaxChannels,
                 EcuMaxChannels);
}

NTSTATUS ReqAiGetChannelRanges(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapChannelRanges, AiBusy::Never), LegacyChannelRanges, EcuChannelRanges);
}

NTSTATUS ReqAiMemoryType(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // The busy rule differs by generation: older boards refuse either direction while running,
  // event-control boards only a set.
  return AiServe(extension, block, AiSetGet(kAiCapMemoryType, AiBusy::Always), LegacyMemoryType,
                 AiSetGet(kAiCapMemoryType, AiBusy::OnSet), EcuMemoryType);
}

NTSTATUS ReqAiMemorySize(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapMemorySize, AiBusy::Always), LegacyMemorySize, EcuMemorySize);
}

NTSTATUS ReqAiRepeatTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapRepeatTimes, AiBusy::Always), LegacyRepeatTimes, EcuRepeatTimes);
}

NTSTATUS ReqAiClockType(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapClockType, AiBusy::Always), LegacyClockType, EcuClockType);
}

NTSTATUS ReqAiSamplingClock(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // The sampling clock is never refused as busy, so it can be read and written while input runs.
  return AiServe(extension, block, AiSetGet(kAiCapSamplingClock, AiBusy::Never), LegacySamplingClock, EcuSamplingClock);
}

NTSTATUS ReqAiScanClock(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapScanClock, AiBusy::Always), LegacyScanClock, EcuScanClock);
}

NTSTATUS ReqAiGetMinSamplingClock(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // The checks are chosen from the block's direction before AiServe runs.
  return AiServe(extension, block, MinClockChecks(block), LegacyMinSamplingClock, EcuMinSamplingClock);
}

NTSTATUS ReqAiStopTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapStopTimes, AiBusy::Always), LegacyStopTimes, EcuStopTimes);
}

NTSTATUS ReqAiStopDelayTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(kAiCapStopDelayTimes, AiBusy::Always), LegacyStopDelayTimes,
                 EcuStopDelayTimes);
}

// Settings of the boards with an event-control unit: the older boards only check.
NTSTATUS ReqAiExtClockSetting(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // With AiChecksOnly, older boards answer VSA_OK once the capability and busy checks pass.
  return AiServe(extension, block, AiSetGet(kAiCapExtClockSetting, AiBusy::Always), AiChecksOnly, EcuExtClockSetting);
}

NTSTATUS ReqAiBmInDeviceMode(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // Older boards ask one capability code for both directions, while event-control boards ask code
  // + 1 for a get.
  return AiServe(extension, block, AiOneCode(kAiCapBmInDeviceMode, AiBusy::Always), AiChecksOnly,
                 AiSetGet(kAiCapBmInDeviceMode, AiBusy::Always), EcuBmInDeviceMode);
}

NTSTATUS ReqAiChannelEnable(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // Older boards never refuse this as busy, while event-control boards refuse a set while input
  // runs.
  return AiServe(extension, block, AiSetGet(kAiCapChannelEnable, AiBusy::Never), AiChecksOnly,
                 AiSetGet(kAiCapChannelEnable, AiBusy::OnSet), EcuChannelEnable);
}
