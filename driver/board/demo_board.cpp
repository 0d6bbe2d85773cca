// The simulated demo board: samples from four fixed waveforms, digital bits in memory.
#include "driver/board/demo_board.h"

void BrdFillDemoShape(PLEGACY_BOARD board, USHORT channel, USHORT shape) {
  if (shape >= DEMO_SHAPES || channel >= DEMO_CHANNELS) return;
  for (USHORT row = 0; row < DEMO_ROWS; ++row) board->DemoTable[row][channel] = DemoShapes[shape][row];
}

// Each channel steps through its own column, wrapping from row 199 back to row 0.
USHORT BrdNextDemoSample(PLEGACY_BOARD board, USHORT channel) {
  USHORT column = channel % DEMO_CHANNELS;
  if (board->DemoRow[column] >= DEMO_ROWS) board->DemoRow[column] = 0;
  USHORT sample = board->DemoTable[board->DemoRow[column]][column];
  board->DemoRow[column]++;
  return sample;
}

void BrdSetDemoDigitalBit(PLEGACY_BOARD board, USHORT bit, USHORT value) {
  USHORT index = (USHORT)((bit / 8) % DEMO_DIGITAL_BYTES);
  UCHAR mask = (UCHAR)(1u << (bit % 8));
  if (value == 1)
    board->DemoDigital[index] |= mask;
  else
    board->DemoDigital[index] &= (UCHAR)~mask;
}

USHORT BrdGetDemoDigitalBit(const LEGACY_BOARD* board, USHORT bit) {
  return (board->DemoDigital[(bit / 8) % DEMO_DIGITAL_BYTES] >> (bit % 8)) & 1;
}

void BrdSetDemoDigitalByte(PLEGACY_BOARD board, USHORT index, UCHAR value) {
  if (index < DEMO_DIGITAL_BYTES) board->DemoDigital[index] = value;
}

UCHAR BrdGetDemoDigitalByte(const LEGACY_BOARD* board, USHORT index) {
  return index < DEMO_DIGITAL_BYTES ? board->DemoDigital[index] : 0;
}
