// The control-code table: every code the driver serves and its handler.
#include "driver/frame/drv_ioctl_table.h"

#include "driver/frame/ao_requests.h"
#include "driver/frame/ao_transfer.h"
#include "driver/frame/cnt_requests.h"
#include "driver/frame/drv_frame.h"
#include "driver/frame/module_requests.h"

namespace {

#define DEVICE_ROW(code, handler, reply, result) \
  { (code), VsaKindDevice, {.Device = (handler)}, (reply), (result), 0 }
#define MODULE_ROW(code, handler, reply, result) \
  { (code), VsaKindModule, {.Device = (handler)}, (reply), (result), 0 }

const VSA_IOCTL_ENTRY VsaIoctls[] = {
    // Device family.
    DEVICE_ROW(IOCTL_VSA_OPEN, ReqOpen, 56, 0),
    DEVICE_ROW(IOCTL_VSA_CLOSE, ReqClose, 56, 0),
    DEVICE_ROW(IOCTL_VSA_BUSY_STATE, ReqGetBusyState, 56, 0),
    DEVICE_ROW(IOCTL_VSA_RESET, ReqResetDevice, 56, 0),
    DEVICE_ROW(IOCTL_VSA_ACCESS_PORT, ReqAccessPort, 56, 0),
    DEVICE_ROW(IOCTL_VSA_CONTROL_FILTER, ReqControlFilter, 56, 0),
    DEVICE_ROW(IOCTL_VSA_ECU_SIGNAL, ReqEcuSignal, 56, 0),
    DEVICE_ROW(IOCTL_VSA_IO_ADDRESS, ReqGetIoAddress, 56, 0),
    DEVICE_ROW(IOCTL_VSA_VERSION, ReqGetVersion, 56, 0),
    DEVICE_ROW(IOCTL_VSA_CHECK_OWNER, ReqCheckOwner, 8, 0),
    DEVICE_ROW(IOCTL_VSA_TAKE_OWNERSHIP, ReqTakeOwnership, 8, 0),
    DEVICE_ROW(IOCTL_VSA_DEVICE_INFO, ReqGetDeviceInfo, 208, 204),
    DEVICE_ROW(IOCTL_VSA_BOARD_WORD, ReqGetBoardWord, 4, 4),  // no result field

    // Analog output: the older boards' requests; a row without a handler is a request
    // that only the event-control boards or the bus-master output serve.
    VSA_ROW(0x222324u, VsaKindAo, Ao, ReqAoChannels),
    VSA_ROW(0x222328u, VsaKindAo, Ao, ReqAoRange),
    VSA_ROW(0x22232Cu, VsaKindAo, Ao, ReqAoSetRangeAll),
    VSA_ROW(0x222330u, VsaKindAo, Ao, ReqAoMemoryType),
    VSA_ROW(0x222334u, VsaKindAo, Ao, ReqAoRepeatTimes),
    VSA_ROW(0x222338u, VsaKindAo, Ao, ReqAoClockType),
    VSA_ROW(0x22233Cu, VsaKindAo, Ao, ReqAoSamplingClock),
    VSA_ROW(0x222340u, VsaKindAo, Ao, ReqAoStartTrigger),
    VSA_ROW(0x222344u, VsaKindAo, Ao, ReqAoStopTrigger),
    VSA_ROW(0x222348u, VsaKindAo, Ao, ReqAoSetSamplingData),
    VSA_ROW(0x22234Cu, VsaKindAo, Ao, ReqAoEvent),
    VSA_ROW(0x222350u, VsaKindAo, Ao, ReqAoEventSamplingTimes),
    VSA_ROW(0x222354u, VsaKindAo, Ao, ReqAoStart),
    VSA_ROW(0x222358u, VsaKindAo, Ao, ReqAoSingle),
    VSA_ROW(0x22235Cu, VsaKindAo, Ao, ReqAoMulti),
    VSA_ROW(0x222364u, VsaKindAo, Ao, ReqAoStop),
    VSA_ROW(0x222368u, VsaKindAo, Ao, ReqAoEnable),
    VSA_ROW(0x22236Cu, VsaKindAo, Ao, ReqAoGetStatus),
    VSA_ROW(0x222370u, VsaKindAo, Ao, ReqAoGetSamplingCount),
    VSA_ROW(0x222374u, VsaKindAo, Ao, ReqAoGetRepeatCount),
    VSA_ROW(0x222378u, VsaKindAo, Ao, ReqAoResetStatus),
    VSA_ROW(0x22237Cu, VsaKindAo, Ao, ReqAoResetMemory),
    VSA_ROW(0x222380u, VsaKindAo, Ao, ReqAoGetMaxChannels),
    VSA_ROW(0x222384u, VsaKindAo, Ao, ReqAoGetResolution),
    VSA_ROW(0x222388u, VsaKindAo, Ao, ReqAoMemorySize),
    VSA_ROW(0x22238Cu, VsaKindAo, Ao, ReqAoGetChannelRanges),
    VSA_ROW(0x222390u, VsaKindAo, Ao, ReqAoSetCallBackProc),
    VSA_ROW(0x222394u, VsaKindAo, Ao, ReqAoTransferMode),
    VSA_ROW(0x222398u, VsaKindAo, Ao, ReqAoSetTransferData),
    VSA_ROW(0x22239Cu, VsaKindAo, Ao, ReqAoAttachedData),
    VSA_ROW(0x2223A0u, VsaKindAo, Ao, ReqAoGetSamplingDataSize),
    VSA_ROW(0x2223A4u, VsaKindAo, Ao, ReqAoEventTransferTimes),
    VSA_ROW(0x2223A8u, VsaKindAo, Ao, ReqAoGetTransferCount),
    VSA_ROW(0x2223ACu, VsaKindAo, Ao, ReqAoGetTransferLap),
    VSA_ROW(0x2223B0u, VsaKindAo, Ao, ReqAoCalibration),
    VSA_ROW(0x2223B4u, VsaKindAo, Ao, ReqAoCalibrationRom),
    {IOCTL_VSA_AO_BM_RELEASE, VsaKindBmRelease, {}, 0, 0, 2},
    VSA_ROW(0x2223C0u, VsaKindAo, Ao, ReqAoGetMinSamplingClock),
    VSA_ROW(0x2223C4u, VsaKindAo, Ao, ReqAoClockEdge),
    VSA_ROW(0x2223CCu, VsaKindAo, Ao, ReqAoOutputOption),
    VSA_ROW(IOCTL_VSA_AO_AWAIT_EVENT, VsaKindAoWait, Ao, ReqAoAwaitEvent),
    VSA_ROW(IOCTL_VSA_AO_EVENT_INFO, VsaKindAo, Ao, ReqAoGetEventInfo),
    VSA_ROW(IOCTL_VSA_AO_ATTACH_USER_BUFFER, VsaKindDirect, Direct, ReqAoAttachUserBuffer),

    // Digital I/O.
    {0x2224B0u, VsaKindDigital, {.Device = ReqDigitalBit}, VSA_DIGITAL_BLOCK_SIZE, 0, 0},
    {0x2224B4u, VsaKindDigital, {.Device = ReqDigitalByte}, VSA_DIGITAL_BLOCK_SIZE, 0, 0},
    {0x2224B8u, VsaKindDigital, {.Device = ReqDiFilter}, VSA_DIGITAL_BLOCK_SIZE, 0, 0},

    // Counter.
    VSA_ROW(0x222640u, VsaKindCnt, Cnt, ReqCntComparisonMode),
    VSA_ROW(0x222644u, VsaKindCnt, Cnt, ReqCntSetPresetReg),
    VSA_ROW(0x222648u, VsaKindCnt, Cnt, ReqCntSetComparisonReg),
    VSA_ROW(0x22264Cu, VsaKindCnt, Cnt, ReqCntInputSignal),
    VSA_ROW(0x222650u, VsaKindCnt, Cnt, ReqCntEvent),
    VSA_ROW(0x222654u, VsaKindCnt, Cnt, ReqCntSetCallBackProc),
    VSA_ROW(0x222658u, VsaKindCnt, Cnt, ReqCntFilter),
    VSA_ROW(0x22265Cu, VsaKindCnt, Cnt, ReqCntStart),
    VSA_ROW(0x222660u, VsaKindCnt, Cnt, ReqCntStop),
    VSA_ROW(0x222664u, VsaKindCnt, Cnt, ReqCntPreset),
    VSA_ROW(0x222668u, VsaKindCnt, Cnt, ReqCntGetStatus),
    VSA_ROW(0x22266Cu, VsaKindCnt, Cnt, ReqCntGetCount),
    VSA_ROW(0x222670u, VsaKindCnt, Cnt, ReqCntResetStatus),
    VSA_ROW(0x222674u, VsaKindCnt, Cnt, ReqCntGetChannels),
    VSA_ROW(IOCTL_VSA_CNT_AWAIT_EVENT, VsaKindCntWait, Cnt, ReqCntAwaitEvent),
    VSA_ROW(IOCTL_VSA_CNT_EVENT_INFO, VsaKindCnt, Cnt, ReqCntGetEventInfo),

    // Timer.
    VSA_ROW(0x2227D0u, VsaKindTm, Tm, ReqTmEvent),
    VSA_ROW(0x2227D4u, VsaKindTm, Tm, ReqTmSetCallBackProc),
    VSA_ROW(0x2227D8u, VsaKindTm, Tm, ReqTmStartTimer),
    VSA_ROW(0x2227DCu, VsaKindTm, Tm, ReqTmStopTimer),
    VSA_ROW(0x2227E0u, VsaKindTm, Tm, ReqTmStartCount),
    VSA_ROW(0x2227E4u, VsaKindTm, Tm, ReqTmStopCount),
    VSA_ROW(0x2227E8u, VsaKindTm, Tm, ReqTmLapCount),
    VSA_ROW(0x2227ECu, VsaKindTm, Tm, ReqTmResetCount),
    VSA_ROW(0x2227F0u, VsaKindTm, Tm, ReqTmWait),
    VSA_ROW(0x2227F4u, VsaKindTm, Tm, ReqTmGetState),
    VSA_ROW(IOCTL_VSA_TM_AWAIT_EVENT, VsaKindTmWait, Tm, ReqTmAwaitEvent),
    VSA_ROW(IOCTL_VSA_TM_EVENT_INFO, VsaKindTm, Tm, ReqTmGetEventInfo),

    // Module board: reply size and where the block keeps its result.
    MODULE_ROW(0x22400Cu, ReqModuleGetConfig, 24, 20),
    MODULE_ROW(0x224010u, ReqModuleSetConfig, 24, 20),
    MODULE_ROW(0x224014u, ReqModuleSetBit7, 8, 4),
    MODULE_ROW(0x224018u, ReqModuleSetMode, 8, 4),
    MODULE_ROW(0x22401Cu, ReqModuleGetMode, 8, 4),
    MODULE_ROW(0x224020u, ReqModuleSetAltLevel, 8, 4),
    MODULE_ROW(0x224024u, ReqModuleStart, 24, 20),
    MODULE_ROW(0x224028u, ReqModuleStop, 24, 20),
    MODULE_ROW(0x22402Cu, ReqModuleLoadCount, 56, 52),
    MODULE_ROW(0x224030u, ReqModuleReadCount, 56, 52),
    MODULE_ROW(0x224034u, ReqModuleGetState, 8, 4),
    MODULE_ROW(0x224038u, ReqModuleCompareEvent, 20, 16),
    MODULE_ROW(0x22403Cu, ReqModulePeriodicEvent, 16, 12),
    MODULE_ROW(0x224040u, ReqModuleGetStateBits, 8, 4),
    MODULE_ROW(0x224044u, ReqModuleDescField, 136, 128),
    MODULE_ROW(0x224048u, ReqModuleSetOption24, 8, 4),
    MODULE_ROW(0x224050u, ReqModuleSetAuxControl, 16, 12),
    MODULE_ROW(0x224054u, ReqModuleSetSignalConfig, 16, 12),
    MODULE_ROW(0x224058u, ReqModuleSetSelectBit, 12, 8),
    MODULE_ROW(0x22405Cu, ReqModuleSetPreset, 12, 8),
    MODULE_ROW(0x224060u, ReqModuleCommand61, 24, 20),
    MODULE_ROW(0x224064u, ReqModuleGetStateWord, 12, 8),
    MODULE_ROW(0x224068u, ReqModuleSetBit59, 8, 4),
    MODULE_ROW(0x22406Cu, ReqModuleEventGroup, 12, 8),
    MODULE_ROW(0x224070u, ReqModuleEvent26, 12, 8),
    MODULE_ROW(0x224074u, ReqModuleSetOptionBits, 8, 4),
    MODULE_ROW(0x224078u, ReqModuleGetDisplayName, 104, 100),
    {IOCTL_VSA_MOD_WAIT, VsaKindModuleWait, {.ModuleWait = BrdPendModuleWait}, 8, 4, 0},
    MODULE_ROW(IOCTL_VSA_MOD_DATA_COPY, BrdReadModuleData, 163864, 0x28014),
};

constexpr ULONG kMainCount = sizeof(VsaIoctls) / sizeof(VsaIoctls[0]);

}  // namespace

ULONG DrvIoctlCount() { return kMainCount + VsaAiIoctlCount; }

const VSA_IOCTL_ENTRY* DrvIoctlAt(ULONG index) {
  if (index < kMainCount) return &VsaIoctls[index];
  index -= kMainCount;
  return index < VsaAiIoctlCount ? &VsaAiIoctls[index] : nullptr;
}

namespace {

constexpr ULONG kFunctionCodes = 0x1000;  // bits 2..13 of a control code
constexpr ULONG kVsaDeviceType = 0x22;

ULONG FunctionOf(ULONG code) { return (code >> 2) & (kFunctionCodes - 1); }

// Every served code of device type 0x22 by its function code, built once.
struct FunctionIndex {
  const VSA_IOCTL_ENTRY* rows[kFunctionCodes] = {};
  FunctionIndex() {
    for (ULONG i = 0; i < DrvIoctlCount(); ++i) {
      const VSA_IOCTL_ENTRY* entry = DrvIoctlAt(i);
      rows[FunctionOf(entry->Code)] = entry;
    }
  }
};

const FunctionIndex& Index() {
  static const FunctionIndex index;
  return index;
}

}  // namespace

const VSA_IOCTL_ENTRY* DrvFindIoctl(ULONG code) {
  if ((code >> 16) != kVsaDeviceType) return nullptr;
  const VSA_IOCTL_ENTRY* entry = Index().rows[FunctionOf(code)];
  // The method and access bits must match too.
  return entry && entry->Code == code ? entry : nullptr;
}

BOOLEAN DrvHasHandler(const VSA_IOCTL_ENTRY* entry) {
  const VSA_HANDLER& h = entry->Handler;
  switch (entry->Kind) {
    case VsaKindDevice:
    case VsaKindDigital:
    case VsaKindModule: return h.Device != nullptr;
    case VsaKindAi:
    case VsaKindAiWait: return h.Ai != nullptr;
    case VsaKindAo:
    case VsaKindAoWait: return h.Ao != nullptr;
    case VsaKindCnt:
    case VsaKindCntWait: return h.Cnt != nullptr;
    case VsaKindTm:
    case VsaKindTmWait: return h.Tm != nullptr;
    case VsaKindDirect: return h.Direct != nullptr;
    case VsaKindModuleWait: return h.ModuleWait != nullptr;
    case VsaKindBmRelease: return FALSE;
  }
  return FALSE;
}
