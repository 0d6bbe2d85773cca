// Analog-input event settings, the transfer mode, attached data and bus-master input: the
// caller's memory handed to the bus master, and the bus master's position in it.
#include "driver/frame/ai_transfer.h"
#include "driver/board/ecu/ecu_regs.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ai_requests.h"
#include "driver/frame/drv_bus_master.h"

namespace {

// Capability numbers checked by AiServe before each handler runs; the request functions below cast
// them to AiCapability.
enum AiTransferCapability : USHORT {
  kAiCapEvent = 137,
  kAiCapEventSamplingTimes = 139,
  kAiCapCallBackProc = 170,
  kAiCapTransferMode = 173,
  kAiCapTransferData = 175,
  kAiCapAttachedData = 176,
  kAiCapSamplingDataSize = 178,
  kAiCapEventTransferTimes = 191,
  kAiCapTransferCount = 193,
  kAiCapTransferLap = 194,
  kAiCapStopTriggerTransferCount = 195,
};

// The five bits the attached-data request keeps; any other bit of the caller's value is dropped.
// Bit 16 also turns on the inputs.
constexpr ULONG kAttachedFlags[] = {1u << 0, 1u << 8, 1u << 16, 1u << 24, 1u << 25};
constexpr ULONG kAttachedEnablesInputs = 1u << 16;
// Both values index aiBmAttribute and are what aiTransferMode holds. The caller's numbering is the
// other way round: caller mode 1 (bus master) is stored as 0 and caller mode 0 (device) as 1.
constexpr USHORT kStoredBusMasterInput = 0;  // the board object's mode of bus-master input
constexpr USHORT kStoredDevice = 1;     // samples kept in device memory

// True when attribute slot 0, the bus-master mode, is exactly 1.
bool HasBusMasterInput(const ECU_BOARD* board) { return board->aiBmAttribute[kStoredBusMasterInput] == 1; }

// Counts the attached flags set. Example: 0x01010001 has bits 0, 16 and 24 set, giving 3.
ULONG AttachedCount(ULONG packed) {
  ULONG n = 0;
  for (ULONG flag : kAttachedFlags) n += (packed & flag) ? 1 : 0;
  return n;
}

// ---- Event mask, event sampling times, event transfer times ----

ULONG EcuEvent(const AiCall& call, ECU_BOARD*) {
  // Both directions run inside EcuSynchronize so the interrupt side never sees a mask half
  // written. The synchronisation's result is ignored, and the answer is always VSA_OK.
  PAI_PARAM_BLOCK block = call.block;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (call.IsSet())
      b->aiEventMask = block->EventMask;
    else
      block->EventMask = b->aiEventMask;
    return true;
  });
  return VSA_OK;
}

// Only the set goes through LegacySynchronize; the get reads the mask directly.
ULONG LegacyEvent(const AiCall& call, PLEGACY_BOARD board) {
  if (call.IsSet())
    LegacySynchronize(call.extension, [&](PLEGACY_BOARD b) {
      BrdSetAiEventMask(b, call.block->EventMask);
      return true;
    });
  else
    call.block->EventMask = BrdGetAiEventMask(board);
  return VSA_OK;
}

// The call-back request stores the event mask whatever its direction.
ULONG EcuCallBackProc(const AiCall& call, ECU_BOARD*) {
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    b->aiEventMask = call.block->EventMask;
    return true;
  });
  return VSA_OK;
}

ULONG LegacyCallBackProc(const AiCall& call, PLEGACY_BOARD) {
  LegacySynchronize(call.extension, [&](PLEGACY_BOARD b) {
    BrdSetAiEventMask(b, call.block->EventMask);
    return true;
  });
  return VSA_OK;
}

// Same pattern as EcuEvent; the answer is VSA_OK even if the synchronisation fails.
ULONG EcuEventSamplingTimes(const AiCall& call, ECU_BOARD*) {
  PAI_PARAM_BLOCK block = call.block;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (call.IsSet())
      b->aiEventSamplingTimes = block->EventSamplingTimes;
    else
      block->EventSamplingTimes = b->aiEventSamplingTimes;
    return true;
  });
  return VSA_OK;
}

ULONG LegacyEventSamplingTimes(const AiCall& call, PLEGACY_BOARD board) {
  if (call.IsSet())
    LegacySynchronize(call.extension, [&](PLEGACY_BOARD b) {
      BrdSetAiEventSamples(b, call.block->EventSamplingTimes);
      return true;
    });
  else
    call.block->EventSamplingTimes = BrdGetAiEventSamples(board);
  return VSA_OK;
}

// The get answers the stored value without synchronising. On a set with bus-master input, the
// count goes to the bus master first; only BM_BAD_ARGUMENT refuses, and then the stored value is
// left as it was.
ULONG EcuEventTransferTimes(const AiCall& call, ECU_BOARD* board) {
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->EventTransferTimes = board->aiEventTransferTimes;
    return VSA_OK;
  }
  if (HasBusMasterInput(board) && DrvBmSetInterruptCount(&call.extension->BusMaster, BM_DIRECTION_INPUT,
                                                         block->EventTransferTimes) == BM_BAD_ARGUMENT)
    return AI_ERR_EVENT_TRANSFER_TIMES;
  board->aiEventTransferTimes = block->EventTransferTimes;
  return VSA_OK;
}

// ---- Transfer mode ----

ULONG EcuTransferMode(const AiCall& call, ECU_BOARD* board) {
  // A get maps stored 0 to 1 and stored 1 to 0; any other stored value leaves TransferMode as it
  // came. A set refuses modes above 1. When the board lacks the asked mode, a device request falls
  // back to bus master if the board has it, and anything else is refused. Example: mode 0 asked,
  // attribute 1 zero and attribute 0 one, stores 0, so a later get answers 1.
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    if (board->aiTransferMode == kStoredBusMasterInput) block->TransferMode = 1;
    if (board->aiTransferMode == kStoredDevice) block->TransferMode = 0;
    block->TransferOption = board->aiTransferAux;
    return VSA_OK;
  }
  if (block->TransferMode > 1) return AI_ERR_TRANSFER_MODE;
  USHORT stored = block->TransferMode == 0 ? kStoredDevice : kStoredBusMasterInput;
  if (board->aiBmAttribute[stored] == 0) {
    if (block->TransferMode != 0 || !HasBusMasterInput(board)) return AI_ERR_TRANSFER_MODE;
    stored = kStoredBusMasterInput;  // device memory is no mode of this board: bus master instead
  }
  if (!EcuSynchronize(call.extension, [stored](ECU_BOARD* b) {
        BrdEcbSetAiTransferMode(b, stored);
        return true;
      }))
    return AI_ERR_TRANSFER_MODE_WRITE;
  // The option is stored only after the mode write succeeds, so a refused set changes nothing.
  board->aiTransferAux = block->TransferOption;
  return VSA_OK;
}

// A get always answers 0. A set refuses 1 only; any other value answers VSA_OK and stores nothing.
ULONG LegacyTransferMode(const AiCall& call, PLEGACY_BOARD) {
  if (!call.IsSet()) {
    call.block->TransferMode = 0;
    return VSA_OK;
  }
  return call.block->TransferMode == 1 ? AI_ERR_TRANSFER_MODE : VSA_OK;  // no bus master on these boards
}

// ---- The caller's memory ----

ULONG EcuSetTransferData(const AiCall& call, ECU_BOARD* board) {
  // Sizes above kBmMaxTransferSize are refused before anything is touched. With bus-master input,
  // the ring argument is 1 when TransferRing is 1 and otherwise the board's memory type. After a
  // successful DrvBmStart, AiUserTransfer goes to 0, so the next DrvArmBusMasterInput does not
  // reset the freshly started direction. The buffer's size and address are recorded and its lap
  // zeroed, in step with the ISR, on every board.
  PAI_PARAM_BLOCK block = call.block;
  if (block->TransferSize > kBmMaxTransferSize) return AI_ERR_TRANSFER_SIZE;
  if (HasBusMasterInput(board)) {
    const USHORT ring = block->TransferRing == 1 ? 1 : board->aiMemoryType;
    switch (DrvBmStart(&call.extension->BusMaster, block->TransferTag, BM_DIRECTION_INPUT, sizeof(ULONG),
                       block->TransferBuffer, block->TransferSize, ring)) {
      case BM_BAD_ARGUMENT: return AI_ERR_TRANSFER_BAD_ARGUMENT;
      case BM_NO_MEMORY: return AI_ERR_TRANSFER_NO_MEMORY;
      case BM_CHANNEL_REFUSED: return AI_ERR_TRANSFER_CHANNEL;
      case BM_RUNNING: return AI_ERR_TRANSFER_RUNNING;
      case BM_NOT_COVERED: return AI_ERR_TRANSFER_NOT_COVERED;
      default: call.extension->AiUserTransfer = 0; break;
    }
  }
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    b->aiUserBufferSize = block->TransferSize;
    b->aiUserBufferAddress = block->TransferBuffer;
    b->aiUserBufferLap = 0;
    return true;
  });
  return VSA_OK;
}

// ---- Attached data and the size of one sampling ----

ULONG EcuAttachedData(const AiCall& call, ECU_BOARD* board) {
  // A get answers the stored attached data. A set keeps only the five known bits. Example:
  // 0x00010003 becomes 0x00010001, bit 1 being dropped. When bit 16 survives, the low eight
  // input-enable bits are also set in the same synchronised routine.
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->AttachedData = board->aiAttachedData;
    return VSA_OK;
  }
  ULONG packed = 0;
  for (ULONG flag : kAttachedFlags) packed |= block->AttachedData & flag;
  const bool done = EcuSynchronize(call.extension, [packed](ECU_BOARD* b) {
    BrdEcbSetAiAttachedData(b, packed);
    if (packed & kAttachedEnablesInputs) BrdEcbSetInputEnable(b, BrdEcbGetInputEnable(b) | 0xFFu);
    return true;
  });
  return done ? VSA_OK : AI_ERR_ATTACHED_DATA;
}

ULONG EcuSamplingDataSize(const AiCall& call, ECU_BOARD* board) {
  // Half the channel count, rounded up, plus one for each attached flag. Example: 5 channels with
  // bits 0 and 24 attached give 3 + 2 = 5; the sum is cut to a USHORT.
  call.block->SamplingDataSize =
      static_cast<USHORT>((board->aiChannels + 1) / 2 + AttachedCount(board->aiAttachedData));
  return VSA_OK;
}

// ---- Position of the bus-master input ----

enum class PositionField { Count, Lap, StopCount };

// Runs a routine in step with the interrupt service routine while the caller holds the
// device lock.
template <typename Work>
BOOLEAN InStepLocked(PDEVICE_EXTENSION extension, Work& work) {
  // The routine passed to KeSynchronizeExecution is a captureless lambda, so the work object's
  // address travels through SyncArgs[0] and is read back inside. Without an interrupt object the
  // routine runs directly on this thread. Either way the routine's own result is returned.
  extension->SyncArgs[0] = &work;
  PKSYNCHRONIZE_ROUTINE routine = [](PVOID context) -> BOOLEAN {
    auto* device = static_cast<PDEVICE_EXTENSION>(context);
    return (*static_cast<Work*>(device->SyncArgs[0]))() ? TRUE : FALSE;
  };
  return AiHasInterrupt(extension) ? KeSynchronizeExecution(extension->InterruptObject, routine, extension)
                                   : routine(extension);
}

ULONG StopPosition(ECU_BOARD* b) {
  // Boards of type code 30 read the stop position from a control register; every other board uses
  // the stored aiStopTransferPos, which DrvArmBusMasterInput zeroes.
  if (b->typeCode == 30) return EcbRegControlGet(b->typeCode, b->ioBase, kEcuCtlAiStopTransferPos);
  return b->aiStopTransferPos;
}

// Under the device lock, the first pass turns a bus-master position into count and lap. Example:
// buffer size 1000 and position 2350 give count 350 and lap 2. Count writes both fields, Lap
// writes only the lap and StopCount writes only the count. A board not in bus-master mode, or with
// size 0, gets zeros. A bus master not in use sets readFailure, yet the pass still succeeds.
ULONG Position(const AiCall& call, ECU_BOARD* board, PositionField field, ULONG readFailure, ULONG syncFailure) {
  PDEVICE_EXTENSION extension = call.extension;
  PAI_PARAM_BLOCK block = call.block;
  BUS_MASTER* bm = &extension->BusMaster;
  ULONG result = VSA_OK;
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  auto first = [&]() {
    if (!HasBusMasterInput(board)) return true;  // the fields stay as they came
    const ULONGLONG size = board->aiUserBufferSize;
    ULONGLONG count = 0, lap = 0;
    if (board->aiTransferMode == kStoredBusMasterInput && size != 0) {
      if (!DrvBmInUse(bm)) {
        result = readFailure;
        return true;
      }
      const ULONGLONG p =
          field == PositionField::StopCount ? StopPosition(board) : DrvBmPosition(bm, BM_DIRECTION_INPUT);
      count = p % size;
      lap = p / size;
    }
    if (field != PositionField::Lap) block->TransferCount = static_cast<ULONG>(count);
    if (field != PositionField::StopCount) block->TransferLap = static_cast<ULONG>(lap);
    return true;
  };
  bool done = InStepLocked(extension, first);
  // The packets of transfer mode 1 are brought up to the position just read.
  ULONGLONG position = 0;
  ULONG pending = 0;
  auto check = [&]() {
    position = DrvBmPosition(bm, BM_DIRECTION_INPUT);
    return true;
  };
  // A second position read, a flush and a query bring the packets up to date. If packets are still
  // pending, one more read and query follows; for Count and Lap this also needs the first query to
  // answer BM_OK. Its answer is ignored.
  if (done && HasBusMasterInput(board)) {
    done = InStepLocked(extension, check);
    DrvBmFlushInput(bm);
    const ULONG answer = DrvBmQueryPosition(bm, position, &pending);
    const bool again = field == PositionField::StopCount ? pending != 0 : pending != 0 && answer == BM_OK;
    if (done && again) {
      done = InStepLocked(extension, check);
      (void)DrvBmQueryPosition(bm, position, &pending);
    }
  }
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  // A failed synchronisation wins over readFailure, because the fields may then be only partly
  // written.
  if (!done) return syncFailure;
  return result;
}

ULONG EcuTransferCount(const AiCall& call, ECU_BOARD* board) {
  return Position(call, board, PositionField::Count, AI_ERR_TRANSFER_COUNT_READ, AI_ERR_TRANSFER_COUNT_SYNC);
}
ULONG EcuTransferLap(const AiCall& call, ECU_BOARD* board) {
  return Position(call, board, PositionField::Lap, AI_ERR_TRANSFER_LAP_READ, AI_ERR_TRANSFER_LAP_SYNC);
}
ULONG EcuStopTriggerTransferCount(const AiCall& call, ECU_BOARD* board) {
  (void)Position(call, board, PositionField::StopCount, VSA_OK, VSA_OK);
  return VSA_OK;
}

}  // namespace

NTSTATUS ReqAiEvent(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // Busy is checked only when the mask is being set; reads are allowed while input runs.
  return AiServe(extension, block, AiSetGet(static_cast<AiCapability>(kAiCapEvent), AiBusy::OnSet), LegacyEvent,
                 EcuEvent);
}

NTSTATUS ReqAiSetCallBackProc(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapCallBackProc, AiBusy::Always), LegacyCallBackProc, EcuCallBackProc);
}

NTSTATUS ReqAiEventSamplingTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  constexpr auto kCap = static_cast<AiCapability>(kAiCapEventSamplingTimes);
  // The older boards check busy in both directions, the event-control boards only on a set.
  return AiServe(extension, block, AiSetGet(kCap, AiBusy::Always), LegacyEventSamplingTimes,
                 AiSetGet(kCap, AiBusy::OnSet), EcuEventSamplingTimes);
}

NTSTATUS ReqAiEventTransferTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // AiChecksOnly stands in the older boards' handler slot.
  return AiServe(extension, block, AiSetGet(static_cast<AiCapability>(kAiCapEventTransferTimes), AiBusy::Always),
                 AiChecksOnly, EcuEventTransferTimes);
}

NTSTATUS ReqAiTransferMode(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  // The older boards answer the mode for themselves: they have no capability words for it.
  if (extension->BoardGeneration != VSA_GENERATION_ECU)
    return AiServe(extension, block, AiOneCode(kAiNoCapability, AiBusy::Always), LegacyTransferMode, nullptr);
  // Only event-control boards reach this call, so the older boards' handler slot is nullptr.
  return AiServe(extension, block, AiSetGet(static_cast<AiCapability>(kAiCapTransferMode), AiBusy::Always), nullptr,
                 EcuTransferMode);
}

NTSTATUS ReqAiSetTransferData(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapTransferData, AiBusy::Always), AiChecksOnly, EcuSetTransferData);
}

NTSTATUS ReqAiAttachedData(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiSetGet(static_cast<AiCapability>(kAiCapAttachedData), AiBusy::Always),
                 AiChecksOnly, EcuAttachedData);
}

NTSTATUS ReqAiGetSamplingDataSize(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapSamplingDataSize, AiBusy::Never), AiChecksOnly, EcuSamplingDataSize);
}

NTSTATUS ReqAiGetTransferCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapTransferCount, AiBusy::Never), AiChecksOnly, EcuTransferCount);
}

NTSTATUS ReqAiGetTransferLap(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapTransferLap, AiBusy::Never), AiChecksOnly, EcuTransferLap);
}

NTSTATUS ReqAiGetStopTriggerTransferCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block) {
  return AiServe(extension, block, AiOneCode(kAiCapStopTriggerTransferCount, AiBusy::Never), AiChecksOnly,
                 EcuStopTriggerTransferCount);
}

NTSTATUS ReqAiAttachUserBuffer(PDEVICE_EXTENSION extension, PIRP irp) {
  // The IRP is kept in the extension and left pending when this returns; whatever the bus master
  // does with it, this always answers STATUS_PENDING.
  extension->AiTransferRequest = irp;
  irp->IoStatus.Status = STATUS_PENDING;  // a refused loan is completed with its own status
  DrvBmAttachAiIrp(&extension->BusMaster, irp);
  return STATUS_PENDING;
}

ULONG DrvArmBusMasterInput(PDEVICE_EXTENSION extension, ECU_BOARD* board) {
  // Does nothing unless the board has bus-master input and is either in bus-master mode or has
  // aiBmInDeviceMode set to 1.
  if (!HasBusMasterInput(board) || (board->aiTransferMode != kStoredBusMasterInput && board->aiBmInDeviceMode != 1))
    return VSA_OK;
  BUS_MASTER* bm = &extension->BusMaster;
  EcuSynchronize(extension, [](ECU_BOARD* b) {
    b->aiStopTransferPos = 0;
    return true;
  });
  // AiUserTransfer of 1 means an earlier arm ran with no EcuSetTransferData since, so the
  // direction is reset before reuse.
  if (extension->AiUserTransfer == 1) DrvBmResetDirection(bm, BM_DIRECTION_INPUT);
  DrvBmSetInterruptMask(bm, kBmRunInterruptMask, FALSE);
  // A refusal returns before AiUserTransfer is set, so the next arm behaves as if this one had not
  // run.
  switch (DrvBmResetCounters(bm, BM_DIRECTION_INPUT)) {
    case BM_BAD_ARGUMENT: return AI_ERR_START_BM_RESET;
    case BM_RUNNING: return AI_ERR_START_BM_RUNNING;
    default: break;
  }
  extension->AiUserTransfer = 1;
  EcuSynchronize(extension, [](ECU_BOARD* b) {
    // The memory-full bit is dropped, in step with the ISR, as input starts into the caller's
    // buffer.
    BrdEcbUpdateAiStatus(b, 1, kEcuAiMemoryFull);
    return true;
  });
  return VSA_OK;
}

void EcuAiBusMasterSamplingCount(const AiCall& call, ECU_BOARD* board) {
  // Applies only in bus-master mode with bus-master input; otherwise SamplingCount is left as the
  // caller gave it.
  if (!HasBusMasterInput(board) || board->aiTransferMode != kStoredBusMasterInput) return;
  const ULONG saved = call.block->TransferCount;
  (void)Position(call, board, PositionField::Count, VSA_OK, VSA_OK);
  call.block->SamplingCount = call.block->TransferCount;
  call.block->TransferCount = saved;
}
