// The analog-input rows of the control-code table.
//
// This is where the analog-input handlers are plugged in: a row whose handler is null is
// answered as "not supported" by the dispatch; put the handler (declared in ai_requests.h)
// in its row when it is written.
#include "driver/frame/ai_requests.h"
#include "driver/frame/ai_transfer.h"
#include "driver/frame/drv_ioctl_table.h"

const VSA_IOCTL_ENTRY VsaAiIoctls[] = {
    VSA_ROW(0x222190u, VsaKindAi, Ai, ReqAiInputMethod),                    // ReqAiInputMethod
    VSA_ROW(0x222194u, VsaKindAi, Ai, ReqAiChannels),                       // ReqAiChannels
    VSA_ROW(0x222198u, VsaKindAi, Ai, ReqAiRange),                          // ReqAiRange
    VSA_ROW(0x22219Cu, VsaKindAi, Ai, ReqAiSetRangeAll),                    // ReqAiSetRangeAll
    VSA_ROW(0x2221A0u, VsaKindAi, Ai, ReqAiMemoryType),                     // ReqAiMemoryType
    VSA_ROW(0x2221A4u, VsaKindAi, Ai, ReqAiRepeatTimes),                    // ReqAiRepeatTimes
    VSA_ROW(0x2221A8u, VsaKindAi, Ai, ReqAiClockType),                      // ReqAiClockType
    VSA_ROW(0x2221ACu, VsaKindAi, Ai, ReqAiSamplingClock),                  // ReqAiSamplingClock
    VSA_ROW(0x2221B0u, VsaKindAi, Ai, ReqAiStartTrigger),                   // ReqAiStartTrigger
    VSA_ROW(0x2221B4u, VsaKindAi, Ai, ReqAiStartLevel),                     // ReqAiStartLevel
    VSA_ROW(0x2221B8u, VsaKindAi, Ai, ReqAiStopTrigger),                    // ReqAiStopTrigger
    VSA_ROW(0x2221BCu, VsaKindAi, Ai, ReqAiStopTimes),                      // ReqAiStopTimes
    VSA_ROW(0x2221C0u, VsaKindAi, Ai, ReqAiStopLevel),                      // ReqAiStopLevel
    VSA_ROW(0x2221C4u, VsaKindAi, Ai, ReqAiStopDelayTimes),                 // ReqAiStopDelayTimes
    VSA_ROW(0x2221C8u, VsaKindAi, Ai, ReqAiEvent),                          // ReqAiEvent
    VSA_ROW(0x2221CCu, VsaKindAi, Ai, ReqAiEventSamplingTimes),             // ReqAiEventSamplingTimes
    VSA_ROW(0x2221D0u, VsaKindAi, Ai, ReqAiStart),                          // ReqAiStart
    VSA_ROW(0x2221D4u, VsaKindAi, Ai, ReqAiSingle),                         // ReqAiSingle
    VSA_ROW(0x2221D8u, VsaKindAi, Ai, ReqAiMulti),                          // ReqAiMulti
    VSA_ROW(0x2221E0u, VsaKindAi, Ai, ReqAiStop),                           // ReqAiStop
    VSA_ROW(0x2221E4u, VsaKindAi, Ai, ReqAiStatus),                         // ReqAiStatus
    VSA_ROW(0x2221E8u, VsaKindAi, Ai, ReqAiGetSamplingCount),               // ReqAiGetSamplingCount
    VSA_ROW(0x2221ECu, VsaKindAi, Ai, ReqAiGetStopTriggerCount),            // ReqAiGetStopTriggerCount
    VSA_ROW(0x2221F0u, VsaKindAi, Ai, ReqAiGetRepeatCount),                 // ReqAiGetRepeatCount
    VSA_ROW(0x2221F4u, VsaKindAi, Ai, ReqAiGetSamplingData),                // ReqAiGetSamplingData
    VSA_ROW(0x2221F8u, VsaKindAi, Ai, ReqAiResetStatus),                    // ReqAiResetStatus
    VSA_ROW(0x2221FCu, VsaKindAi, Ai, ReqAiResetMemory),                    // ReqAiResetMemory
    VSA_ROW(0x222200u, VsaKindAi, Ai, ReqAiGetMaxChannels),                 // ReqAiGetMaxChannels
    VSA_ROW(0x222204u, VsaKindAi, Ai, ReqAiGetResolution),                  // ReqAiGetResolution
    VSA_ROW(0x222208u, VsaKindAi, Ai, ReqAiMemorySize),                     // ReqAiMemorySize
    VSA_ROW(0x22220Cu, VsaKindAi, Ai, ReqAiGetChannelRanges),               // ReqAiGetChannelRanges
    VSA_ROW(0x222210u, VsaKindAi, Ai, ReqAiChannelSequence),                // ReqAiChannelSequence
    VSA_ROW(0x222214u, VsaKindAi, Ai, ReqAiSetCallBackProc),                // ReqAiSetCallBackProc
    VSA_ROW(0x222218u, VsaKindAi, Ai, ReqAiTransferMode),                   // ReqAiTransferMode
    VSA_ROW(0x22221Cu, VsaKindAi, Ai, ReqAiSetTransferData),                // ReqAiSetTransferData
    VSA_ROW(0x222220u, VsaKindAi, Ai, ReqAiAttachedData),                   // ReqAiAttachedData
    VSA_ROW(0x222224u, VsaKindAi, Ai, ReqAiGetSamplingDataSize),            // ReqAiGetSamplingDataSize
    VSA_ROW(0x222228u, VsaKindAi, Ai, ReqAiStartInRange),                   // ReqAiStartInRange
    VSA_ROW(0x22222Cu, VsaKindAi, Ai, ReqAiStartOutRange),                  // ReqAiStartOutRange
    VSA_ROW(0x222230u, VsaKindAi, Ai, ReqAiStopInRange),                    // ReqAiStopInRange
    VSA_ROW(0x222234u, VsaKindAi, Ai, ReqAiStopOutRange),                   // ReqAiStopOutRange
    VSA_ROW(0x222238u, VsaKindAi, Ai, ReqAiEventTransferTimes),             // ReqAiEventTransferTimes
    VSA_ROW(0x22223Cu, VsaKindAi, Ai, ReqAiGetTransferCount),               // ReqAiGetTransferCount
    VSA_ROW(0x222240u, VsaKindAi, Ai, ReqAiGetTransferLap),                 // ReqAiGetTransferLap
    VSA_ROW(0x222244u, VsaKindAi, Ai, ReqAiGetStopTriggerTransferCount),    // ReqAiGetStopTriggerTransferCount
    VSA_ROW(0x222248u, VsaKindAi, Ai, ReqAiCalibration),                    // ReqAiCalibration
    VSA_ROW(0x22224Cu, VsaKindAi, Ai, ReqAiCalibrationRom),                 // ReqAiCalibrationRom
    {IOCTL_VSA_AI_BM_RELEASE, VsaKindBmRelease, {}, 0, 0, 1},               // release of the bus-master input
    VSA_ROW(0x222258u, VsaKindAi, Ai, ReqAiScanClock),                      // ReqAiScanClock
    VSA_ROW(0x22225Cu, VsaKindAi, Ai, ReqAiGetMinSamplingClock),            // ReqAiGetMinSamplingClock
    VSA_ROW(0x222260u, VsaKindAi, Ai, ReqAiExtClockSetting),                // ReqAiExtClockSetting
    VSA_ROW(0x222264u, VsaKindAi, Ai, ReqAiBmInDeviceMode),                 // ReqAiBmInDeviceMode
    VSA_ROW(0x222268u, VsaKindAi, Ai, ReqAiChannelEnable),                  // ReqAiChannelEnable
    VSA_ROW(IOCTL_VSA_AI_AWAIT_EVENT, VsaKindAiWait, Ai, ReqAiAwaitEvent),  // ReqAiAwaitEvent
    VSA_ROW(IOCTL_VSA_AI_EVENT_INFO, VsaKindAi, Ai, ReqAiGetEventInfo),     // ReqAiGetEventInfo
    VSA_ROW(IOCTL_VSA_AI_ATTACH_USER_BUFFER, VsaKindDirect, Direct, ReqAiAttachUserBuffer),  // ReqAiAttachUserBuffer
};
const ULONG VsaAiIoctlCount = sizeof(VsaAiIoctls) / sizeof(VsaAiIoctls[0]);
