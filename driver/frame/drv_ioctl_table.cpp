// The control-code table: every code the driver serves and its handler.
#include "driver/frame/drv_ioctl_table.h"

#include "driver/frame/ao_requests.h"
#include "driver/frame/ao_transfer.h"
#include "driver/frame/cnt_requests.h"
#include "driver/frame/drv_frame.h"
#include "driver/frame/module_requests.h"

namespace {

// Row of a device request. BlockSize takes the reply count as the bytes both buffers must hold
// (IOCTL_VSA_BOARD_WORD checks only the output), and DispatchSystemBuffer completes with it as the
// returned byte count. The result offset is where the not-supported answer is written when the row
// has no handler.
#define DEVICE_ROW(code, handler, reply, result) \
  { (code), VsaKindDevice, {.Device = (handler)}, (reply), (result), 0 }
// A device request answered with its whole block, the result in the block's Result field.
#define DEVICE_BLOCK_ROW(code, handler, block, size) DEVICE_ROW((code), (handler), (size), offsetof(block, Result))
// Row of a module-board request, using the same Device handler member as a device row. Its buffer
// check differs: IOCTL_VSA_MOD_DATA_COPY needs only the output length. In most rows the result is
// the reply's last four bytes. For IOCTL_VSA_MOD_GET_CONFIG (24, 20), both buffers must hold 24
// bytes, and without a handler the answer lands in bytes 20 to 23.
#define MODULE_ROW(code, handler, reply, result) \
  { (code), VsaKindModule, {.Device = (handler)}, (reply), (result), 0 }

// Each row's Kind picks the dispatch path and the handler member DrvHasHandler reads. Order
// matters only to the index built below: a later row with the same function code replaces an
// earlier one, and the analog input rows of VsaAiIoctls come after all of these. The bus-master
// release row has no handler. Its block size is 0, so it needs no buffer, and dispatch calls
// DrvBmRelease itself.
const VSA_IOCTL_ENTRY VsaIoctls[] = {
    // Device family.
    DEVICE_BLOCK_ROW(IOCTL_VSA_OPEN, ReqOpen, DEVICE_PARAM_BLOCK, VSA_DEVICE_BLOCK_SIZE),
    DEVICE_BLOCK_ROW(IOCTL_VSA_CLOSE, ReqClose, DEVICE_PARAM_BLOCK, VSA_DEVICE_BLOCK_SIZE),
    DEVICE_BLOCK_ROW(IOCTL_VSA_BUSY_STATE, ReqGetBusyState, DEVICE_PARAM_BLOCK, VSA_DEVICE_BLOCK_SIZE),
    DEVICE_BLOCK_ROW(IOCTL_VSA_RESET, ReqResetDevice, DEVICE_PARAM_BLOCK, VSA_DEVICE_BLOCK_SIZE),
    DEVICE_BLOCK_ROW(IOCTL_VSA_ACCESS_PORT, ReqAccessPort, DEVICE_PARAM_BLOCK, VSA_DEVICE_BLOCK_SIZE),
    DEVICE_BLOCK_ROW(IOCTL_VSA_CONTROL_FILTER, ReqControlFilter, DEVICE_PARAM_BLOCK, VSA_DEVICE_BLOCK_SIZE),
    DEVICE_BLOCK_ROW(IOCTL_VSA_ECU_SIGNAL, ReqEcuSignal, DEVICE_PARAM_BLOCK, VSA_DEVICE_BLOCK_SIZE),
    DEVICE_BLOCK_ROW(IOCTL_VSA_IO_ADDRESS, ReqGetIoAddress, DEVICE_PARAM_BLOCK, VSA_DEVICE_BLOCK_SIZE),
    DEVICE_BLOCK_ROW(IOCTL_VSA_VERSION, ReqGetVersion, DEVICE_PARAM_BLOCK, VSA_DEVICE_BLOCK_SIZE),
    DEVICE_BLOCK_ROW(IOCTL_VSA_CHECK_OWNER, ReqCheckOwner, OWNER_PARAM_BLOCK, VSA_OWNER_BLOCK_SIZE),
    DEVICE_BLOCK_ROW(IOCTL_VSA_TAKE_OWNERSHIP, ReqTakeOwnership, OWNER_PARAM_BLOCK, VSA_OWNER_BLOCK_SIZE),
    DEVICE_BLOCK_ROW(IOCTL_VSA_DEVICE_INFO, ReqGetDeviceInfo, DEVICE_INFO_BLOCK, VSA_DEVICE_INFO_BLOCK_SIZE),
    DEVICE_ROW(IOCTL_VSA_BOARD_WORD, ReqGetBoardWord, VSA_BOARD_WORD_SIZE, VSA_BOARD_WORD_SIZE),  // no result field

    // Analog output: the older boards' requests; a row without a handler is a request
    // that only the event-control boards or the bus-master output serve.
    VSA_ROW(IOCTL_VSA_AO_CHANNELS, VsaKindAo, Ao, ReqAoChannels),
    VSA_ROW(IOCTL_VSA_AO_RANGE, VsaKindAo, Ao, ReqAoRange),
    VSA_ROW(IOCTL_VSA_AO_SET_RANGE_ALL, VsaKindAo, Ao, ReqAoSetRangeAll),
    VSA_ROW(IOCTL_VSA_AO_MEMORY_TYPE, VsaKindAo, Ao, ReqAoMemoryType),
    VSA_ROW(IOCTL_VSA_AO_REPEAT_TIMES, VsaKindAo, Ao, ReqAoRepeatTimes),
    VSA_ROW(IOCTL_VSA_AO_CLOCK_TYPE, VsaKindAo, Ao, ReqAoClockType),
    VSA_ROW(IOCTL_VSA_AO_SAMPLING_CLOCK, VsaKindAo, Ao, ReqAoSamplingClock),
    VSA_ROW(IOCTL_VSA_AO_START_TRIGGER, VsaKindAo, Ao, ReqAoStartTrigger),
    VSA_ROW(IOCTL_VSA_AO_STOP_TRIGGER, VsaKindAo, Ao, ReqAoStopTrigger),
    VSA_ROW(IOCTL_VSA_AO_SET_SAMPLING_DATA, VsaKindAo, Ao, ReqAoSetSamplingData),
    VSA_ROW(IOCTL_VSA_AO_EVENT, VsaKindAo, Ao, ReqAoEvent),
    VSA_ROW(IOCTL_VSA_AO_EVENT_SAMPLING_TIMES, VsaKindAo, Ao, ReqAoEventSamplingTimes),
    VSA_ROW(IOCTL_VSA_AO_START, VsaKindAo, Ao, ReqAoStart),
    VSA_ROW(IOCTL_VSA_AO_SINGLE, VsaKindAo, Ao, ReqAoSingle),
    VSA_ROW(IOCTL_VSA_AO_MULTI, VsaKindAo, Ao, ReqAoMulti),
    VSA_ROW(IOCTL_VSA_AO_STOP, VsaKindAo, Ao, ReqAoStop),
    VSA_ROW(IOCTL_VSA_AO_ENABLE, VsaKindAo, Ao, ReqAoEnable),
    VSA_ROW(IOCTL_VSA_AO_GET_STATUS, VsaKindAo, Ao, ReqAoGetStatus),
    VSA_ROW(IOCTL_VSA_AO_GET_SAMPLING_COUNT, VsaKindAo, Ao, ReqAoGetSamplingCount),
    VSA_ROW(IOCTL_VSA_AO_GET_REPEAT_COUNT, VsaKindAo, Ao, ReqAoGetRepeatCount),
    VSA_ROW(IOCTL_VSA_AO_RESET_STATUS, VsaKindAo, Ao, ReqAoResetStatus),
    VSA_ROW(IOCTL_VSA_AO_RESET_MEMORY, VsaKindAo, Ao, ReqAoResetMemory),
    VSA_ROW(IOCTL_VSA_AO_GET_MAX_CHANNELS, VsaKindAo, Ao, ReqAoGetMaxChannels),
    VSA_ROW(IOCTL_VSA_AO_GET_RESOLUTION, VsaKindAo, Ao, ReqAoGetResolution),
    VSA_ROW(IOCTL_VSA_AO_MEMORY_SIZE, VsaKindAo, Ao, ReqAoMemorySize),
    VSA_ROW(IOCTL_VSA_AO_GET_CHANNEL_RANGES, VsaKindAo, Ao, ReqAoGetChannelRanges),
    VSA_ROW(IOCTL_VSA_AO_SET_CALL_BACK_PROC, VsaKindAo, Ao, ReqAoSetCallBackProc),
    VSA_ROW(IOCTL_VSA_AO_TRANSFER_MODE, VsaKindAo, Ao, ReqAoTransferMode),
    VSA_ROW(IOCTL_VSA_AO_SET_TRANSFER_DATA, VsaKindAo, Ao, ReqAoSetTransferData),
    VSA_ROW(IOCTL_VSA_AO_ATTACHED_DATA, VsaKindAo, Ao, ReqAoAttachedData),
    VSA_ROW(IOCTL_VSA_AO_GET_SAMPLING_DATA_SIZE, VsaKindAo, Ao, ReqAoGetSamplingDataSize),
    VSA_ROW(IOCTL_VSA_AO_EVENT_TRANSFER_TIMES, VsaKindAo, Ao, ReqAoEventTransferTimes),
    VSA_ROW(IOCTL_VSA_AO_GET_TRANSFER_COUNT, VsaKindAo, Ao, ReqAoGetTransferCount),
    VSA_ROW(IOCTL_VSA_AO_GET_TRANSFER_LAP, VsaKindAo, Ao, ReqAoGetTransferLap),
    VSA_ROW(IOCTL_VSA_AO_CALIBRATION, VsaKindAo, Ao, ReqAoCalibration),
    VSA_ROW(IOCTL_VSA_AO_CALIBRATION_ROM, VsaKindAo, Ao, ReqAoCalibrationRom),
    {IOCTL_VSA_AO_BM_RELEASE, VsaKindBmRelease, {}, 0, 0, 2},
    VSA_ROW(IOCTL_VSA_AO_GET_MIN_SAMPLING_CLOCK, VsaKindAo, Ao, ReqAoGetMinSamplingClock),
    VSA_ROW(IOCTL_VSA_AO_CLOCK_EDGE, VsaKindAo, Ao, ReqAoClockEdge),
    VSA_ROW(IOCTL_VSA_AO_OUTPUT_OPTION, VsaKindAo, Ao, ReqAoOutputOption),
    VSA_ROW(IOCTL_VSA_AO_AWAIT_EVENT, VsaKindAoWait, Ao, ReqAoAwaitEvent),
    VSA_ROW(IOCTL_VSA_AO_EVENT_INFO, VsaKindAo, Ao, ReqAoGetEventInfo),
    VSA_ROW(IOCTL_VSA_AO_ATTACH_USER_BUFFER, VsaKindDirect, Direct, ReqAoAttachUserBuffer),

    // Digital I/O.
    {IOCTL_VSA_DIGITAL_BIT, VsaKindDigital, {.Device = ReqDigitalBit}, VSA_DIGITAL_BLOCK_SIZE, 0, 0},
    {IOCTL_VSA_DIGITAL_BYTE, VsaKindDigital, {.Device = ReqDigitalByte}, VSA_DIGITAL_BLOCK_SIZE, 0, 0},
    {IOCTL_VSA_DI_FILTER, VsaKindDigital, {.Device = ReqDiFilter}, VSA_DIGITAL_BLOCK_SIZE, 0, 0},

    // Counter.
    VSA_ROW(IOCTL_VSA_CNT_COMPARISON_MODE, VsaKindCnt, Cnt, ReqCntComparisonMode),
    VSA_ROW(IOCTL_VSA_CNT_SET_PRESET_REG, VsaKindCnt, Cnt, ReqCntSetPresetReg),
    VSA_ROW(IOCTL_VSA_CNT_SET_COMPARISON_REG, VsaKindCnt, Cnt, ReqCntSetComparisonReg),
    VSA_ROW(IOCTL_VSA_CNT_INPUT_SIGNAL, VsaKindCnt, Cnt, ReqCntInputSignal),
    VSA_ROW(IOCTL_VSA_CNT_EVENT, VsaKindCnt, Cnt, ReqCntEvent),
    VSA_ROW(IOCTL_VSA_CNT_SET_CALL_BACK_PROC, VsaKindCnt, Cnt, ReqCntSetCallBackProc),
    VSA_ROW(IOCTL_VSA_CNT_FILTER, VsaKindCnt, Cnt, ReqCntFilter),
    VSA_ROW(IOCTL_VSA_CNT_START, VsaKindCnt, Cnt, ReqCntStart),
    VSA_ROW(IOCTL_VSA_CNT_STOP, VsaKindCnt, Cnt, ReqCntStop),
    VSA_ROW(IOCTL_VSA_CNT_PRESET, VsaKindCnt, Cnt, ReqCntPreset),
    VSA_ROW(IOCTL_VSA_CNT_GET_STATUS, VsaKindCnt, Cnt, ReqCntGetStatus),
    VSA_ROW(IOCTL_VSA_CNT_GET_COUNT, VsaKindCnt, Cnt, ReqCntGetCount),
    VSA_ROW(IOCTL_VSA_CNT_RESET_STATUS, VsaKindCnt, Cnt, ReqCntResetStatus),
    VSA_ROW(IOCTL_VSA_CNT_GET_CHANNELS, VsaKindCnt, Cnt, ReqCntGetChannels),
    VSA_ROW(IOCTL_VSA_CNT_AWAIT_EVENT, VsaKindCntWait, Cnt, ReqCntAwaitEvent),
    VSA_ROW(IOCTL_VSA_CNT_EVENT_INFO, VsaKindCnt, Cnt, ReqCntGetEventInfo),

    // Timer.
    VSA_ROW(IOCTL_VSA_TM_EVENT, VsaKindTm, Tm, ReqTmEvent),
    VSA_ROW(IOCTL_VSA_TM_SET_CALL_BACK_PROC, VsaKindTm, Tm, ReqTmSetCallBackProc),
    VSA_ROW(IOCTL_VSA_TM_START_TIMER, VsaKindTm, Tm, ReqTmStartTimer),
    VSA_ROW(IOCTL_VSA_TM_STOP_TIMER, VsaKindTm, Tm, ReqTmStopTimer),
    VSA_ROW(IOCTL_VSA_TM_START_COUNT, VsaKindTm, Tm, ReqTmStartCount),
    VSA_ROW(IOCTL_VSA_TM_STOP_COUNT, VsaKindTm, Tm, ReqTmStopCount),
    VSA_ROW(IOCTL_VSA_TM_LAP_COUNT, VsaKindTm, Tm, ReqTmLapCount),
    VSA_ROW(IOCTL_VSA_TM_RESET_COUNT, VsaKindTm, Tm, ReqTmResetCount),
    VSA_ROW(IOCTL_VSA_TM_WAIT, VsaKindTm, Tm, ReqTmWait),
    VSA_ROW(IOCTL_VSA_TM_GET_STATE, VsaKindTm, Tm, ReqTmGetState),
    VSA_ROW(IOCTL_VSA_TM_AWAIT_EVENT, VsaKindTmWait, Tm, ReqTmAwaitEvent),
    VSA_ROW(IOCTL_VSA_TM_EVENT_INFO, VsaKindTm, Tm, ReqTmGetEventInfo),

    // Module board: reply size and where the block keeps its result.
    MODULE_ROW(IOCTL_VSA_MOD_GET_CONFIG, ReqModuleGetConfig, 24, 20),
    MODULE_ROW(IOCTL_VSA_MOD_SET_CONFIG, ReqModuleSetConfig, 24, 20),
    MODULE_ROW(IOCTL_VSA_MOD_SET_BIT7, ReqModuleSetBit7, 8, 4),
    MODULE_ROW(IOCTL_VSA_MOD_SET_MODE, ReqModuleSetMode, 8, 4),
    MODULE_ROW(IOCTL_VSA_MOD_GET_MODE, ReqModuleGetMode, 8, 4),
    MODULE_ROW(IOCTL_VSA_MOD_SET_ALT_LEVEL, ReqModuleSetAltLevel, 8, 4),
    MODULE_ROW(IOCTL_VSA_MOD_START, ReqModuleStart, 24, 20),
    MODULE_ROW(IOCTL_VSA_MOD_STOP, ReqModuleStop, 24, 20),
    MODULE_ROW(IOCTL_VSA_MOD_LOAD_COUNT, ReqModuleLoadCount, 56, 52),
    MODULE_ROW(IOCTL_VSA_MOD_READ_COUNT, ReqModuleReadCount, 56, 52),
    MODULE_ROW(IOCTL_VSA_MOD_GET_STATE, ReqModuleGetState, 8, 4),
    MODULE_ROW(IOCTL_VSA_MOD_COMPARE_EVENT, ReqModuleCompareEvent, 20, 16),
    MODULE_ROW(IOCTL_VSA_MOD_PERIODIC_EVENT, ReqModulePeriodicEvent, 16, 12),
    MODULE_ROW(IOCTL_VSA_MOD_GET_STATE_BITS, ReqModuleGetStateBits, 8, 4),
    MODULE_ROW(IOCTL_VSA_MOD_DESC_FIELD, ReqModuleDescField, 136, 128),
    MODULE_ROW(IOCTL_VSA_MOD_SET_OPTION24, ReqModuleSetOption24, 8, 4),
    MODULE_ROW(IOCTL_VSA_MOD_SET_AUX_CONTROL, ReqModuleSetAuxControl, 16, 12),
    MODULE_ROW(IOCTL_VSA_MOD_SET_SIGNAL_CONFIG, ReqModuleSetSignalConfig, 16, 12),
    MODULE_ROW(IOCTL_VSA_MOD_SET_SELECT_BIT, ReqModuleSetSelectBit, 12, 8),
    MODULE_ROW(IOCTL_VSA_MOD_SET_PRESET, ReqModuleSetPreset, 12, 8),
    MODULE_ROW(IOCTL_VSA_MOD_COMMAND61, ReqModuleCommand61, 24, 20),
    MODULE_ROW(IOCTL_VSA_MOD_GET_STATE_WORD, ReqModuleGetStateWord, 12, 8),
    MODULE_ROW(IOCTL_VSA_MOD_SET_BIT59, ReqModuleSetBit59, 8, 4),
    MODULE_ROW(IOCTL_VSA_MOD_EVENT_GROUP, ReqModuleEventGroup, 12, 8),
    MODULE_ROW(IOCTL_VSA_MOD_EVENT26, ReqModuleEvent26, 12, 8),
    MODULE_ROW(IOCTL_VSA_MOD_SET_OPTION_BITS, ReqModuleSetOptionBits, 8, 4),
    MODULE_ROW(IOCTL_VSA_MOD_GET_DISPLAY_NAME, ReqModuleGetDisplayName, 104, 100),
    {IOCTL_VSA_MOD_WAIT, VsaKindModuleWait, {.ModuleWait = BrdPendModuleWait}, 8, 4, 0},
    MODULE_ROW(IOCTL_VSA_MOD_DATA_COPY, BrdReadModuleData, 163864, 0x28014),
};

// Rows of this table alone; DrvIoctlAt numbers them first and the analog input table after them.
constexpr ULONG kMainCount = sizeof(VsaIoctls) / sizeof(VsaIoctls[0]);

}  // namespace

// Count of both tables together, the bound that FunctionIndex loops to.
ULONG DrvIoctlCount() { return kMainCount + VsaAiIoctlCount; }

// With kMainCount rows here, index kMainCount gives VsaAiIoctls[0], and an index past both tables
// answers null. The subtraction only runs once index is at least kMainCount, so it cannot wrap.
const VSA_IOCTL_ENTRY* DrvIoctlAt(ULONG index) {
  if (index < kMainCount) return &VsaIoctls[index];
  index -= kMainCount;
  return index < VsaAiIoctlCount ? &VsaAiIoctls[index] : nullptr;
}

namespace {

// One slot for each of the 4096 values the 12-bit function field can take, so a lookup needs no
// search.
constexpr ULONG kFunctionCodes = 0x1000;  // bits 2..13 of a control code
constexpr ULONG kVsaDeviceType = VSA_DEVICE_TYPE;

// Drops the two method bits and masks off access and device type: for 0x222004, (0x222004 >> 2) &
// 0xFFF gives function 0x801.
ULONG FunctionOf(ULONG code) { return (code >> 2) & (kFunctionCodes - 1); }

// Every served code of device type 0x22 by its function code, built once.
struct FunctionIndex {
  // Starts all null, so a function code with no row finds nothing. Two rows that share a function
  // code but differ in method or access bits cannot both be served: the later one holds the slot,
  // and the exact-code check in DrvFindIoctl refuses the other.
  const VSA_IOCTL_ENTRY* rows[kFunctionCodes] = {};
  // Walks both tables through DrvIoctlAt, so a row added to either table is indexed without other
  // changes.
  FunctionIndex() {
    for (ULONG i = 0; i < DrvIoctlCount(); ++i) {
      const VSA_IOCTL_ENTRY* entry = DrvIoctlAt(i);
      rows[FunctionOf(entry->Code)] = entry;
    }
  }
};

// Built on the first lookup and reused after that, so the tables must not change once requests
// arrive.
const FunctionIndex& Index() {
  static const FunctionIndex index;
  return index;
}

}  // namespace

// Three checks, cheapest first: the upper sixteen bits must be this driver's device type, the
// function slot must hold a row, and that row's whole code must equal the request's. A null answer
// makes DrvDispatch complete the request with success and no data.
const VSA_IOCTL_ENTRY* DrvFindIoctl(ULONG code) {
  if ((code >> 16) != kVsaDeviceType) return nullptr;
  const VSA_IOCTL_ENTRY* entry = Index().rows[FunctionOf(code)];
  // The method and access bits must match too.
  return entry && entry->Code == code ? entry : nullptr;
}

// Answers whether the handler member named by the row's Kind is set, since each kind uses a
// different member of the handler record. A row without a handler is still served: dispatch writes
// the device error state or VSA_ERR_NOT_SUPPORTED as the result, or ends a wait at once.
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
    // Always FALSE: the release goes straight to DrvBmRelease in DrvDispatch, not through a
    // handler.
    case VsaKindBmRelease: return FALSE;
  }
  // Reached only for a Kind outside the listed values, which counts as no handler.
  return FALSE;
}
