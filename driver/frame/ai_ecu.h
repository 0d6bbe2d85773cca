// The event-control boards' halves of the analog-input requests (ai_ecu_*.cpp), their
// result codes, and the synchronised call on the board object.
#pragma once

#include <type_traits>

#include "driver/frame/ai_common.h"

// Result codes of the event-control boards' synchronised writes and checks.
#define AI_ERR_INPUT_METHOD_WRITE 21002
#define AI_ERR_CHANNELS_WRITE 21021
#define AI_ERR_RANGE_TRIM 21045
#define AI_ERR_RANGE_ALL_TRIM 21064
#define AI_ERR_MEMORY_TYPE_WRITE 21081
#define AI_ERR_REPEAT_TIMES_WRITE 21100
#define AI_ERR_CLOCK_TYPE_WRITE 21121
#define AI_ERR_START_TRIGGER_WRITE 21161
#define AI_ERR_STOP_TRIGGER_WRITE 21261
#define AI_ERR_STOP_TIMES_WRITE 21280
#define AI_ERR_STOP_DELAY_WRITE 21360
#define AI_ERR_SINGLE_SEQUENCE 21423
#define AI_ERR_SINGLE_WRITE 21422
#define AI_ERR_MULTI_WRITE 21442
#define AI_ERR_START_PREPARE 21467
#define AI_ERR_START_EVENTS 21468
#define AI_ERR_DATA_NONE 21584
#define AI_ERR_SEQUENCE_WRITE 21762
#define AI_ERR_START_IN_RANGE 22040  // start in-range; out-range, stop in, stop out follow by 20
#define AI_ERR_EXT_CLOCK_WRITE 22311
#define AI_ERR_CHANNEL_ENABLE 22480
#define AI_ERR_CHANNEL_ENABLE_GET 22490

// Runs `work(board)` on the event-control board synchronised with the interrupt service
// routine, under the device lock; the work's answer is the call's.
template <typename Work>
BOOLEAN EcuSynchronize(PDEVICE_EXTENSION extension, Work&& work) {
  return SynchronizeOnBoard<&DEVICE_EXTENSION::EcuBoard>(extension, work);
}

// Configuration (ai_ecu_config.cpp).
ULONG EcuInputMethod(const AiCall& call, ECU_BOARD* board);
ULONG EcuChannels(const AiCall& call, ECU_BOARD* board);
ULONG EcuChannelSequence(const AiCall& call, ECU_BOARD* board);
ULONG EcuRange(const AiCall& call, ECU_BOARD* board);
ULONG EcuRangeAll(const AiCall& call, ECU_BOARD* board);
ULONG EcuResolution(const AiCall& call, ECU_BOARD* board);
ULONG EcuMaxChannels(const AiCall& call, ECU_BOARD* board);
ULONG EcuChannelRanges(const AiCall& call, ECU_BOARD* board);
ULONG EcuMemoryType(const AiCall& call, ECU_BOARD* board);
ULONG EcuMemorySize(const AiCall& call, ECU_BOARD* board);
ULONG EcuRepeatTimes(const AiCall& call, ECU_BOARD* board);
ULONG EcuClockType(const AiCall& call, ECU_BOARD* board);
ULONG EcuSamplingClock(const AiCall& call, ECU_BOARD* board);
ULONG EcuScanClock(const AiCall& call, ECU_BOARD* board);
ULONG EcuMinSamplingClock(const AiCall& call, ECU_BOARD* board);
ULONG EcuStopTimes(const AiCall& call, ECU_BOARD* board);
ULONG EcuStopDelayTimes(const AiCall& call, ECU_BOARD* board);
ULONG EcuExtClockSetting(const AiCall& call, ECU_BOARD* board);
ULONG EcuBmInDeviceMode(const AiCall& call, ECU_BOARD* board);
ULONG EcuChannelEnable(const AiCall& call, ECU_BOARD* board);

// Triggers, levels and range conditions (ai_ecu_triggers.cpp).
ULONG EcuStartTrigger(const AiCall& call, ECU_BOARD* board);
ULONG EcuStopTrigger(const AiCall& call, ECU_BOARD* board);
ULONG EcuStartLevel(const AiCall& call, ECU_BOARD* board);
ULONG EcuStopLevel(const AiCall& call, ECU_BOARD* board);
ULONG EcuStartInRange(const AiCall& call, ECU_BOARD* board);
ULONG EcuStartOutRange(const AiCall& call, ECU_BOARD* board);
ULONG EcuStopInRange(const AiCall& call, ECU_BOARD* board);
ULONG EcuStopOutRange(const AiCall& call, ECU_BOARD* board);

// Start, stop, status, event information and the wait (ai_ecu_run.cpp).
ULONG EcuStart(const AiCall& call, ECU_BOARD* board);
ULONG EcuStop(const AiCall& call, ECU_BOARD* board);
ULONG EcuStatus(const AiCall& call, ECU_BOARD* board);
ULONG EcuResetStatus(const AiCall& call, ECU_BOARD* board);
ULONG EcuResetMemory(const AiCall& call, ECU_BOARD* board);
ULONG EcuEventInfo(const AiCall& call, ECU_BOARD* board);
// The wait: starts a prepared acquisition; answers STATUS_PENDING or completes at once.
NTSTATUS EcuAwaitEvent(PDEVICE_EXTENSION extension, ECU_BOARD* board);

// Counts, sampling data and conversions (ai_ecu_data.cpp).
ULONG EcuSamplingCount(const AiCall& call, ECU_BOARD* board);
ULONG EcuStopTriggerCount(const AiCall& call, ECU_BOARD* board);
ULONG EcuRepeatCount(const AiCall& call, ECU_BOARD* board);
ULONG EcuSamplingData(const AiCall& call, ECU_BOARD* board);
ULONG EcuSingle(const AiCall& call, ECU_BOARD* board);
ULONG EcuMulti(const AiCall& call, ECU_BOARD* board);

// Trims (ai_ecu_trim.cpp).
ULONG EcuCalibration(const AiCall& call, ECU_BOARD* board);
ULONG EcuCalibrationRom(const AiCall& call, ECU_BOARD* board);
