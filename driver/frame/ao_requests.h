// Handlers of the analog-output and digital I/O requests. Each takes the device extension
// and the request's block, writes the block's Result and answers 0 (the analog-output
// event wait answers STATUS_PENDING while it pends). A handler declared here is plugged
// into its row in drv_ioctl_table.cpp.
#pragma once

#include "driver/kvsa_types.h"

// Configuration (ao_config.cpp).
NTSTATUS ReqAoChannels(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoRange(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoSetRangeAll(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoMemoryType(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoRepeatTimes(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoClockType(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoSamplingClock(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoStartTrigger(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoStopTrigger(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoEnable(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoGetMaxChannels(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoGetResolution(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoMemorySize(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoGetChannelRanges(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoGetMinSamplingClock(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoClockEdge(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoOutputOption(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoCalibration(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoCalibrationRom(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);

// Immediate output and data loading (ao_data.cpp).
NTSTATUS ReqAoSingle(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoMulti(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoSetSamplingData(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);

// Start, stop, status, counts, resets, the event wait and its information (ao_run.cpp).
NTSTATUS ReqAoStart(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoStop(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoGetStatus(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoGetSamplingCount(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoGetRepeatCount(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoResetStatus(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoResetMemory(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoAwaitEvent(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoGetEventInfo(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);

// Digital input and output on the system buffer (digital_requests.cpp).
NTSTATUS ReqDigitalBit(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqDigitalByte(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqDiFilter(PDEVICE_EXTENSION extension, PVOID systemBuffer);
