// The analog-output configuration requests: channels, ranges, memory, repetitions, clock,
// triggers, the output enable mask and the board's limits; the event-control boards'
// halves are in ao_ecu_config.cpp.
#include "driver/frame/ao_common.h"
#include "driver/frame/ao_ecu.h"
#include "driver/frame/ao_requests.h"

namespace {

// For example, with a maximum of 4 and a request for 8, block->Channels becomes 4, the board
// stores 4, and the Result is 23060.
ULONG LegacyChannels(const AoCall& call, PLEGACY_BOARD board) {
  PAO_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->Channels = BrdGetAoChannelCount(board);
    return VSA_OK;
  }
  ULONG result = VSA_OK;
  if (block->Channels > BrdGetAoMaxChannels(board)) {
    block->Channels = BrdGetAoMaxChannels(board);
    result = AO_ERR_CHANNELS_CLIPPED;  // the clipped count is stored all the same
  }
  BrdSetAoChannelCount(board, block->Channels);
  return result;
}

ULONG LegacyRange(const AoCall& call, PLEGACY_BOARD board) {
  PAO_PARAM_BLOCK block = call.block;
  // The channel is checked before the direction, so a bad channel answers 23100 even on a get.
  if (block->Channel >= BrdGetAoMaxChannels(board)) return AO_ERR_RANGE_CHANNEL;
  if (!call.IsSet()) {
    block->Range = BrdGetAoRange(board, block->Channel);
    block->Resolution = BrdGetAoResolution(board);
    return VSA_OK;
  }
  if (!BrdIsAoRangeSupported(board, block->Range)) return AO_ERR_RANGE_CODE;
  BrdSetAoRange(board, block->Channel, block->Range);
  return VSA_OK;
}

ULONG LegacyRangeAll(const AoCall& call, PLEGACY_BOARD board) {
  if (!BrdIsAoRangeSupported(board, call.block->Range)) return AO_ERR_RANGE_ALL_CODE;
  // After the range code passes, the board's own answer becomes the Result unchanged.
  return BrdSetAoRangeAll(board, call.block->Range);
}

ULONG LegacyMemoryType(const AoCall& call, PLEGACY_BOARD board) {
  if (call.IsSet())
    BrdSetAoMemoryType(board, call.block->MemoryType);  // every code is stored as it comes
  else
    call.block->MemoryType = BrdGetAoMemoryType(board);
  return VSA_OK;
}

ULONG LegacyRepeatTimes(const AoCall& call, PLEGACY_BOARD board) {
  // The repeat count is stored as it comes, with no range check.
  if (call.IsSet())
    BrdSetAoRepeatTimes(board, call.block->RepeatTimes);
  else
    call.block->RepeatTimes = BrdGetAoRepeatTimes(board);
  return VSA_OK;
}

ULONG LegacyClockType(const AoCall& call, PLEGACY_BOARD board) {
  if (!call.IsSet()) {
    call.block->ClockType = BrdGetAoClockType(board);
    return VSA_OK;
  }
  if (!BrdIsAoClockTypeValid(board, call.block->ClockType)) return AO_ERR_CLOCK_TYPE;
  BrdSetAoClockType(board, call.block->ClockType);
  return VSA_OK;
}

ULONG LegacySamplingClock(const AoCall& call, PLEGACY_BOARD board) {
  PAO_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    ULONG us = 0, ns = 0;
    // Microseconds and nanoseconds are read in one synchronised call, so both come from the same
    // setting. The synchronised call's answer is not examined, so a get always answers 0.
    LegacySynchronize(call.extension, [&](PLEGACY_BOARD b) {
      BrdGetAoSamplingClockEx(b, &us, &ns);
      return true;
    });
    block->SamplingClock = us;
    block->SamplingClockNs = ns;
    return VSA_OK;
  }
  // Only the microsecond part is validated; nanoseconds are not checked. A nanosecond value of 0
  // uses the plain setter, any other value the extended one.
  if (!BrdIsAoClockValid(board, block->SamplingClock)) return AO_ERR_SAMPLING_CLOCK;
  const ULONG us = block->SamplingClock, ns = block->SamplingClockNs;
  LegacySynchronize(call.extension, [&](PLEGACY_BOARD b) {
    if (ns == 0)
      BrdSetAoSamplingClock(b, us);
    else
      BrdSetAoSamplingClockEx(b, us, ns);
    return true;
  });
  return VSA_OK;
}

ULONG LegacyStartTrigger(const AoCall& call, PLEGACY_BOARD board) {
  if (!call.IsSet()) {
    call.block->StartTrigger = BrdGetAoStartTrigger(board);
    return VSA_OK;
  }
  // Start and stop triggers share one validity test, BrdIsAoTriggerValid.
  if (!BrdIsAoTriggerValid(board, call.block->StartTrigger)) return AO_ERR_START_TRIGGER;
  BrdSetAoStartTrigger(board, call.block->StartTrigger);
  return VSA_OK;
}

ULONG LegacyStopTrigger(const AoCall& call, PLEGACY_BOARD board) {
  if (!call.IsSet()) {
    call.block->StopTrigger = BrdGetAoStopTrigger(board);
    return VSA_OK;
  }
  if (!BrdIsAoTriggerValid(board, call.block->StopTrigger)) return AO_ERR_STOP_TRIGGER;
  BrdSetAoStopTrigger(board, call.block->StopTrigger);
  return VSA_OK;
}

// Direction 0 enables the channel's output, any other value disables it.
ULONG LegacyEnable(const AoCall& call, PLEGACY_BOARD board) {
  if (call.IsSet())
    BrdSetAoDigitalBit(board, call.block->Channel);
  else
    BrdClearAoDigitalBit(board, call.block->Channel);
  return VSA_OK;
}

// No range or direction is involved; both directions report the board's maximum.
ULONG LegacyMaxChannels(const AoCall& call, PLEGACY_BOARD board) {
  call.block->Channels = BrdGetAoMaxChannels(board);
  return VSA_OK;
}

ULONG LegacyResolution(const AoCall& call, PLEGACY_BOARD board) {
  call.block->Resolution = BrdGetAoResolution(board);
  return VSA_OK;
}

// The memory size is where the output ring wraps; the ring holds LEGACY_RING_SAMPLES, so a
// size of 0 or beyond it never takes effect.
ULONG LegacyMemorySize(const AoCall& call, PLEGACY_BOARD board) {
  if (!call.IsSet()) {
    call.block->MemorySize = BrdGetAoMemorySize(board);
    return VSA_OK;
  }
  const ULONG size = call.block->MemorySize;
  // For example, a size of 0 answers 23480, and a size equal to LEGACY_RING_SAMPLES is stored.
  if (size == 0 || size > LEGACY_RING_SAMPLES) return AO_ERR_MEMORY_SIZE;
  BrdSetAoMemorySize(board, size);
  return VSA_OK;
}

ULONG LegacyChannelRanges(const AoCall& call, PLEGACY_BOARD board) {
  PAO_PARAM_BLOCK block = call.block;
  // The count limit applies in every direction. Only the read direction copies ranges out; the
  // others answer 0 after the check.
  if (block->Channels > BrdGetAoMaxChannels(board)) return AO_ERR_CHANNEL_RANGES;
  if (block->Direction != VSA_DIRECTION_READ) return VSA_OK;
  BrdCopyAoRanges(board, block->Channels, block->Ranges);
  block->Resolution = BrdGetAoResolution(board);
  return VSA_OK;
}

ULONG LegacyMinSamplingClock(const AoCall& call, PLEGACY_BOARD board) {
  call.block->SamplingClock = BrdGetAoMinClock(board);
  return VSA_OK;
}

// This is the older boards' half for the non-read direction, which answers 0 without touching the
// board.
ULONG NothingToDo(const AoCall&, PLEGACY_BOARD) { return VSA_OK; }

}  // namespace

NTSTATUS ReqAoChannels(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  // The busy check applies only on set, so the count can be read while output runs but changed
  // only when it is stopped.
  return AoServe(extension, block, AoSetGet(kAoCapChannels, AiBusy::OnSet), LegacyChannels, EcuAoChannels);
}

NTSTATUS ReqAoRange(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AoSetGet(kAoCapRange, AiBusy::Always), LegacyRange, EcuAoRange);
}

NTSTATUS ReqAoSetRangeAll(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapRangeAll, AiBusy::Always), LegacyRangeAll, EcuAoRangeAll);
}

NTSTATUS ReqAoMemoryType(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AoSetGet(kAoCapMemoryType, AiBusy::Always), LegacyMemoryType, EcuAoMemoryType);
}

NTSTATUS ReqAoRepeatTimes(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AoSetGet(kAoCapRepeatTimes, AiBusy::Always), LegacyRepeatTimes, EcuAoRepeatTimes);
}

NTSTATUS ReqAoClockType(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AoSetGet(kAoCapClockType, AiBusy::Always), LegacyClockType, EcuAoClockType);
}

NTSTATUS ReqAoSamplingClock(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  // The busy check never applies, so the sampling clock can be read and set while output runs.
  return AoServe(extension, block, AoSetGet(kAoCapSamplingClock, AiBusy::Never), LegacySamplingClock,
                 EcuAoSamplingClock);
}

NTSTATUS ReqAoStartTrigger(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AoSetGet(kAoCapStartTrigger, AiBusy::Always), LegacyStartTrigger, EcuAoStartTrigger);
}

NTSTATUS ReqAoStopTrigger(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AoSetGet(kAoCapStopTrigger, AiBusy::Always), LegacyStopTrigger, EcuAoStopTrigger);
}

NTSTATUS ReqAoEnable(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  // The event-control half, EcuAoNothing, takes the place of the older boards' digital-bit write.
  return AoServe(extension, block, AoSetGet(kAoCapEnable, AiBusy::Never), LegacyEnable, EcuAoNothing);
}

NTSTATUS ReqAoGetMaxChannels(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  // Neither generation makes a capability check, but the busy-always test still refuses the read
  // while output runs.
  return AoServe(extension, block, {kAiNoCapability, kAiNoCapability, AiBusy::Always}, LegacyMaxChannels,
                 EcuAoMaxChannels);
}

NTSTATUS ReqAoGetResolution(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapResolution, AiBusy::Never), LegacyResolution, EcuAoResolution);
}

// The event-control boards ask capability 335 (get only); the older boards 336 and 337.
NTSTATUS ReqAoMemorySize(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  // Both generations refuse the request while output runs, whichever capability code they ask.
  return AoServe(extension, block, AoSetGet(kAoCapMemorySizeOlder, AiBusy::Always), LegacyMemorySize,
                 AiOneCode(kAoCapResetMemory, AiBusy::Always), EcuAoMemorySize);
}

NTSTATUS ReqAoGetChannelRanges(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AoSetGet(kAoCapChannelRanges, AiBusy::Never), LegacyChannelRanges,
                 EcuAoChannelRanges);
}

// Only the read direction asks the board; any other answers 0 without a capability check.
NTSTATUS ReqAoGetMinSamplingClock(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  if (block->Direction != VSA_DIRECTION_READ)
    return AoServe(extension, block, kAiNoChecks, NothingToDo,
                   [](const AoCall&, ECU_BOARD*) -> ULONG { return VSA_OK; });
  return AoServe(extension, block, AiOneCode(kAoCapMinSamplingClock, AiBusy::Never), LegacyMinSamplingClock,
                 EcuAoMinSamplingClock);
}

// Edges, output option and trims exist only on the event-control boards; the older boards
// answer them as a missing function.
NTSTATUS ReqAoClockEdge(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  // With a null legacy half, ServeLegacy answers VSA_ERR_NOT_SUPPORTED before any capability or
  // busy check. On event-control boards, a get asks 359.
  return AoServe(extension, block, AoSetGet(kAoCapClockEdge, AiBusy::Never), nullptr, EcuAoClockEdge);
}

NTSTATUS ReqAoOutputOption(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  // Event-control boards make no capability check here, only the busy-always test.
  return AoServe(extension, block, {kAiNoCapability, kAiNoCapability, AiBusy::Always}, nullptr, EcuAoOutputOption);
}

NTSTATUS ReqAoCalibration(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  // Only the event-control boards are served; their get asks capability 355.
  return AoServe(extension, block, AoSetGet(kAoCapCalibration, AiBusy::Always), nullptr, EcuAoCalibration);
}

NTSTATUS ReqAoCalibrationRom(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapCalibrationRom, AiBusy::Always), nullptr, EcuAoCalibrationRom);
}
