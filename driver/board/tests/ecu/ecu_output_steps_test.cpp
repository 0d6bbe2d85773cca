// Interrupt-time steps of analog output that end or repeat a run without the driver's
// buffer: the end interrupt of the module board (type 38), read from its routed stop
// register, and a repetition signalled by the stop signal on a direct-register board; full
// event queues and the flags of routed signals.
#include <gtest/gtest.h>

#include <memory>

#include "driver/board/ecu/ecu_ao.h"
#include "driver/board/ecu/ecu_xfer.h"
#include "driver/board/tests/ecu/ecu_board_object.h"

namespace {

constexpr std::uint32_t kRoutedStopPort = 0x54, kDirectGroup3 = 0x9C;

class EcuOutputStepTest : public EcuBoardObjectTest {};

// The module board ends its output when the routed stop register reads non-zero or the
// stop trigger is one of the routed stops 24, 25; otherwise the end interrupt changes nothing.
TEST_F(EcuOutputStepTest, TheModuleBoardsEndFollowsItsRoutedStop) {
  struct Case {
    USHORT stopTrigger;
    std::uint32_t stopRegister;
    bool ends;
  };
  const Case cases[] = {{0, 0, false}, {0, 1, true}, {24, 0, true}, {25, 0, true}, {26, 0, false}};
  for (const Case& c : cases) {
    ECU_BOARD* board = Build(VSA_BOARD_TYPE_MODULE);
    board->aoStatus = 0x3;
    board->aoStopTrigger = c.stopTrigger;
    board->aoEventMask = 0x20;
    board->aoRepeatCount = 2;
    board->aoTotalCount = 10;
    ports.Set(kRoutedStopPort, c.stopRegister);
    EXPECT_EQ(BrdEcbXferAoEnd(board), kEcuStepSignal);
    EXPECT_EQ(board->aoStatus, c.ends ? 0u : 0x3u) << c.stopTrigger << "/" << c.stopRegister;
    EXPECT_EQ(board->aoEvents.Count, c.ends ? 1u : 0u);
    EXPECT_EQ(board->aoTotalCount, c.ends ? 13u : 10u);
    EXPECT_EQ(board->aoRepeatCount, c.ends ? 0u : 2u);
  }
}

// Ring output on a direct-register board: a repetition re-arms the start trigger; the last
// one leaves the end to the unit's end interrupt; a stop while waiting for the start is
// no repetition.
TEST_F(EcuOutputStepTest, TheStopSignalOfADirectRegisterBoardCountsRepetitions) {
  ECU_BOARD* board = Build(10);
  board->aoMemoryType = 1;
  board->aoRepeatTimes = 2;
  board->aoStartTrigger = 1;
  board->aoStopTrigger = 1;
  board->aoEventMask = 0x10;
  board->xferIntMask = 0x30000;
  board->aoStatus = 0x101;
  ports.Clear();
  EXPECT_EQ(BrdEcbXferAoStopEvent(board), kEcuStepSignal);
  EXPECT_EQ(board->aoRepeatCount, 1u);
  EXPECT_EQ(board->aoStatus, 0x3u);  // waiting for the start again
  EXPECT_EQ(board->xferIntMask, 0xB0000u);
  EXPECT_EQ(ports.Count('W', kDirectGroup3), 2u);  // the start bit acknowledged, the mask written
  ASSERT_EQ(board->aoEvents.Count, 1u);
  EXPECT_EQ(board->aoEvents.Codes[0], 0x10u);

  EXPECT_EQ(BrdEcbXferAoStopEvent(board), kEcuStepNothing);  // still waiting: no repetition
  EXPECT_EQ(board->aoRepeatCount, 1u);
  board->aoStatus = 0x101;
  EXPECT_EQ(BrdEcbXferAoStopEvent(board), kEcuStepNothing);  // the last: the end interrupt ends it
  EXPECT_EQ(board->aoRepeatCount, 2u);
  EXPECT_EQ(board->xferIntMask, 0x80000u);
  EXPECT_EQ(board->aoEvents.Count, 1u);
}

// Event queues hold 255 codes: the 256th event without a read is dropped and its step reports
// the full queue, the first 255 stay. A routed signal reports through the flag of its own unit:
// the output's stop on destination 34 raises the output's flag, never the input's.
TEST_F(EcuOutputStepTest, AFullQueueDropsTheNewestCodeAndRoutedStopsRaiseTheirUnitsFlag) {
  ECU_BOARD* board = Build(10);
  board->aiEventMask = 0x80;
  for (int i = 0; i < 255; ++i) ASSERT_EQ(BrdEcbXferAiDataReady(board), kEcuStepSignal) << i;
  EXPECT_EQ(BrdEcbXferAiDataReady(board), kEcuStepQueueFull);
  EXPECT_EQ(board->aiEvents.Count, 255u);
  EXPECT_EQ(board->aiEvents.Codes[254], 0x80u);

  board->aoMemoryType = 1;
  board->aoRepeatTimes = 5;
  board->aoEventMask = 0x10;
  EXPECT_EQ(BrdEcbDispatchEcuEvent(board, 34, 148), 0x100);
  ASSERT_EQ(board->aoEvents.Count, 1u);
  EXPECT_EQ(board->aoEvents.Codes[0], 0x10u);
  board->aoEvents.Count = 255;
  EXPECT_EQ(BrdEcbDispatchEcuEvent(board, 34, 148), -1);  // full: no flag
  EXPECT_EQ(BrdEcbDispatchEcuEvent(board, 100, 148), 0);  // a destination without a step
}

}  // namespace
