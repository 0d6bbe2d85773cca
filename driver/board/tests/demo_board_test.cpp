// The simulated demo board: waveform tables, per-channel stepping and digital memory.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driver/board/demo_board.h"
#include "driver/board/tests/board_fixture.h"

namespace {

// Collects `count` successive samples of one channel in order; each call advances that channel's
// row, so the result depends on earlier reads of the same column.
std::vector<USHORT> Next(PLEGACY_BOARD board, USHORT channel, int count) {
  std::vector<USHORT> values;
  for (int i = 0; i < count; ++i) values.push_back(BrdNextDemoSample(board, channel));
  return values;
}

TEST(DemoShapes, TellingRowsAndCloseToTheirRules) {
  struct Row {
    int shape;
    int k;
    USHORT value;
  };
  // Exact table rows for shapes 0 to 3. The loop below checks each row against its formula to
  // within 2: sine, cosine, triangle and square over 200 rows.
  const Row rows[] = {
      {0, 0, 2048},   {0, 1, 2112},   {0, 25, 3496},  {0, 50, 4095}, {0, 100, 2048}, {0, 150, 0},    {0, 199, 1983},
      {1, 0, 4095},   {1, 1, 4094},   {1, 50, 2048},  {1, 100, 0},   {1, 150, 2047}, {1, 199, 4094}, {2, 0, 2048},
      {2, 1, 2088},   {2, 2, 2129},   {2, 25, 3072},  {2, 49, 4055}, {2, 50, 4095},  {2, 51, 4056},  {2, 100, 2048},
      {2, 150, 0},    {2, 151, 40},   {2, 199, 2007}, {3, 0, 4095},  {3, 49, 4095},  {3, 50, 0},     {3, 99, 0},
      {3, 100, 4095}, {3, 149, 4095}, {3, 150, 0},    {3, 199, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(DemoShapes[r.shape][r.k], r.value) << "shape " << r.shape << " row " << r.k;
  const double pi = 3.14159265358979323846;
  for (int k = 0; k < DEMO_ROWS; ++k) {
    EXPECT_NEAR(DemoShapes[0][k], 2048 + 2047 * std::sin(2 * pi * k / 200), 2.0) << k;
    EXPECT_NEAR(DemoShapes[1][k], 2048 + 2047 * std::cos(2 * pi * k / 200), 2.0) << k;
    // The triangle climbs 40.95 per row from 2048 to 4095 at row 50, falls to 0 at row 150, then
    // climbs again; row 25 gives 2048 + 1023.75, about 3072.
    double tri = k <= 50 ? 2048 + 40.95 * k : k <= 150 ? 4095 - 40.95 * (k - 50) : 40.95 * (k - 150);
    EXPECT_NEAR(DemoShapes[2][k], tri, 2.0) << k;
    // Every shape stays within 12 bits.
    for (int s = 0; s < DEMO_SHAPES; ++s) EXPECT_LE(DemoShapes[s][k], 4095);
  }
}

TEST(DemoBoard, ChannelsStepIndependentlyAndWrap) {
  BoardUnderTest demo(10000);
  // Channel 1 starts on the cosine column (4095, 4094, 4091) and channel 3 on the square column,
  // which holds 4095.
  EXPECT_EQ(Next(demo.get(), 1, 3), (std::vector<USHORT>{4095, 4094, 4091}));
  EXPECT_EQ(Next(demo.get(), 3, 3), (std::vector<USHORT>{4095, 4095, 4095}));
  // Reading 200 samples completes one full period of channel 0, so the next read wraps back to row
  // 0.
  std::vector<USHORT> first200 = Next(demo.get(), 0, 200);
  EXPECT_EQ(first200[25], 3496);
  EXPECT_EQ(BrdNextDemoSample(demo.get(), 0), 2048);  // the 201st is row 0 again
  EXPECT_EQ(BrdNextDemoSample(demo.get(), 4), 2048);  // channel 4 has not moved
  // Channel 9 reads and advances channel 1's column.
  EXPECT_EQ(BrdNextDemoSample(demo.get(), 9), DemoShapes[1][3]);
  EXPECT_EQ(BrdNextDemoSample(demo.get(), 1), DemoShapes[1][4]);
}

TEST(DemoBoard, FillShapeIgnoresUnknownShapes) {
  BoardUnderTest demo(10000);
  // Shape 3 refills channel 0 with the square wave. Shape 4 is rejected, leaving row 0 at 4095.
  BrdFillDemoShape(demo.get(), 0, 3);
  EXPECT_EQ(BrdNextDemoSample(demo.get(), 0), 4095);
  BrdFillDemoShape(demo.get(), 0, 4);
  EXPECT_EQ(demo->DemoTable[0][0], 4095);
}

TEST(DemoBoard, DigitalBitsInMemory) {
  BoardUnderTest demo(10000);
  // Bit 9 is bit 1 of byte 1 (0x02); a value of 2 clears it. Byte 31 bit 7 is bit 255.
  BrdSetDemoDigitalBit(demo.get(), 9, 1);
  EXPECT_EQ(BrdGetDemoDigitalByte(demo.get(), 1), 0x02);
  EXPECT_EQ(BrdGetDemoDigitalBit(demo.get(), 9), 1);
  BrdSetDemoDigitalBit(demo.get(), 9, 2);
  EXPECT_EQ(BrdGetDemoDigitalByte(demo.get(), 1), 0x00);
  BrdSetDemoDigitalByte(demo.get(), 31, 0x80);
  EXPECT_EQ(BrdGetDemoDigitalBit(demo.get(), 255), 1);
}

TEST(DemoBoard, ConversionsOnDemandFollowTheSequence) {
  BoardUnderTest demo(10000);
  demo->ConvertError = 7;
  EXPECT_EQ(BrdAiSingleConvert(demo.get(), 2), 2048);
  EXPECT_EQ(BrdGetConvertError(demo.get()), 7);  // never touched on the demo board
  BrdSetAiChannelMap(demo.get(), 3, 0);
  BrdSetAiChannelMap(demo.get(), 1, 1);
  ULONG values[2] = {};
  // Positions follow the channel map (3 then 1), and each conversion advances that column. So
  // channel 1 next yields row 1, and no port is touched.
  EXPECT_EQ(BrdAiMultiConvert(demo.get(), 2, values), 0u);
  EXPECT_EQ(values[0], 4095u);  // channel 3, row 0
  EXPECT_EQ(values[1], 4095u);  // channel 1, row 0
  EXPECT_EQ(BrdNextDemoSample(demo.get(), 1), 4094);
  EXPECT_TRUE(demo.ports.Steps().empty());
}

}  // namespace
