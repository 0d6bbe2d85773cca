// Counters and timers of the boards with an event-control unit: the two channels of the
// counter/timer unit (unit 5), each serving as counter n with preset and comparison lists or
// as timer n (periodic timer, free-running time count, timed wait). The operations keep the
// settings in the board object and program the unit; the interrupt-time steps queue the
// channels' event codes.
#pragma once

#include "driver/board/ecu/ecu_board.h"

// Settings of the counter/timer unit (channel first where two words are written).
enum EcuCntSetting : ULONG {
  kEcuCntStart = 1,       // bit set of the channels
  kEcuCntStop = 2,        // bit set
  kEcuCntDivider = 3,     // channel, divider: one count every divider + 1 board ticks
  kEcuCntEnableBits = 4,  // bit set of the count-enable words
  kEcuCntCount = 5,       // channel, value; read: the count
  kEcuCntPreset = 6,      // channel, value
  kEcuCntCompare = 7,     // channel, value
};

// Counter status and event codes.
enum EcuCntBits : ULONG {
  kEcuCntRunning = 0x1,
  kEcuCntEventStopped = 0x1,
  kEcuCntMatch = 0x10,
  kEcuCntMatchAgain = 0x10000,
  kEcuCntCarry = 0x20000,
};
// Timer event codes.
enum EcuTmBits : ULONG {
  kEcuTmPeriod = 0x1,
  kEcuTmCarry = 0x20000,
  kEcuTmOverflow = 0x10000000,  // slot 255 of a list that overflowed
};

// Comparison mode bits: preset list, comparison list.
constexpr ULONG kEcuCntModePresetList = 0x1, kEcuCntModeComparisonList = 0x2;
// Input signal codes the counter accepts: its terminal (0) or a routed signal (10).
constexpr USHORT kEcuCntInputTerminal = 0, kEcuCntInputRouted = 10;
// Reads of a count that does not move before a timed wait gives up (the count advances once
// per microsecond on a board that counts).
constexpr ULONG kEcuTmStallReads = 99999;

// ---- Counters (ecu_cnt_settings.cpp) ----
USHORT BrdEcbGetCntChannels(const ECU_BOARD* board);
ULONG BrdEcbGetCntStatus(const ECU_BOARD* board, USHORT channel);
ULONG BrdEcbUpdateCntStatus(PECU_BOARD board, USHORT channel, ULONG clear, ULONG bits);
void BrdEcbSetCntComparisonMode(PECU_BOARD board, USHORT channel, ULONG mode);
ULONG BrdEcbGetCntComparisonMode(const ECU_BOARD* board, USHORT channel);
USHORT BrdEcbIsCntComparisonModeAvailable(const ECU_BOARD* board, USHORT channel, ULONG bits);
ULONG BrdEcbGetCntMaxRegisters(const ECU_BOARD* board);
void BrdEcbSetCntPresetList(PECU_BOARD board, USHORT channel, ULONG count, const ULONG* values, USHORT mode);
ULONG BrdEcbGetCntPresetCount(const ECU_BOARD* board, USHORT channel);
USHORT BrdEcbGetCntPresetMode(const ECU_BOARD* board, USHORT channel);
ULONG BrdEcbGetCntPresetValue(const ECU_BOARD* board, USHORT channel, ULONG index);
void BrdEcbNextCntPresetIndex(PECU_BOARD board, USHORT channel);
void BrdEcbResetCntPresetIndex(PECU_BOARD board, USHORT channel);
void BrdEcbSetCntComparisonList(PECU_BOARD board, USHORT channel, ULONG count, const ULONG* values, USHORT mode);
ULONG BrdEcbGetCntComparisonValue(const ECU_BOARD* board, USHORT channel, ULONG index);
void BrdEcbNextCntComparisonIndex(PECU_BOARD board, USHORT channel);
void BrdEcbResetCntComparisonIndex(PECU_BOARD board, USHORT channel);
ULONG BrdEcbGetCntComparisonLastIndex(const ECU_BOARD* board, USHORT channel);
void BrdEcbPresetCnt(PECU_BOARD board, USHORT channel, ULONG value);
ULONG BrdEcbReadCntCount(PECU_BOARD board, USHORT channel);
// Bit 0 (which 0) or bit 1 of the unit's status port: the channel counts.
USHORT BrdEcbReadCntStatusBit(PECU_BOARD board, USHORT which);
void BrdEcbSetCntEnable(PECU_BOARD board, USHORT channel, USHORT word);
void BrdEcbSetCntComparisonValue(PECU_BOARD board, USHORT channel, ULONG value);
void BrdEcbSetCntPresetValue(PECU_BOARD board, USHORT channel, ULONG value);
void BrdEcbSetCntInputSignal(PECU_BOARD board, USHORT channel, USHORT code);
USHORT BrdEcbGetCntInputSignal(const ECU_BOARD* board, USHORT channel);
USHORT BrdEcbIsValidCntInputSignal(USHORT code);
void BrdEcbSetCntEventMask(PECU_BOARD board, USHORT channel, ULONG mask);
ULONG BrdEcbGetCntEventMask(const ECU_BOARD* board, USHORT channel);
// Copies the held codes into `out` of `n` slots; 1 (nothing copied) when more are held.
USHORT BrdEcbCopyCntEvents(const ECU_BOARD* board, USHORT channel, ULONG n, ULONG* out);
ULONG BrdEcbGetCntEventCount(const ECU_BOARD* board, USHORT channel);
void BrdEcbClearCntEvents(PECU_BOARD board, USHORT channel);
void BrdEcbSetCntEnded(PECU_BOARD board, USHORT channel, USHORT ended);
USHORT BrdEcbGetCntEnded(const ECU_BOARD* board, USHORT channel);

// ---- Timers (ecu_cnt_settings.cpp, ecu_tm_units.cpp) ----
USHORT BrdEcbGetTmChannels(const ECU_BOARD* board);
ULONG BrdEcbGetTmStatus(const ECU_BOARD* board, USHORT channel);
ULONG BrdEcbUpdateTmStatus(PECU_BOARD board, USHORT channel, ULONG clear, ULONG bits);
void BrdEcbStartCntTmUnit(PECU_BOARD board, USHORT channel);
void BrdEcbStopCntTmUnit(PECU_BOARD board, USHORT channel);
void BrdEcbSetTmEventMask(PECU_BOARD board, USHORT channel, ULONG mask);
ULONG BrdEcbGetTmEventMask(const ECU_BOARD* board, USHORT channel);
USHORT BrdEcbCopyTmEvents(const ECU_BOARD* board, USHORT channel, ULONG n, ULONG* out);
ULONG BrdEcbGetTmEventCount(const ECU_BOARD* board, USHORT channel);
void BrdEcbClearTmEvents(PECU_BOARD board, USHORT channel);
void BrdEcbSetTmEnded(PECU_BOARD board, USHORT channel, USHORT ended);
USHORT BrdEcbGetTmEnded(const ECU_BOARD* board, USHORT channel);
void BrdEcbSetTimerRunning(PECU_BOARD board, USHORT channel, USHORT word);
USHORT BrdEcbGetTimerRunning(const ECU_BOARD* board, USHORT channel);
void BrdEcbSetTmCountRunning(PECU_BOARD board, USHORT channel, USHORT word);
USHORT BrdEcbGetTmCountRunning(const ECU_BOARD* board, USHORT channel);
void BrdEcbSetTmWaiting(PECU_BOARD board, USHORT channel, USHORT word);
USHORT BrdEcbGetTmWaiting(const ECU_BOARD* board, USHORT channel);
// Sets the channel up as a periodic timer of `period` microseconds (not started).
void BrdEcbStartTimerUnit(PECU_BOARD board, USHORT channel, ULONG period);
// Sets up and starts the free-running time count (milliseconds; half milliseconds on type 30).
void BrdEcbStartTmCountUnit(PECU_BOARD board, USHORT channel);
ULONG BrdEcbReadTmCount(PECU_BOARD board, USHORT channel);
void BrdEcbResetTmCount(PECU_BOARD board, USHORT channel);
// Waits until the channel has counted `us` microseconds; false when the count stood still
// for `kEcuTmStallReads` reads in a row (a board that does not count) or went back. The
// channel is stopped and its routes given back either way.
bool BrdEcbTmWait(PECU_BOARD board, USHORT channel, ULONG us);

// ---- Interrupt-time steps (ecu_cnt_xfer.cpp): 0 nothing, 1 signal, 2 list full ----
USHORT BrdEcbXferCntMatch(PECU_BOARD board, USHORT channel);
USHORT BrdEcbXferCntCarry(PECU_BOARD board, USHORT channel);
// `taken`: the group-5 bits the interrupt service routine has already read and acknowledged,
// which a second read of the status no longer shows.
USHORT BrdEcbXferCntStop(PECU_BOARD board, USHORT channel, ULONG taken = 0);
USHORT BrdEcbXferTmPeriod(PECU_BOARD board, USHORT channel);
USHORT BrdEcbXferTmCarry(PECU_BOARD board, USHORT channel);

// Construction of the counter and timer block.
void BrdEcbInitCountersAndTimers(PECU_BOARD board);
