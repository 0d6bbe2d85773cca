// The event-control boards' halves of the analog-input requests. Until this build has an
// analog-input object for those boards, each half is absent and the requests answer them
// as a missing function.
#pragma once

#include "driver/frame/ai_common.h"

constexpr AiEcuHalf EcuInputMethod = nullptr;
constexpr AiEcuHalf EcuChannels = nullptr;
constexpr AiEcuHalf EcuChannelSequence = nullptr;
constexpr AiEcuHalf EcuRange = nullptr;
constexpr AiEcuHalf EcuRangeAll = nullptr;
constexpr AiEcuHalf EcuResolution = nullptr;
constexpr AiEcuHalf EcuMaxChannels = nullptr;
constexpr AiEcuHalf EcuChannelRanges = nullptr;
constexpr AiEcuHalf EcuMemoryType = nullptr;
constexpr AiEcuHalf EcuMemorySize = nullptr;
constexpr AiEcuHalf EcuRepeatTimes = nullptr;
constexpr AiEcuHalf EcuClockType = nullptr;
constexpr AiEcuHalf EcuSamplingClock = nullptr;
constexpr AiEcuHalf EcuScanClock = nullptr;
constexpr AiEcuHalf EcuMinSamplingClock = nullptr;
constexpr AiEcuHalf EcuStopTimes = nullptr;
constexpr AiEcuHalf EcuStopDelayTimes = nullptr;
constexpr AiEcuHalf EcuExtClockSetting = nullptr;
constexpr AiEcuHalf EcuBmInDeviceMode = nullptr;
constexpr AiEcuHalf EcuChannelEnable = nullptr;
constexpr AiEcuHalf EcuSamplingCount = nullptr;
constexpr AiEcuHalf EcuStopTriggerCount = nullptr;
constexpr AiEcuHalf EcuRepeatCount = nullptr;
constexpr AiEcuHalf EcuSamplingData = nullptr;
constexpr AiEcuHalf EcuSingle = nullptr;
constexpr AiEcuHalf EcuMulti = nullptr;
constexpr AiEcuHalf EcuStartTrigger = nullptr;
constexpr AiEcuHalf EcuStopTrigger = nullptr;
constexpr AiEcuHalf EcuStartLevel = nullptr;
constexpr AiEcuHalf EcuStopLevel = nullptr;
constexpr AiEcuHalf EcuStartInRange = nullptr;
constexpr AiEcuHalf EcuStartOutRange = nullptr;
constexpr AiEcuHalf EcuStopInRange = nullptr;
constexpr AiEcuHalf EcuStopOutRange = nullptr;
constexpr AiEcuHalf EcuStart = nullptr;
constexpr AiEcuHalf EcuStop = nullptr;
constexpr AiEcuHalf EcuStatus = nullptr;
constexpr AiEcuHalf EcuResetStatus = nullptr;
constexpr AiEcuHalf EcuResetMemory = nullptr;
constexpr AiEcuHalf EcuEventInfo = nullptr;
