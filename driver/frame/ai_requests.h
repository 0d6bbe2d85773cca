// Handlers of the analog-input requests. Each takes the device extension and the request's
// block, writes the block's Result and answers 0 (or STATUS_PENDING for the requests that
// pend). A handler declared here is plugged into its row in ai_request_table.cpp.
#pragma once

#include "driver/kvsa_types.h"

// Configuration.
NTSTATUS ReqAiInputMethod(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiChannels(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiSetRangeAll(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiMemoryType(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiRepeatTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiClockType(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiSamplingClock(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiStopTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiStopDelayTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiGetMaxChannels(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiGetResolution(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiMemorySize(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiGetChannelRanges(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiChannelSequence(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiScanClock(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiGetMinSamplingClock(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiExtClockSetting(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiBmInDeviceMode(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiChannelEnable(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);

// Start, stop, status, waits.
NTSTATUS ReqAiStart(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
// On the older boards with on-board memory, the stop answers AI_ERR_STOP_NOT_CONVERTING while a
// level start waits without converting. It completes the pending event IRP both on that answer and
// on success.
NTSTATUS ReqAiStop(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
// On the older boards it only copies the board's status word into the block's Status field.
NTSTATUS ReqAiStatus(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
// On older boards with on-board memory it is refused while the hardware status reads 1; otherwise
// it clears the overrun bit and one further status bit.
NTSTATUS ReqAiResetStatus(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
// Zeroes the repeat counts, the saved position and, on ring-buffer boards, the ring positions and
// stored count, all under the device lock.
NTSTATUS ReqAiResetMemory(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
// Its row in ai_request_table.cpp is the only one of kind VsaKindAiWait.
NTSTATUS ReqAiAwaitEvent(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
// Runs with no capability checks. It reads and clears the board's event flags and ended flag, so
// each event is reported once.
NTSTATUS ReqAiGetEventInfo(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
// Created by ai_run.cpp with the extension as its context, only for boards with on-board memory
// and only while PollThreadRunning is 0; PollThreadExit is reset before creation.
void DrvAiPollThread(PVOID context);

// Triggers, levels and range conditions.
NTSTATUS ReqAiStartTrigger(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiStopTrigger(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiStartLevel(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiStopLevel(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiStartInRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiStartOutRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiStopInRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiStopOutRange(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);

// Counts, sampling data and conversions on demand.
NTSTATUS ReqAiGetSamplingCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiGetStopTriggerCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiGetRepeatCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiGetSamplingData(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiSingle(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiMulti(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);

// Trims.
NTSTATUS ReqAiCalibration(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiCalibrationRom(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
