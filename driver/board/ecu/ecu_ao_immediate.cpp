// Immediate output of the boards with an event-control unit, and the counts of output
// samples their memories hold. The immediate output borrows the idle unit's routing and
// settings, outputs once, waits for the unit and puts everything back.
#include "driver/board/board_types.h"
#include "driver/board/ecu/ecu_ai.h"
#include "driver/board/ecu/ecu_ao.h"
#include "driver/board/ecu/ecu_regs.h"
#include "driver/board/ecu/ecu_xfer.h"

namespace {

constexpr USHORT kStopAfterCount = 80, kAoInternalClock = 66;
constexpr ULONG kSingleChannelFlag = 0x8000;  // direct-register boards: one channel alone
constexpr ULONG kGroup6OutputBits = 0xFFFF0000u;
constexpr ULONG kGroup6Output = 0x8;

struct SavedOutput {
  USHORT routes[3];
  ULONG clockUs, clockNs;
  USHORT channels;
  ULONG stopTimes, repeatTimes;
  USHORT transferMode, memoryType;
};

constexpr USHORT kBorrowed[3] = {kEcuAoStartDestination, kEcuAoStopDestination, kEcuAoClockDestination};

SavedOutput SaveOutput(const ECU_BOARD* board) {
  SavedOutput saved{};
  for (int i = 0; i < 3; ++i) saved.routes[i] = board->routeSource[kBorrowed[i]];
  saved.clockUs = board->aoClockUs;
  saved.clockNs = board->aoClockNs;
  saved.channels = board->aoChannels;
  saved.stopTimes = board->aoStopTimes;
  saved.repeatTimes = board->aoRepeatTimes;
  saved.transferMode = board->aoTransferMode;
  saved.memoryType = board->aoMemoryType;
  return saved;
}

bool WaitOutputDone(PECU_BOARD board) {
  for (ULONG reads = 0; reads < kEcuWaitLimit; ++reads)
    if (!BrdEcbGetAoStatusBit7(board)) return true;
  return false;
}

// `values` null: one value `single` to `channel`; else the first `n` channels.
void ImmediateOutput(PECU_BOARD board, USHORT channel, ULONG single, USHORT n, const ULONG* values) {
  board->immediateTimeout = 0;
  if (board->aoResolution == 0) return;
  const USHORT type = board->typeCode;
  const bool direct = BrdTypeIsEcuDirectRegister(type);
  const bool isSingle = values == nullptr;
  const bool keepRepeat = !isSingle && !direct;  // the multi output of command-port boards
  const SavedOutput saved = SaveOutput(board);

  if (direct) {
    BrdEcbSetAoTransferMode(board, 2);
    BrdEcbSetAoMemoryType(board, 0);
  }
  BrdEcbSetEcuSignal(board, kEcuAoStartDestination, kEcuSoftwareStart);
  BrdEcbSetEcuSignal(board, kEcuAoStopDestination, kStopAfterCount);
  BrdEcbSetEcuSignal(board, kEcuAoClockDestination, kAoInternalClock);
  BrdEcbSetAoSamplingClock(board, board->aoMinClockUs, 0);
  if (isSingle && direct) {
    EcbRegAoSet(type, board->ioBase, kEcuAoChannels, channel | kSingleChannelFlag);
  } else if (isSingle) {
    board->aoUnitMode = 0;
    EcbRegAoSet(type, board->ioBase, kEcuAoUnitMode, 0);
    BrdEcbSetAoChannels(board, static_cast<USHORT>(channel + 1));
  } else {
    BrdEcbSetAoChannels(board, n);
  }
  BrdEcbSetAoStopTimes(board, 1);
  if (!keepRepeat) BrdEcbSetAoRepeatTimes(board, 1);
  if (!direct) BrdEcbResetAoMemory(board);

  BrdEcbSetEcuIntMask(board, board->ecuIntMask & 0xFFFFu);
  BrdEcbSetAoIntMask(board, 0);
  BrdEcbWriteEcuIntStatus(board, kGroup6OutputBits);
  BrdEcbWriteAoIntStatus(board, 0xFFFFFFFFu);

  if (isSingle) {
    BrdEcbWriteAoDataWord(board, static_cast<USHORT>(single));
  } else {
    for (USHORT i = 0; i < n; ++i) BrdEcbWriteAoDataWord(board, static_cast<USHORT>(values[i]));
  }
  BrdEcbStartAoUnit(board);
  BrdEcbEcuCommand5(board);

  if (WaitOutputDone(board)) {
    BrdEcbWriteEcuIntStatus(board, kGroup6Output);
  } else {
    // A unit that never finished is stopped; the borrowed routing and settings go back all
    // the same, so that the next run does not start on them.
    BrdEcbStopAoUnit(board);
    board->immediateTimeout = 1;
  }

  if (direct) {
    BrdEcbSetAoTransferMode(board, saved.transferMode);
    BrdEcbSetAoMemoryType(board, saved.memoryType);
  }
  for (int i = 0; i < 3; ++i) BrdEcbSetEcuSignal(board, kBorrowed[i], saved.routes[i]);
  BrdEcbSetAoSamplingClock(board, saved.clockUs, saved.clockNs);
  BrdEcbSetAoChannels(board, saved.channels);
  if (isSingle && !direct) {
    board->aoUnitMode = 1;
    EcbRegAoSet(type, board->ioBase, kEcuAoUnitMode, 1);
  }
  BrdEcbSetAoStopTimes(board, saved.stopTimes);
  if (!keepRepeat) BrdEcbSetAoRepeatTimes(board, saved.repeatTimes);
  BrdEcbWriteAoIntStatus(board, 0xFFFFFFFFu);
}

bool IsCommandPortOutputType(USHORT type) {
  return type == 11 || type == 13 || type == 22 || type == 26 || type == 27 || type == 35 ||
         type == VSA_BOARD_TYPE_MODULE || (type >= 505 && type <= 512) || type == 4001;
}

}  // namespace

void BrdEcbAoOutputSingle(PECU_BOARD board, USHORT channel, ULONG value) {
  ImmediateOutput(board, channel, value, 1, nullptr);
}

void BrdEcbAoOutputMulti(PECU_BOARD board, USHORT n, const ULONG* values) {
  if (n == 0) {
    board->immediateTimeout = 0;
    return;
  }
  ImmediateOutput(board, 0, 0, n, values);
}

ULONG BrdEcbGetAoMemoryDataCount(PECU_BOARD board) {
  const USHORT type = board->typeCode;
  const ULONG size = BrdEcbGetAoMemorySize(board);  // sets the size of the types that count it by channels
  if (BrdTypeIsEcuDirectRegister(type)) {
    const ULONG read = BrdEcbGetAoMemoryReadPos(board);
    const ULONG write = BrdEcbGetAoMemoryWritePos(board);
    return write >= read ? write - read : write + size - read;
  }
  if (IsCommandPortOutputType(type)) return EcbRegControlGet(type, board->ioBase, kEcuCtlAoHeldCount);
  return 0;
}

ULONG BrdEcbGetAoMemorySampleCount(PECU_BOARD board) {
  const ULONG channels = board->aoChannels ? board->aoChannels : 1;
  return BrdEcbGetAoMemoryDataCount(board) / channels;
}
