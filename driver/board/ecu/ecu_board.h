// The object of a board with an event-control unit: identity, capability words, shadows
// of the registers that cannot be read back, the settings of the functions, status words,
// event queues and the driver's input ring. One per device, zero-filled at allocation,
// built in place at the first open and again by a reset.
#pragma once

#include "driver/kvsa_types.h"

constexpr int kEcuCapabilityWords = 1000;
constexpr int kEcuDestinations = 216;
constexpr int kEcuSources = 466;
constexpr int kEcuRangeCodes = 200;
constexpr int kEcuSequenceSlots = 256;
constexpr int kEcuConditionSlots = 8;
constexpr ULONG kEcuEventQueueSlots = 255;
constexpr int kEcuAoTrimChannels = 16;  // the most output channels of a board
constexpr int kEcuAoRangeValues = 8;    // output range register values 0-6, 7 unused

// Queued event codes of one unit, in the order of arrival.
struct ECU_EVENT_QUEUE {
  ULONG Codes[kEcuEventQueueSlots];
  ULONG Count;
};

constexpr ULONG kEcuCntListSlots = 256;  // preset and comparison lists, channel event lists

// Queued event codes of one counter or timer channel: 256 slots, at most 255 held (the
// timer marks an overflow in the last slot).
struct ECU_CHANNEL_EVENTS {
  ULONG Codes[kEcuCntListSlots];
  ULONG Count;
};

struct ECU_BOARD {
  // Identity and shadows.
  USHORT ioBase;
  USHORT ioBase2;
  CHAR versionText[10];
  USHORT caps[kEcuCapabilityWords];
  USHORT immediateTimeout;
  USHORT typeCode;
  USHORT hasTerminalUnit;
  ULONG ecuIntMask;     // group 6
  ULONG cntTmIntMask;   // group 5
  ULONG group4IntMask;  // group 4
  ULONG xferIntMask;    // group 3
  ULONG aoIntMask;      // group 2
  ULONG aiIntMask;      // group 1
  ULONG group0IntMask;  // group 0
  USHORT routeSource[kEcuDestinations];
  ULONG aiEcuControl;
  ULONG aoEcuControl;
  USHORT aiTransferMode;
  USHORT aiMemoryType;
  USHORT aiTransferAux;
  USHORT aiBmAttribute[3];
  USHORT aoTransferMode;
  USHORT aoMemoryType;
  USHORT aoBmAttribute[3];
  USHORT aiEventEnable[4];
  ULONG aiEventInterval[4];
  ULONG aiAttachedData;
  USHORT aoEventEnable[4];
  ULONG aoMemoryMode;
  ULONG aoAttachedData;
  ULONG aiMemorySize;
  ULONG aoMemorySize;
  ULONG aoWrittenCount;

  // Analog input.
  USHORT aiResolution;
  ULONG aiStatus;
  USHORT usesAiChannelEnable;
  USHORT aiClockType;
  ULONG aiMinClockUs, aiMinClockNs;
  ULONG aiMaxClockUs;
  ULONG aiClockUs, aiClockNs;
  USHORT aiClockEdge;
  ULONG aiScanMinUs, aiScanMinNs, aiScanMaxUs;
  ULONG aiScanClockUs, aiScanClockNs;
  USHORT aiMaxChannels;
  USHORT aiChannelEnable[4];
  USHORT aiChannels;
  USHORT aiUnitMode;
  USHORT aiChannelSequence[kEcuSequenceSlots];
  USHORT aiInputMethod;
  USHORT aiInputMethodAvailable[3];
  USHORT aiRange[kEcuSequenceSlots];
  USHORT aiRangeAvailable[kEcuRangeCodes];
  USHORT aiRangePerChannel;
  ULONG aiStopTimes;
  ULONG aiStopDelayTimes;
  ULONG aiRepeatTimes;
  ULONG aiRepeatCount;
  ULONG aiTotalCount;
  USHORT aiTrim[2][4][256];  // kind, selector (channel on type 30), range code
  USHORT aiLevelDirection[kEcuConditionSlots];
  USHORT aiLevelChannel[kEcuConditionSlots];
  USHORT aiRangeCount[kEcuConditionSlots];
  USHORT aiLevelValue[kEcuConditionSlots][2];
  USHORT aiHysteresis12, aiHysteresis16;
  USHORT aiStartLevel, aiStopLevel;
  ULONG aiUserBufferSize;
  PVOID aiUserBufferAddress;
  ULONG aiUserBufferLap;
  USHORT aiStartTrigger, aiStopTrigger;
  ULONG aiEventMask;
  ULONG aiEventSamplingTimes, aiEventTransferTimes;
  ECU_EVENT_QUEUE aiEvents;
  USHORT aiEnded;
  USHORT usesAiRing;
  USHORT aiBusMasterSelect;
  USHORT* aiRing;
  ULONG aiRingSize;
  USHORT aiRingAllocated;
  ULONG aiRingRead, aiRingWrite, aiRingFill;
  ULONG aiRingReadLaps, aiRingWriteLaps, aiRingStartLaps;
  USHORT aiRingOverrun;
  ULONG aiStartPosition;
  USHORT aiStopPhase;
  ULONG aiStopFill;
  ULONG aiTargetPos;
  USHORT aiStartLevelArmed[2], aiStopLevelArmed[2];
  USHORT aiExtClockSetting;  // IOCTL_VSA_AI_EXT_CLOCK_SETTING, kept for its get
  USHORT aiBmInDeviceMode;   // IOCTL_VSA_AI_BM_IN_DEVICE_MODE, kept for its get

  // Analog output.
  USHORT aoResolution;
  ULONG aoMinClockUs, aoMaxClockUs;
  ULONG aoClockUs, aoClockNs;
  USHORT aoChannels;
  USHORT aoUnitMode;
  USHORT aoWord13;
  USHORT aoRangeAvailable[kEcuRangeCodes];
  USHORT aoTrim[2][kEcuAoTrimChannels][kEcuAoRangeValues];  // kind, channel, range register value
  ULONG aoStopTimes, aoRepeatTimes;
  ULONG aoRepeatCount, aoTotalCount;
  ULONG aoEventSamplingTimes, aoEventTransferTimes;
  // The driver's output buffer (driver-buffered boards) and the work buffer of a refill.
  USHORT* aoBuffer;
  ULONG aoBufferSize;
  USHORT aoBufferAllocated;
  ULONG aoBufferRead, aoBufferWrite, aoBufferFill;
  ULONG aoBufferReadLaps, aoBufferWriteLaps;
  USHORT aoBufferEmpty;  // every loaded sample has been handed to the board
  ULONG* aoWork;
  ULONG aoWorkSize;
  ULONG aoStatus;
  USHORT aoClockType;
  USHORT aoClockEdge;
  USHORT aoMaxChannels;
  USHORT aoRange[kEcuSequenceSlots];
  USHORT aoStartTrigger, aoStopTrigger;
  ULONG aoEventMask;
  ECU_EVENT_QUEUE aoEvents;
  USHORT aoEnded;
  USHORT usesAoBuffer;

  // Counters and timers: two channels of the counter/timer unit, each serving as counter n
  // or timer n.
  USHORT cntChannels;
  ULONG cntLimit[2];
  ULONG cntComparisonMode[2];
  ULONG cntComparisonAvailable[2];
  ULONG cntPresetCount[2], cntPresetIndex[2];
  ULONG cntPresetValues[2][kEcuCntListSlots];
  USHORT cntPresetListMode[2];
  ULONG cntComparisonCount[2], cntComparisonIndex[2], cntComparisonLastIndex[2];
  ULONG cntComparisonValues[2][kEcuCntListSlots];
  USHORT cntComparisonListMode[2];
  ULONG cntStatus[2];
  ULONG cntTimeUnit[2];
  USHORT cntEnable[2];
  ULONG cntComparisonValue[2], cntPresetValue[2];
  USHORT cntInputSignal[2];
  ULONG cntEventMask[2];
  ECU_CHANNEL_EVENTS cntEvents[2];
  USHORT cntEnded[2];
  USHORT tmChannels;
  ULONG tmStatus[2];
  ULONG tmEventMask[2];
  ECU_CHANNEL_EVENTS tmEvents[2];
  USHORT tmTimerRunning[2], tmCountRunning[2], tmWaiting[2], tmEnded[2];

  // Terminals, digital I/O and filters.
  USHORT diChannels;
  ULONG inputEnable;
  USHORT terminalField[4][8];
  USHORT terminalWord[4];
  ULONG filterValueChannel[3];
  ULONG filterValueAll;
  ULONG filterValueKind1, filterValueKind2;
  USHORT doChannels;
  ULONG outputWord;
  ULONG outputEnable;
  USHORT outputSource[25];
  ULONG aiStopTransferPos;

  // The caller's memory of a bus-master output: size in samples and address.
  ULONG aoUserBufferSize;
  PVOID aoUserBufferAddress;
};
typedef ECU_BOARD* PECU_BOARD;

// AI status bits of the board object.
enum EcuAiStatus : ULONG {
  kEcuAiRunning = 0x1,
  kEcuAiWaitStart = 0x2,
  kEcuAiDataCount = 0x10,
  kEcuAiStarted = 0x100,    // start condition met, sampling
  kEcuAiStopSeen = 0x200,   // stop condition met, stop delay running
  kEcuAiPhaseBits = 0xF00,  // internal, never reported
  kEcuAiMemoryFull = 0x10000,
  kEcuAiError = 0x20000,
  kEcuAiOverrun = 0x80000,
  kEcuAiErrorBits = 0xE0000,
};

// AI event codes (the bit of the event mask that stands for the event).
enum EcuAiEvent : ULONG {
  kEcuAiEventStart = 0x2,
  kEcuAiEventRepeat = 0x10,
  kEcuAiEventEnd = 0x20,
  kEcuAiEventDataCount = 0x80,
  kEcuAiEventMemoryFull = 0x10000,
  kEcuAiEventError = 0x20000,
};

// ---- Event queues and status words of the units (ecu_board.cpp) ----
// Appends a code; 1 (nothing stored) when the queue is full.
ULONG BrdEcbQueueAppend(ECU_EVENT_QUEUE& queue, ULONG code);
// The interrupt-time append: `code` goes to the queue when `mask` has its bit; `result`
// rises to 1, or to 2 for a full queue.
void BrdEcbQueueMaskedEvent(ECU_EVENT_QUEUE& queue, ULONG mask, ULONG code, USHORT* result);
// Copies the held codes into `out` of `n` slots; 1 (nothing copied) when more are held.
USHORT BrdEcbQueueCopy(const ECU_EVENT_QUEUE& queue, ULONG n, ULONG* out);
// Sets `bits` of a status word (`clear` 0) or clears them; answers the new word.
ULONG BrdEcbUpdateStatusWord(ULONG& status, ULONG clear, ULONG bits);

// ---- Object, capability words, interrupt groups (ecu_board.cpp, ecu_caps.cpp) ----
void BrdEcbInitEcuBoard(PECU_BOARD board, USHORT boardId, USHORT typeCode, ULONG ioBase, ULONG ioBase2,
                        const CHAR* versionText);
void BrdEcbFillEcuCapabilities(PECU_BOARD board);
USHORT BrdEcbGetCapability(const ECU_BOARD* board, USHORT code);
USHORT BrdEcbGetBoardType(const ECU_BOARD* board);
USHORT BrdEcbHasTerminalUnit(const ECU_BOARD* board);
USHORT BrdEcbGetImmediateTimeout(const ECU_BOARD* board);
USHORT BrdEcbGetIoBase(const ECU_BOARD* board, USHORT second);
ULONG BrdEcbReadEcuVersion(PECU_BOARD board);
USHORT BrdEcbReadIntSummary(const ECU_BOARD* board);
void BrdEcbSetEcuIntMask(PECU_BOARD board, ULONG mask);
ULONG BrdEcbGetEcuIntMask(const ECU_BOARD* board);
void BrdEcbWriteEcuIntStatus(PECU_BOARD board, ULONG bits);
ULONG BrdEcbReadEcuIntStatus(const ECU_BOARD* board);
void BrdEcbSetXferIntMask(PECU_BOARD board, ULONG mask);
ULONG BrdEcbGetXferIntMask(const ECU_BOARD* board);
void BrdEcbWriteXferIntStatus(PECU_BOARD board, ULONG bits);
ULONG BrdEcbReadXferIntStatus(const ECU_BOARD* board);
void BrdEcbSetAiIntMask(PECU_BOARD board, ULONG mask);
ULONG BrdEcbGetAiIntMask(const ECU_BOARD* board);
void BrdEcbWriteAiIntStatus(PECU_BOARD board, ULONG bits);
ULONG BrdEcbReadAiIntStatus(const ECU_BOARD* board);
void BrdEcbSetCntTmIntMask(PECU_BOARD board, ULONG mask);
ULONG BrdEcbGetCntTmIntMask(const ECU_BOARD* board);
void BrdEcbWriteCntTmIntStatus(PECU_BOARD board, ULONG bits);
void BrdEcbSetAoIntMask(PECU_BOARD board, ULONG mask);
ULONG BrdEcbGetAoIntMask(const ECU_BOARD* board);
void BrdEcbWriteAoIntStatus(PECU_BOARD board, ULONG bits);
void BrdEcbEcuCommand5(PECU_BOARD board);
void BrdEcbEcuCommand6(PECU_BOARD board);
void BrdEcbSetAiEcuControl(PECU_BOARD board, ULONG value);
void BrdEcbSetAoEcuControl(PECU_BOARD board, ULONG value);
// Frees the input ring, the output buffer and the output's work buffer.
void BrdEcbFreeBuffers(PECU_BOARD board);

// ---- Signal routing (ecu_routes.cpp) ----
// Destinations the driver routes itself and the sources it routes to them.
constexpr USHORT kEcuAiStartDestination = 0;
constexpr USHORT kEcuAoStartDestination = 32, kEcuAoStopDestination = 34, kEcuAoClockDestination = 36;
constexpr USHORT kEcuCounterStartDestination = 128;  // of counter or timer channel n: 128 + n
constexpr USHORT kEcuSoftwareStart = 384, kEcuSoftwareStop = 385;
void BrdEcbSetEcuSignal(PECU_BOARD board, USHORT destination, USHORT source);
USHORT BrdEcbGetEcuSignal(const ECU_BOARD* board, USHORT destination);
USHORT BrdEcbIsValidEcuDestination(const ECU_BOARD* board, USHORT destination);
USHORT BrdEcbIsValidEcuSource(const ECU_BOARD* board, USHORT source);
USHORT BrdEcbIsEcuRouteAllowed(const ECU_BOARD* board, USHORT destination, USHORT source);
void BrdEcbWriteDefaultEcuRoutes(PECU_BOARD board);

// ---- Terminals (the part routing and the input triggers use) ----
void BrdEcbSetInputEnable(PECU_BOARD board, ULONG mask);
ULONG BrdEcbGetInputEnable(const ECU_BOARD* board);
void BrdEcbSetOutputEnable(PECU_BOARD board, ULONG mask);
ULONG BrdEcbGetOutputEnable(const ECU_BOARD* board);
void BrdEcbSetOutputSource(PECU_BOARD board, USHORT terminal, USHORT source);
// Sets the 2-bit field `item` of terminal channel word `group` and writes the word.
void BrdEcbSetTerminalField(PECU_BOARD board, USHORT group, USHORT item, USHORT value);
// The terminal setting group of analog input (its trigger inputs and clock edge).
constexpr USHORT kEcuAiTerminalGroup = 1;

// ---- Digital I/O and filters (ecu_terminals.cpp) ----
USHORT BrdEcbGetDiChannels(const ECU_BOARD* board);
USHORT BrdEcbGetDoChannels(const ECU_BOARD* board);
ULONG BrdEcbReadInputPort(PECU_BOARD board);
// Writes the digital output word and keeps it.
void BrdEcbWriteOutput(PECU_BOARD board, ULONG word);
ULONG BrdEcbGetOutput(const ECU_BOARD* board);
// Filter values by kind: 0 the inputs (all channels, 0xFFFF, or on type 30 channel 0-2),
// 1 the digital inputs, 2 the counter inputs. The callers check value and target first.
USHORT BrdEcbIsValidFilterValue(const ECU_BOARD* board, ULONG value);
USHORT BrdEcbIsValidFilterTarget(const ECU_BOARD* board, USHORT kind, USHORT channel);
void BrdEcbSetFilterValue(PECU_BOARD board, USHORT kind, USHORT channel, ULONG value);
ULONG BrdEcbGetFilterValue(const ECU_BOARD* board, USHORT kind, USHORT channel);
