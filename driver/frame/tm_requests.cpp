// The timer requests on the event-control boards: event mask, periodic timer, the
// free-running time count (stop-watch), the timed wait, the state, the event wait that pends
// and its event information. Timer n uses channel n of the counter/timer unit.
#include "driver/frame/cnt_common.h"
#include "driver/frame/cnt_requests.h"

namespace {

// Capability codes handed to CntTmBoard, one per request. Reading back the event mask uses
// kCapTmEvent + 1, a code with no name of its own.
enum TmCapability : USHORT {
  kCapTmEvent = 700,
  kCapTmCallBack = 702,
  kCapStartTimer = 703,
  kCapStopTimer = 704,
  kCapStartCount = 705,
  kCapStopCount = 706,
  kCapLap = 707,
  kCapResetCount = 708,
  kCapWait = 709,
  kCapState = 710,
};

// Status bit passed to BrdEcbUpdateTmStatus. The start paths pass operation 0 with it and the stop
// paths operation 1; the wait passes 0 before and 1 after.
constexpr ULONG kRunning = 0x1;

// A timer must be below the board's own timer count and below 2, which equals VSA_TM_CHANNELS. On
// a board with one timer, timer 1 fails; on a board with four, timers 2 and 3 fail.
bool TimerValid(const ECU_BOARD* board, USHORT timer) { return timer < board->tmChannels && timer < 2; }

// The timer half of a request after the common checks, the timer check and the uses that
// hold the channel.
template <typename Half>
NTSTATUS Serve(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block, USHORT capability, ULONG timerCode, unsigned uses,
               Half half) {
  // CntTmBoard is given the address of Result to report into. When it returns null, the request
  // still completes with STATUS_SUCCESS, and the caller learns the outcome only from Result.
  ECU_BOARD* board = CntTmBoard(extension, capability, &block->Result);
  if (board == nullptr) return STATUS_SUCCESS;
  const USHORT timer = block->Timer;
  // A bad timer gets the request's own code, for example 26040 for starting the periodic timer. A
  // channel held by any use in `uses` gets VSA_ERR_RUNNING. Only when both checks pass does the
  // half run, and its return value becomes Result.
  if (!TimerValid(board, timer))
    block->Result = timerCode;
  else if (ChannelHeldBy(board, timer, uses))
    block->Result = VSA_ERR_RUNNING;
  else
    block->Result = half(extension, board, timer);
  return STATUS_SUCCESS;
}

// Direction 0 selects setting; any other value selects reading back.
bool IsSet(const TM_PARAM_BLOCK* block) { return block->Direction == 0; }

// Runs `work` synchronised with the interrupt while the caller already holds the device lock.
template <typename Work>
void SynchronizeHeld(PDEVICE_EXTENSION extension, Work&& work) {
  using WorkType = std::remove_reference_t<Work>;
  // The lambda captures nothing, so it converts to the plain routine pointer that
  // KeSynchronizeExecution needs. The work object reaches it through SyncArgs[0] of the extension
  // passed as context.
  PKSYNCHRONIZE_ROUTINE routine = [](PVOID context) -> BOOLEAN {
    auto* device = static_cast<PDEVICE_EXTENSION>(context);
    (*static_cast<WorkType*>(device->SyncArgs[0]))(device->EcuBoard);
    return TRUE;
  };
  // Stores the address of the caller's stack object. It stays usable because the routine has
  // finished before this function returns.
  extension->SyncArgs[0] = &work;
  // Without an interrupt there is nothing to synchronise with, so the routine runs directly on
  // this thread.
  if (AiHasInterrupt(extension))
    KeSynchronizeExecution(extension->InterruptObject, routine, extension);
  else
    routine(extension);
}

}  // namespace

NTSTATUS ReqTmEvent(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  const bool set = IsSet(block);
  // Setting uses capability 700 and bad-timer code 26000; reading uses 701 and 26010. kUseAll
  // means a channel held by any use refuses the request.
  return Serve(extension, block, set ? kCapTmEvent : kCapTmEvent + 1, set ? 26000 : 26010, kUseAll,
               [&](PDEVICE_EXTENSION, ECU_BOARD* board, USHORT timer) -> ULONG {
                 if (set)
                   BrdEcbSetTmEventMask(board, timer, block->EventMask);
                 else
                   block->EventMask = BrdEcbGetTmEventMask(board, timer);
                 return VSA_OK;
               });
}

NTSTATUS ReqTmSetCallBackProc(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  // Writes the event mask just as the set half of ReqTmEvent does, but under capability 702 and
  // bad-timer code 26020.
  return Serve(extension, block, kCapTmCallBack, 26020, kUseAll,
               [&](PDEVICE_EXTENSION, ECU_BOARD* board, USHORT timer) {
                 BrdEcbSetTmEventMask(board, timer, block->EventMask);
                 return ULONG{VSA_OK};
               });
}

NTSTATUS ReqTmStartTimer(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  // Counter, time-count and wait uses block the start. The periodic use is not in the list, so a
  // running periodic timer can be started again with a new interval.
  return Serve(extension, block, kCapStartTimer, 26040, kUseCounter | kUseTimeCount | kUseWait,
               [&](PDEVICE_EXTENSION ext, ECU_BOARD*, USHORT timer) {
                 const ULONG interval = block->Interval;
                 EcuSynchronize(ext, [&](ECU_BOARD* b) {
                   BrdEcbSetTimerRunning(b, timer, 1);
                   BrdEcbUpdateTmStatus(b, timer, 0, kRunning);
                   // Clearing the ended flag stops an end left over from an earlier run from
                   // answering ReqTmAwaitEvent at once or showing up in ReqTmGetEventInfo.
                   BrdEcbSetTmEnded(b, timer, 0);
                   BrdEcbStartTimerUnit(b, timer, interval);
                   return true;
                 });
                 return ULONG{VSA_OK};
               });
}

// Also called at power-down. The periodic use stays until the interrupt path sees the end.
NTSTATUS ReqTmStopTimer(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  return Serve(extension, block, kCapStopTimer, 26060, kUseCounter | kUseTimeCount | kUseWait,
               [&](PDEVICE_EXTENSION ext, ECU_BOARD*, USHORT timer) {
                 // Only a zero EventMask in the request matters: it clears the board's mask, and
                 // any other value leaves the mask as it was.
                 const bool clearMask = block->EventMask == 0;
                 EcuSynchronize(ext, [&](ECU_BOARD* b) {
                   if (clearMask) BrdEcbSetTmEventMask(b, timer, 0);
                   // Operation 1 on kRunning undoes the operation 0 made by the start. The
                   // timer-running flag is not cleared here.
                   BrdEcbUpdateTmStatus(b, timer, 1, kRunning);
                   BrdEcbStopCntTmUnit(b, timer);
                   BrdEcbEcuCommand6(b);
                   return true;
                 });
                 return ULONG{VSA_OK};
               });
}

NTSTATUS ReqTmStartCount(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  // Counter, periodic and wait uses block the count, so the time count and the periodic timer of
  // one channel exclude each other.
  return Serve(extension, block, kCapStartCount, 26080, kUseCounter | kUsePeriodic | kUseWait,
               [&](PDEVICE_EXTENSION ext, ECU_BOARD*, USHORT timer) {
                 EcuSynchronize(ext, [&](ECU_BOARD* b) {
                   BrdEcbSetTmCountRunning(b, timer, 1);
                   BrdEcbUpdateTmStatus(b, timer, 0, kRunning);
                   BrdEcbStartTmCountUnit(b, timer);
                   return true;
                 });
                 return ULONG{VSA_OK};
               });
}

NTSTATUS ReqTmStopCount(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  return Serve(extension, block, kCapStopCount, 26100, kUseCounter | kUsePeriodic | kUseWait,
               [&](PDEVICE_EXTENSION ext, ECU_BOARD*, USHORT timer) {
                 EcuSynchronize(ext, [&](ECU_BOARD* b) {
                   // The steps undo those of ReqTmStartCount in reverse order: status, then unit,
                   // then the count-running flag.
                   BrdEcbUpdateTmStatus(b, timer, 1, kRunning);
                   BrdEcbStopCntTmUnit(b, timer);
                   BrdEcbSetTmCountRunning(b, timer, 0);
                   return true;
                 });
                 return ULONG{VSA_OK};
               });
}

NTSTATUS ReqTmLapCount(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  return Serve(extension, block, kCapLap, 26120, kUseCounter | kUsePeriodic | kUseWait,
               [&](PDEVICE_EXTENSION ext, ECU_BOARD*, USHORT timer) {
                 EcuSynchronize(ext, [&](ECU_BOARD* b) {
                   // Reads the count without stopping or resetting it, so repeated laps return a
                   // growing value.
                   block->Lap = BrdEcbReadTmCount(b, timer);
                   return true;
                 });
                 return ULONG{VSA_OK};
               });
}

NTSTATUS ReqTmResetCount(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  return Serve(extension, block, kCapResetCount, 26140, kUseCounter | kUsePeriodic | kUseWait,
               [&](PDEVICE_EXTENSION ext, ECU_BOARD*, USHORT timer) {
                 EcuSynchronize(ext, [&](ECU_BOARD* b) {
                   BrdEcbResetTmCount(b, timer);
                   return true;
                 });
                 return ULONG{VSA_OK};
               });
}

// The wait holds the interrupt synchronisation for its length; a board whose count stands
// still ends it with its own code rather than holding the device for good.
NTSTATUS ReqTmWait(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  return Serve(extension, block, kCapWait, 26160, kUseCounter | kUsePeriodic | kUseTimeCount,
               [&](PDEVICE_EXTENSION ext, ECU_BOARD*, USHORT timer) {
                 const ULONG us = block->WaitTime;
                 // Stays false only when BrdEcbTmWait returns false, which turns into
                 // TM_ERR_WAIT_STALLED below.
                 bool reached = false;
                 EcuSynchronize(ext, [&](ECU_BOARD* b) {
                   BrdEcbUpdateTmStatus(b, timer, 0, kRunning);
                   // While the waiting flag is set, ReqTmGetState reports Running 0. Both this
                   // flag and the status bit are put back before the synchronised call ends.
                   BrdEcbSetTmWaiting(b, timer, 1);
                   reached = BrdEcbTmWait(b, timer, us);
                   BrdEcbSetTmWaiting(b, timer, 0);
                   BrdEcbUpdateTmStatus(b, timer, 1, kRunning);
                   return true;
                 });
                 return reached ? ULONG{VSA_OK} : ULONG{TM_ERR_WAIT_STALLED};
               });
}

NTSTATUS ReqTmGetState(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  // Status is zeroed for boards not of the ECU generation; the half below overwrites it only when
  // it runs.
  if (extension->BoardGeneration != VSA_GENERATION_ECU) block->Status = 0;
  // Uses 0 means no held use blocks reading the state.
  return Serve(extension, block, kCapState, 26180, 0, [&](PDEVICE_EXTENSION, ECU_BOARD* board, USHORT timer) {
    block->Status = BrdEcbGetTmStatus(board, timer);
    // Running is 1 only when the periodic-timer flag is set and neither the time count nor a wait
    // is active. A periodic timer that is running during a wait therefore reports 0.
    block->Running = BrdEcbGetTimerRunning(board, timer) && !BrdEcbGetTmCountRunning(board, timer) &&
                             !BrdEcbGetTmWaiting(board, timer)
                         ? 1
                         : 0;
    return ULONG{VSA_OK};
  });
}

NTSTATUS ReqTmAwaitEvent(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  const USHORT timer = block->Timer;
  // Only ECU boards are served. A missing board or a bad timer completes at once without touching
  // Result.
  ECU_BOARD* board = extension->BoardGeneration == VSA_GENERATION_ECU ? extension->EcuBoard : nullptr;
  if (board == nullptr || !TimerValid(board, timer)) return STATUS_SUCCESS;  // nothing to wait for
  bool answered = false, complete = false;
  SynchronizeHeld(extension, [&](ECU_BOARD* b) {
    // The channel has already ended or signalled, so the wait is answered now. It is complete only
    // if events were recorded. With zero events it still returns STATUS_PENDING, but the channel
    // is not armed.
    if (BrdEcbReadCntStatusBit(b, timer) || BrdEcbGetTmEnded(b, timer)) {
      answered = true;
      complete = BrdEcbGetTmEventCount(b, timer) != 0;
      return;
    }
    // The start-signal destination of a timer is kEcuCounterStartDestination plus its index, so
    // timer 1 uses base + 1.
    const USHORT start = static_cast<USHORT>(kEcuCounterStartDestination + timer);
    BrdEcbSetEcuSignal(b, start, kEcuSoftwareStart);
    BrdEcbWriteCntTmIntStatus(b, kCntTmChannelIntBits[timer]);
    // The OR keeps the other channel's bit in the interrupt mask.
    BrdEcbSetCntTmIntMask(b, BrdEcbGetCntTmIntMask(b) | kCntTmChannelIntBits[timer]);
    BrdEcbStartCntTmUnit(b, timer);
    BrdEcbEcuCommand5(b);
    // The software start signal is released to 0 only after the unit has been started.
    BrdEcbSetEcuSignal(b, start, 0);
  });
  // STATUS_SUCCESS comes only from an answered wait with events; every other path through the
  // synchronised work returns STATUS_PENDING.
  return answered && complete ? STATUS_SUCCESS : STATUS_PENDING;
}

NTSTATUS ReqTmGetEventInfo(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block) {
  // Result starts as VSA_OK, so a board of another generation gets OK with nothing filled in.
  block->Result = VSA_OK;
  ECU_BOARD* board = extension->BoardGeneration == VSA_GENERATION_ECU ? extension->EcuBoard : nullptr;
  if (board == nullptr) return STATUS_SUCCESS;
  const USHORT timer = block->Timer;
  if (!TimerValid(board, timer)) {
    block->Result = TM_ERR_EVENT_TIMER;
    return STATUS_SUCCESS;
  }
  EcuSynchronize(extension, [&](ECU_BOARD* b) {
    // The count is read, the list is copied (at most kEcuCntListSlots entries) and the list is
    // cleared, all in one EcuSynchronize call.
    const ULONG count = BrdEcbGetTmEventCount(b, timer);
    BrdEcbCopyTmEvents(b, timer, kEcuCntListSlots, block->EventData);
    block->EventDataCount = count;
    BrdEcbClearTmEvents(b, timer);
    block->EventMask = BrdEcbGetTmEventMask(b, timer);
    // The ended flag is reported and then cleared, so each end reaches one info request.
    block->EventStopFlag = BrdEcbGetTmEnded(b, timer);
    BrdEcbSetTmEnded(b, timer, 0);
    return true;
  });
  return STATUS_SUCCESS;
}
