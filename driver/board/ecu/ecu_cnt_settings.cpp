// Counter and timer settings of the boards with an event-control unit: the channels' kept
// state, their preset and comparison lists, the unit-5 settings and the three timer
// sequences, which route the channel through the event-control unit themselves.
#include <cstring>

#include "driver/board/board_types.h"
#include "driver/board/ecu/ecu_cnt.h"
#include "driver/board/ecu/ecu_regs.h"

namespace {

// Destinations of channel n (add n): the start and stop inputs, the reload of the count at
// its match, the count clock.
constexpr USHORT kStartInput = 128, kStopInput = 130, kReload = 132, kClockInput = 134;
// Sources of channel n (add n): the board clock of the unit and the channel's match output.
constexpr USHORT kUnitClock = 272, kMatchOutput = 288;
constexpr ULONG kTimeCountLimit = 3600000;

// Any channel number maps to 0 or 1 by its low bit, so 3 gives 1 and 2 gives 0. Every two-entry
// channel array below is indexed through this and stays in range.
USHORT Channel(USHORT channel) { return channel & 1u; }

// Writes one setting that applies to the whole counter unit, with no channel argument.
void CntSet(const ECU_BOARD* board, ULONG setting, ULONG value) {
  EcbRegCntSet(board->typeCode, board->ioBase, setting, value);
}
// Writes one setting of a single channel of the counter unit.
void CntSetTwo(const ECU_BOARD* board, ULONG setting, USHORT channel, ULONG value) {
  EcbRegUnitSetTwoDwords(board->typeCode, board->ioBase, kEcuUnitCounter, setting, channel, value);
}
// Gives the route number of a channel's destination or source, so kReload with channel 1 gives
// 133.
USHORT ChannelRoute(USHORT first, USHORT channel) { return static_cast<USHORT>(first + channel); }

// Divider of one count per microsecond, or per 0.5 ms (the type-30 unit counts 80 MHz).
ULONG MicrosecondDivider(const ECU_BOARD* board) { return board->typeCode == 30 ? 79 : 39; }
// A divider is the number of clock ticks per count, minus one. At 80 MHz, one microsecond is 80
// ticks, so the divider is 79, and 0.5 ms is 40000 ticks, so it is 39999. The other types' values
// are half these, so on them 39999 gives 1 ms.
ULONG HalfMillisecondDivider(const ECU_BOARD* board) { return board->typeCode == 30 ? 39999 : 19999; }

void WriteEnableBits(PECU_BOARD board) {
  // Both channels' enable words go into one register, channel 1 in bit 1 and channel 0 in bit 0,
  // so {1,1} writes 3. Changing one channel therefore rewrites the other's bit from its kept word.
  CntSet(board, kEcuCntEnableBits, static_cast<ULONG>(board->cntEnable[1]) * 2u | board->cntEnable[0]);
}

// The count of a timer from 0: enabled, on the routed clock, count and preset 0.
void ClearForTiming(PECU_BOARD board, USHORT n) {
  board->cntEnable[n] = 1;
  WriteEnableBits(board);
  // Only the kept state changes here; no register is written for the input signal.
  board->cntInputSignal[n] = kEcuCntInputRouted;
  // The count and the preset are both zeroed, so the count starts from 0 and reloads to 0 at a
  // match.
  CntSetTwo(board, kEcuCntCount, n, 0);
  board->cntPresetValue[n] = 0;
  CntSetTwo(board, kEcuCntPreset, n, 0);
}

void SetComparison(PECU_BOARD board, USHORT n, ULONG value) {
  // The kept value is updated together with the register, so the getters and the match step see
  // what the hardware holds.
  board->cntComparisonValue[n] = value;
  CntSetTwo(board, kEcuCntCompare, n, value);
}

void SetTimeUnit(PECU_BOARD board, USHORT n, ULONG unit, ULONG divider) {
  // The kept unit and the written divider are separate values, so callers must pass a matching
  // pair.
  board->cntTimeUnit[n] = unit;
  CntSetTwo(board, kEcuCntDivider, n, divider);
}

USHORT CopyEvents(const ECU_CHANNEL_EVENTS& events, ULONG n, ULONG* out) {
  // Returns 1 and copies nothing when the caller's room n is below the queued count. n equal to
  // the count is enough; an empty list copies nothing and returns 0.
  if (n < events.Count) return 1;
  std::memcpy(out, events.Codes, static_cast<size_t>(events.Count) * sizeof(ULONG));
  return 0;
}

}  // namespace

// ---- Counters ----

USHORT BrdEcbGetCntChannels(const ECU_BOARD* board) { return board->cntChannels; }
ULONG BrdEcbGetCntStatus(const ECU_BOARD* board, USHORT channel) { return board->cntStatus[Channel(channel)]; }
ULONG BrdEcbUpdateCntStatus(PECU_BOARD board, USHORT channel, ULONG clear, ULONG bits) {
  // Updates the channel's kept status word; nothing is read from the board.
  return BrdEcbUpdateStatusWord(board->cntStatus[Channel(channel)], clear, bits);
}

void BrdEcbSetCntComparisonMode(PECU_BOARD board, USHORT channel, ULONG mode) {
  const USHORT n = Channel(channel);
  board->cntComparisonMode[n] = mode;
  // With the preset-list bit set, the channel's match output drives its reload, so the count
  // reloads at each match. Otherwise route 0 is written, which leaves the reload unrouted.
  BrdEcbSetEcuSignal(board, ChannelRoute(kReload, n),
                     (mode & kEcuCntModePresetList) ? ChannelRoute(kMatchOutput, n) : 0);
}
ULONG BrdEcbGetCntComparisonMode(const ECU_BOARD* board, USHORT channel) {
  return board->cntComparisonMode[Channel(channel)];
}
USHORT BrdEcbIsCntComparisonModeAvailable(const ECU_BOARD* board, USHORT channel, ULONG bits) {
  // True only when every requested bit is among the channel's available modes; a request of 0 is
  // always available.
  return (bits & ~board->cntComparisonAvailable[Channel(channel)]) == 0;
}
// Every channel has the same number of list slots.
ULONG BrdEcbGetCntMaxRegisters(const ECU_BOARD*) { return kEcuCntListSlots; }

void BrdEcbSetCntPresetList(PECU_BOARD board, USHORT channel, ULONG count, const ULONG* values, USHORT mode) {
  const USHORT n = Channel(channel);
  // The count is stored before the limit check. An over-long count is kept while the values and
  // the list mode stay as they were; the match step clamps the count to the slot number.
  board->cntPresetCount[n] = count;
  if (count > kEcuCntListSlots) return;
  std::memcpy(board->cntPresetValues[n], values, static_cast<size_t>(count) * sizeof(ULONG));
  board->cntPresetListMode[n] = mode;
}
ULONG BrdEcbGetCntPresetCount(const ECU_BOARD* board, USHORT channel) {
  return board->cntPresetCount[Channel(channel)];
}
USHORT BrdEcbGetCntPresetMode(const ECU_BOARD* board, USHORT channel) {
  return board->cntPresetListMode[Channel(channel)];
}
ULONG BrdEcbGetCntPresetValue(const ECU_BOARD* board, USHORT channel, ULONG index) {
  // The index wraps by the slot count, so index kEcuCntListSlots + 2 reads slot 2 and no read goes
  // past the array.
  return board->cntPresetValues[Channel(channel)][index % kEcuCntListSlots];
}
// Advances without wrapping; the match step reads and wraps the index itself.
void BrdEcbNextCntPresetIndex(PECU_BOARD board, USHORT channel) { ++board->cntPresetIndex[Channel(channel)]; }
void BrdEcbResetCntPresetIndex(PECU_BOARD board, USHORT channel) { board->cntPresetIndex[Channel(channel)] = 0; }

void BrdEcbSetCntComparisonList(PECU_BOARD board, USHORT channel, ULONG count, const ULONG* values, USHORT mode) {
  const USHORT n = Channel(channel);
  board->cntComparisonCount[n] = count;
  // As with the preset list, the count is kept even when it exceeds the slots.
  if (count > kEcuCntListSlots) return;
  std::memcpy(board->cntComparisonValues[n], values, static_cast<size_t>(count) * sizeof(ULONG));
  board->cntComparisonListMode[n] = mode;
}
ULONG BrdEcbGetCntComparisonValue(const ECU_BOARD* board, USHORT channel, ULONG index) {
  return board->cntComparisonValues[Channel(channel)][index % kEcuCntListSlots];
}
void BrdEcbNextCntComparisonIndex(PECU_BOARD board, USHORT channel) { ++board->cntComparisonIndex[Channel(channel)]; }
void BrdEcbResetCntComparisonIndex(PECU_BOARD board, USHORT channel) {
  board->cntComparisonIndex[Channel(channel)] = 0;
}
ULONG BrdEcbGetCntComparisonLastIndex(const ECU_BOARD* board, USHORT channel) {
  // Set by the match step to the wrapped slot the comparison list stood at before it advanced.
  return board->cntComparisonLastIndex[Channel(channel)];
}

void BrdEcbPresetCnt(PECU_BOARD board, USHORT channel, ULONG value) {
  // Writes the live count directly, with no kept copy, unlike the preset value.
  CntSetTwo(board, kEcuCntCount, Channel(channel), value);
}
ULONG BrdEcbReadCntCount(PECU_BOARD board, USHORT channel) {
  return EcbRegUnitGet(board->typeCode, board->ioBase, kEcuUnitCounter, kEcuCntCount, true, Channel(channel));
}
USHORT BrdEcbReadCntStatusBit(PECU_BOARD board, USHORT which) {
  const ULONG status = EcbRegReadCntStatus(board->typeCode, board->ioBase);
  // which 0 reads status bit 0, and any other value reads bit 1.
  return static_cast<USHORT>((status >> (which == 0 ? 0 : 1)) & 1u);
}

void BrdEcbSetCntEnable(PECU_BOARD board, USHORT channel, USHORT word) {
  board->cntEnable[Channel(channel)] = word;
  WriteEnableBits(board);
}
void BrdEcbSetCntComparisonValue(PECU_BOARD board, USHORT channel, ULONG value) {
  SetComparison(board, Channel(channel), value);
}
void BrdEcbSetCntPresetValue(PECU_BOARD board, USHORT channel, ULONG value) {
  const USHORT n = Channel(channel);
  board->cntPresetValue[n] = value;
  CntSetTwo(board, kEcuCntPreset, n, value);
}
void BrdEcbSetCntInputSignal(PECU_BOARD board, USHORT channel, USHORT code) {
  // Only kept; the value is not written to the board here.
  board->cntInputSignal[Channel(channel)] = code;
}
USHORT BrdEcbGetCntInputSignal(const ECU_BOARD* board, USHORT channel) {
  return board->cntInputSignal[Channel(channel)];
}
// Only the terminal and routed codes are accepted.
USHORT BrdEcbIsValidCntInputSignal(USHORT code) { return code == kEcuCntInputTerminal || code == kEcuCntInputRouted; }

void BrdEcbSetCntEventMask(PECU_BOARD board, USHORT channel, ULONG mask) {
  board->cntEventMask[Channel(channel)] = mask;
}
ULONG BrdEcbGetCntEventMask(const ECU_BOARD* board, USHORT channel) { return board->cntEventMask[Channel(channel)]; }
USHORT BrdEcbCopyCntEvents(const ECU_BOARD* board, USHORT channel, ULONG n, ULONG* out) {
  return CopyEvents(board->cntEvents[Channel(channel)], n, out);
}
ULONG BrdEcbGetCntEventCount(const ECU_BOARD* board, USHORT channel) {
  return board->cntEvents[Channel(channel)].Count;
}
// Only the count is reset; the old codes are overwritten by later appends.
void BrdEcbClearCntEvents(PECU_BOARD board, USHORT channel) { board->cntEvents[Channel(channel)].Count = 0; }
void BrdEcbSetCntEnded(PECU_BOARD board, USHORT channel, USHORT ended) { board->cntEnded[Channel(channel)] = ended; }
USHORT BrdEcbGetCntEnded(const ECU_BOARD* board, USHORT channel) { return board->cntEnded[Channel(channel)]; }

// ---- Timers ----

USHORT BrdEcbGetTmChannels(const ECU_BOARD* board) { return board->tmChannels; }
ULONG BrdEcbGetTmStatus(const ECU_BOARD* board, USHORT channel) { return board->tmStatus[Channel(channel)]; }
ULONG BrdEcbUpdateTmStatus(PECU_BOARD board, USHORT channel, ULONG clear, ULONG bits) {
  return BrdEcbUpdateStatusWord(board->tmStatus[Channel(channel)], clear, bits);
}
// Start and stop take a one-hot channel mask, so channel 1 writes 2. Counters and timers share
// these registers.
void BrdEcbStartCntTmUnit(PECU_BOARD board, USHORT channel) { CntSet(board, kEcuCntStart, 1u << Channel(channel)); }
void BrdEcbStopCntTmUnit(PECU_BOARD board, USHORT channel) { CntSet(board, kEcuCntStop, 1u << Channel(channel)); }

void BrdEcbSetTmEventMask(PECU_BOARD board, USHORT channel, ULONG mask) { board->tmEventMask[Channel(channel)] = mask; }
ULONG BrdEcbGetTmEventMask(const ECU_BOARD* board, USHORT channel) { return board->tmEventMask[Channel(channel)]; }
USHORT BrdEcbCopyTmEvents(const ECU_BOARD* board, USHORT channel, ULONG n, ULONG* out) {
  return CopyEvents(board->tmEvents[Channel(channel)], n, out);
}
ULONG BrdEcbGetTmEventCount(const ECU_BOARD* board, USHORT channel) { return board->tmEvents[Channel(channel)].Count; }
void BrdEcbClearTmEvents(PECU_BOARD board, USHORT channel) { board->tmEvents[Channel(channel)].Count = 0; }
void BrdEcbSetTmEnded(PECU_BOARD board, USHORT channel, USHORT ended) { board->tmEnded[Channel(channel)] = ended; }
USHORT BrdEcbGetTmEnded(const ECU_BOARD* board, USHORT channel) { return board->tmEnded[Channel(channel)]; }
// These running, waiting and ended words are kept flags only; nothing here writes them to the
// board.
void BrdEcbSetTimerRunning(PECU_BOARD board, USHORT channel, USHORT word) {
  board->tmTimerRunning[Channel(channel)] = word;
}
USHORT BrdEcbGetTimerRunning(const ECU_BOARD* board, USHORT channel) { return board->tmTimerRunning[Channel(channel)]; }
void BrdEcbSetTmCountRunning(PECU_BOARD board, USHORT channel, USHORT word) {
  board->tmCountRunning[Channel(channel)] = word;
}
USHORT BrdEcbGetTmCountRunning(const ECU_BOARD* board, USHORT channel) {
  return board->tmCountRunning[Channel(channel)];
}
void BrdEcbSetTmWaiting(PECU_BOARD board, USHORT channel, USHORT word) { board->tmWaiting[Channel(channel)] = word; }
USHORT BrdEcbGetTmWaiting(const ECU_BOARD* board, USHORT channel) { return board->tmWaiting[Channel(channel)]; }

void BrdEcbStartTimerUnit(PECU_BOARD board, USHORT channel, ULONG period) {
  const USHORT n = Channel(channel);
  BrdEcbSetEcuSignal(board, ChannelRoute(kClockInput, n), ChannelRoute(kUnitClock, n));
  BrdEcbSetEcuSignal(board, ChannelRoute(kReload, n), ChannelRoute(kMatchOutput, n));
  // The clock and the match-to-reload routes are set before the count is cleared, so the count
  // restarts at every period match. The unit is not started here.
  ClearForTiming(board, n);
  // Periods of 500 and above count in 0.5 ms, and integer division drops the rest. For example,
  // 1250 gives comparison 2, a 1000 µs period. Shorter periods count single microseconds, with the
  // comparison equal to the period.
  if (period >= 500) {
    SetTimeUnit(board, n, 500, HalfMillisecondDivider(board));
    period /= 500;
  } else {
    SetTimeUnit(board, n, 1, MicrosecondDivider(board));
  }
  SetComparison(board, n, period);
}

void BrdEcbStartTmCountUnit(PECU_BOARD board, USHORT channel) {
  const USHORT n = Channel(channel);
  BrdEcbSetEcuSignal(board, ChannelRoute(kClockInput, n), ChannelRoute(kUnitClock, n));
  // The start route is borrowed for a software start and put back at the end, after the unit is
  // running.
  const USHORT savedStart = BrdEcbGetEcuSignal(board, ChannelRoute(kStartInput, n));
  BrdEcbSetEcuSignal(board, ChannelRoute(kStartInput, n), kEcuSoftwareStart);
  BrdEcbSetEcuSignal(board, ChannelRoute(kReload, n), ChannelRoute(kMatchOutput, n));
  ClearForTiming(board, n);
  SetComparison(board, n, kTimeCountLimit);
  // The unit word matches the divider: 39999 is 0.5 ms on type 30 and 1 ms elsewhere, so the kept
  // unit is 500 or 1000.
  SetTimeUnit(board, n, board->typeCode == 30 ? 500 : 1000, 39999);
  BrdEcbStartCntTmUnit(board, n);
  BrdEcbEcuCommand5(board);
  BrdEcbSetEcuSignal(board, ChannelRoute(kStartInput, n), savedStart);
}

ULONG BrdEcbReadTmCount(PECU_BOARD board, USHORT channel) {
  const ULONG count = BrdEcbReadCntCount(board, channel);
  // Type 30 counts in 0.5 ms, so halving yields 1 ms units, as on the other types; a count of 7
  // gives 3.
  return board->typeCode == 30 ? count / 2 : count;
}

void BrdEcbResetTmCount(PECU_BOARD board, USHORT channel) { CntSetTwo(board, kEcuCntCount, Channel(channel), 0); }

bool BrdEcbTmWait(PECU_BOARD board, USHORT channel, ULONG us) {
  const USHORT n = Channel(channel);
  BrdEcbSetEcuSignal(board, ChannelRoute(kClockInput, n), ChannelRoute(kUnitClock, n));
  const USHORT savedStart = BrdEcbGetEcuSignal(board, ChannelRoute(kStartInput, n));
  const USHORT savedStop = BrdEcbGetEcuSignal(board, ChannelRoute(kStopInput, n));
  BrdEcbSetEcuSignal(board, ChannelRoute(kStartInput, n), kEcuSoftwareStart);
  BrdEcbSetEcuSignal(board, ChannelRoute(kStopInput, n), kEcuSoftwareStop);
  BrdEcbSetEcuSignal(board, ChannelRoute(kReload, n), ChannelRoute(kMatchOutput, n));
  ClearForTiming(board, n);
  // The comparison is the channel's limit, all ones after construction, so no reload interrupts
  // the count within the wait.
  SetComparison(board, n, board->cntLimit[n]);
  SetTimeUnit(board, n, 1, MicrosecondDivider(board));
  BrdEcbStartCntTmUnit(board, n);
  BrdEcbEcuCommand5(board);
  // The wait holds the interrupt synchronisation: a count that stands still, or goes back
  // (the count runs up from 0 to its limit), ends it.
  bool reached = false;
  // still counts consecutive unchanged reads and resets on any change. A wait of 0 µs is reached
  // before the first loop read.
  ULONG last = BrdEcbReadCntCount(board, n), still = 0;
  while (!(reached = last >= us) && still < kEcuTmStallReads) {
    const ULONG count = BrdEcbReadCntCount(board, n);
    // A count that went back ends the wait with reached still false.
    if (count < last) break;
    still = count == last ? still + 1 : 0;
    last = count;
  }
  BrdEcbEcuCommand6(board);
  // Only the start and stop routes are put back; the clock and reload routes keep the wait's
  // settings.
  BrdEcbSetEcuSignal(board, ChannelRoute(kStartInput, n), savedStart);
  BrdEcbSetEcuSignal(board, ChannelRoute(kStopInput, n), savedStop);
  BrdEcbStopCntTmUnit(board, n);
  return reached;
}

// ---- Construction ----

void BrdEcbInitCountersAndTimers(PECU_BOARD board) {
  const USHORT type = board->typeCode;
  // Direct-register types other than 4000, and the module board, get two counter channels. Type 30
  // gets none, and the rest get one.
  board->cntChannels = (BrdTypeIsEcuDirectRegister(type) && type != 4000) || type == VSA_BOARD_TYPE_MODULE ? 2
                       : type == 30                                                                        ? 0
                                                                                                           : 1;
  // Zeroing both words first means the first loop pass writes channel 1's bit as 0.
  std::memset(board->cntEnable, 0, sizeof board->cntEnable);
  // The timed wait counts up to the limit on every channel, also where the channel serves
  // only as a timer (type 30).
  board->cntLimit[0] = board->cntLimit[1] = 0xFFFFFFFFu;
  // The module board keeps no counter-unit settings, and it returns before the timers at the next
  // check.
  if (type != VSA_BOARD_TYPE_MODULE) {
    for (USHORT n = 0; n < board->cntChannels; ++n) {
      board->cntComparisonAvailable[n] = kEcuCntModePresetList | kEcuCntModeComparisonList;
      BrdEcbSetCntComparisonMode(board, n, 0);  // the match output, unrouted
      board->cntPresetCount[n] = board->cntPresetIndex[n] = 0;
      board->cntPresetListMode[n] = 0;
      board->cntComparisonCount[n] = board->cntComparisonIndex[n] = board->cntComparisonLastIndex[n] = 0;
      board->cntComparisonListMode[n] = 0;
      board->cntStatus[n] = 0;
      // The loop never runs for type 30, so here 39999 is always the 1 ms divider.
      SetTimeUnit(board, n, 1000, 39999);
      // Enables the channels one by one; after two passes both enable bits are set.
      BrdEcbSetCntEnable(board, n, 1);
      CntSet(board, 8, 0);
      board->cntInputSignal[n] = 0;
      board->cntEventMask[n] = 0;
      board->cntEvents[n].Count = 0;
      // Comparison and preset registers start at 0, matching the kept values.
      SetComparison(board, n, 0);
      BrdEcbSetCntPresetValue(board, n, 0);
      board->cntEnded[n] = 0;
    }
  }
  if (type == VSA_BOARD_TYPE_MODULE) return;
  // Types 10, 20 and 21 get two timer channels, the others one, so type 30 has a timer without any
  // counter channel.
  board->tmChannels = (type == 10 || type == 20 || type == 21) ? 2 : 1;
  for (USHORT n = 0; n < board->tmChannels; ++n) {
    board->tmStatus[n] = 0;
    // The divider is written directly, so cntTimeUnit keeps the value from the counter loop.
    CntSetTwo(board, kEcuCntDivider, n, 0xFFFFFFFFu);
    board->tmEventMask[n] = 0;
    board->tmEvents[n].Count = 0;
    board->tmTimerRunning[n] = board->tmCountRunning[n] = board->tmWaiting[n] = board->tmEnded[n] = 0;
  }
}
