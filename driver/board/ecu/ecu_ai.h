// Analog-input operations of the boards with an event-control unit: each keeps the
// setting in the board object and, where the board has a register for it, writes the
// analog-input unit (unit 1) or the control unit (unit 6).
#pragma once

#include "driver/board/ecu/ecu_board.h"

// Settings of the analog-input unit.
enum EcuAiSetting : ULONG {
  kEcuAiSamplingClock = 3,
  kEcuAiScanClock = 4,
  kEcuAiChannels = 5,
  kEcuAiSequence = 6,
  kEcuAiInputMethod = 7,
  kEcuAiRange = 8,
  kEcuAiStopTimes = 9,
  kEcuAiStopDelayTimes = 10,
  kEcuAiRepeatTimes = 11,
  kEcuAiUnitMode = 12,
  kEcuAiEnableMask = 13,
  kEcuAiTrim = 32,
  kEcuAiLevelDirection = 34,
  kEcuAiLevelChannel = 35,
  kEcuAiRangeCount = 36,
  kEcuAiLevelValue = 37,
};

// Settings of the control unit used by analog input.
enum EcuControlSetting : ULONG {
  kEcuCtlAiTransferMode = 1,
  kEcuCtlAoTransferMode = 2,
  kEcuCtlAiWritePos = 3,
  kEcuCtlAiReadPos = 4,
  kEcuCtlAiMemoryReset = 7,
  kEcuCtlAiMemoryType = 9,
  kEcuCtlAoMemoryType = 10,
  kEcuCtlAiStoredCount = 11,
  kEcuCtlAiEventEnable = 16,
  kEcuCtlAiEventInterval = 17,
  kEcuCtlAiCount = 18,
  kEcuCtlAiAttachedData = 21,
  kEcuCtlAiStopTransferPos = 22,
};

// Level-condition types kept per condition slot (slot 0 start, slot 1 stop).
enum EcuConditionType : USHORT {
  kEcuConditionRising = 0,
  kEcuConditionFalling = 1,
  kEcuConditionBoth = 2,
  kEcuConditionInRange = 3,
  kEcuConditionOutRange = 4,
};
constexpr USHORT kEcuStartSlot = 0;
constexpr USHORT kEcuStopSlot = 1;

// The answers of the software level check.
enum EcuLevelCheck : USHORT {
  kEcuLevelMet = 0,
  kEcuLevelNothing = 1,
  kEcuLevelArmedFirst = 2,
  kEcuLevelArmedSecond = 3,
};

constexpr ULONG kEcuAiRingSamples = 0x40000;  // 262,144 samples

// Clocks.
void BrdEcbSetAiSamplingClockUs(PECU_BOARD board, ULONG us);
void BrdEcbSetAiSamplingClock(PECU_BOARD board, ULONG us, ULONG ns);
void BrdEcbGetAiSamplingClock(const ECU_BOARD* board, ULONG* us, ULONG* ns);
void BrdEcbGetAiMinClock(const ECU_BOARD* board, ULONG* us, ULONG* ns);
USHORT BrdEcbIsAiClockInRange(const ECU_BOARD* board, ULONG us, ULONG ns);
void BrdEcbSetAiScanClockUs(PECU_BOARD board, ULONG us);
void BrdEcbSetAiScanClock(PECU_BOARD board, ULONG us, ULONG ns);
void BrdEcbGetAiScanClock(const ECU_BOARD* board, ULONG* us, ULONG* ns);
USHORT BrdEcbIsAiScanClockInRange(const ECU_BOARD* board, ULONG us, ULONG ns);
USHORT BrdEcbIsAiClockTypeValid(const ECU_BOARD* board, USHORT code);
USHORT BrdEcbIsAiTriggerValid(const ECU_BOARD* board, USHORT code, bool stop);

// Channels.
void BrdEcbSetAiChannels(PECU_BOARD board, USHORT n);
void BrdEcbSetAiChannelEnable(PECU_BOARD board, USHORT channel, USHORT word);
void BrdEcbSetAiChannelSequence(PECU_BOARD board, USHORT position, USHORT channel);
void BrdEcbSetAiInputMethod(PECU_BOARD board, USHORT method);

// Ranges and trims.
USHORT BrdEcbIsAiRangeAvailable(const ECU_BOARD* board, USHORT code);
void BrdEcbSetAiRangeAll(PECU_BOARD board, USHORT code);
void BrdEcbSetAiRange(PECU_BOARD board, USHORT channel, USHORT code);
void BrdEcbSetAiTrim(PECU_BOARD board, USHORT kind, USHORT bank, USHORT code, USHORT channel, USHORT value);
USHORT BrdEcbGetAiTrim(const ECU_BOARD* board, USHORT kind, USHORT code, USHORT channel);
USHORT BrdEcbReadAiTrimRom(PECU_BOARD board, USHORT code, USHORT channel, USHORT bank, USHORT area, USHORT* low,
                           USHORT* high);
USHORT BrdEcbWriteAiTrimRom(PECU_BOARD board, USHORT code, USHORT channel, USHORT bank, USHORT area, USHORT low,
                            USHORT high);
void BrdEcbLoadAiTrims(PECU_BOARD board);
// Loads the stored trims of a range into the trim registers of both banks (the range
// request does it before setting the range); answers false when the store cannot be read.
bool BrdEcbLoadAiRangeTrims(PECU_BOARD board, USHORT code, USHORT channel);

// Counts and conditions.
void BrdEcbSetAiStopTimes(PECU_BOARD board, ULONG n);
void BrdEcbSetAiStopDelayTimes(PECU_BOARD board, ULONG n);
void BrdEcbSetAiRepeatTimes(PECU_BOARD board, ULONG n);
void BrdEcbSetAiLevelDirection(PECU_BOARD board, USHORT slot, USHORT direction);
void BrdEcbSetAiLevelChannel(PECU_BOARD board, USHORT slot, USHORT channel);
void BrdEcbSetAiRangeCount(PECU_BOARD board, USHORT slot, USHORT n);
void BrdEcbSetAiLevelValue(PECU_BOARD board, USHORT slot, USHORT index, USHORT level);
void BrdEcbCalcAiLevelBand(const ECU_BOARD* board, ULONG level, USHORT* upper, USHORT* lower);
// The software level check of a condition slot for one sample of its channel.
USHORT BrdEcbCheckAiLevel(PECU_BOARD board, USHORT slot, USHORT* armed, USHORT sample);
USHORT BrdEcbCheckAiStopLevel(PECU_BOARD board, USHORT sample);

// Events.
ULONG BrdEcbQueueAiEvent(PECU_BOARD board, ULONG code);
USHORT BrdEcbCopyAiEvents(const ECU_BOARD* board, ULONG n, ULONG* out);
void BrdEcbClearAiEvents(PECU_BOARD board);
ULONG BrdEcbUpdateAiStatus(PECU_BOARD board, ULONG clear, ULONG bits);
ULONG BrdEcbGetAiStatus(const ECU_BOARD* board);

// Board memory and control settings.
void BrdEcbSetAiTransferMode(PECU_BOARD board, USHORT mode);
void BrdEcbSetAiMemoryType(PECU_BOARD board, USHORT type);
void BrdEcbResetAiMemory(PECU_BOARD board);
void BrdEcbSetAiMemoryWritePos(PECU_BOARD board, ULONG position);
ULONG BrdEcbGetAiMemoryWritePos(PECU_BOARD board);
void BrdEcbSetAiMemoryReadPos(PECU_BOARD board, ULONG position);
// Writes the unit's stop count without changing the kept stop times (the start counts the
// stop delay in it).
void BrdEcbWriteAiStopCount(PECU_BOARD board, ULONG n);
// Type 30: the bit set of the enabled channels as the unit's enable mask.
void BrdEcbWriteAiEnableMask(PECU_BOARD board);
ULONG BrdEcbReadAiControlCount(PECU_BOARD board);
void BrdEcbSetAiEventEnable(PECU_BOARD board, USHORT index, USHORT word);
void BrdEcbSetAiEventInterval(PECU_BOARD board, USHORT index, ULONG n);
void BrdEcbSetAiAttachedData(PECU_BOARD board, ULONG packed);

// Unit access.
USHORT BrdEcbReadAiDataWord(PECU_BOARD board);
USHORT BrdEcbGetAiStatusBit0(PECU_BOARD board);
void BrdEcbStartAiUnit(PECU_BOARD board);
void BrdEcbStopAiUnit(PECU_BOARD board);

// The driver's input ring (driver-buffered boards).
USHORT BrdEcbAllocAiBuffer(PECU_BOARD board, ULONG n);
USHORT BrdEcbFreeAiBuffer(PECU_BOARD board);
USHORT BrdEcbClearAiBuffer(PECU_BOARD board);
ULONG BrdEcbReadAiBuffer(PECU_BOARD board, ULONG n, ULONG* out);
ULONG BrdEcbGetAiBufferFill(PECU_BOARD board);

// Immediate conversions and memory counts. Each conversion clears `immediateTimeout` first;
// one that waits in vain stops the unit, puts the borrowed settings back, sets the flag and
// answers 0.
// TRUE on the boards with an input unit (type 30 converts through its channel-enable words).
USHORT BrdEcbHasImmediateConversion(const ECU_BOARD* board);
USHORT BrdEcbAiSingleConvert(PECU_BOARD board, USHORT channel);
ULONG BrdEcbAiMultiConvert(PECU_BOARD board, USHORT n, ULONG* destination);
ULONG BrdEcbGetAiMemorySampleCount(PECU_BOARD board);

// Construction of the analog-input block (step 9 of the object's construction).
void BrdEcbInitAi(PECU_BOARD board);
