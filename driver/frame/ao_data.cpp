// Immediate output of one value or one value per channel, and the loading of output data
// into the driver's ring. Values come from the caller's memory through the guarded copy.
#include "driver/frame/ao_common.h"
#include "driver/frame/ao_ecu.h"
#include "driver/frame/ao_requests.h"
#include "driver/frame/legacy_interrupt.h"

namespace {

ULONG LegacySingle(const AoCall& call, PLEGACY_BOARD board) {
  PAO_PARAM_BLOCK block = call.block;
  if (block->Channel >= BrdGetAoMaxChannels(board)) return AO_ERR_SINGLE_CHANNEL;
  ULONG raw = 0;
  if (!AoCopyFromCaller(&raw, block->DataBuffer, 1)) return AO_ERR_SINGLE_BUFFER;
  const ULONG refusal =
      AoValueRefusal(BrdGetAoResolution(board), static_cast<LONG>(raw), AO_ERR_SINGLE_VALUE12, AO_ERR_SINGLE_VALUE16);
  if (refusal != VSA_OK) return refusal;
  const USHORT channel = block->Channel, value = static_cast<USHORT>(raw);
  const ULONG failed =
      LegacyReadInStep(call.extension, [&](PLEGACY_BOARD b) { return BrdAoSingleOutput(b, channel, value); });
  return failed ? AO_ERR_SINGLE_TIMEOUT : VSA_OK;
}

// A count above the board's channels is clipped and the caller sees the clipped count.
ULONG LegacyMulti(const AoCall& call, PLEGACY_BOARD board) {
  PAO_PARAM_BLOCK block = call.block;
  if (block->Channels > BrdGetAoMaxChannels(board)) block->Channels = BrdGetAoMaxChannels(board);
  const USHORT count = block->Channels;
  ULONG values[LEGACY_CHANNEL_SLOTS] = {};
  if (count > LEGACY_CHANNEL_SLOTS) return AO_ERR_MULTI_BUFFER;
  if (!AoCopyFromCaller(values, block->DataBuffer, count)) return AO_ERR_MULTI_BUFFER;
  for (USHORT i = 0; i < count; ++i) {
    const ULONG refusal = AoValueRefusal(BrdGetAoResolution(board), static_cast<LONG>(values[i]), AO_ERR_MULTI_VALUE12,
                                         AO_ERR_MULTI_VALUE16);
    if (refusal != VSA_OK) return refusal;  // nothing is output
  }
  const ULONG failed =
      LegacyReadInStep(call.extension, [&](PLEGACY_BOARD b) { return BrdAoMultiOutput(b, count, values); });
  return failed ? AO_ERR_MULTI_TIMEOUT : VSA_OK;
}

// Samples the ring of `size` can still take without its write position reaching the read
// position: a ring whose writer stands on its reader reads as empty, so one slot stays free.
ULONG FreeSlots(ULONG read, ULONG write, ULONG size) {
  const ULONG held = write >= read ? write - read : write + size - read;
  return size - 1 - held;
}

// Samplings per channel held in the ring, the answer to a load's question.
ULONG LegacyHeld(PDEVICE_EXTENSION extension, PLEGACY_BOARD board) {
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  const ULONG held = BrdIsAoBufferAllocated(board)
                         ? AoHeldSamplings(BrdGetAoBufferReadPos(board), BrdGetAoBufferWritePos(board),
                                           BrdGetAoMemorySize(board), BrdGetAoChannelCount(board))
                         : 0;
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  return held;
}

// Appends the staged values to the ring under the device lock. A ring-type load starts the
// ring afresh; a first-in-first-out load must fit behind what is still unread.
ULONG AppendToRing(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, const ULONG* values, ULONG count) {
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  ULONG result = VSA_OK;
  if (BrdAllocAoBuffer(board, LEGACY_RING_SAMPLES) != 0) {
    result = AO_ERR_DATA_ALLOCATION;
  } else {
    const ULONG size = BrdGetAoMemorySize(board);
    const bool ringType = BrdGetAoMemoryType(board) != 0;
    if (ringType) {
      if (count > size - 1) result = AO_ERR_DATA_FULL;
    } else if (count > FreeSlots(BrdGetAoBufferReadPos(board), BrdGetAoBufferWritePos(board), size)) {
      result = AO_ERR_DATA_FULL;
    }
    if (result == VSA_OK) {
      if (ringType) {
        BrdSetAoBufferReadPos(board, 0);
        BrdSetAoBufferWritePos(board, 0);
      }
      for (ULONG i = 0; i < count; ++i) BrdPutAoBufferSample(board, static_cast<USHORT>(values[i]));
      const ULONG held = AoHeldSamplings(BrdGetAoBufferReadPos(board), BrdGetAoBufferWritePos(board), size,
                                         BrdGetAoChannelCount(board));
      if (BrdGetAoEventSamples(board) < held) BrdUpdateAoStatus(board, 1, AO_STATUS_DATA_COUNT);
    }
  }
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  return result;
}

// Direction 0 loads channels x SamplingTimes values; any other asks how many samplings per
// channel the ring holds. The caller's values are read whole before the ring changes, so a
// load that cannot be read leaves the ring as it was.
ULONG LegacySamplingData(const AoCall& call, PLEGACY_BOARD board) {
  PAO_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    block->SamplingTimes = LegacyHeld(call.extension, board);
    return VSA_OK;
  }
  if (BrdGetAoMemoryType(board) == 1 && AoIsRunning(board)) return VSA_ERR_RUNNING;
  const ULONGLONG count = static_cast<ULONGLONG>(BrdGetAoChannelCount(board)) * block->SamplingTimes;
  if (count >= LEGACY_RING_SAMPLES) return AO_ERR_DATA_FULL;
  ULONG* staged = nullptr;
  if (count != 0) {
    staged = static_cast<ULONG*>(
        ExAllocatePoolWithTag(NonPagedPool, static_cast<SIZE_T>(count) * sizeof(ULONG), VSA_TAG_AO_WORK));
    if (staged == nullptr) return AO_ERR_DATA_ALLOCATION;
  }
  ULONG result = AoCopyFromCaller(staged, block->DataBuffer, count)
                     ? AppendToRing(call.extension, board, staged, static_cast<ULONG>(count))
                     : AO_ERR_DATA_BUFFER;
  if (staged) ExFreePoolWithTag(staged, VSA_TAG_AO_WORK);
  return result;
}

}  // namespace

NTSTATUS ReqAoSingle(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapSingle, AiBusy::Always), LegacySingle, EcuAoSingle);
}

NTSTATUS ReqAoMulti(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AiOneCode(kAoCapMulti, AiBusy::Always), LegacyMulti, EcuAoMulti);
}

// Loading while output runs is refused in the half, and only in ring memory type.
NTSTATUS ReqAoSetSamplingData(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block) {
  return AoServe(extension, block, AoSetGet(kAoCapSamplingData, AiBusy::Never), LegacySamplingData, EcuAoSamplingData);
}
