// The analog-input rows of the control-code table.
//
// This is where the analog-input handlers are plugged in: a row whose handler is null is
// answered as "not supported" by the dispatch; put the handler (declared in ai_requests.h)
// in its row when it is written.
#include "driver/frame/ai_requests.h"
#include "driver/frame/ai_transfer.h"
#include "driver/frame/drv_ioctl_table.h"

// Each row binds one analog-input control code to its kind, a tag and its handler. The bus-master
// release row is written out by hand with kind VsaKindBmRelease, an empty tag and no handler
// function. The await row is the only one with VsaKindAiWait. The user-buffer row uses
// VsaKindDirect with the Direct tag: its handler, ReqAiAttachUserBuffer, takes the IRP itself
// rather than a parameter block, always returns STATUS_PENDING and leaves the IRP pending. Every
// other row uses VsaKindAi with the Ai tag and a handler taking the extension and block.
const VSA_IOCTL_ENTRY VsaAiIoctls[] = {
    VSA_ROW(IOCTL_VSA_AI_INPUT_METHOD, VsaKindAi, Ai, ReqAiInputMethod),
    VSA_ROW(IOCTL_VSA_AI_CHANNELS, VsaKindAi, Ai, ReqAiChannels),
    VSA_ROW(IOCTL_VSA_AI_RANGE, VsaKindAi, Ai, ReqAiRange),
    VSA_ROW(IOCTL_VSA_AI_SET_RANGE_ALL, VsaKindAi, Ai, ReqAiSetRangeAll),
    VSA_ROW(IOCTL_VSA_AI_MEMORY_TYPE, VsaKindAi, Ai, ReqAiMemoryType),
    VSA_ROW(IOCTL_VSA_AI_REPEAT_TIMES, VsaKindAi, Ai, ReqAiRepeatTimes),
    VSA_ROW(IOCTL_VSA_AI_CLOCK_TYPE, VsaKindAi, Ai, ReqAiClockType),
    VSA_ROW(IOCTL_VSA_AI_SAMPLING_CLOCK, VsaKindAi, Ai, ReqAiSamplingClock),
    VSA_ROW(IOCTL_VSA_AI_START_TRIGGER, VsaKindAi, Ai, ReqAiStartTrigger),
    VSA_ROW(IOCTL_VSA_AI_START_LEVEL, VsaKindAi, Ai, ReqAiStartLevel),
    VSA_ROW(IOCTL_VSA_AI_STOP_TRIGGER, VsaKindAi, Ai, ReqAiStopTrigger),
    VSA_ROW(IOCTL_VSA_AI_STOP_TIMES, VsaKindAi, Ai, ReqAiStopTimes),
    VSA_ROW(IOCTL_VSA_AI_STOP_LEVEL, VsaKindAi, Ai, ReqAiStopLevel),
    VSA_ROW(IOCTL_VSA_AI_STOP_DELAY_TIMES, VsaKindAi, Ai, ReqAiStopDelayTimes),
    VSA_ROW(IOCTL_VSA_AI_EVENT, VsaKindAi, Ai, ReqAiEvent),
    VSA_ROW(IOCTL_VSA_AI_EVENT_SAMPLING_TIMES, VsaKindAi, Ai, ReqAiEventSamplingTimes),
    VSA_ROW(IOCTL_VSA_AI_START, VsaKindAi, Ai, ReqAiStart),
    VSA_ROW(IOCTL_VSA_AI_SINGLE, VsaKindAi, Ai, ReqAiSingle),
    VSA_ROW(IOCTL_VSA_AI_MULTI, VsaKindAi, Ai, ReqAiMulti),
    VSA_ROW(IOCTL_VSA_AI_STOP, VsaKindAi, Ai, ReqAiStop),
    VSA_ROW(IOCTL_VSA_AI_STATUS, VsaKindAi, Ai, ReqAiStatus),
    VSA_ROW(IOCTL_VSA_AI_GET_SAMPLING_COUNT, VsaKindAi, Ai, ReqAiGetSamplingCount),
    VSA_ROW(IOCTL_VSA_AI_GET_STOP_TRIGGER_COUNT, VsaKindAi, Ai, ReqAiGetStopTriggerCount),
    VSA_ROW(IOCTL_VSA_AI_GET_REPEAT_COUNT, VsaKindAi, Ai, ReqAiGetRepeatCount),
    VSA_ROW(IOCTL_VSA_AI_GET_SAMPLING_DATA, VsaKindAi, Ai, ReqAiGetSamplingData),
    VSA_ROW(IOCTL_VSA_AI_RESET_STATUS, VsaKindAi, Ai, ReqAiResetStatus),
    VSA_ROW(IOCTL_VSA_AI_RESET_MEMORY, VsaKindAi, Ai, ReqAiResetMemory),
    VSA_ROW(IOCTL_VSA_AI_GET_MAX_CHANNELS, VsaKindAi, Ai, ReqAiGetMaxChannels),
    VSA_ROW(IOCTL_VSA_AI_GET_RESOLUTION, VsaKindAi, Ai, ReqAiGetResolution),
    VSA_ROW(IOCTL_VSA_AI_MEMORY_SIZE, VsaKindAi, Ai, ReqAiMemorySize),
    VSA_ROW(IOCTL_VSA_AI_GET_CHANNEL_RANGES, VsaKindAi, Ai, ReqAiGetChannelRanges),
    VSA_ROW(IOCTL_VSA_AI_CHANNEL_SEQUENCE, VsaKindAi, Ai, ReqAiChannelSequence),
    VSA_ROW(IOCTL_VSA_AI_SET_CALL_BACK_PROC, VsaKindAi, Ai, ReqAiSetCallBackProc),
    VSA_ROW(IOCTL_VSA_AI_TRANSFER_MODE, VsaKindAi, Ai, ReqAiTransferMode),
    VSA_ROW(IOCTL_VSA_AI_SET_TRANSFER_DATA, VsaKindAi, Ai, ReqAiSetTransferData),
    VSA_ROW(IOCTL_VSA_AI_ATTACHED_DATA, VsaKindAi, Ai, ReqAiAttachedData),
    VSA_ROW(IOCTL_VSA_AI_GET_SAMPLING_DATA_SIZE, VsaKindAi, Ai, ReqAiGetSamplingDataSize),
    VSA_ROW(IOCTL_VSA_AI_START_IN_RANGE, VsaKindAi, Ai, ReqAiStartInRange),
    VSA_ROW(IOCTL_VSA_AI_START_OUT_RANGE, VsaKindAi, Ai, ReqAiStartOutRange),
    VSA_ROW(IOCTL_VSA_AI_STOP_IN_RANGE, VsaKindAi, Ai, ReqAiStopInRange),
    VSA_ROW(IOCTL_VSA_AI_STOP_OUT_RANGE, VsaKindAi, Ai, ReqAiStopOutRange),
    VSA_ROW(IOCTL_VSA_AI_EVENT_TRANSFER_TIMES, VsaKindAi, Ai, ReqAiEventTransferTimes),
    VSA_ROW(IOCTL_VSA_AI_GET_TRANSFER_COUNT, VsaKindAi, Ai, ReqAiGetTransferCount),
    VSA_ROW(IOCTL_VSA_AI_GET_TRANSFER_LAP, VsaKindAi, Ai, ReqAiGetTransferLap),
    VSA_ROW(IOCTL_VSA_AI_GET_STOP_TRIGGER_TRANSFER_COUNT, VsaKindAi, Ai, ReqAiGetStopTriggerTransferCount),
    VSA_ROW(IOCTL_VSA_AI_CALIBRATION, VsaKindAi, Ai, ReqAiCalibration),
    VSA_ROW(IOCTL_VSA_AI_CALIBRATION_ROM, VsaKindAi, Ai, ReqAiCalibrationRom),
    {IOCTL_VSA_AI_BM_RELEASE, VsaKindBmRelease, {}, 0, 0, 1},  // release of the bus-master input
    VSA_ROW(IOCTL_VSA_AI_SCAN_CLOCK, VsaKindAi, Ai, ReqAiScanClock),
    VSA_ROW(IOCTL_VSA_AI_GET_MIN_SAMPLING_CLOCK, VsaKindAi, Ai, ReqAiGetMinSamplingClock),
    VSA_ROW(IOCTL_VSA_AI_EXT_CLOCK_SETTING, VsaKindAi, Ai, ReqAiExtClockSetting),
    VSA_ROW(IOCTL_VSA_AI_BM_IN_DEVICE_MODE, VsaKindAi, Ai, ReqAiBmInDeviceMode),
    VSA_ROW(IOCTL_VSA_AI_CHANNEL_ENABLE, VsaKindAi, Ai, ReqAiChannelEnable),
    VSA_ROW(IOCTL_VSA_AI_AWAIT_EVENT, VsaKindAiWait, Ai, ReqAiAwaitEvent),
    VSA_ROW(IOCTL_VSA_AI_EVENT_INFO, VsaKindAi, Ai, ReqAiGetEventInfo),
    VSA_ROW(IOCTL_VSA_AI_ATTACH_USER_BUFFER, VsaKindDirect, Direct, ReqAiAttachUserBuffer),
};
// Derived from the array's own size, so it follows any row added or removed without a separate
// edit. It counts rows, not handlers, so the hand-written release row is included; with the rows
// above it is 56.
const ULONG VsaAiIoctlCount = sizeof(VsaAiIoctls) / sizeof(VsaAiIoctls[0]);
