// Configuration requests of analog input on the boards with an event-control unit: every
// setting is kept in the board object and written to the board in a synchronised call.
#include <cstring>

#include "driver/frame/ai_ecu.h"

namespace {

// The source routed to the sampling clock for clock type 0.
constexpr USHORT kClockSourceInternal = 4;
// The source routed for clock type 1, the external clock.
constexpr USHORT kClockSourceExternal = 146;
// The ECU signal destination that every clock source is routed to.
constexpr USHORT kClockDestination = 4;
constexpr ULONG kExternalClockEnable = 0x40000;  // input-enable bit of the external clock input
// The item of the analog-input terminal group that holds the external clock's edge.
constexpr USHORT kClockEdgeItem = 2;

// Edge field of the external clock: 1 for setting 1, 2 otherwise.
USHORT ClockEdgeField(USHORT setting) { return setting == 1 ? 1 : 2; }

// The source a clock type routes to the sampling clock; 0 for a code that routes nothing.
USHORT ClockSourceOf(USHORT code) {
  if (code == 0) return kClockSourceInternal;
  if (code == 1) return kClockSourceExternal;
  // Codes 20 to 29 map onto consecutive sources, so code 23 gives 284 + 3 = 287.
  if (code >= 20 && code <= 29) return static_cast<USHORT>(284 + (code - 20));
  if (code == 30) return 296;
  if (code == 31) return 297;
  return 0;
}

// The external clock input takes its edge from the request IOCTL_VSA_AI_EXT_CLOCK_SETTING on the board types whose
// firmware has it.
bool HasClockEdge(const ECU_BOARD* board) {
  const USHORT type = board->typeCode;
  // Types 11, 12 and 4001 qualify only when versionText is not exactly "0000". Comparing 5 bytes
  // includes the terminator, so "00001" still qualifies.
  if (type == 11 || type == 12 || type == 4001) return std::memcmp(board->versionText, "0000", 5) != 0;
  return type == 10 || (type >= 13 && type <= 15) || (type >= 20 && type <= 23) || (type >= 26 && type <= 30) ||
         (type >= 35 && type <= 38) || type == 4000;
}

// A setting the board object keeps: a get answers the kept value, a set writes it through
// the board operation in a synchronised call.
template <typename Field, typename Kept>
ULONG KeptSetting(const AiCall& call, Field& blockField, Kept kept, void (*write)(PECU_BOARD, Kept), ULONG failure) {
  // A get copies the kept value into the block without touching the board. A set converts the
  // block field to the kept type and hands it to the write operation.
  if (!call.IsSet()) {
    blockField = kept;
    return VSA_OK;
  }
  // The value is taken before the callback runs, and the lambda reads it by reference.
  const Kept value = static_cast<Kept>(blockField);
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    write(b, value);
    return true;
  });
  return done ? VSA_OK : failure;
}

}  // namespace

ULONG EcuInputMethod(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->InputMethod = board->aiInputMethod;
    return VSA_OK;
  }
  const USHORT method = block->InputMethod;
  // Methods of 3 and above are refused before they could index aiInputMethodAvailable.
  if (method >= 3 || board->aiInputMethodAvailable[method] != 1) return AI_ERR_INPUT_METHOD;
  // Switching from method 0 to 1 halves the maximum channel count (16 becomes 8), and switching
  // from 1 to 0 doubles it. Other transitions leave it unchanged.
  if (board->aiInputMethod == 0 && method == 1)
    board->aiMaxChannels = static_cast<USHORT>(board->aiMaxChannels >> 1);
  else if (board->aiInputMethod == 1 && method == 0)
    board->aiMaxChannels = static_cast<USHORT>(board->aiMaxChannels << 1);
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetAiInputMethod(b, method);
    return true;
  });
  return done ? VSA_OK : AI_ERR_INPUT_METHOD_WRITE;
}

ULONG EcuChannels(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->Channels = board->aiChannels;
    return VSA_OK;
  }
  // A count of 0 would later divide the ring's fill; it is refused, not stored.
  if (block->Channels == 0) return AI_ERR_CHANNELS_ZERO;
  USHORT count = block->Channels;
  ULONG result = VSA_OK;
  // A count over the maximum is cut down. For example, 20 on a 16-channel board writes 16 and
  // returns the clipped code once the write succeeds.
  if (count > board->aiMaxChannels) {
    count = board->aiMaxChannels;
    result = AI_ERR_CHANNELS_CLIPPED;
  }
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetAiChannels(b, count);
    return true;
  });
  return done ? result : AI_ERR_CHANNELS_WRITE;
}

ULONG EcuChannelSequence(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  const USHORT maxChannels = board->aiMaxChannels;
  if (!call.IsSet()) {
    // The position indexes aiChannelSequence, so it must be below the maximum channel count. A
    // maximum of 0 refuses every position.
    if (maxChannels == 0 || block->SequencePosition >= maxChannels) return AI_ERR_SEQUENCE_GET_POSITION;
    block->Channel = board->aiChannelSequence[block->SequencePosition];
    return VSA_OK;
  }
  // The channel is checked before the position, so a request with both wrong reports the channel
  // error.
  if (maxChannels == 0 || block->Channel >= maxChannels) return AI_ERR_SEQUENCE_CHANNEL;
  if (block->SequencePosition >= maxChannels) return AI_ERR_SEQUENCE_POSITION;
  const USHORT position = block->SequencePosition, channel = block->Channel;
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetAiChannelSequence(b, position, channel);
    return true;
  });
  return done ? VSA_OK : AI_ERR_SEQUENCE_WRITE;
}

ULONG EcuRange(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  // The channel bound applies to both get and set, since a get indexes aiRange.
  if (block->Channel >= board->aiMaxChannels) return AI_ERR_RANGE_CHANNEL;
  if (!call.IsSet()) {
    block->Range = board->aiRange[block->Channel];
    block->Resolution = board->aiResolution;
    return VSA_OK;
  }
  if (!BrdEcbIsAiRangeAvailable(board, block->Range)) return AI_ERR_RANGE_CODE;
  const USHORT channel = block->Channel, range = block->Range;
  // The stored trims of the range go to the trim registers before the range is set.
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // If the trims fail to load, the range is left unset and the call answers AI_ERR_RANGE_TRIM.
    if (!BrdEcbLoadAiRangeTrims(b, range, channel)) return false;
    BrdEcbSetAiRange(b, channel, range);
    return true;
  });
  return done ? VSA_OK : AI_ERR_RANGE_TRIM;
}

ULONG EcuRangeAll(const AiCall& call, ECU_BOARD* board) {
  const USHORT range = call.block->Range;
  if (!BrdEcbIsAiRangeAvailable(board, range)) return AI_ERR_RANGE_ALL_CODE;
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // The trims for every channel up to the board's maximum load before the common range is set.
    // The first failure aborts with no range written.
    for (USHORT channel = 0; channel < b->aiMaxChannels; ++channel)
      if (!BrdEcbLoadAiRangeTrims(b, range, channel)) return false;
    BrdEcbSetAiRangeAll(b, range);
    return true;
  });
  return done ? VSA_OK : AI_ERR_RANGE_ALL_TRIM;
}

ULONG EcuResolution(const AiCall& call, ECU_BOARD* board) {
  call.block->Resolution = board->aiResolution;
  return VSA_OK;
}

ULONG EcuMaxChannels(const AiCall& call, ECU_BOARD* board) {
  call.block->Channels = board->aiMaxChannels;
  return VSA_OK;
}

ULONG EcuChannelRanges(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  // The count is checked against the maximum before it sizes the copy out of aiRange. A set passes
  // the check and changes nothing.
  if (block->Channels > board->aiMaxChannels) return AI_ERR_CHANNEL_RANGES;
  if (block->Direction == VSA_DIRECTION_READ) {
    std::memcpy(block->Ranges, board->aiRange, block->Channels * sizeof(USHORT));
    block->Resolution = board->aiResolution;
  }
  return VSA_OK;
}

ULONG EcuMemoryType(const AiCall& call, ECU_BOARD* board) {
  // Every memory-type code is valid on these boards.
  return KeptSetting(call, call.block->MemoryType, board->aiMemoryType, BrdEcbSetAiMemoryType,
                     AI_ERR_MEMORY_TYPE_WRITE);
}

// The size is the board's; a set changes nothing.
ULONG EcuMemorySize(const AiCall& call, ECU_BOARD* board) {
  if (call.block->Direction == VSA_DIRECTION_READ)
    call.block->MemorySize = board->usesAiRing ? kEcuAiRingSamples : board->aiMemorySize;
  return VSA_OK;
}

ULONG EcuRepeatTimes(const AiCall& call, ECU_BOARD* board) {
  return KeptSetting(call, call.block->RepeatTimes, board->aiRepeatTimes, BrdEcbSetAiRepeatTimes,
                     AI_ERR_REPEAT_TIMES_WRITE);
}

ULONG EcuClockType(const AiCall& call, ECU_BOARD* board) {
  if (!call.IsSet()) {
    call.block->ClockType = board->aiClockType;
    return VSA_OK;
  }
  const USHORT code = call.block->ClockType;
  if (!BrdEcbIsAiClockTypeValid(board, code)) return AI_ERR_CLOCK_TYPE;
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // A code that passes the validity check but falls outside 0, 1 and 20 to 31 maps to 0. It
    // still reports VSA_OK.
    const USHORT source = ClockSourceOf(code);
    if (source == 0) return true;  // neither stored nor routed
    b->aiClockType = code;
    // For the external clock, its input-enable bit is added to the current input enables. Its edge
    // is taken from the kept external clock setting before the source is routed.
    if (code == 1) {
      BrdEcbSetInputEnable(b, b->inputEnable | kExternalClockEnable);
      BrdEcbSetTerminalField(b, kEcuAiTerminalGroup, kClockEdgeItem, ClockEdgeField(b->aiExtClockSetting));
    }
    BrdEcbSetEcuSignal(b, kClockDestination, source);
    return true;
  });
  return done ? VSA_OK : AI_ERR_CLOCK_TYPE_WRITE;
}

ULONG EcuSamplingClock(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  // Both parts come from the block before the branch. A get overwrites them with the board's
  // values.
  ULONG us = block->SamplingClock, ns = block->SamplingClockNs;
  if (!call.IsSet()) {
    const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
      BrdEcbGetAiSamplingClock(b, &us, &ns);
      return true;
    });
    if (!done) return AI_ERR_SAMPLING_CLOCK_READ;
    block->SamplingClock = us;
    block->SamplingClockNs = ns;
    return VSA_OK;
  }
  if (!BrdEcbIsAiClockInRange(board, us, ns)) return AI_ERR_SAMPLING_CLOCK;
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // A nonzero nanosecond part uses the two-part setter, and 0 uses the microsecond-only setter.
    if (ns != 0)
      BrdEcbSetAiSamplingClock(b, us, ns);
    else
      BrdEcbSetAiSamplingClockUs(b, us);
    return true;
  });
  return done ? VSA_OK : AI_ERR_SAMPLING_CLOCK_WRITE;
}

ULONG EcuScanClock(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    // Unlike the sampling clock, the scan clock is read without a synchronised call.
    BrdEcbGetAiScanClock(board, &block->ScanClock, &block->ScanClockNs);
    return VSA_OK;
  }
  const ULONG us = block->ScanClock, ns = block->ScanClockNs;
  if (!BrdEcbIsAiScanClockInRange(board, us, ns)) return AI_ERR_SCAN_CLOCK;
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (ns != 0)
      BrdEcbSetAiScanClock(b, us, ns);
    else
      BrdEcbSetAiScanClockUs(b, us);
    return true;
  });
  return done ? VSA_OK : AI_ERR_SCAN_CLOCK_WRITE;
}

ULONG EcuMinSamplingClock(const AiCall& call, ECU_BOARD* board) {
  if (call.block->Direction == VSA_DIRECTION_READ)
    BrdEcbGetAiMinClock(board, &call.block->SamplingClock, &call.block->SamplingClockNs);
  return VSA_OK;
}

ULONG EcuStopTimes(const AiCall& call, ECU_BOARD* board) {
  return KeptSetting(call, call.block->StopTimes, board->aiStopTimes, BrdEcbSetAiStopTimes, AI_ERR_STOP_TIMES_WRITE);
}

ULONG EcuStopDelayTimes(const AiCall& call, ECU_BOARD* board) {
  return KeptSetting(call, call.block->StopDelayTimes, board->aiStopDelayTimes, BrdEcbSetAiStopDelayTimes,
                     AI_ERR_STOP_DELAY_WRITE);
}

ULONG EcuExtClockSetting(const AiCall& call, ECU_BOARD* board) {
  if (!call.IsSet()) {
    call.block->ExtClockSetting = board->aiExtClockSetting;
    return VSA_OK;
  }
  // Only a set needs edge support, and a get answers the kept setting on every board.
  if (!HasClockEdge(board)) return VSA_ERR_NOT_SUPPORTED;
  const USHORT setting = call.block->ExtClockSetting;
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // The setting is kept so that a later set of clock type 1 writes the same edge.
    b->aiExtClockSetting = setting;
    BrdEcbSetTerminalField(b, kEcuAiTerminalGroup, kClockEdgeItem, ClockEdgeField(setting));
    return true;
  });
  return done ? VSA_OK : AI_ERR_EXT_CLOCK_WRITE;
}

ULONG EcuBmInDeviceMode(const AiCall& call, ECU_BOARD* board) {
  // This mode lives only in the board object, and neither direction writes to the board.
  if (call.IsSet())
    board->aiBmInDeviceMode = call.block->BmInDeviceMode;
  else
    call.block->BmInDeviceMode = board->aiBmInDeviceMode;
  return VSA_OK;
}

ULONG EcuChannelEnable(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  const USHORT channel = block->Channel;
  if (!call.IsSet()) {
    if (channel >= board->aiMaxChannels) return AI_ERR_CHANNEL_ENABLE_GET;
    // Channels from 4 up to the maximum read back as 0, since only the first four entries of
    // aiChannelEnable are consulted.
    block->ChannelEnable = channel < 4 ? board->aiChannelEnable[channel] : 0;
    return VSA_OK;
  }
  if (channel >= board->aiMaxChannels) return AI_ERR_CHANNEL_ENABLE;
  const USHORT word = block->ChannelEnable;
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetAiChannelEnable(b, channel, word);
    return true;
  });
  // A failed synchronised write answers the same code as an out-of-range channel.
  return done ? VSA_OK : AI_ERR_CHANNEL_ENABLE;
}
