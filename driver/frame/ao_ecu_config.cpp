// The event-control boards' halves of the analog-output configuration requests: every
// store the interrupt path may see runs synchronised with it, and the trigger and clock
// codes route the output's signals.
#include "driver/board/ecu/ecu_ao.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ao_ecu.h"

namespace {

// Word 2 holds one edge field per signal: 0 for the start trigger, 1 for the stop trigger and 2
// for the clock.
constexpr USHORT kEdgeWord = 2;  // terminal setting word of the output's edges
constexpr USHORT kStartEdgeField = 0, kStopEdgeField = 1, kClockEdgeField = 2;
constexpr ULONG kStartInputBit = 0x80000, kStopInputBit = 0x100000, kClockInputBit = 0x200000;

// Sources of the routed trigger and clock codes 20 and up.
USHORT RoutedSource(USHORT code) {
  // Callers pass only codes 20 and up. Codes 20 to 23 map to 284 to 287 and codes 24 to 29 map to
  // 292 to 297; anything higher counts from 296. For example, code 21 gives 285, code 25 gives 293
  // and code 30 gives 296.
  if (code <= 23) return static_cast<USHORT>(284 + code - 20);
  if (code <= 29) return static_cast<USHORT>(292 + code - 24);
  return static_cast<USHORT>(296 + code - 30);
}

// This reads the enable word and ORs the bit in, so inputs that are already enabled stay on. Its
// callers run it inside EcuSynchronize, which keeps the read and the write together.
void EnableInput(ECU_BOARD* board, ULONG bit) { BrdEcbSetInputEnable(board, BrdEcbGetInputEnable(board) | bit); }

// Reloads the channels' trims of the range and sets it on every channel.
bool SetRangeWithTrims(const AoCall& call, USHORT code) {
  // The lambda's result is returned, so false means the trims of the code could not be loaded. In
  // that case no range is written, because the range is set only after its trims are in.
  return EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (!BrdEcbLoadAoRangeTrims(b, code)) return false;
    BrdEcbSetAoRangeAll(b, code);
    return true;
  });
}

void ApplyClockType(ECU_BOARD* b, USHORT code) {
  // Code 0 routes signal 66. Code 1 routes signal 149, enables the clock input and writes the
  // stored clock edge into the edge field: edge 1 stays 1 and any other value becomes 2. Codes 20
  // to 31 take a routed source.
  if (code == 0) {
    BrdEcbSetEcuSignal(b, kEcuAoClockDestination, 66);
  } else if (code == 1) {
    BrdEcbSetEcuSignal(b, kEcuAoClockDestination, 149);
    EnableInput(b, kClockInputBit);
    BrdEcbSetTerminalField(b, kEdgeWord, kClockEdgeField, b->aoClockEdge == 1 ? 1 : 2);
  } else if (code >= 20 && code <= 31) {
    BrdEcbSetEcuSignal(b, kEcuAoClockDestination, RoutedSource(code));
  } else {
    // Returning here skips BrdEcbSetAoClockType, so the stored clock type keeps its previous
    // value.
    return;  // another code stores nothing
  }
  BrdEcbSetAoClockType(b, code);
}

void ApplyStartTrigger(ECU_BOARD* b, USHORT code) {
  // The code is stored for every value, including codes that change no routing.
  BrdEcbSetAoStartTrigger(b, code);
  if (code == 0) {
    BrdEcbSetEcuSignal(b, kEcuAoStartDestination, 0);
    // Word 13 becomes 1 only for memory type 0. This is the same rule EcuAoMemoryType applies when
    // no start trigger is set.
    BrdEcbSetAoWord13(b, b->aoMemoryType == 0 ? 1 : 0);
  } else if (code == 1 || code == 2) {
    BrdEcbSetEcuSignal(b, kEcuAoStartDestination, 147);
    EnableInput(b, kStartInputBit);
    // For codes 1 and 2, the code itself is the edge written into the start field.
    BrdEcbSetTerminalField(b, kEdgeWord, kStartEdgeField, code);
    BrdEcbSetAoWord13(b, 1);
  } else if (code == 10) {
    BrdEcbSetAoWord13(b, 1);
  } else if (code >= 20 && code <= 27) {
    BrdEcbSetEcuSignal(b, kEcuAoStartDestination, RoutedSource(code));
  }
}

void ApplyStopTrigger(ECU_BOARD* b, USHORT code) {
  // Codes 1 and 2 enable the stop input and write the code as the stop edge. Codes 20 to 29 are
  // routed only on a board with usesAoBuffer; any other code is only stored.
  BrdEcbSetAoStopTrigger(b, code);
  if (code == 1 || code == 2) {
    EnableInput(b, kStopInputBit);
    BrdEcbSetTerminalField(b, kEdgeWord, kStopEdgeField, code);
  } else if (code >= 20 && code <= 29 && b->usesAoBuffer) {
    BrdEcbSetEcuSignal(b, kEcuAoStopDestination, RoutedSource(code));
  }
}

}  // namespace

ULONG EcuAoChannels(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->Channels = BrdEcbGetAoChannels(board);
    return VSA_OK;
  }
  ULONG result = VSA_OK;
  // For example, asking for 6 channels on a 4-channel board stores 4, writes 4 back to the caller
  // and returns AO_ERR_CHANNELS_CLIPPED.
  if (block->Channels > BrdEcbGetAoMaxChannels(board)) {
    block->Channels = BrdEcbGetAoMaxChannels(board);
    result = AO_ERR_CHANNELS_CLIPPED;  // the clipped count is stored all the same
  }
  const USHORT channels = block->Channels;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetAoChannels(b, channels);
    return true;
  });
  return result;
}

ULONG EcuAoRange(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  // The channel is checked before the direction, so a get for a channel out of range is refused as
  // well.
  if (block->Channel >= BrdEcbGetAoMaxChannels(board)) return AO_ERR_RANGE_CHANNEL;
  if (!call.IsSet()) {
    block->Range = BrdEcbGetAoRange(board, block->Channel);
    block->Resolution = BrdEcbGetAoResolution(board);
    return VSA_OK;
  }
  if (!BrdEcbIsAoRangeAvailable(board, block->Range)) return AO_ERR_RANGE_CODE;
  // block->Channel is used only in the check above. The set goes through SetRangeWithTrims, which
  // writes the code to every channel.
  return SetRangeWithTrims(call, block->Range) ? VSA_OK : AO_ERR_RANGE_TRIM;
}

ULONG EcuAoRangeAll(const AoCall& call, ECU_BOARD* board) {
  const USHORT code = call.block->Range;
  // There is no get branch here: every call validates the code and sets the range.
  if (!BrdEcbIsAoRangeAvailable(board, code)) return AO_ERR_RANGE_ALL_CODE;
  if (!SetRangeWithTrims(call, code)) return AO_ERR_RANGE_ALL_TRIM;
  // The ranges are written once more; the register sequence stays in step with the interrupt.
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetAoRangeAll(b, code);
    return true;
  });
  return VSA_OK;
}

ULONG EcuAoMemoryType(const AoCall& call, ECU_BOARD* board) {
  if (!call.IsSet()) {
    call.block->MemoryType = board->aoMemoryType;
    return VSA_OK;
  }
  const USHORT type = call.block->MemoryType;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetAoMemoryType(b, type);
    // Word 13 is 1 when the type is 0 or a start trigger is stored, and 0 otherwise.
    BrdEcbSetAoWord13(b, type == 0 || b->aoStartTrigger != 0 ? 1 : 0);
    // Type 0 clears the memory mode. Any other type keeps its mode, which EcuAoLoadBoardMemory
    // sets to the memory size minus the values loaded.
    if (type == 0) BrdEcbSetAoMemoryMode(b, 0);
    return true;
  });
  return VSA_OK;
}

// First-in-first-out output runs once: any other repeat times is refused, for a get too.
ULONG EcuAoRepeatTimes(const AoCall& call, ECU_BOARD* board) {
  // The check uses the memory type already stored, so that type must be set first. Under type 0, a
  // get passes only if the caller sends RepeatTimes 1.
  if (board->aoMemoryType == 0 && call.block->RepeatTimes != 1) return AO_ERR_REPEAT_TIMES_FIFO;
  if (!call.IsSet()) {
    call.block->RepeatTimes = BrdEcbGetAoRepeatTimes(board);
    return VSA_OK;
  }
  const ULONG times = call.block->RepeatTimes;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetAoRepeatTimes(b, times);
    return true;
  });
  return VSA_OK;
}

ULONG EcuAoClockType(const AoCall& call, ECU_BOARD* board) {
  if (!call.IsSet()) {
    call.block->ClockType = BrdEcbGetAoClockType(board);
    return VSA_OK;
  }
  const USHORT code = call.block->ClockType;
  // A code accepted here can still store nothing if ApplyClockType does not handle it.
  if (!BrdEcbCheckClockCode(board, code)) return AO_ERR_CLOCK_TYPE;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    ApplyClockType(b, code);
    return true;
  });
  return VSA_OK;
}

ULONG EcuAoSamplingClock(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  // For a set, these hold the caller's values. For a get, they are overwritten from the board
  // under synchronisation.
  ULONG us = block->SamplingClock, ns = block->SamplingClockNs;
  if (!call.IsSet()) {
    EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
      BrdEcbGetAoSamplingClock(b, &us, &ns);
      return true;
    });
    block->SamplingClock = us;
    block->SamplingClockNs = ns;
    return VSA_OK;
  }
  // Only the microsecond part is range-checked.
  if (!BrdEcbIsAoClockInRange(board, us)) return AO_ERR_SAMPLING_CLOCK;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // A zero nanosecond part selects the microsecond-only setter. For example, 10 us with 0 ns
    // calls BrdEcbSetAoSamplingClockUs(b, 10).
    if (ns == 0)
      BrdEcbSetAoSamplingClockUs(b, us);
    else
      BrdEcbSetAoSamplingClock(b, us, ns);
    return true;
  });
  return VSA_OK;
}

ULONG EcuAoStartTrigger(const AoCall& call, ECU_BOARD* board) {
  if (!call.IsSet()) {
    // A get answers the board's cached field and does not read a register.
    call.block->StartTrigger = board->aoStartTrigger;
    return VSA_OK;
  }
  const USHORT code = call.block->StartTrigger;
  if (!BrdEcbCheckTriggerCode(board, code)) return AO_ERR_START_TRIGGER;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    ApplyStartTrigger(b, code);
    return true;
  });
  return VSA_OK;
}

ULONG EcuAoStopTrigger(const AoCall& call, ECU_BOARD* board) {
  if (!call.IsSet()) {
    call.block->StopTrigger = board->aoStopTrigger;
    return VSA_OK;
  }
  const USHORT code = call.block->StopTrigger;
  // Stop codes are checked by a test specific to the output, not by the shared trigger-code check
  // used for the start trigger.
  if (!BrdEcbCheckAoStopCode(board, code)) return AO_ERR_STOP_TRIGGER;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    ApplyStopTrigger(b, code);
    return true;
  });
  return VSA_OK;
}

// This accepts any request, changes nothing and answers VSA_OK.
ULONG EcuAoNothing(const AoCall&, ECU_BOARD*) { return VSA_OK; }

ULONG EcuAoMaxChannels(const AoCall& call, ECU_BOARD* board) {
  call.block->Channels = BrdEcbGetAoMaxChannels(board);
  return VSA_OK;
}

ULONG EcuAoResolution(const AoCall& call, ECU_BOARD* board) {
  call.block->Resolution = BrdEcbGetAoResolution(board);
  return VSA_OK;
}

// A get, and only in the read direction: a buffered board answers its refill size.
ULONG EcuAoMemorySize(const AoCall& call, ECU_BOARD*) {
  // Any other direction returns VSA_OK and leaves MemorySize untouched.
  if (call.block->Direction != VSA_DIRECTION_READ) return VSA_OK;
  ULONG size = 0;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // A board that uses the buffer reports a fixed 256; every other board reports its memory size.
    size = b->usesAoBuffer ? 256 : BrdEcbGetAoMemorySize(b);
    return true;
  });
  call.block->MemorySize = size;
  return VSA_OK;
}

ULONG EcuAoChannelRanges(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  // The count is checked before the direction, so a count above the maximum is refused for every
  // direction.
  if (block->Channels > BrdEcbGetAoMaxChannels(board)) return AO_ERR_CHANNEL_RANGES;
  if (block->Direction != VSA_DIRECTION_READ) return VSA_OK;
  BrdEcbGetAoRanges(board, block->Channels, block->Ranges);
  block->Resolution = BrdEcbGetAoResolution(board);
  return VSA_OK;
}

ULONG EcuAoMinSamplingClock(const AoCall& call, ECU_BOARD* board) {
  call.block->SamplingClock = BrdEcbGetAoMinClock(board);
  return VSA_OK;
}

// The edge word of an external output clock: edge field 2 of word 2 becomes 1 for edge 1,
// else 2. A board without the choice refuses it as a missing function.
ULONG EcuAoClockEdge(const AoCall& call, ECU_BOARD* board) {
  if (!call.IsSet()) {
    call.block->ClockEdge = BrdEcbGetAoClockEdge(board);
    return VSA_OK;
  }
  // A get works on every board. A set is refused first for a board without the choice, and then
  // while the output runs.
  if (!BrdEcbHasAoClockEdge(board)) return VSA_ERR_NOT_SUPPORTED;
  if (board->aoStatus & kEcuAoRunning) return VSA_ERR_RUNNING;
  const USHORT edge = call.block->ClockEdge;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetAoClockEdge(b, edge);
    // This uses the same mapping as ApplyClockType for code 1, so the field written here matches
    // the one a later external clock type writes.
    BrdEcbSetTerminalField(b, kEdgeWord, kClockEdgeField, edge == 1 ? 1 : 2);
    return true;
  });
  return VSA_OK;
}

ULONG EcuAoOutputOption(const AoCall& call, ECU_BOARD* board) {
  if (!call.IsSet()) {
    call.block->MemoryType = board->aoMemoryType;
    return VSA_OK;
  }
  const USHORT option = call.block->OutputOption;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // Option 0 sets word 13 to 1 and any other option sets it to 0. The stored memory type is not
    // changed.
    BrdEcbSetAoWord13(b, option == 0 ? 1 : 0);
    return true;
  });
  return VSA_OK;
}

// Set: the trim register and the channel's pair in the store (area 1); get: the store's pair.
ULONG EcuAoCalibration(const AoCall& call, ECU_BOARD*) {
  PAO_PARAM_BLOCK block = call.block;
  const USHORT channel = block->Channel, code = block->Range, selector = block->TrimSelector;
  const bool set = call.IsSet();
  USHORT value = block->TrimValue;
  const BOOLEAN done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    USHORT low = 0, high = 0;
    if (set) {
      // The selected trim is written to the register. Both trims, 0 and 1, are then read back, so
      // the pair written to the store always holds the register's current values.
      BrdEcbSetAoTrim(b, selector, code, channel, value);
      low = BrdEcbGetAoTrim(b, 0, code, channel);
      high = BrdEcbGetAoTrim(b, 1, code, channel);
      return BrdEcbWriteAoTrimRom(b, code, channel, low, high) == 0;
    }
    // A get reads area 1 of the store, not the trim register. The selector then picks the low or
    // the high value.
    if (BrdEcbReadAoTrimRom(b, code, channel, 1, &low, &high) != 0) return false;
    value = selector == 0 ? low : high;
    return true;
  });
  // On failure the code depends on the direction, and TrimValue is left as the caller sent it.
  if (!done) return set ? AO_ERR_CALIBRATION_SET : AO_ERR_CALIBRATION_GET;
  if (!set) block->TrimValue = value;
  return VSA_OK;
}

// The calibration store (area 0) of the channel and range.
ULONG EcuAoCalibrationRom(const AoCall& call, ECU_BOARD*) {
  PAO_PARAM_BLOCK block = call.block;
  const USHORT channel = block->Channel, code = block->Range, selector = block->TrimSelector;
  USHORT value = 0;
  const BOOLEAN done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    USHORT low = 0, high = 0;
    // Area 0 is read, unlike EcuAoCalibration, which reads and writes area 1.
    if (BrdEcbReadAoTrimRom(b, code, channel, 0, &low, &high) != 0) return false;
    value = selector == 0 ? low : high;
    return true;
  });
  if (!done) return AO_ERR_CALIBRATION_ROM;
  block->TrimValue = value;
  return VSA_OK;
}
