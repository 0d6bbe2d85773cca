// Analog-output operations of the boards with an event-control unit: each keeps the
// setting in the board object and, where the board has a register for it, writes the
// analog-output unit (unit 2) or the control unit (unit 6).
#pragma once

#include "driver/board/ecu/ecu_board.h"

// Channels the output interleaves (at least one) and whether its memory runs as a ring.
inline ULONG EcuAoChannelCount(const ECU_BOARD* board) { return board->aoChannels ? board->aoChannels : 1; }
inline bool EcuAoUsesRing(const ECU_BOARD* board) { return board->aoMemoryType != 0; }
// Output status bits of the end and the errors.
constexpr ULONG kEcuAoEndAndErrorBits = 0xE0000;

// Settings of the analog-output unit.
enum EcuAoSetting : ULONG {
  kEcuAoSamplingClock = 3,
  kEcuAoChannels = 5,
  kEcuAoRange = 8,
  kEcuAoStopTimes = 9,
  kEcuAoRepeatTimes = 11,
  kEcuAoUnitMode = 12,
  kEcuAoWord13 = 13,
  kEcuAoTrim = 32,
};

// Settings of the control unit used by analog output.
enum EcuAoControlSetting : ULONG {
  kEcuCtlAoWritePos = 5,
  kEcuCtlAoReadPos = 6,
  kEcuCtlAoMemoryReset = 8,
  kEcuCtlAoHeldCount = 12,
  kEcuCtlAoEventEnable = 32,
  kEcuCtlAoEventInterval = 33,
  kEcuCtlAoMemoryMode = 36,
  kEcuCtlAoAttachedData = 37,
};

// AO status bits of the board object.
enum EcuAoStatus : ULONG {
  kEcuAoRunning = 0x1,
  kEcuAoWaitStart = 0x2,
  kEcuAoDataNeeded = 0x10,
  kEcuAoReportedBits = 0xF00FF,
};

// Clocks and channels.
USHORT BrdEcbGetAoResolution(const ECU_BOARD* board);
void BrdEcbSetAoSamplingClockUs(PECU_BOARD board, ULONG us);
void BrdEcbSetAoSamplingClock(PECU_BOARD board, ULONG us, ULONG ns);
void BrdEcbGetAoSamplingClock(const ECU_BOARD* board, ULONG* us, ULONG* ns);
USHORT BrdEcbIsAoClockInRange(const ECU_BOARD* board, ULONG us);
ULONG BrdEcbGetAoMinClock(const ECU_BOARD* board);
void BrdEcbSetAoClockType(PECU_BOARD board, USHORT code);
USHORT BrdEcbGetAoClockType(const ECU_BOARD* board);
void BrdEcbSetAoClockEdge(PECU_BOARD board, USHORT edge);
USHORT BrdEcbGetAoClockEdge(const ECU_BOARD* board);
USHORT BrdEcbHasAoClockEdge(const ECU_BOARD* board);
// Answer 1 when the board accepts the code (input start/stop and output start triggers;
// clock types; output stop triggers).
USHORT BrdEcbCheckTriggerCode(const ECU_BOARD* board, USHORT code);
USHORT BrdEcbCheckClockCode(const ECU_BOARD* board, USHORT code);
USHORT BrdEcbCheckAoStopCode(const ECU_BOARD* board, USHORT code);
USHORT BrdEcbGetAoMaxChannels(const ECU_BOARD* board);
void BrdEcbSetAoChannels(PECU_BOARD board, USHORT n);
USHORT BrdEcbGetAoChannels(const ECU_BOARD* board);

// Ranges and trims.
USHORT BrdEcbIsAoRangeAvailable(const ECU_BOARD* board, USHORT code);
void BrdEcbSetAoRangeAll(PECU_BOARD board, USHORT code);
USHORT BrdEcbGetAoRange(const ECU_BOARD* board, USHORT channel);
void BrdEcbGetAoRanges(const ECU_BOARD* board, USHORT n, USHORT* out);
void BrdEcbSetAoTrim(PECU_BOARD board, USHORT kind, USHORT code, USHORT channel, USHORT value);
USHORT BrdEcbGetAoTrim(const ECU_BOARD* board, USHORT kind, USHORT code, USHORT channel);
USHORT BrdEcbReadAoTrimRom(PECU_BOARD board, USHORT code, USHORT channel, USHORT area, USHORT* low, USHORT* high);
USHORT BrdEcbWriteAoTrimRom(PECU_BOARD board, USHORT code, USHORT channel, USHORT low, USHORT high);
// Reads the channels' trim pairs of a range from the board's store and writes them to the
// trim registers; false when the store cannot be read.
bool BrdEcbLoadAoRangeTrims(PECU_BOARD board, USHORT code);
// At construction: the trims of the lowest available range for every channel, until the
// store fails to answer.
void BrdEcbLoadAoTrims(PECU_BOARD board);

// Counts, triggers, events.
void BrdEcbSetAoStopTimes(PECU_BOARD board, ULONG n);
void BrdEcbSetAoRepeatTimes(PECU_BOARD board, ULONG n);
void BrdEcbSetAoWord13(PECU_BOARD board, USHORT word);
ULONG BrdEcbGetAoStopTimes(const ECU_BOARD* board);
ULONG BrdEcbGetAoRepeatTimes(const ECU_BOARD* board);
USHORT BrdEcbGetAoWord13(const ECU_BOARD* board);
void BrdEcbSetAoStartTrigger(PECU_BOARD board, USHORT code);
void BrdEcbSetAoStopTrigger(PECU_BOARD board, USHORT code);
ULONG BrdEcbQueueAoEvent(PECU_BOARD board, ULONG code);
USHORT BrdEcbCopyAoEvents(const ECU_BOARD* board, ULONG n, ULONG* out);
void BrdEcbClearAoEvents(PECU_BOARD board);
ULONG BrdEcbUpdateAoStatus(PECU_BOARD board, ULONG clear, ULONG bits);
ULONG BrdEcbGetAoStatus(const ECU_BOARD* board);

// Board memory and transfer.
void BrdEcbSetAoTransferMode(PECU_BOARD board, USHORT mode);
void BrdEcbSetAoMemoryType(PECU_BOARD board, USHORT type);
void BrdEcbSetAoMemoryWritePos(PECU_BOARD board, ULONG position);
ULONG BrdEcbGetAoMemoryWritePos(PECU_BOARD board);
void BrdEcbSetAoMemoryReadPos(PECU_BOARD board, ULONG position);
ULONG BrdEcbGetAoMemoryReadPos(PECU_BOARD board);
void BrdEcbResetAoMemory(PECU_BOARD board);
void BrdEcbSetAoEventEnable(PECU_BOARD board, USHORT index, USHORT word);
void BrdEcbSetAoEventInterval(PECU_BOARD board, USHORT index, ULONG n);
void BrdEcbSetAoMemoryMode(PECU_BOARD board, ULONG value);
ULONG BrdEcbGetAoMemorySize(PECU_BOARD board);

// Unit access.
void BrdEcbWriteAoDataWord(PECU_BOARD board, USHORT word);
USHORT BrdEcbGetAoStatusBit7(PECU_BOARD board);
void BrdEcbStartAoUnit(PECU_BOARD board);
void BrdEcbStopAoUnit(PECU_BOARD board);

// The driver's output buffer (ecu_ao_buffer.cpp).
USHORT BrdEcbAllocAoBuffer(PECU_BOARD board, ULONG n);
USHORT BrdEcbFreeAoBuffer(PECU_BOARD board);
USHORT BrdEcbIsAoBufferAllocated(const ECU_BOARD* board);
USHORT BrdEcbClearAoBuffer(PECU_BOARD board);
// Appends the low 16 bits of n entries; answers the write position.
ULONG BrdEcbWriteAoBuffer(PECU_BOARD board, ULONG n, const ULONG* in);
// The sample at the read position; the position advances, and the buffer reads as all sent
// when it meets the write position.
USHORT BrdEcbNextAoSample(PECU_BOARD board);
ULONG BrdEcbGetAoBufferFill(PECU_BOARD board);
// The work buffer of a refill: kept by the object once allocated (null on failure).
ULONG* BrdEcbAllocAoWork(PECU_BOARD board, ULONG n);
void BrdEcbFreeAoWork(PECU_BOARD board);
// Takes up to k samples from the buffer into the work buffer (stopping after the one that
// empties it when asked) and writes them to the board; answers how many.
ULONG BrdEcbTakeAoSamples(PECU_BOARD board, ULONG k, bool stopAtAllSent);

// Immediate output (ecu_ao_immediate.cpp). Each clears `immediateTimeout` first; an output
// the unit never finishes stops the unit, puts the borrowed settings back and sets the flag.
void BrdEcbAoOutputSingle(PECU_BOARD board, USHORT channel, ULONG value);
void BrdEcbAoOutputMulti(PECU_BOARD board, USHORT n, const ULONG* values);
// Output samples the board memory holds: in all, and per channel in use.
ULONG BrdEcbGetAoMemoryDataCount(PECU_BOARD board);
ULONG BrdEcbGetAoMemorySampleCount(PECU_BOARD board);
