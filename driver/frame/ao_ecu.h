// The event-control boards' halves of the analog-output requests (ao_ecu_*.cpp) and the
// codes only these boards answer.
#pragma once

#include "driver/frame/ao_common.h"

#define AO_ERR_RANGE_TRIM 23103      // a trim could not be read while the ranges were set
#define AO_ERR_RANGE_ALL_TRIM 23122  // the same for the range of all channels
#define AO_ERR_REPEAT_TIMES_FIFO 23161
#define AO_ERR_CALIBRATION_SET 23720
#define AO_ERR_CALIBRATION_GET 23730
#define AO_ERR_CALIBRATION_ROM 23740

// Configuration (ao_ecu_config.cpp).
ULONG EcuAoChannels(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoRange(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoRangeAll(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoMemoryType(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoRepeatTimes(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoClockType(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoSamplingClock(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoStartTrigger(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoStopTrigger(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoNothing(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoMaxChannels(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoResolution(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoMemorySize(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoChannelRanges(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoMinSamplingClock(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoClockEdge(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoOutputOption(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoCalibration(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoCalibrationRom(const AoCall& call, ECU_BOARD* board);

// Immediate output and the run's counters (ao_ecu_data.cpp).
ULONG EcuAoSingle(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoMulti(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoStatus(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoRepeatCount(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoResetStatus(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoResetMemory(const AoCall& call, ECU_BOARD* board);

// Loading, start, stop, counts, the wait and the event information (ao_ecu_run.cpp).
ULONG EcuAoSamplingData(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoStart(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoStop(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoSamplingCount(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoEventInfo(const AoCall& call, ECU_BOARD* board);
// The boards that keep their output in their own memory (ao_ecu_memory.cpp).
ULONG EcuAoLoadBoardMemory(const AoCall& call, ECU_BOARD* board);
ULONG EcuAoStartBoardMemory(const AoCall& call, ECU_BOARD* board);
// TRUE when the event wait is answered at once, FALSE while it pends.
BOOLEAN EcuAoAwait(PDEVICE_EXTENSION extension);
