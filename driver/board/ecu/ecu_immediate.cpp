// Immediate conversions of analog input outside an acquisition and the memory counts of
// the boards with an event-control unit.
#include "driver/board/board_types.h"
#include "driver/board/ecu/ecu_ai.h"
#include "driver/board/ecu/ecu_regs.h"
#include "driver/board/ecu/ecu_xfer.h"

namespace {

constexpr USHORT kStopCount = 17, kAiInternalClock = 4;
constexpr ULONG kUnitTookStart = 0x10;  // input status: clear once the unit took the start
constexpr ULONG kUnitConverting = 0x80;
constexpr ULONG kGroup1Done = 0x8;  // group 1: the conversion has ended (direct-register boards)
constexpr ULONG kGroup6Converted = 0x8;
constexpr USHORT kEcuEnableWords = 4;  // type 30's channel-enable words
constexpr ULONG kTwelveBits = 0xFFF;

// What a conversion changes and puts back.
struct SavedInput {
  USHORT transferMode, memoryType;
  USHORT routes[5];
  ULONG clockUs, clockNs, scanUs, scanNs;
  USHORT channels, firstChannel;
  ULONG stopTimes, repeatTimes;
};

SavedInput SaveInput(const ECU_BOARD* board) {
  SavedInput saved{};
  saved.transferMode = board->aiTransferMode;
  saved.memoryType = board->aiMemoryType;
  for (USHORT d = 0; d < 5; ++d) saved.routes[d] = board->routeSource[d];
  saved.clockUs = board->aiClockUs;
  saved.clockNs = board->aiClockNs;
  saved.scanUs = board->aiScanClockUs;
  saved.scanNs = board->aiScanClockNs;
  saved.channels = board->aiChannels;
  saved.firstChannel = board->aiChannelSequence[0];
  saved.stopTimes = board->aiStopTimes;
  saved.repeatTimes = board->aiRepeatTimes;
  return saved;
}

void SetClock(PECU_BOARD board, ULONGLONG ns) {
  BrdEcbSetAiSamplingClock(board, static_cast<ULONG>(ns / 1000), static_cast<ULONG>(ns % 1000));
}

// Masks the input's own interrupts for the conversion and clears what is pending.
void QuietInterrupts(PECU_BOARD board) {
  BrdEcbSetEcuIntMask(board, board->ecuIntMask & 0xFFFF0000u);
  BrdEcbSetAiIntMask(board, 0);
  BrdEcbWriteEcuIntStatus(board, 0xFFFF);
  BrdEcbWriteAiIntStatus(board, 0xFFFFFFFFu);
}

// One conversion run: start, software start, wait for the end; false on a time-out.
bool Convert(PECU_BOARD board) {
  BrdEcbStartAiUnit(board);
  if (!BrdEcbWaitAiStatusClear(board, kUnitTookStart)) return false;
  BrdEcbEcuCommand5(board);
  if (BrdTypeIsEcuDirectRegister(board->typeCode)) {
    ULONG reads = 0;
    while ((BrdEcbReadAiIntStatus(board) & kGroup1Done) == 0)
      if (++reads >= kEcuWaitLimit) return false;
  } else if (!BrdEcbWaitAiStatusClear(board, kUnitConverting)) {
    return false;
  }
  BrdEcbWriteEcuIntStatus(board, kGroup6Converted);
  return true;
}

void Restore(PECU_BOARD board, const SavedInput& saved, bool direct) {
  if (direct) {
    BrdEcbSetAiTransferMode(board, saved.transferMode);
    BrdEcbSetAiMemoryType(board, saved.memoryType);
    BrdEcbSetEcuSignal(board, 1, saved.routes[1]);
  }
  BrdEcbSetEcuSignal(board, 0, saved.routes[0]);
  BrdEcbSetEcuSignal(board, 2, saved.routes[2]);
  BrdEcbSetEcuSignal(board, 4, saved.routes[4]);
  BrdEcbSetAiSamplingClock(board, saved.clockUs, saved.clockNs);
  if (direct) BrdEcbSetAiScanClock(board, saved.scanUs, saved.scanNs);
  BrdEcbSetAiChannels(board, saved.channels);
  if (direct) {
    BrdEcbSetAiChannelSequence(board, 0, saved.firstChannel);
    BrdEcbSetAiStopTimes(board, saved.stopTimes);
    BrdEcbSetAiRepeatTimes(board, saved.repeatTimes);
  } else {
    BrdEcbSetAiStopTimes(board, saved.stopTimes);
  }
  BrdEcbWriteAiIntStatus(board, 0xFFFFFFFFu);
}

// Type 30 chooses its channels by the enable words of its four channels, converts at the
// board's shortest clock and gives 12-bit samples in the low bits of each word.
bool ImmediateConvertByEnableWords(PECU_BOARD board, USHORT channel, USHORT count, ULONG* out) {
  const bool single = count == 0;
  const USHORT n = single ? 1 : count;
  const SavedInput saved = SaveInput(board);
  USHORT enable[kEcuEnableWords];
  for (USHORT c = 0; c < kEcuEnableWords; ++c) enable[c] = board->aiChannelEnable[c];
  board->immediateTimeout = 0;
  EcbRegControlCommandZero(board->typeCode, board->ioBase);
  BrdEcbSetAiTransferMode(board, 2);
  BrdEcbSetEcuSignal(board, 0, kEcuSoftwareStart);
  BrdEcbSetEcuSignal(board, 2, kStopCount);
  BrdEcbSetEcuSignal(board, 4, kAiInternalClock);
  BrdEcbSetAiSamplingClock(board, 0, board->aiMinClockNs);
  for (USHORT c = 0; c < kEcuEnableWords; ++c) BrdEcbSetAiChannelEnable(board, c, 0);
  for (USHORT c = 0; c < kEcuEnableWords; ++c)
    if (single ? c == channel : c < n) BrdEcbSetAiChannelEnable(board, c, 1);
  if (single) {
    BrdEcbWriteAiEnableMask(board);
    BrdEcbResetAiMemory(board);
  }
  QuietInterrupts(board);
  const bool converted = Convert(board);
  if (converted) {
    for (USHORT i = 0; i < n; ++i) out[i] = BrdEcbReadAiDataWord(board) & kTwelveBits;
  } else {
    BrdEcbStopAiUnit(board);
    board->immediateTimeout = 1;
  }
  BrdEcbSetAiTransferMode(board, saved.transferMode);
  BrdEcbSetEcuSignal(board, 0, saved.routes[0]);
  BrdEcbSetEcuSignal(board, 2, saved.routes[2]);
  BrdEcbSetEcuSignal(board, 4, saved.routes[4]);
  BrdEcbSetAiSamplingClock(board, saved.clockUs, saved.clockNs);
  for (USHORT c = 0; c < kEcuEnableWords; ++c) BrdEcbSetAiChannelEnable(board, c, enable[c]);
  BrdEcbSetAiStopTimes(board, saved.stopTimes);
  BrdEcbWriteAiIntStatus(board, 0xFFFFFFFFu);
  return converted;
}

// Converts channel `channel` alone (count 0) or the first `count` channels into `out`.
bool ImmediateConvert(PECU_BOARD board, USHORT channel, USHORT count, ULONG* out) {
  const USHORT type = board->typeCode;
  if (type == 30) return ImmediateConvertByEnableWords(board, channel, count, out);
  const bool direct = BrdTypeIsEcuDirectRegister(type);
  const bool single = count == 0;
  const USHORT n = single ? 1 : count;
  const SavedInput saved = SaveInput(board);
  // The flag tells of this conversion only: one that waited in vain must not fail the next.
  board->immediateTimeout = 0;
  if (direct) {
    BrdEcbSetAiTransferMode(board, 2);
    BrdEcbSetAiMemoryType(board, 0);
    BrdEcbSetEcuSignal(board, 0, kEcuSoftwareStart);
    BrdEcbSetEcuSignal(board, 1, 0);
  } else {
    BrdEcbSetEcuSignal(board, 0, kEcuSoftwareStart);
  }
  BrdEcbSetEcuSignal(board, 2, kStopCount);
  BrdEcbSetEcuSignal(board, 4, kAiInternalClock);
  if (direct) {
    SetClock(board, (static_cast<ULONGLONG>(board->aiScanClockUs) * 1000 + board->aiScanClockNs) * n);
    BrdEcbSetAiChannels(board, n);
    if (single) BrdEcbSetAiChannelSequence(board, 0, channel);
    BrdEcbSetAiStopTimes(board, 1);
    BrdEcbSetAiRepeatTimes(board, 1);
  } else {
    BrdEcbSetAiSamplingClockUs(board, board->aiMinClockUs * n);
    // One channel: the channels up to it are in use and the unit converts the last of them.
    BrdEcbSetAiChannels(board, single ? static_cast<USHORT>(channel + 1) : n);
    if (single) {
      EcbRegAiSet(type, board->ioBase, kEcuAiUnitMode, 0);
      BrdEcbResetAiMemory(board);
    }
  }
  QuietInterrupts(board);
  const bool converted = Convert(board);
  if (converted) {
    for (USHORT i = 0; i < n; ++i) out[i] = BrdEcbReadAiDataWord(board);
  } else {
    // A unit that never finished is stopped, so that it cannot convert on the borrowed
    // routes later; the settings go back as after a conversion.
    BrdEcbStopAiUnit(board);
    board->immediateTimeout = 1;
  }
  if (!direct && single) EcbRegAiSet(type, board->ioBase, kEcuAiUnitMode, 1);
  Restore(board, saved, direct);
  return converted;
}

}  // namespace

USHORT BrdEcbHasImmediateConversion(const ECU_BOARD* board) {
  const USHORT type = board->typeCode;
  return (BrdTypeIsEcuDirectRegister(type) || BrdTypeIsDriverBuffered(type) || type == 30) && board->aiResolution != 0;
}

USHORT BrdEcbAiSingleConvert(PECU_BOARD board, USHORT channel) {
  ULONG value = 0;
  return ImmediateConvert(board, channel, 0, &value) ? static_cast<USHORT>(value) : 0;
}

ULONG BrdEcbAiMultiConvert(PECU_BOARD board, USHORT n, ULONG* destination) {
  board->immediateTimeout = 0;
  if (n == 0) return 0;
  ImmediateConvert(board, 0, n, destination);
  return 0;
}

ULONG BrdEcbGetAiMemorySampleCount(PECU_BOARD board) {
  const USHORT type = board->typeCode;
  const ULONG channels = board->aiChannels ? board->aiChannels : 1;
  if (!BrdTypeIsEcuDirectRegister(type)) return EcbRegControlGet(type, board->ioBase, kEcuCtlAiStoredCount) / channels;
  const ULONG read = EcbRegControlGet(type, board->ioBase, kEcuCtlAiReadPos);
  const ULONG write = EcbRegControlGet(type, board->ioBase, kEcuCtlAiWritePos);
  const ULONG count = (write >= read ? write - read : board->aiMemorySize - read + write) / channels;
  if (count == 0 && (BrdEcbReadEcuIntStatus(board) & 0x100u)) return board->aiMemorySize / channels;
  return count;
}
