// Every function of the analog I/O library KVSA.DLL, in one list. The library's exports, its
// header (kvsa.h) and the calibration launcher's binding table are all generated from it.
//
//   X(kind, version, name, parameters)
//
// kind:    DRIVEN      the library maps the call onto the driver (written by hand);
//          UNSUPPORTED the export exists and answers KVSA_ERR_NOT_SUPPORTED.
// version: the library version from which the function exists ("1.00" or "1.10").
//
// Every function returns a 32-bit result: 0 for success, else an error code that
// VsaGetErrorString turns into a text. A board is addressed by the 16-bit id VsaInit gives.
#pragma once

#include "platform/base/wintypes.h"

// clang-format off
#define KVSA_FUNCTIONS_1_00(X) \
  X(DRIVEN,      "1.00", VsaInit,                     (LPSTR deviceName, SHORT* id)) \
  X(DRIVEN,      "1.00", VsaExit,                     (SHORT id)) \
  X(DRIVEN,      "1.00", VsaResetDevice,              (SHORT id)) \
  X(DRIVEN,      "1.00", VsaGetErrorString,           (LONG code, LPSTR text)) \
  X(DRIVEN,      "1.00", VsaQueryDeviceName,          (SHORT index, LPSTR deviceName, LPSTR boardModel)) \
  X(DRIVEN,      "1.00", VsaGetDeviceType,            (LPSTR boardModel, SHORT* type)) \
  X(DRIVEN,      "1.00", VsaGetBusyState,             (SHORT id)) \
  X(DRIVEN,      "1.00", VsaGetIoAddress,             (SHORT id, LONG* address1, LONG* address2)) \
  X(DRIVEN,      "1.00", VsaGetDriverVersion,         (SHORT id, LPSTR version)) \
  X(DRIVEN,      "1.00", VsaGetDllVersion,            (LPSTR version)) \
  X(UNSUPPORTED, "1.00", VsaGetDeviceInfo,            (SHORT id, LPSTR text, LONG* value)) \
  X(UNSUPPORTED, "1.00", VsaCheckOwner,               (SHORT id)) \
  X(UNSUPPORTED, "1.00", VsaInpB,                     (SHORT id, SHORT port, BYTE* value)) \
  X(UNSUPPORTED, "1.00", VsaOutB,                     (SHORT id, SHORT port, BYTE value)) \
  X(DRIVEN,      "1.00", VsaSetAiInputMethod,         (SHORT id, SHORT method)) \
  X(DRIVEN,      "1.00", VsaGetAiInputMethod,         (SHORT id, SHORT* method)) \
  X(DRIVEN,      "1.00", VsaSetAiChannels,            (SHORT id, SHORT channels)) \
  X(DRIVEN,      "1.00", VsaGetAiChannels,            (SHORT id, SHORT* channels)) \
  X(DRIVEN,      "1.00", VsaSetAiRange,               (SHORT id, SHORT channel, SHORT range)) \
  X(DRIVEN,      "1.00", VsaGetAiRange,               (SHORT id, SHORT channel, SHORT* range)) \
  X(DRIVEN,      "1.00", VsaSetAiRangeAll,            (SHORT id, SHORT range)) \
  X(DRIVEN,      "1.00", VsaSetAiMemoryType,          (SHORT id, SHORT type)) \
  X(DRIVEN,      "1.00", VsaGetAiMemoryType,          (SHORT id, SHORT* type)) \
  X(DRIVEN,      "1.00", VsaSetAiRepeatTimes,         (SHORT id, LONG times)) \
  X(DRIVEN,      "1.00", VsaGetAiRepeatTimes,         (SHORT id, LONG* times)) \
  X(DRIVEN,      "1.00", VsaSetAiClockType,           (SHORT id, SHORT type)) \
  X(DRIVEN,      "1.00", VsaGetAiClockType,           (SHORT id, SHORT* type)) \
  X(DRIVEN,      "1.00", VsaSetAiSamplingClock,       (SHORT id, float microseconds)) \
  X(DRIVEN,      "1.00", VsaGetAiSamplingClock,       (SHORT id, float* microseconds)) \
  X(DRIVEN,      "1.00", VsaSetAiStartTrigger,        (SHORT id, SHORT trigger)) \
  X(DRIVEN,      "1.00", VsaGetAiStartTrigger,        (SHORT id, SHORT* trigger)) \
  X(UNSUPPORTED, "1.00", VsaSetAiStartLevel,          (SHORT id, SHORT channel, LONG level, SHORT direction)) \
  X(UNSUPPORTED, "1.00", VsaGetAiStartLevel,          (SHORT id, SHORT channel, LONG* level, SHORT* direction)) \
  X(DRIVEN,      "1.00", VsaSetAiStopTrigger,         (SHORT id, SHORT trigger)) \
  X(DRIVEN,      "1.00", VsaGetAiStopTrigger,         (SHORT id, SHORT* trigger)) \
  X(DRIVEN,      "1.00", VsaSetAiStopTimes,           (SHORT id, LONG times)) \
  X(DRIVEN,      "1.00", VsaGetAiStopTimes,           (SHORT id, LONG* times)) \
  X(UNSUPPORTED, "1.00", VsaSetAiStopLevel,           (SHORT id, SHORT channel, LONG level, SHORT direction)) \
  X(UNSUPPORTED, "1.00", VsaGetAiStopLevel,           (SHORT id, SHORT channel, LONG* level, SHORT* direction)) \
  X(DRIVEN,      "1.00", VsaSetAiStopDelayTimes,      (SHORT id, LONG times)) \
  X(DRIVEN,      "1.00", VsaGetAiStopDelayTimes,      (SHORT id, LONG* times)) \
  X(DRIVEN,      "1.00", VsaSetAiEvent,               (SHORT id, HWND window, LONG eventMask)) \
  X(DRIVEN,      "1.00", VsaGetAiEvent,               (SHORT id, HWND* window, LONG* eventMask)) \
  X(DRIVEN,      "1.00", VsaSetAiEventSamplingTimes,  (SHORT id, LONG times)) \
  X(DRIVEN,      "1.00", VsaGetAiEventSamplingTimes,  (SHORT id, LONG* times)) \
  X(DRIVEN,      "1.00", VsaStartAi,                  (SHORT id)) \
  X(DRIVEN,      "1.00", VsaStopAi,                   (SHORT id)) \
  X(DRIVEN,      "1.00", VsaGetAiStatus,              (SHORT id, LONG* status)) \
  X(DRIVEN,      "1.00", VsaGetAiSamplingCount,       (SHORT id, LONG* count)) \
  X(DRIVEN,      "1.00", VsaGetAiStopTriggerCount,    (SHORT id, LONG* count)) \
  X(DRIVEN,      "1.00", VsaGetAiRepeatCount,         (SHORT id, LONG* count)) \
  X(DRIVEN,      "1.00", VsaGetAiSamplingData,        (SHORT id, LONG* count, LONG* data)) \
  X(DRIVEN,      "1.00", VsaResetAiStatus,            (SHORT id)) \
  X(DRIVEN,      "1.00", VsaResetAiMemory,            (SHORT id)) \
  X(DRIVEN,      "1.00", VsaGetAiMaxChannels,         (SHORT id, SHORT* channels)) \
  X(DRIVEN,      "1.00", VsaGetAiResolution,          (SHORT id, SHORT* bits)) \
  X(DRIVEN,      "1.00", VsaSetAiMemorySize,          (SHORT id, LONG size)) \
  X(DRIVEN,      "1.00", VsaGetAiMemorySize,          (SHORT id, LONG* size)) \
  X(DRIVEN,      "1.00", VsaSingleAi,                 (SHORT id, SHORT channel, LONG* value)) \
  X(DRIVEN,      "1.00", VsaMultiAi,                  (SHORT id, SHORT channels, LONG* values)) \
  X(UNSUPPORTED, "1.00", VsaSetAoChannels,            (SHORT id, SHORT channels)) \
  X(UNSUPPORTED, "1.00", VsaGetAoChannels,            (SHORT id, SHORT* channels)) \
  X(UNSUPPORTED, "1.00", VsaSetAoRange,               (SHORT id, SHORT channel, SHORT range)) \
  X(UNSUPPORTED, "1.00", VsaGetAoRange,               (SHORT id, SHORT channel, SHORT* range)) \
  X(UNSUPPORTED, "1.00", VsaSetAoRangeAll,            (SHORT id, SHORT range)) \
  X(UNSUPPORTED, "1.00", VsaSetAoMemoryType,          (SHORT id, SHORT type)) \
  X(UNSUPPORTED, "1.00", VsaGetAoMemoryType,          (SHORT id, SHORT* type)) \
  X(UNSUPPORTED, "1.00", VsaSetAoRepeatTimes,         (SHORT id, LONG times)) \
  X(UNSUPPORTED, "1.00", VsaGetAoRepeatTimes,         (SHORT id, LONG* times)) \
  X(UNSUPPORTED, "1.00", VsaSetAoClockType,           (SHORT id, SHORT type)) \
  X(UNSUPPORTED, "1.00", VsaGetAoClockType,           (SHORT id, SHORT* type)) \
  X(UNSUPPORTED, "1.00", VsaSetAoSamplingClock,       (SHORT id, float microseconds)) \
  X(UNSUPPORTED, "1.00", VsaGetAoSamplingClock,       (SHORT id, float* microseconds)) \
  X(UNSUPPORTED, "1.00", VsaSetAoStartTrigger,        (SHORT id, SHORT trigger)) \
  X(UNSUPPORTED, "1.00", VsaGetAoStartTrigger,        (SHORT id, SHORT* trigger)) \
  X(UNSUPPORTED, "1.00", VsaSetAoStopTrigger,         (SHORT id, SHORT trigger)) \
  X(UNSUPPORTED, "1.00", VsaGetAoStopTrigger,         (SHORT id, SHORT* trigger)) \
  X(UNSUPPORTED, "1.00", VsaSetAoSamplingData,        (SHORT id, LONG* data, LONG count)) \
  X(UNSUPPORTED, "1.00", VsaStartAo,                  (SHORT id)) \
  X(UNSUPPORTED, "1.00", VsaStopAo,                   (SHORT id)) \
  X(UNSUPPORTED, "1.00", VsaGetAoStatus,              (SHORT id, LONG* status)) \
  X(UNSUPPORTED, "1.00", VsaGetAoSamplingCount,       (SHORT id, LONG* count)) \
  X(UNSUPPORTED, "1.00", VsaGetAoRepeatCount,         (SHORT id, LONG* count)) \
  X(UNSUPPORTED, "1.00", VsaResetAoStatus,            (SHORT id)) \
  X(UNSUPPORTED, "1.00", VsaResetAoMemory,            (SHORT id)) \
  X(UNSUPPORTED, "1.00", VsaGetAoMaxChannels,         (SHORT id, SHORT* channels)) \
  X(UNSUPPORTED, "1.00", VsaGetAoResolution,          (SHORT id, SHORT* bits)) \
  X(UNSUPPORTED, "1.00", VsaSingleAo,                 (SHORT id, SHORT channel, LONG value)) \
  X(UNSUPPORTED, "1.00", VsaMultiAo,                  (SHORT id, SHORT channels, LONG* values)) \
  X(UNSUPPORTED, "1.00", VsaInputDioBit,              (SHORT id, SHORT bit, SHORT* value)) \
  X(UNSUPPORTED, "1.00", VsaOutputDioBit,             (SHORT id, SHORT bit, SHORT value)) \
  X(UNSUPPORTED, "1.00", VsaInputDioByte,             (SHORT id, SHORT port, BYTE* value)) \
  X(UNSUPPORTED, "1.00", VsaOutputDioByte,            (SHORT id, SHORT port, BYTE value))

// The functions added in library version 1.10. Unlike the rest, the three VsaTim functions take no
// board id, and VsaTimExit takes no parameters at all. The parameters column must still be a
// parenthesised list, even an empty one, because the expander pastes it straight after the name.
// The last entry has no trailing backslash, so a new entry appended after it needs one added to
// the line before.
#define KVSA_FUNCTIONS_1_10(X) \
  X(DRIVEN,      "1.10", VsaSetAiChannelSequence,     (SHORT id, SHORT position, SHORT channel)) \
  X(DRIVEN,      "1.10", VsaGetAiChannelSequence,     (SHORT id, SHORT position, SHORT* channel)) \
  X(DRIVEN,      "1.10", VsaSetAiScanClock,           (SHORT id, float microseconds)) \
  X(DRIVEN,      "1.10", VsaGetAiScanClock,           (SHORT id, float* microseconds)) \
  X(DRIVEN,      "1.10", VsaGetAiMinSamplingClock,    (SHORT id, float* microseconds)) \
  X(UNSUPPORTED, "1.10", VsaSetAiTransferMode,        (SHORT id, SHORT mode)) \
  X(UNSUPPORTED, "1.10", VsaGetAiTransferMode,        (SHORT id, SHORT* mode)) \
  X(UNSUPPORTED, "1.10", VsaSetAiTransferData,        (SHORT id, void* buffer, LONG size, SHORT ring)) \
  X(UNSUPPORTED, "1.10", VsaSetAiAttachedData,        (SHORT id, LONG flags)) \
  X(UNSUPPORTED, "1.10", VsaGetAiAttachedData,        (SHORT id, LONG* flags)) \
  X(UNSUPPORTED, "1.10", VsaGetAiSamplingDataSize,    (SHORT id, SHORT* size)) \
  X(UNSUPPORTED, "1.10", VsaSetAiStartInRange,        (SHORT id, SHORT channel, LONG level1, LONG level2, LONG count)) \
  X(UNSUPPORTED, "1.10", VsaGetAiStartInRange,        (SHORT id, SHORT* channel, LONG* level1, LONG* level2, LONG* count)) \
  X(UNSUPPORTED, "1.10", VsaSetAiStartOutRange,       (SHORT id, SHORT channel, LONG level1, LONG level2, LONG count)) \
  X(UNSUPPORTED, "1.10", VsaGetAiStartOutRange,       (SHORT id, SHORT* channel, LONG* level1, LONG* level2, LONG* count)) \
  X(UNSUPPORTED, "1.10", VsaSetAiStopInRange,         (SHORT id, SHORT channel, LONG level1, LONG level2, LONG count)) \
  X(UNSUPPORTED, "1.10", VsaGetAiStopInRange,         (SHORT id, SHORT* channel, LONG* level1, LONG* level2, LONG* count)) \
  X(UNSUPPORTED, "1.10", VsaSetAiStopOutRange,        (SHORT id, SHORT channel, LONG level1, LONG level2, LONG count)) \
  X(UNSUPPORTED, "1.10", VsaGetAiStopOutRange,        (SHORT id, SHORT* channel, LONG* level1, LONG* level2, LONG* count)) \
  X(UNSUPPORTED, "1.10", VsaSetAiEventTransferTimes,  (SHORT id, LONG times)) \
  X(UNSUPPORTED, "1.10", VsaGetAiEventTransferTimes,  (SHORT id, LONG* times)) \
  X(UNSUPPORTED, "1.10", VsaGetAiTransferCount,       (SHORT id, LONG* count)) \
  X(UNSUPPORTED, "1.10", VsaGetAiTransferLap,         (SHORT id, LONG* lap)) \
  X(UNSUPPORTED, "1.10", VsaGetAiStopTriggerTransferCount, (SHORT id, LONG* count)) \
  X(UNSUPPORTED, "1.10", VsaSetAiCalibrationData,     (SHORT id, SHORT selector, SHORT range, SHORT channel, SHORT value)) \
  X(UNSUPPORTED, "1.10", VsaGetAiCalibrationData,     (SHORT id, SHORT selector, SHORT range, SHORT channel, SHORT* value)) \
  X(UNSUPPORTED, "1.10", VsaReadAiCalibrationRom,     (SHORT id, SHORT selector, SHORT range, SHORT channel, SHORT* value)) \
  X(UNSUPPORTED, "1.10", VsaWriteAiCalibrationRom,    (SHORT id, SHORT range, SHORT channel, SHORT value0, SHORT value1)) \
  X(UNSUPPORTED, "1.10", VsaSetAiExtClockSetting,     (SHORT id, SHORT setting)) \
  X(UNSUPPORTED, "1.10", VsaGetAiExtClockSetting,     (SHORT id, SHORT* setting)) \
  X(UNSUPPORTED, "1.10", VsaSetAiChannelEnable,       (SHORT id, SHORT channel, SHORT enable)) \
  X(UNSUPPORTED, "1.10", VsaGetAiChannelEnable,       (SHORT id, SHORT channel, SHORT* enable)) \
  X(UNSUPPORTED, "1.10", VsaSetAiCallBackProc,        (SHORT id, void* callback, LONG eventMask, void* parameter)) \
  X(DRIVEN,      "1.10", VsaGetAiChannelRanges,       (SHORT id, SHORT channels, SHORT* ranges)) \
  X(UNSUPPORTED, "1.10", VsaSetAoChannelSequence,     (SHORT id, SHORT position, SHORT channel)) \
  X(UNSUPPORTED, "1.10", VsaGetAoChannelSequence,     (SHORT id, SHORT position, SHORT* channel)) \
  X(UNSUPPORTED, "1.10", VsaSetAoEvent,               (SHORT id, HWND window, LONG eventMask)) \
  X(UNSUPPORTED, "1.10", VsaGetAoEvent,               (SHORT id, HWND* window, LONG* eventMask)) \
  X(UNSUPPORTED, "1.10", VsaSetAoEventSamplingTimes,  (SHORT id, LONG times)) \
  X(UNSUPPORTED, "1.10", VsaGetAoEventSamplingTimes,  (SHORT id, LONG* times)) \
  X(UNSUPPORTED, "1.10", VsaSetAoTransferMode,        (SHORT id, SHORT mode)) \
  X(UNSUPPORTED, "1.10", VsaGetAoTransferMode,        (SHORT id, SHORT* mode)) \
  X(UNSUPPORTED, "1.10", VsaSetAoCallBackProc,        (SHORT id, void* callback, LONG eventMask, void* parameter)) \
  X(UNSUPPORTED, "1.10", VsaSetDiFilter,              (SHORT id, SHORT bit, LONG value)) \
  X(UNSUPPORTED, "1.10", VsaGetDiFilter,              (SHORT id, SHORT bit, LONG* value)) \
  X(UNSUPPORTED, "1.10", VsaStartCnt,                 (SHORT id, SHORT* channels, SHORT count)) \
  X(UNSUPPORTED, "1.10", VsaStopCnt,                  (SHORT id, SHORT* channels, SHORT count)) \
  X(UNSUPPORTED, "1.10", VsaPresetCnt,                (SHORT id, SHORT* channels, SHORT count, LONG* values)) \
  X(UNSUPPORTED, "1.10", VsaReadCnt,                  (SHORT id, SHORT* channels, SHORT count, LONG* values)) \
  X(UNSUPPORTED, "1.10", VsaGetCntStatus,             (SHORT id, SHORT channel, LONG* status)) \
  X(UNSUPPORTED, "1.10", VsaSetCntComparisonReg,      (SHORT id, SHORT channel, LONG* values, LONG count)) \
  X(UNSUPPORTED, "1.10", VsaSetCntEvent,              (SHORT id, SHORT channel, HWND window, LONG eventMask)) \
  X(UNSUPPORTED, "1.10", VsaGetCntEvent,              (SHORT id, SHORT channel, HWND* window, LONG* eventMask)) \
  X(UNSUPPORTED, "1.10", VsaSetCntFilter,             (SHORT id, SHORT channel, SHORT signal, LONG value)) \
  X(UNSUPPORTED, "1.10", VsaGetCntFilter,             (SHORT id, SHORT channel, SHORT signal, LONG* value)) \
  X(UNSUPPORTED, "1.10", VsaGetCntMaxChannels,        (SHORT id, SHORT* channels)) \
  X(UNSUPPORTED, "1.10", VsaStartTimer,               (SHORT id, SHORT timer)) \
  X(UNSUPPORTED, "1.10", VsaStopTimer,                (SHORT id, SHORT timer)) \
  X(UNSUPPORTED, "1.10", VsaSetTimerInterval,         (SHORT id, SHORT timer, LONG interval)) \
  X(UNSUPPORTED, "1.10", VsaGetTimerInterval,         (SHORT id, SHORT timer, LONG* interval)) \
  X(UNSUPPORTED, "1.10", VsaGetTimerStatus,           (SHORT id, SHORT timer, LONG* status)) \
  X(UNSUPPORTED, "1.10", VsaSetTimerEvent,            (SHORT id, SHORT timer, HWND window, LONG eventMask)) \
  X(UNSUPPORTED, "1.10", VsaWaitTimer,                (SHORT id, SHORT timer, LONG waitTime)) \
  X(UNSUPPORTED, "1.10", VsaSetControlFilter,         (SHORT id, SHORT target, LONG value)) \
  X(UNSUPPORTED, "1.10", VsaGetControlFilter,         (SHORT id, SHORT target, LONG* value)) \
  X(UNSUPPORTED, "1.10", VsaSetEcuSignal,             (SHORT id, SHORT destination, SHORT source)) \
  X(UNSUPPORTED, "1.10", VsaGetEcuSignal,             (SHORT id, SHORT destination, SHORT* source)) \
  X(UNSUPPORTED, "1.10", VsaGetBoardWord,             (SHORT id, LONG* word)) \
  X(UNSUPPORTED, "1.10", VsaTakeOwnership,            (SHORT id)) \
  X(DRIVEN,      "1.10", VsaTimInit,                  (LPSTR deviceName, LPSTR productName, DWORD* periodNs)) \
  X(DRIVEN,      "1.10", VsaTimExit,                  ()) \
  X(DRIVEN,      "1.10", VsaTimReadCount,             (DWORD* count))

#define KVSA_FUNCTIONS(X) KVSA_FUNCTIONS_1_00(X) KVSA_FUNCTIONS_1_10(X)
// clang-format on
