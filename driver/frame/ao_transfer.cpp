// Analog-output event settings, the transfer mode, attached data and bus-master output: the
// caller's memory handed to the bus master, and the bus master's position in it.
#include "driver/frame/ao_transfer.h"
#include "driver/board/ecu/ecu_ao.h"
#include "driver/board/ecu/ecu_regs.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ao_ecu.h"
#include "driver/frame/ao_requests.h"
#include "driver/frame/drv_bus_master.h"

namespace {

// These are the capability codes given to AoServe. Checks(kAoCapEvent) passes 323 and 324, while
// the AiChecks written out in full repeat a single code.
enum AoTransferCapability : USHORT {
  kAoCapEvent = 323,
  kAoCapEventSamplingTimes = 325,
  kAoCapCallBackProc = 340,
  kAoCapTransferMode = 343,
  kAoCapTransferData = 345,
  kAoCapAttachedData = 346,
  kAoCapSamplingDataSize = 348,
  kAoCapEventTransferTimes = 350,
  kAoCapTransferCount = 352,
  kAoCapTransferLap = 353,
};

// Both stored modes index aoBmAttribute. An entry of 0 there makes EcuTransferMode refuse that
// mode.
constexpr USHORT kStoredBusMasterOutput = 0;  // K: output by bus master
constexpr USHORT kStoredDriver = 1;     // K: output through the driver or the board memory
constexpr ULONG kAttachedDataSetting = 37;
// This caps how many status reads DrvArmBusMasterOutput makes while waiting for the controller to
// hold a whole sampling.
constexpr int kBmReadyReads = 99999;

constexpr AiChecks Checks(USHORT set) { return {set, static_cast<USHORT>(set + 1), AiBusy::Always}; }

// Bus-master output counts as offered only when its attribute is exactly 1.
bool HasBusMasterOutput(const ECU_BOARD* board) { return board->aoBmAttribute[kStoredBusMasterOutput] == 1; }
ULONG FirstAttachedFlag(const ECU_BOARD* board) { return board->aoAttachedData & 1u; }
// The words in one sampling are the channels rounded up to pairs, plus one when the first
// attached-data flag is set. For example, 3 channels with attached data give 2 + 1 = 3; no
// channels and no attached data give 0.
ULONG SamplingWords(const ECU_BOARD* board) { return (board->aoChannels + 1u) / 2 + FirstAttachedFlag(board); }

// ---- Event mask and event sampling times: both generations ----

ULONG EcuEvent(const AoCall& call, ECU_BOARD*) {
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // Both the set and the get run under synchronization, so the interrupt path never sees a
    // half-written mask.
    if (call.IsSet())
      b->aoEventMask = call.block->EventMask;
    else
      call.block->EventMask = b->aoEventMask;
    return true;
  });
  return VSA_OK;
}

ULONG LegacyEvent(const AoCall& call, PLEGACY_BOARD board) {
  // Only the set is synchronized; the get reads the mask from the board directly.
  if (call.IsSet())
    LegacySynchronize(call.extension, [&](PLEGACY_BOARD b) {
      BrdSetAoEventMask(b, call.block->EventMask);
      return true;
    });
  else
    call.block->EventMask = BrdGetAoEventMask(board);
  return VSA_OK;
}

ULONG EcuCallBackProc(const AoCall& call, ECU_BOARD*) {
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // The call-back request always writes the mask, whether or not it is a set.
    b->aoEventMask = call.block->EventMask;
    return true;
  });
  return VSA_OK;
}

ULONG EcuEventSamplingTimes(const AoCall& call, ECU_BOARD*) {
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (call.IsSet())
      b->aoEventSamplingTimes = call.block->EventSamplingTimes;
    else
      call.block->EventSamplingTimes = b->aoEventSamplingTimes;
    return true;
  });
  return VSA_OK;
}

ULONG LegacyEventSamplingTimes(const AoCall& call, PLEGACY_BOARD board) {
  if (call.IsSet())
    LegacySynchronize(call.extension, [&](PLEGACY_BOARD b) {
      BrdSetAoEventSamples(b, call.block->EventSamplingTimes);
      return true;
    });
  else
    call.block->EventSamplingTimes = BrdGetAoEventSamples(board);
  return VSA_OK;
}

ULONG EcuEventTransferTimes(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->EventTransferTimes = board->aoEventTransferTimes;
    return VSA_OK;
  }
  // With bus-master output, the count goes to the bus master first. If the bus master refuses it,
  // the stored value stays unchanged.
  if (HasBusMasterOutput(board) &&
      DrvBmSetInterruptCount(&call.extension->BusMaster, BM_DIRECTION_OUTPUT, block->EventTransferTimes) != BM_OK)
    return AO_ERR_EVENT_TRANSFER_TIMES;
  board->aoEventTransferTimes = block->EventTransferTimes;
  return VSA_OK;
}

// ---- Transfer mode ----

ULONG EcuTransferMode(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    // The caller's numbering is the reverse of the stored one: stored 0 answers 1, and stored 1
    // answers 0. Any other stored value leaves the field as it came.
    if (board->aoTransferMode == kStoredBusMasterOutput) block->TransferMode = 1;
    if (board->aoTransferMode == kStoredDriver) block->TransferMode = 0;
    return VSA_OK;
  }
  // A caller's 0 selects the driver, and any other value selects the bus master. A mode whose
  // attribute is 0 is refused before anything changes.
  const USHORT stored = block->TransferMode == 0 ? kStoredDriver : kStoredBusMasterOutput;
  if (board->aoBmAttribute[stored] == 0) return AO_ERR_TRANSFER_MODE;
  EcuSynchronize(call.extension, [stored](ECU_BOARD* b) {
    BrdEcbSetAoTransferMode(b, stored);
    return true;
  });
  return VSA_OK;
}

ULONG LegacyTransferMode(const AoCall& call, PLEGACY_BOARD) {
  if (!call.IsSet()) {
    call.block->TransferMode = 0;
    return VSA_OK;
  }
  // The older boards have only the driver mode. Setting 1 is refused, and any other value succeeds
  // without a change.
  return call.block->TransferMode == 1 ? AO_ERR_TRANSFER_MODE : VSA_OK;
}

// ---- The caller's memory ----

ULONG EcuSetTransferData(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  // The size is checked before the bus master is touched.
  if (block->TransferSize > kBmMaxTransferSize) return AO_ERR_TRANSFER_SIZE;
  if (HasBusMasterOutput(board)) {
    // A sampling of no size cannot be counted: refused before the bus master takes anything.
    const ULONG words = SamplingWords(board);
    if (words == 0) return AO_ERR_TRANSFER_NO_SAMPLING;
    // The DrvBmStart results listed here map to their own errors; any other result lets the setup
    // go on.
    switch (DrvBmStart(&call.extension->BusMaster, block->TransferTag, BM_DIRECTION_OUTPUT, sizeof(ULONG),
                       block->TransferBuffer, block->TransferSize, board->aoMemoryType)) {
      case BM_BAD_ARGUMENT: return AO_ERR_TRANSFER_BAD_ARGUMENT;
      case BM_NO_MEMORY: return AO_ERR_TRANSFER_NO_MEMORY;
      case BM_RUNNING: return AO_ERR_TRANSFER_RUNNING;
      case BM_NOT_COVERED: return AO_ERR_TRANSFER_NOT_COVERED;
      case BM_CHANNEL_REFUSED: return AO_ERR_TRANSFER_CHANNEL;
      default: break;
    }
    // The stop times are the whole samplings in the transfer, with any remainder dropped. For
    // example, 1000 words over 3 words per sampling gives 333.
    const ULONG samplings = block->TransferSize / words;
    EcuSynchronize(call.extension, [samplings](ECU_BOARD* b) {
      BrdEcbSetAoStopTimes(b, samplings);
      return true;
    });
    // Clearing the flag tells DrvArmBusMasterOutput not to reset the output direction that was
    // just started.
    call.extension->AoUserTransfer = 0;
  }
  // The address and size are stored for every board, with or without bus master; Position divides
  // by this size.
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    b->aoUserBufferSize = block->TransferSize;
    b->aoUserBufferAddress = block->TransferBuffer;
    return true;
  });
  return VSA_OK;
}

// ---- Attached data and the size of one sampling ----

ULONG EcuAttachedData(const AoCall& call, ECU_BOARD* board) {
  if (!call.IsSet()) {
    call.block->AttachedData = FirstAttachedFlag(board);
    return VSA_OK;
  }
  // Only bit 0 is taken and the second part is always 0, so aoAttachedData ends as 0 or 1. The
  // register is written in the same synchronized step.
  const ULONG first = call.block->AttachedData & 1u, second = 0;
  EcuSynchronize(call.extension, [=](ECU_BOARD* b) {
    b->aoAttachedData = first | (second << 8);
    EcbRegControlSet(b->typeCode, b->ioBase, kAttachedDataSetting, b->aoAttachedData);
    return true;
  });
  return VSA_OK;
}

ULONG EcuSamplingDataSize(const AoCall& call, ECU_BOARD* board) {
  // This is read without synchronization and answers the same words per sampling that
  // EcuSetTransferData divides by.
  call.block->SamplingDataSize = static_cast<USHORT>(SamplingWords(board));
  return VSA_OK;
}

// ---- Position of the bus-master output ----

ULONG Position(const AoCall& call, ECU_BOARD* board, bool lap) {
  PAO_PARAM_BLOCK block = call.block;
  ULONG result = VSA_OK;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    ULONG value = 0;
    // Only stored bus-master mode has a position. In every other mode the field is set to 0.
    if (b->aoTransferMode == kStoredBusMasterOutput) {
      if (!HasBusMasterOutput(b)) return true;  // the field stays as it came
      if (!DrvBmInUse(&call.extension->BusMaster)) {
        // If the bus master is not in use, a read error is answered and the field stays as it
        // came.
        result = lap ? AO_ERR_TRANSFER_LAP_READ : AO_ERR_TRANSFER_COUNT_READ;
        return true;
      }
      const ULONGLONG size = b->aoUserBufferSize;
      const ULONGLONG p = DrvBmPosition(&call.extension->BusMaster, BM_DIRECTION_OUTPUT);
      // The lap is the position divided by the buffer size, and the count is the remainder. For
      // example, size 4000 and position 9500 give lap 2 and count 1500; a size of 0 reports 0.
      if (size != 0) value = static_cast<ULONG>(lap ? p / size : p % size);
    }
    (lap ? block->TransferLap : block->TransferCount) = value;
    return true;
  });
  (void)board;
  return result;
}

ULONG EcuTransferCount(const AoCall& call, ECU_BOARD* board) { return Position(call, board, false); }
ULONG EcuTransferLap(const AoCall& call, ECU_BOARD* board) { return Position(call, board, true); }

}  // namespace

NTSTATUS ReqAoEvent(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, Checks(kAoCapEvent), LegacyEvent, EcuEvent);
}

NTSTATUS ReqAoEventSamplingTimes(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, Checks(kAoCapEventSamplingTimes), LegacyEventSamplingTimes, EcuEventSamplingTimes);
}

NTSTATUS ReqAoSetCallBackProc(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  // On the legacy boards the call-back setting is served as an event-mask request with its checks.
  // On the event-control boards it uses the single code 340.
  return AoServe(extension, block, Checks(kAoCapEvent), LegacyEvent,
                 AiChecks{kAoCapCallBackProc, kAoCapCallBackProc, AiBusy::Always}, EcuCallBackProc);
}

NTSTATUS ReqAoTransferMode(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  // The older boards answer the mode for themselves: they have no capability words for it.
  return AoServe(extension, block, AiChecks{kAiNoCapability, kAiNoCapability, AiBusy::Always}, LegacyTransferMode,
                 Checks(kAoCapTransferMode), EcuTransferMode);
}

NTSTATUS ReqAoSetTransferData(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiChecks{kAoCapTransferData, kAoCapTransferData, AiBusy::Always}, nullptr,
                 EcuSetTransferData);
}

NTSTATUS ReqAoAttachedData(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, Checks(kAoCapAttachedData), nullptr, EcuAttachedData);
}

NTSTATUS ReqAoGetSamplingDataSize(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiChecks{kAoCapSamplingDataSize, kAoCapSamplingDataSize, AiBusy::Always}, nullptr,
                 EcuSamplingDataSize);
}

NTSTATUS ReqAoEventTransferTimes(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, Checks(kAoCapEventTransferTimes), nullptr, EcuEventTransferTimes);
}

NTSTATUS ReqAoGetTransferCount(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  // The count and lap reads pass AiBusy::Never, unlike the settings in this file, which pass
  // AiBusy::Always.
  return AoServe(extension, block, AiChecks{kAoCapTransferCount, kAoCapTransferCount, AiBusy::Never}, nullptr,
                 EcuTransferCount);
}

NTSTATUS ReqAoGetTransferLap(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiChecks{kAoCapTransferLap, kAoCapTransferLap, AiBusy::Never}, nullptr,
                 EcuTransferLap);
}

NTSTATUS ReqAoAttachUserBuffer(PDEVICE_EXTENSION extension, PIRP irp) {
  // The request is kept in the extension and handed to the bus master, and the call always answers
  // pending.
  extension->AoTransferRequest = irp;
  irp->IoStatus.Status = STATUS_PENDING;  // a refused loan is completed with its own status
  DrvBmAttachAoIrp(&extension->BusMaster, irp);
  return STATUS_PENDING;
}

ULONG DrvArmBusMasterOutput(PDEVICE_EXTENSION extension, ECU_BOARD* board) {
  // Without bus-master output the call succeeds and leaves AoUserTransfer untouched.
  if (!HasBusMasterOutput(board)) return VSA_OK;
  BUS_MASTER* bm = &extension->BusMaster;
  if (board->aoTransferMode == kStoredBusMasterOutput) {
    // The output direction is reset only when a previous arm left the flag set, not right after
    // EcuSetTransferData cleared it.
    if (extension->AoUserTransfer) DrvBmResetDirection(bm, BM_DIRECTION_OUTPUT);
    DrvBmSetInterruptMask(bm, kBmRunInterruptMask, FALSE);
    switch (DrvBmResetCounters(bm, BM_DIRECTION_OUTPUT)) {
      case BM_BAD_ARGUMENT: return AO_ERR_START_BM_RESET;
      case BM_RUNNING: return AO_ERR_START_BM_RUNNING;
      default: break;
    }
    // The controller fetches ahead; the output may start once it holds a whole sampling.
    // A controller that never does (its list leads nowhere) must not hold the caller forever.
    USHORT status = 0;
    int reads = 0;
    // The status is polled until it reaches the channel count. For example, 4 channels need a
    // status of at least 4.
    for (; reads < kBmReadyReads; ++reads) {
      DrvBmReadStatus(bm, BM_DIRECTION_OUTPUT, &status);
      if (status >= board->aoChannels) break;
    }
    // When the limit runs out, the direction is stopped and the flag is set so that the next arm
    // resets it.
    if (reads == kBmReadyReads) {
      DrvBmStopDirection(bm, BM_DIRECTION_OUTPUT);
      extension->AoUserTransfer = 1;
      return AO_ERR_START_BM_NOT_READY;
    }
  }
  // The flag is also set in driver mode on a board that offers bus-master output.
  extension->AoUserTransfer = 1;
  return VSA_OK;
}

ULONG EcuAoStopBusMaster(PDEVICE_EXTENSION extension, ECU_BOARD* board) {
  // The bus master is stopped only when bus-master output is both offered and selected. Its
  // refusal code is returned unchanged.
  if (!HasBusMasterOutput(board) || board->aoTransferMode != kStoredBusMasterOutput) return VSA_OK;
  if (ULONG refused = DrvBmStopDirection(&extension->BusMaster, BM_DIRECTION_OUTPUT)) return refused;
  DrvBmSetInterruptMask(&extension->BusMaster, kBmRunInterruptMask, FALSE);
  return VSA_OK;
}

void EcuAoBusMasterSamplingCount(const AoCall& call, ECU_BOARD* board) {
  // Position writes into TransferCount, so the caller's value is saved and restored. Position's
  // result is ignored: if it fails, SamplingCount receives TransferCount as it came.
  const ULONG saved = call.block->TransferCount;
  (void)Position(call, board, false);
  call.block->SamplingCount = call.block->TransferCount;
  call.block->TransferCount = saved;
}
