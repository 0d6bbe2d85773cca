// Construction and capability table of the older-board object.
#include <gtest/gtest.h>

#include "driver/board/tests/board_fixture.h"

namespace {

// Each row gives a board type and its expected answers for capability code 143 (analog input
// start) and 327 (output start). SCOPED_TRACE names the failing type in the test output.
TEST(LegacyCapabilities, AnalogInputStartAndOutputStartByType) {
  struct Row {
    USHORT type;
    USHORT aiStart;
    USHORT aoStart;
  };
  const Row rows[] = {{0, 1, 0},   {2, 1, 0},   {3, 1, 0},   {4, 1, 0},    {6, 1, 0},    {7, 1, 0},    {200, 0, 0},
                      {201, 0, 0}, {500, 0, 1}, {503, 0, 1}, {1000, 1, 0}, {2002, 1, 0}, {10000, 1, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    BoardUnderTest b(r.type);
    EXPECT_EQ(BrdGetCapability(b.get(), 143), r.aiStart);
    EXPECT_EQ(BrdGetCapability(b.get(), 327), r.aoStart);
  }
}

// The demo board answers 1 for every code from 300 to 339. The FIFO board answers 1 for only part
// of that range, and the other families differ code by code, as checked below.
TEST(LegacyCapabilities, TablesDifferWhereTheFamiliesDo) {
  BoardUnderTest demo(10000), fifo(4), type6(6), typeA(0), type3(3), out(500), t200(200);
  for (USHORT code = 300; code <= 339; ++code) EXPECT_EQ(BrdGetCapability(demo.get(), code), 1) << code;
  for (USHORT code : {300, 301, 302, 305, 306, 307, 308, 337, 338, 339, 341, 342})
    EXPECT_EQ(BrdGetCapability(fifo.get(), code), 1) << code;
  for (USHORT code : {303, 304, 309, 336, 340, 343}) EXPECT_EQ(BrdGetCapability(fifo.get(), code), 0) << code;
  EXPECT_EQ(BrdGetCapability(fifo.get(), 500), 1);
  EXPECT_EQ(BrdGetCapability(type6.get(), 500), 0);
  EXPECT_EQ(BrdGetCapability(fifo.get(), 160), 0);  // channel sequence: family A only
  EXPECT_EQ(BrdGetCapability(typeA.get(), 160), 1);
  EXPECT_EQ(BrdGetCapability(demo.get(), 200), 1);
  EXPECT_EQ(BrdGetCapability(fifo.get(), 200), 0);
  EXPECT_EQ(BrdGetCapability(type3.get(), 300), 0);
  EXPECT_EQ(BrdGetCapability(type3.get(), 302), 1);
  EXPECT_EQ(BrdGetCapability(out.get(), 344), 1);
  EXPECT_EQ(BrdGetCapability(out.get(), 100), 0);
  EXPECT_EQ(BrdGetCapability(t200.get(), 104), 1);
  EXPECT_EQ(BrdGetCapability(t200.get(), 102), 0);
  // No older board has control filters, signal routing, counters or timers.
  for (USHORT code : {10, 11, 12, 13, 600, 616, 700, 710}) {
    EXPECT_EQ(BrdGetCapability(demo.get(), code), 0);
    EXPECT_EQ(BrdGetCapability(typeA.get(), code), 0);
  }
  EXPECT_EQ(BrdGetCapability(demo.get(), 166), 0);
  EXPECT_EQ(BrdGetCapability(demo.get(), 999), 0);
}

// Type 6 also differs in its defaults: input method 1, range 3 on channel 4, sampling clock 10000
// and resolution 16. BusCode is 1 for type 1000, 5 for the demo board and 0 for type 4.
TEST(LegacyBoardConstruction, ChannelCountsOfTheFifoBoards) {
  BoardUnderTest t4(4), t6(6), t7(7), t1000(1000), demo(10000);
  EXPECT_EQ(BrdGetAiMaxChannels(t4.get()), 64);
  EXPECT_EQ(BrdGetAiMaxChannels(t6.get()), 5);
  EXPECT_EQ(BrdGetAiInputMethod(t6.get()), 1);
  EXPECT_EQ(BrdGetAiRange(t6.get(), 4), 3);
  EXPECT_EQ(BrdGetAiSamplingClock(t6.get()), 10000u);
  EXPECT_EQ(BrdGetAiResolution(t6.get()), 16);
  EXPECT_EQ(BrdGetAiMaxChannels(t7.get()), 4);
  EXPECT_EQ(BrdGetAiMaxChannels(t1000.get()), 8);
  EXPECT_EQ(BrdGetAiMaxChannels(demo.get()), 256);
  EXPECT_EQ(t1000->BusCode, 1);
  EXPECT_EQ(demo->BusCode, 5);
  EXPECT_EQ(t4->BusCode, 0);
}

// The switch byte is queued twice because construction reads port 7 twice. Set bit 0 halves the
// channel count and selects method 1, and bit 1 doubles it: 0x03 gives 32 / 2 = 16. The channel
// sequence is filled with each channel's own number up to the last channel, and every range starts
// at 0.
TEST(LegacyBoardConstruction, FamilyAChannelsFollowTheSwitches) {
  struct Row {
    UCHAR switchByte;
    USHORT channels;
    USHORT method;
  };
  // Bit 0 differential, bit 1 expansion.
  const Row rows[] = {{0x00, 16, 0}, {0x01, 8, 1}, {0x02, 32, 0}, {0x03, 16, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.switchByte);
    BoardUnderTest b(0, [&](PortRecorder& p) { p.Queue(7, {r.switchByte, r.switchByte}); });
    EXPECT_EQ(BrdGetAiMaxChannels(b.get()), r.channels);
    EXPECT_EQ(b->AiInputMethod, r.method);
    EXPECT_EQ(b->AiSequence[r.channels - 1], r.channels - 1);
    EXPECT_EQ(BrdGetAiRange(b.get(), r.channels - 1), 0);
  }
}

// Family A starts with board memory of 262144 samples, a start band of 2048 to 2048, 1000 stop
// times, 1 repeat, mask 0x2 and 500 event samples.
TEST(LegacyBoardConstruction, DefaultsAndRegistersOfFamilyA) {
  BoardUnderTest b(0);
  EXPECT_EQ(b->AiHardwareMemory, 1);
  EXPECT_EQ(BrdGetAiMemorySize(b.get()), 262144u);
  EXPECT_EQ(b->AiStartLevelLow, 2048u);
  EXPECT_EQ(b->AiStartLevelHigh, 2048u);
  EXPECT_EQ(BrdGetAiStopTimes(b.get()), 1000u);
  EXPECT_EQ(BrdGetAiRepeatTimes(b.get()), 1u);
  EXPECT_EQ(BrdGetIntMask(b.get()), 0x2u);
  EXPECT_EQ(b->AiEventSamples, 500u);
  // Stop count 999 (cmd 11) and repeat 0 (cmd 14) were sent to the board.
  auto steps = b.ports.Steps();
  // Finds the first command write on port 6, or answers steps.size() when it is absent. The
  // ASSERT_LT checks that follow fail before any index past the end is read.
  auto find = [&](UCHAR command) {
    for (size_t i = 0; i < steps.size(); ++i)
      if (steps[i] == PortStep{'W', 6, 1, command}) return i;
    return steps.size();
  };
  size_t stop = find(11), repeat = find(14);
  ASSERT_LT(stop + 3, steps.size());
  // The stored 1000 stop times reach the board as 999 = 0x03E7, low byte first. The stored single
  // repeat reaches it as 0.
  EXPECT_EQ(steps[stop + 1], (PortStep{'W', 7, 1, 0xE7}));
  EXPECT_EQ(steps[stop + 2], (PortStep{'W', 7, 1, 0x03}));
  ASSERT_LT(repeat + 3, steps.size());
  EXPECT_EQ(steps[repeat + 1], (PortStep{'W', 7, 1, 0}));
}

// Reset followed by a fresh init brings back the default stop times, repeat count and channel
// count. Command 22 on port 6 is the first write, and at least three command writes follow.
TEST(LegacyBoardConstruction, ResetRebuildsTheDefaultsAndWritesThemAgain) {
  BoardUnderTest b(0);
  BrdSetAiStopTimes(b.get(), 77);
  BrdSetAiRepeatTimes(b.get(), 5);
  BrdSetAiChannelCount(b.get(), 4);
  b.ports.Clear();
  EXPECT_EQ(BrdResetBoard(b.get()), 0u);
  BrdInitBoard(b.get(), 0, 0, kBoardBase, 0);
  EXPECT_EQ(BrdGetAiStopTimes(b.get()), 1000u);
  EXPECT_EQ(BrdGetAiRepeatTimes(b.get()), 1u);
  EXPECT_EQ(BrdGetAiChannelCount(b.get()), 1);
  EXPECT_EQ(b.ports.Steps().front(), (PortStep{'W', 6, 1, 22}));  // the reset command
  EXPECT_GE(b.ports.Count('W', 6), 3u);
}

// Output defaults differ by type. Type 1000 starts channel 1 at range 52 and marks 52 supported
// but 0 not. Type 200 has no output channels and 8 input bits.
TEST(LegacyBoardConstruction, OutputDefaultsByType) {
  BoardUnderTest t500(500), t503(503), t200(200), demo(10000), t1000(1000);
  EXPECT_EQ(t500->AoMaxChannels, 16);
  EXPECT_EQ(t503->AoFifoBoard, 1);
  EXPECT_EQ(t503->AoClockMin, 20u);
  EXPECT_EQ(t200->AoChannels, 0);
  EXPECT_EQ(t200->DiBits, 8);
  EXPECT_EQ(demo->AoMemorySize, 262144u);
  EXPECT_EQ(demo->DiBits, 256);
  EXPECT_EQ(t1000->AoRange[1], 52);
  EXPECT_EQ(t1000->AoRangeSupported[52], 1);
  EXPECT_EQ(t1000->AoRangeSupported[0], 0);
  EXPECT_EQ(t200->TrimSel0[0], 128);
}

// On the demo board none of these calls reaches a port, and every range code tried is supported.
TEST(LegacyBoardConstruction, DemoBoardTouchesNoPort) {
  BoardUnderTest demo(10000);
  BrdSetIntMask(demo.get(), 0xC08A);
  BrdApplyAiSamplingSetup(demo.get());
  BrdStartAiConversion(demo.get());
  BrdStopAi(demo.get());
  EXPECT_TRUE(demo.ports.Steps().empty());
  for (USHORT code : {0, 17, 255}) EXPECT_EQ(BrdIsAiRangeSupported(demo.get(), code), 1);
}

}  // namespace
