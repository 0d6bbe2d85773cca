// Start, stop, status, counts and resets of analog output, the event wait that starts a
// prepared output and the event information that follows it.
#include "driver/frame/ao_common.h"
#include "driver/frame/ao_ecu.h"
#include "driver/frame/ao_requests.h"
#include "driver/frame/demo_timers.h"
#include "driver/frame/legacy_interrupt.h"

namespace {

constexpr ULONG kAoFifoIntMask = 0x2CC000u;   // output board with a FIFO-mode word of 1
constexpr ULONG kAoPlainIntMask = 0x2EC000u;  // the other output boards

bool ExternalTrigger(USHORT code) { return code == 1 || code == 2; }

ULONG LegacyStart(const AoCall& call, PLEGACY_BOARD board) {
  if (!BrdIsAoBufferAllocated(board)) return AO_ERR_START_NO_BUFFER;
  ULONG result = VSA_OK;
  LegacySynchronize(call.extension, [&](PLEGACY_BOARD b) {
    // Without channels no sampling can be output: that is nothing loaded as well.
    if (BrdGetAoBufferReadPos(b) == BrdGetAoBufferWritePos(b) || BrdGetAoChannelCount(b) == 0) {
      result = AO_ERR_START_NO_DATA;
      return true;
    }
    BrdUpdateAoStatus(b, 1, AO_STATUS_ERRORS);
    // The previous run's end is history: left set, the first wait would answer at once
    // and the output would never begin.
    BrdSetAoEnded(b, 0);
    BrdWriteControl4(b);
    BrdWriteControl8(b);
    BrdSetAoOutputMode(b, BrdGetAoChannelCount(b));
    BrdUpdateAoStatus(b, 0, AO_STATUS_RUNNING | AO_STATUS_WAIT_START);
    call.extension->AoEventWaits = 0;
    return true;
  });
  return result;
}

ULONG LegacyStop(const AoCall& call, PLEGACY_BOARD board) {
  PDEVICE_EXTENSION extension = call.extension;
  const bool clearMask = call.block->EventMask == 0;
  LegacySynchronize(extension, [&](PLEGACY_BOARD b) {
    if (clearMask) BrdSetAoEventMask(b, 0);
    if (AoIsRunning(b)) {
      BrdUpdateAoStatus(b, 1, AO_STATUS_RUNNING | AO_STATUS_WAIT_START);
      BrdSetAoEventFlags(b, AO_EVENT_STOP);
    }
    BrdSetAoEnded(b, 1);
    if (!BrdIsDemoBoard(b)) {
      BrdResetAoMemory(b);
      BrdStopSampling(b);
    }
    return true;
  });
  if (BrdIsDemoBoard(board)) KeCancelTimer(&extension->DemoAoTimer);
  DrvCompleteAoEventIrp(extension);
  return VSA_OK;
}

// The status and the output count move with the output timer or the interrupt: read them
// in step with it.
ULONG LegacyStatus(const AoCall& call, PLEGACY_BOARD) {
  call.block->Status = LegacyReadInStep(call.extension, BrdGetAoStatus);
  return VSA_OK;
}

ULONG LegacySamplingCount(const AoCall& call, PLEGACY_BOARD) {
  call.block->SamplingCount = LegacyReadInStep(call.extension, BrdGetAoOutputCount);
  return VSA_OK;
}

ULONG LegacyRepeatCount(const AoCall& call, PLEGACY_BOARD) {
  call.block->RepeatCount =
      LegacyReadInStep(call.extension, [](PLEGACY_BOARD b) { return BrdGetAoRepeatCount(b) + BrdGetAoSampleBase(b); });
  return VSA_OK;
}

ULONG LegacyResetStatus(const AoCall& call, PLEGACY_BOARD) {
  LegacySynchronize(call.extension, [](PLEGACY_BOARD b) {
    BrdUpdateAoStatus(b, 1, AO_STATUS_OVERRUN);
    BrdUpdateAoStatus(b, 1, AO_STATUS_ERRORS & ~AO_STATUS_OVERRUN);
    return true;
  });
  return VSA_OK;
}

ULONG LegacyResetMemory(const AoCall& call, PLEGACY_BOARD) {
  LegacySynchronize(call.extension, [](PLEGACY_BOARD b) {
    BrdResetAoMemory(b);
    BrdClearAoBuffer(b);
    BrdClearAoOutputCount(b);
    BrdSetAoRepeatCount(b, 0);
    BrdSetAoSampleBase(b, 0);
    BrdUpdateAoStatus(b, 1, AO_STATUS_DATA_COUNT);
    return true;
  });
  return VSA_OK;
}

ULONG LegacyEventInfo(const AoCall& call, PLEGACY_BOARD) {
  PAO_PARAM_BLOCK block = call.block;
  LegacySynchronize(call.extension, [&](PLEGACY_BOARD b) {
    block->EventInfoKind = 0;
    block->EventFlags = BrdGetAoEventFlags(b);
    BrdClearAoEventFlags(b, block->EventFlags);
    block->EventMask = BrdGetAoEventMask(b);
    block->EventStopFlag = BrdGetAoEnded(b);
    BrdSetAoEnded(b, 0);
    block->SamplingTimes = BrdIsAoBufferAllocated(b)
                               ? AoHeldSamplings(BrdGetAoBufferReadPos(b), BrdGetAoBufferWritePos(b),
                                                 BrdGetAoMemorySize(b), BrdGetAoChannelCount(b))
                               : 0;
    block->SamplingCount = BrdGetAoOutputCount(b);
    block->RepeatCount = BrdGetAoRepeatCount(b);
    block->MemoryType = BrdGetAoMemoryType(b);
    return true;
  });
  return VSA_OK;
}

// One row (one value per channel in use) from the ring into the board's output FIFO.
void LoadOneRow(PLEGACY_BOARD board) {
  ULONG row[LEGACY_CHANNEL_SLOTS];
  const USHORT values = BrdGetAoOutputMode(board);
  if (values == 0 || values > LEGACY_CHANNEL_SLOTS) return;
  BrdTakeAoBufferSamples(board, values, row);
  BrdWriteAoSamples(board, values, row);
}

ULONG ArmMask(const LEGACY_BOARD* board) { return BrdIsAoFifoBoard(board) == 1 ? kAoFifoIntMask : kAoPlainIntMask; }

// The first wait after a start on an output board: the first row, the interrupts, the clock.
void StartOutputBoard(PLEGACY_BOARD board) {
  const USHORT start = BrdGetAoStartTrigger(board), stop = BrdGetAoStopTrigger(board);
  if (start == 0) {
    BrdUpdateAoStatus(board, 1, AO_STATUS_WAIT_START);
    BrdApplyAoSetup(board);
    if ((BrdIsAoFifoBoard(board) == 1 && BrdGetAoFifoFlag(board) == 1) || BrdGetAoRepeatCount(board) == 0)
      LoadOneRow(board);
    BrdSetIntMask(board, ArmMask(board));
    BrdStartAoClock(board);
    if (ExternalTrigger(stop)) {
      BrdWriteControl4(board);
      BrdWriteControl8(board);
      BrdStartSampling(board);
    }
  } else if (ExternalTrigger(start)) {
    BrdSetIntMask(board, ArmMask(board));
    BrdApplyAoSetup(board);
    BrdWriteControl4(board);
    BrdWriteControl8(board);
    BrdStartSampling(board);
  }
}

// More events were raised than waits issued: the caller fell behind, the output ends.
void EndAsOverrun(PLEGACY_BOARD board) {
  BrdUpdateAoStatus(board, 1, AO_STATUS_RUNNING);
  BrdUpdateAoStatus(board, 0, AO_STATUS_OVERRUN);
  BrdSetAoEventFlags(board, AO_EVENT_END);
  BrdSetAoEnded(board, 1);
  BrdSetIntMask(board, 0);
  BrdResetAoMemory(board);
  BrdStopSampling(board);
}

// Answers TRUE when the wait is answered at once.
bool LegacyAwait(PDEVICE_EXTENSION extension) {
  bool now = false;
  LegacySynchronize(extension, [&](PLEGACY_BOARD b) {
    if (BrdGetAoEnded(b)) {
      now = true;
      return true;
    }
    if (++extension->AoEventWaits < 1) {
      EndAsOverrun(b);
      now = true;
      return true;
    }
    const ULONG status = BrdGetAoStatus(b);
    if (BrdIsDemoBoard(b)) {
      if (status & AO_STATUS_WAIT_START) {
        if (BrdGetAoStartTrigger(b) == 0) BrdUpdateAoStatus(b, 1, AO_STATUS_WAIT_START);
        DrvStartDemoAoTimer(extension, BrdGetAoSamplingClock(b));  // at least every 10 ms
      }
    } else if (status & AO_STATUS_WAIT_START) {
      StartOutputBoard(b);
    } else if (ExternalTrigger(BrdGetAoStartTrigger(b))) {
      LoadOneRow(b);
      BrdStartAoClock(b);
    }
    return true;
  });
  return now;
}

}  // namespace

NTSTATUS ReqAoStart(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapStart, AiBusy::Always), LegacyStart, EcuAoStart);
}

// The stop is also what the power handling runs before the device sleeps.
NTSTATUS ReqAoStop(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapStopOlder, AiBusy::Never), LegacyStop,
                 AiOneCode(kAoCapStart, AiBusy::Never), EcuAoStop);
}

NTSTATUS ReqAoGetStatus(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapStatus, AiBusy::Never), LegacyStatus, EcuAoStatus);
}

NTSTATUS ReqAoGetSamplingCount(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapSamplingCount, AiBusy::Never), LegacySamplingCount,
                 EcuAoSamplingCount);
}

NTSTATUS ReqAoGetRepeatCount(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapRepeatCount, AiBusy::Never), LegacyRepeatCount, EcuAoRepeatCount);
}

NTSTATUS ReqAoResetStatus(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapResetStatus, AiBusy::Always), LegacyResetStatus, EcuAoResetStatus);
}

NTSTATUS ReqAoResetMemory(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapResetMemory, AiBusy::Always), LegacyResetMemory, EcuAoResetMemory);
}

NTSTATUS ReqAoGetEventInfo(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, kAiNoChecks, LegacyEventInfo, EcuAoEventInfo);
}

// The wait pends until the output's event; a device without a board object answers it at
// once.
NTSTATUS ReqAoAwaitEvent(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  (void)block;
  if (extension->BoardGeneration == VSA_GENERATION_ECU && extension->EcuBoard != nullptr) {
    if (!EcuAoAwait(extension)) return STATUS_PENDING;
    DrvCompleteAoEventIrp(extension);
    return STATUS_SUCCESS;
  }
  const bool older = extension->BoardGeneration != VSA_GENERATION_ECU && extension->LegacyBoard != nullptr;
  if (!older || LegacyAwait(extension)) {
    if (older && BrdIsDemoBoard(extension->LegacyBoard) && !AoIsRunning(extension->LegacyBoard))
      KeCancelTimer(&extension->DemoAoTimer);
    DrvCompleteAoEventIrp(extension);
    return STATUS_SUCCESS;
  }
  return STATUS_PENDING;
}
