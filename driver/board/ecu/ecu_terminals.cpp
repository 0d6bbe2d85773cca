// Digital I/O and the digital filters of the boards with an event-control unit: the input
// and output words of the terminals and the filter values of the terminal unit by kind and
// target.
#include "driver/board/ecu/ecu_board.h"
#include "driver/board/ecu/ecu_regs.h"

namespace {

constexpr USHORT kFilterSetting = 2;  // terminal unit: (index, code)
constexpr USHORT kAllChannels = 0xFFFF;

// The register code of a filter value on the board; -1 for a value it does not take.
int FilterCode(const ECU_BOARD* board, ULONG value) {
  static const ULONG kType30[] = {0, 50000, 1, 10, 100};
  static const ULONG kOthers[] = {0, 1, 128, 16000};
  const bool type30 = board->typeCode == 30;
  const ULONG* list = type30 ? kType30 : kOthers;
  const int count = type30 ? 5 : 4;
  for (int code = 0; code < count; ++code)
    if (list[code] == value) return code;
  return -1;
}

void WriteFilter(const ECU_BOARD* board, USHORT index, USHORT code) {
  EcbRegTermSetWords(board->typeCode, board->ioBase, kFilterSetting, index, code);
}

// Kind 0 of one channel (type 30): the terminal unit's index of channels 0, 1, 2.
constexpr USHORT kChannelFilterIndex[3] = {18, 16, 17};
constexpr USHORT kKind1Index = 0, kKind2Index = 3;

}  // namespace

USHORT BrdEcbGetDiChannels(const ECU_BOARD* board) { return board->diChannels; }
USHORT BrdEcbGetDoChannels(const ECU_BOARD* board) { return board->doChannels; }
ULONG BrdEcbReadInputPort(PECU_BOARD board) { return EcbRegReadInputPort(board->typeCode, board->ioBase); }

void BrdEcbWriteOutput(PECU_BOARD board, ULONG word) {
  EcbRegWriteOutputPort(board->typeCode, board->ioBase, word);
  board->outputWord = word;
}
ULONG BrdEcbGetOutput(const ECU_BOARD* board) { return board->outputWord; }

USHORT BrdEcbIsValidFilterValue(const ECU_BOARD* board, ULONG value) { return FilterCode(board, value) >= 0; }

USHORT BrdEcbIsValidFilterTarget(const ECU_BOARD* board, USHORT kind, USHORT channel) {
  if (board->typeCode == 30 && kind == 0) return channel == kAllChannels || channel <= 2;
  return channel == kAllChannels;
}

void BrdEcbSetFilterValue(PECU_BOARD board, USHORT kind, USHORT channel, ULONG value) {
  const int found = FilterCode(board, value);
  const USHORT code = static_cast<USHORT>(found < 0 ? 0 : found);
  switch (kind) {
    case 0:
      if (channel == kAllChannels) {
        board->filterValueAll = value;
        WriteFilter(board, 1, code);
        WriteFilter(board, 2, code);
      } else if (channel <= 2) {
        board->filterValueChannel[channel] = value;
        WriteFilter(board, kChannelFilterIndex[channel], code);
      }
      break;
    case 1:
      board->filterValueKind1 = value;
      WriteFilter(board, kKind1Index, code);
      break;
    case 2:
      board->filterValueKind2 = value;
      WriteFilter(board, kKind2Index, code);
      break;
    default: break;
  }
}

ULONG BrdEcbGetFilterValue(const ECU_BOARD* board, USHORT kind, USHORT channel) {
  switch (kind) {
    case 0: return channel == kAllChannels ? board->filterValueAll : board->filterValueChannel[channel % 3];
    case 1: return board->filterValueKind1;
    case 2: return board->filterValueKind2;
    default: return 0;
  }
}
