// The event-control boards' halves of immediate output and of the run's status and
// counters. The output itself runs synchronised with the interrupt, on the idle unit.
#include "driver/board/ecu/ecu_ao.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ao_ecu.h"

namespace {

// EcuAoResetStatus drops these error and end bits by calling BrdEcbUpdateAoStatus with first
// argument 1. The same argument is used when a new run drops the previous run's end.
constexpr ULONG kResetErrorBits = 0xA0000, kResetEndBit = 0x40000;
// This caps the staging array of EcuAoMulti, and with it the most values one call can output.
constexpr USHORT kMostValues = kEcuSequenceSlots;

}  // namespace

ULONG EcuAoSingle(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  if (block->Channel >= BrdEcbGetAoMaxChannels(board)) return AO_ERR_SINGLE_CHANNEL;
  ULONG value = 0;
  // The caller's value is copied before any hardware access, so an unreadable buffer leaves the
  // output unchanged.
  if (!AoCopyFromCaller(&value, block->DataBuffer, 1)) return AO_ERR_SINGLE_BUFFER;
  const ULONG refusal = AoValueRefusal(BrdEcbGetAoResolution(board), static_cast<LONG>(value), AO_ERR_SINGLE_VALUE12,
                                       AO_ERR_SINGLE_VALUE16);
  if (refusal != VSA_OK) return refusal;
  const USHORT channel = block->Channel;
  bool timedOut = false;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbAoOutputSingle(b, channel, value);
    // The timeout flag is read in the same synchronised section as the output, so it belongs to
    // this output.
    timedOut = BrdEcbGetImmediateTimeout(b) == 1;
    return true;
  });
  return timedOut ? AO_ERR_SINGLE_TIMEOUT : VSA_OK;
}

// A count above the board's channels is clipped and the caller sees the clipped count.
ULONG EcuAoMulti(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  if (block->Channels > BrdEcbGetAoMaxChannels(board)) block->Channels = BrdEcbGetAoMaxChannels(board);
  const USHORT count = block->Channels;
  ULONG values[kMostValues] = {};
  // The count is checked against the array before the copy, so the copy never writes past values.
  if (count > kMostValues || !AoCopyFromCaller(values, block->DataBuffer, count)) return AO_ERR_MULTI_BUFFER;
  for (USHORT i = 0; i < count; ++i) {
    const ULONG refusal = AoValueRefusal(BrdEcbGetAoResolution(board), static_cast<LONG>(values[i]),
                                         AO_ERR_MULTI_VALUE12, AO_ERR_MULTI_VALUE16);
    if (refusal != VSA_OK) return refusal;  // nothing is output
  }
  bool timedOut = false;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbAoOutputMulti(b, count, values);
    timedOut = BrdEcbGetImmediateTimeout(b) == 1;
    return true;
  });
  return timedOut ? AO_ERR_MULTI_TIMEOUT : VSA_OK;
}

// The internal phase bits are never reported.
ULONG EcuAoStatus(const AoCall& call, ECU_BOARD* board) {
  call.block->Status = BrdEcbGetAoStatus(board) & kEcuAoReportedBits;
  return VSA_OK;
}

ULONG EcuAoRepeatCount(const AoCall& call, ECU_BOARD*) {
  ULONG count = 0;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // Both counters are read under one synchronisation, so the sum comes from a single moment. The
    // caller sees only the total.
    count = b->aoRepeatCount + b->aoTotalCount;
    return true;
  });
  call.block->RepeatCount = count;
  return VSA_OK;
}

ULONG EcuAoResetStatus(const AoCall& call, ECU_BOARD*) {
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // The error bits and the end bit are dropped in two separate updates.
    BrdEcbUpdateAoStatus(b, 1, kResetErrorBits);
    BrdEcbUpdateAoStatus(b, 1, kResetEndBit);
    return true;
  });
  return VSA_OK;
}

ULONG EcuAoResetMemory(const AoCall& call, ECU_BOARD*) {
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbResetAoMemory(b);
    BrdEcbSetAoMemoryWritePos(b, 0);
    BrdEcbSetAoMemoryReadPos(b, 0);
    b->aoRepeatCount = b->aoTotalCount = 0;
    // The data-needed bit is dropped along with the memory's contents.
    BrdEcbUpdateAoStatus(b, 1, kEcuAoDataNeeded);
    // This counter goes back to zero; EcuAoLoadBoardMemory adds each load's SamplingTimes to it.
    b->aoWrittenCount = 0;
    return true;
  });
  return VSA_OK;
}
