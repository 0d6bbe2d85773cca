// Control codes of the driver's analog-input requests that the library sends.
#pragma once

#include "platform/base/wintypes.h"

namespace kvsa::ai {

enum : ULONG {
  kInputMethod = 0x222190,
  kChannels = 0x222194,
  kRange = 0x222198,
  kSetRangeAll = 0x22219C,
  kMemoryType = 0x2221A0,
  kRepeatTimes = 0x2221A4,
  kClockType = 0x2221A8,
  kSamplingClock = 0x2221AC,
  kStartTrigger = 0x2221B0,
  kStopTrigger = 0x2221B8,
  kStopTimes = 0x2221BC,
  kStopDelayTimes = 0x2221C4,
  kEvent = 0x2221C8,
  kEventSamplingTimes = 0x2221CC,
  kStart = 0x2221D0,
  kSingle = 0x2221D4,
  kMulti = 0x2221D8,
  kStop = 0x2221E0,
  kStatus = 0x2221E4,
  kSamplingCount = 0x2221E8,
  kStopTriggerCount = 0x2221EC,
  kRepeatCount = 0x2221F0,
  kSamplingData = 0x2221F4,
  kResetStatus = 0x2221F8,
  kResetMemory = 0x2221FC,
  kMaxChannels = 0x222200,
  kResolution = 0x222204,
  kMemorySize = 0x222208,
  kChannelRanges = 0x22220C,
  kChannelSequence = 0x222210,
  kScanClock = 0x222258,
  kMinSamplingClock = 0x22225C,
  kAwaitEvent = 0x222404,
  kEventInfo = 0x222408,
};

// Direction of a request that can set or get.
constexpr USHORT kSet = 0;
constexpr USHORT kGet = 1;

}  // namespace kvsa::ai
