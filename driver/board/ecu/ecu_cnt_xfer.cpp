// The interrupt-time steps of the counter and timer channels: comparison matches with the
// preset and comparison lists, carries, the stop signal and the timer's periods, each
// queueing its event code in the channel's own list.
#include "driver/board/board_types.h"
#include "driver/board/ecu/ecu_cnt.h"
#include "driver/board/ecu/ecu_regs.h"
#include "driver/board/ecu/ecu_xfer.h"

namespace {

constexpr ULONG kListLimit = 255;  // codes a channel list holds; the last slot marks an overflow
constexpr ULONG kGroup5Stopped[2] = {0x40000000, 0x80000000};
constexpr ULONG kGroup5ChannelBits[2] = {0x10100, 0x20200};  // carry and match of the channel

// The unit exists on every event-control type but the module board.
bool HasUnit(const ECU_BOARD* board) { return board->typeCode != VSA_BOARD_TYPE_MODULE; }

USHORT Append(ECU_CHANNEL_EVENTS& events, ULONG code) {
  if (events.Count >= kListLimit) return kEcuStepQueueFull;
  events.Codes[events.Count++] = code;
  return kEcuStepSignal;
}

// A timer list that meets a full list marks the overflow and stops the channel.
USHORT AppendTimer(PECU_BOARD board, USHORT n, ULONG code) {
  if (Append(board->tmEvents[n], code) == kEcuStepSignal) return kEcuStepSignal;
  board->tmEvents[n].Codes[kListLimit] = kEcuTmOverflow;
  BrdEcbStopCntTmUnit(board, n);
  return kEcuStepQueueFull;
}

// The next value of a list at a match: in order, then from the start again when the list
// repeats (mode word 1), else the last one again. False for an empty list.
bool NextListValue(const ULONG* values, ULONG count, USHORT mode, ULONG* index, ULONG* value) {
  if (count == 0) return false;
  const ULONG last = count > kEcuCntListSlots ? kEcuCntListSlots : count;
  if (*index < last) {
    *value = values[(*index)++];
  } else if (mode == 1) {
    *value = values[0];
    *index = 1;
  } else {
    *value = values[last - 1];
  }
  return true;
}

}  // namespace

USHORT BrdEcbXferCntMatch(PECU_BOARD board, USHORT channel) {
  if (!HasUnit(board)) return kEcuStepSignal;
  const USHORT n = channel & 1u;
  USHORT result;
  if (board->cntStatus[n] & kEcuCntMatch) {
    BrdEcbUpdateCntStatus(board, n, 0, kEcuCntMatchAgain);
    result = Append(board->cntEvents[n], kEcuCntMatchAgain);
  } else {
    BrdEcbUpdateCntStatus(board, n, 0, kEcuCntMatch);
    result = Append(board->cntEvents[n], kEcuCntMatch);
  }
  const ULONG mode = board->cntComparisonMode[n];
  ULONG value = 0;
  if ((mode & kEcuCntModePresetList) && NextListValue(board->cntPresetValues[n], board->cntPresetCount[n],
                                                      board->cntPresetListMode[n], &board->cntPresetIndex[n], &value))
    BrdEcbSetCntPresetValue(board, n, value);
  if (mode & kEcuCntModeComparisonList) {
    ULONG& index = board->cntComparisonIndex[n];
    board->cntComparisonLastIndex[n] = index % kEcuCntListSlots;
    if (NextListValue(board->cntComparisonValues[n], board->cntComparisonCount[n], board->cntComparisonListMode[n],
                      &index, &value)) {
      index %= kEcuCntListSlots;
      BrdEcbSetCntComparisonValue(board, n, value);
    }
  }
  return result;
}

USHORT BrdEcbXferCntCarry(PECU_BOARD board, USHORT channel) {
  if (!HasUnit(board)) return kEcuStepSignal;
  const USHORT n = channel & 1u;
  BrdEcbUpdateCntStatus(board, n, 1, kEcuCntRunning);
  BrdEcbUpdateCntStatus(board, n, 0, kEcuCntCarry);
  BrdEcbStopCntTmUnit(board, n);
  return Append(board->cntEvents[n], kEcuCntCarry);
}

USHORT BrdEcbXferCntStop(PECU_BOARD board, USHORT channel, ULONG taken) {
  if (!HasUnit(board)) return kEcuStepSignal;
  const USHORT n = channel & 1u;
  BrdEcbSetCntTmIntMask(board, BrdEcbGetCntTmIntMask(board) & ~kGroup5ChannelBits[n]);
  const ULONG status = EcbRegReadGroup(board->typeCode, board->ioBase, 5) | taken;
  for (USHORT c = 0; c < 2; ++c) {
    if ((status & kGroup5Stopped[c]) == 0) continue;
    EcbRegWriteGroup(board->typeCode, board->ioBase, 5, kGroup5Stopped[c]);
    if (board->cntEventMask[c] & kEcuCntEventStopped) Append(board->cntEvents[c], kEcuCntEventStopped);
  }
  return kEcuStepSignal;
}

USHORT BrdEcbXferTmPeriod(PECU_BOARD board, USHORT channel) {
  if (!HasUnit(board)) return kEcuStepSignal;
  const USHORT n = channel & 1u;
  if ((board->tmEventMask[n] & kEcuTmPeriod) == 0) return kEcuStepNothing;
  return AppendTimer(board, n, kEcuTmPeriod);
}

USHORT BrdEcbXferTmCarry(PECU_BOARD board, USHORT channel) {
  if (!HasUnit(board)) return kEcuStepSignal;
  const USHORT n = channel & 1u;
  BrdEcbUpdateTmStatus(board, n, 0, kEcuTmCarry);
  if ((board->tmEventMask[n] & kEcuTmCarry) == 0) return kEcuStepSignal;
  return AppendTimer(board, n, kEcuTmCarry);
}
