// The checks the counter and timer requests share: the device error state, the board object
// of an event-control board and the capability word; and which uses hold a channel.
#pragma once

#include "driver/board/ecu/ecu_cnt.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ao_common.h"

// The interrupt bits of channel 0 and 1 of the counters and timers: stop, match, carry.
constexpr ULONG kCntTmChannelIntBits[2] = {0x40010100, 0x80020200};

// The event-control board's object when the request may go on, else null with `*result`
// set: the device error state, or a missing function (older boards, capability word 0).
inline ECU_BOARD* CntTmBoard(PDEVICE_EXTENSION extension, USHORT capability, ULONG* result) {
  if (extension->DeviceErrorState != VSA_DEVSTATE_OK) {
    *result = extension->DeviceErrorState;
    return nullptr;
  }
  ECU_BOARD* board = extension->BoardGeneration == VSA_GENERATION_ECU ? extension->EcuBoard : nullptr;
  if (board == nullptr || BrdEcbGetCapability(board, capability) == 0) {
    *result = VSA_ERR_NOT_SUPPORTED;
    return nullptr;
  }
  return board;
}

// Uses of a channel: the counter (status bit 0), the periodic timer, the time count and the
// timed wait. The requests of one use leave their own use out.
enum CntTmUse : unsigned {
  kUseCounter = 1,
  kUsePeriodic = 2,
  kUseTimeCount = 4,
  kUseWait = 8,
  kUseTimers = kUsePeriodic | kUseTimeCount | kUseWait,
  kUseAll = kUseCounter | kUseTimers,
};

inline bool ChannelHeldBy(const ECU_BOARD* board, USHORT channel, unsigned uses) {
  const USHORT n = channel & 1u;
  return ((uses & kUseCounter) && (board->cntStatus[n] & kEcuCntRunning)) ||
         ((uses & kUsePeriodic) && board->tmTimerRunning[n]) || ((uses & kUseTimeCount) && board->tmCountRunning[n]) ||
         ((uses & kUseWait) && board->tmWaiting[n]);
}

// The counter requests: every use, or the timers' alone.
inline bool CntChannelInUse(const ECU_BOARD* board, USHORT channel, bool withCounter) {
  return ChannelHeldBy(board, channel, withCounter ? kUseAll : kUseTimers);
}
