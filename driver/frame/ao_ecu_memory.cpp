// Loading and start of output on the event-control boards that keep their output data in
// their own memory (the direct-register boards): the caller's values go straight into the
// board's memory, and the start arms the unit's interrupts, routes and repetitions (or, with
// output by bus master, makes the bus master ready on the caller's memory). The output then
// runs from the first event wait, as on every event-control board.
#include "driver/board/ecu/ecu_ao.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ao_ecu.h"
#include "driver/frame/ao_transfer.h"

namespace {

constexpr USHORT kMemoryEventSignal = 165;
constexpr USHORT kRoutedSignalFirst = 136, kRoutedSignalLast = 138;
constexpr ULONG kFifoEventBit = 0x40000;     // group 6: the output memory asks for data
constexpr ULONG kOutputEndBit = 0x80000000;  // group 2: the output ended

// The transfer-group bit of a routed external signal (136-138), 0 for any other source.
ULONG RoutedSignalBit(USHORT source) {
  return source >= kRoutedSignalFirst && source <= kRoutedSignalLast ? 0x100u << (source - kRoutedSignalFirst) : 0;
}

// Samplings per channel between the board memory's read and write positions.
ULONG HeldInMemory(ECU_BOARD* b) {
  const ULONG write = BrdEcbGetAoMemoryWritePos(b), read = BrdEcbGetAoMemoryReadPos(b);
  const ULONG held = write >= read ? write - read : write + BrdEcbGetAoMemorySize(b) - read;
  return held / EcuAoChannelCount(b);
}

}  // namespace

ULONG EcuAoLoadBoardMemory(const AoCall& call, ECU_BOARD* board) {
  PAO_PARAM_BLOCK block = call.block;
  const ULONG channels = EcuAoChannelCount(board);
  const ULONGLONG n = static_cast<ULONGLONG>(channels) * block->SamplingTimes;
  ULONG held = 0, size = 0;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    held = BrdEcbGetAoMemorySampleCount(b);
    size = BrdEcbGetAoMemorySize(b);
    return true;
  });
  const bool ring = EcuAoUsesRing(board);
  const ULONGLONG room = ring ? size : (size >= channels * held ? size - channels * held : 0);
  // A first-in-first-out memory whose writer comes round to its reader reads as empty: one
  // place stays free.
  if (n > room || (!ring && n == room)) return AO_ERR_DATA_FULL;
  if (n == 0) return VSA_OK;

  ULONG* staged =
      static_cast<ULONG*>(ExAllocatePoolWithTag(NonPagedPool, static_cast<SIZE_T>(n) * sizeof(ULONG), VSA_TAG_AO_WORK));
  if (staged == nullptr) return AO_ERR_DATA_ALLOCATION;
  if (!AoCopyFromCaller(staged, block->DataBuffer, n)) {
    ExFreePoolWithTag(staged, VSA_TAG_AO_WORK);
    return AO_ERR_DATA_BUFFER;
  }

  // The memory's own request for data stays quiet while the values go in.
  const ULONG readMask = BrdEcbGetEcuIntMask(board);
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (ring)
      BrdEcbResetAoMemory(b);
    else
      BrdEcbSetEcuIntMask(b, readMask & ~kFifoEventBit);
    return true;
  });
  for (ULONGLONG i = 0; i < n; ++i) BrdEcbWriteAoDataWord(board, static_cast<USHORT>(staged[i]));
  ExFreePoolWithTag(staged, VSA_TAG_AO_WORK);
  board->aoWrittenCount += block->SamplingTimes;

  ULONG nowHeld = 0;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (ring) {
      BrdEcbSetAoMemoryMode(b, size - static_cast<ULONG>(n));
    } else {
      BrdEcbWriteEcuIntStatus(b, kFifoEventBit);
      BrdEcbSetEcuIntMask(b, readMask);
    }
    BrdEcbSetAoStopTimes(b, block->SamplingTimes);
    nowHeld = HeldInMemory(b);
    if (b->aoEventSamplingTimes < nowHeld) BrdEcbUpdateAoStatus(b, 1, kEcuAoDataNeeded);
    return true;
  });
  return VSA_OK;
}

ULONG EcuAoStartBoardMemory(const AoCall& call, ECU_BOARD* board) {
  // Transfer mode K 1: the board's own memory, which must hold data; K 0: the bus master,
  // which fetches the caller's memory handed to it before.
  const bool busMaster = board->aoTransferMode == 0;
  if (board->aoTransferMode > 1) return VSA_ERR_NOT_SUPPORTED;
  ULONG result = VSA_OK;
  if (!busMaster)
    EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
      if (BrdEcbGetAoMemorySampleCount(b) == 0) result = AO_ERR_START_NO_DATA;
      return true;
    });
  if (result != VSA_OK) return result;

  const USHORT start = board->aoStartTrigger, stop = board->aoStopTrigger;
  const bool ring = EcuAoUsesRing(board);
  ULONG startBits = 0, stopBits = 0, control = 0;
  if (start == 1 || start == 2) startBits = 0x80000;
  if (start == 10) startBits = RoutedSignalBit(BrdEcbGetEcuSignal(board, 32));
  if (stop == 1 || stop == 2) {
    stopBits = 0x100000;
    if (!ring) control = 0x1000000;
  }
  if (stop == 10) stopBits = RoutedSignalBit(BrdEcbGetEcuSignal(board, kEcuAoStopDestination));

  // The memory's group-6 bits, the signal that ends a repetition, the output's own bits
  // and the repetitions the unit runs.
  ULONG group6 = 0, outputBits = 0, repeat = board->aoRepeatTimes;
  USHORT signal = 0;
  if (!ring) {
    group6 = busMaster ? 0 : 0x50000;
    signal = busMaster ? 80 : 352;
    outputBits = busMaster ? 2 : 0;
    repeat = 1;
  } else {
    group6 = busMaster ? 0 : 0x10000000;
    if (start == 0) {
      outputBits = busMaster ? 0 : 2;
    } else if (board->aoWord13 == 1) {
      if (stop == 0) {
        outputBits = 2;
        signal = 80;
      } else if (stop == 1 || stop == 2) {
        signal = 148;
      }
    }
  }
  const ULONG interval = board->aoEventSamplingTimes * EcuAoChannelCount(board);
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (stop != 10) BrdEcbSetEcuSignal(b, kEcuAoStopDestination, signal);
    BrdEcbWriteAoIntStatus(b, outputBits | kOutputEndBit);
    BrdEcbSetAoIntMask(b, outputBits | kOutputEndBit);
    const ULONG xfer = BrdEcbGetXferIntMask(b) | startBits | stopBits;
    BrdEcbWriteXferIntStatus(b, xfer);
    BrdEcbSetXferIntMask(b, xfer);
    BrdEcbSetAoEcuControl(b, control | 0x800001);
    BrdEcbSetAoRepeatTimes(b, repeat);
    if (busMaster) return true;
    BrdEcbSetEcuSignal(b, kMemoryEventSignal, signal);
    if (ring) {
      BrdEcbSetAoMemoryReadPos(b, 0);
      BrdEcbSetAoEventEnable(b, 1, 1);
      BrdEcbSetAoEventInterval(b, 1, interval);
    } else {
      BrdEcbSetAoEventEnable(b, 0, 1);
      BrdEcbSetAoEventInterval(b, 0, interval);
    }
    BrdEcbWriteEcuIntStatus(b, 0xFFFF0000u);
    BrdEcbSetEcuIntMask(b, BrdEcbGetEcuIntMask(b) | group6);
    return true;
  });
  if (ULONG refused = DrvArmBusMasterOutput(call.extension, board)) return refused;
  EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    // A new run: the previous run's end and counts are no longer pending.
    b->aoEnded = 0;
    b->aoRepeatCount = 0;
    BrdEcbUpdateAoStatus(b, 1, kEcuAoEndAndErrorBits);
    BrdEcbUpdateAoStatus(b, 0, start == 10 ? kEcuAoRunning : kEcuAoRunning | kEcuAoWaitStart);
    return true;
  });
  return VSA_OK;
}
