// The counter/timer unit and the terminal filters of the board layer on their own, against
// a recording port space: the type-30 time count, the list index wrap, a wait of no time,
// full event lists, the filter codes of each board family, terminal words and enables.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "driver/board/ecu/ecu_cnt.h"
#include "driver/board/ecu/ecu_xfer.h"
#include "driver/board/tests/ecu/ecu_board_object.h"

namespace {

class EcuCounterBoardTest : public EcuBoardObjectTest {
 protected:
  // The object for `type`, with the accesses of its construction left out.
  ECU_BOARD* Build(USHORT type) {
    ECU_BOARD* board = EcuBoardObjectTest::Build(type);
    ports.Clear();
    return board;
  }
  std::vector<std::vector<std::uint32_t>> After(std::uint32_t command) { return ports.CommandData(command); }
};

constexpr std::uint32_t kDataPort = 0x34;  // a command-port board's function data
constexpr std::uint32_t Unit(std::uint32_t unit, std::uint32_t setting) { return unit << 28 | setting; }

// Type 30 has no counter but a timer on channel 0: its time count runs on half milliseconds
// and reads half the raw count; its enable word is 1 although the board has no counter.
TEST_F(EcuCounterBoardTest, TheTypeThirtyTimeCountCountsHalfMilliseconds) {
  ECU_BOARD* board = Build(30);
  EXPECT_EQ(board->cntChannels, 0u);
  EXPECT_EQ(board->tmChannels, 1u);
  BrdEcbStartTmCountUnit(board, 0);
  EXPECT_EQ(board->cntTimeUnit[0], 500u);
  EXPECT_EQ(After(Unit(5, kEcuCntDivider)), (std::vector<std::vector<std::uint32_t>>{{0, 39999}}));
  EXPECT_EQ(After(Unit(5, kEcuCntEnableBits)), (std::vector<std::vector<std::uint32_t>>{{1}}));
  ports.Queue(kDataPort, {1000});
  EXPECT_EQ(BrdEcbReadTmCount(board, 0), 500u);
  // The timed wait compares with the count limit of the channel, also without a counter.
  ports.Clear();
  ports.Queue(kDataPort, {0, 3, 5});
  EXPECT_TRUE(BrdEcbTmWait(board, 0, 5));
  EXPECT_EQ(ports.Count('R', kDataPort), 3u);
  EXPECT_EQ(After(Unit(5, kEcuCntCompare)), (std::vector<std::vector<std::uint32_t>>{{0, 0xFFFFFFFFu}}));
  EXPECT_EQ(After(Unit(5, kEcuCntDivider)), (std::vector<std::vector<std::uint32_t>>{{0, 79}}));
}

TEST_F(EcuCounterBoardTest, AWaitOfNoTimeReadsTheCountOnceAndStopsTheChannel) {
  ECU_BOARD* board = Build(11);
  EXPECT_TRUE(BrdEcbTmWait(board, 0, 0));
  EXPECT_EQ(ports.Count('R', kDataPort), 1u);
  EXPECT_EQ(After(Unit(5, kEcuCntStart)), (std::vector<std::vector<std::uint32_t>>{{1}}));
  EXPECT_EQ(After(Unit(5, kEcuCntStop)), (std::vector<std::vector<std::uint32_t>>{{1}}));
  EXPECT_EQ(board->routeSource[128], 0u);
  EXPECT_EQ(board->routeSource[130], 0u);
}

// A count that goes back is no running count: the wait gives up at once.
TEST_F(EcuCounterBoardTest, AWaitGivesUpOnACountThatGoesBack) {
  ECU_BOARD* board = Build(11);
  ports.Queue(kDataPort, {5, 9, 2, 100});
  EXPECT_FALSE(BrdEcbTmWait(board, 0, 50));
  EXPECT_EQ(ports.Count('R', kDataPort), 3u);
  EXPECT_EQ(After(Unit(5, kEcuCntStop)), (std::vector<std::vector<std::uint32_t>>{{1}}));
}

TEST_F(EcuCounterBoardTest, ListIndexesWrapAtTheListSize) {
  ECU_BOARD* board = Build(10);
  std::vector<ULONG> values(255);
  for (ULONG i = 0; i < 255; ++i) values[i] = 1000 + i;
  BrdEcbSetCntComparisonList(board, 1, 255, values.data(), 0);
  EXPECT_EQ(BrdEcbGetCntComparisonValue(board, 1, 300), 1044u);
  // A count the request refuses is kept, but no value is copied.
  BrdEcbSetCntPresetList(board, 0, 300, values.data(), 1);
  EXPECT_EQ(BrdEcbGetCntPresetCount(board, 0), 300u);
  EXPECT_EQ(BrdEcbGetCntPresetMode(board, 0), 0u);
}

// A full counter list drops the code and answers 2; a full timer list marks the overflow in
// its last slot and stops the channel.
TEST_F(EcuCounterBoardTest, FullEventListsDropTheirCodes) {
  ECU_BOARD* board = Build(10);
  board->cntEvents[0].Count = 255;
  EXPECT_EQ(BrdEcbXferCntCarry(board, 0), kEcuStepQueueFull);
  EXPECT_EQ(board->cntEvents[0].Count, 255u);
  EXPECT_EQ(board->cntStatus[0] & kEcuCntCarry, kEcuCntCarry);

  board->tmEventMask[1] = kEcuTmPeriod;
  board->tmEvents[1].Count = 254;
  EXPECT_EQ(BrdEcbXferTmPeriod(board, 1), kEcuStepSignal);
  ports.Clear();
  EXPECT_EQ(BrdEcbXferTmPeriod(board, 1), kEcuStepQueueFull);
  EXPECT_EQ(board->tmEvents[1].Codes[255], ULONG{kEcuTmOverflow});
  EXPECT_EQ(board->tmEvents[1].Count, 255u);
  EXPECT_EQ(ports.Count('W', 0x48), 1u);  // the direct-register counter command port: the stop
  board->tmEventMask[1] = 0;
  EXPECT_EQ(BrdEcbXferTmPeriod(board, 1), kEcuStepNothing);  // not asked for
}

// Filter values and their codes: kind 0 for all channels writes indexes 1 and 2, a channel
// of type 30 its own index, kind 1 index 0 and kind 2 index 3.
TEST_F(EcuCounterBoardTest, FilterValuesByBoardFamily) {
  struct Case {
    USHORT type, kind, channel;
    ULONG value;
    bool valid;
    std::vector<std::vector<std::uint32_t>> writes;
  };
  const std::vector<Case> cases = {
      {11, 0, 0xFFFF, 128, true, {{1, 2}, {2, 2}}},
      {30, 0, 0xFFFF, 50000, true, {{1, 1}, {2, 1}}},
      {30, 0, 0, 100, true, {{18, 4}}},
      {30, 0, 1, 10, true, {{16, 3}}},
      {11, 1, 0xFFFF, 16000, true, {{0, 3}}},
      {11, 2, 0xFFFF, 1, true, {{3, 1}}},
      {11, 0, 0xFFFF, 50000, false, {}},
      {30, 0, 0xFFFF, 128, false, {}},
  };
  for (const Case& c : cases) {
    ECU_BOARD* board = Build(c.type);
    EXPECT_EQ(BrdEcbIsValidFilterValue(board, c.value), c.valid ? 1u : 0u) << c.type << "/" << c.value;
    if (!c.valid) continue;
    BrdEcbSetFilterValue(board, c.kind, c.channel, c.value);
    EXPECT_EQ(After(Unit(3, 2)), c.writes) << c.type << "/" << c.value;
    EXPECT_EQ(BrdEcbGetFilterValue(board, c.kind, c.channel), c.value);
  }
  ECU_BOARD* board = Build(30);
  EXPECT_EQ(BrdEcbIsValidFilterTarget(board, 0, 2), 1u);
  EXPECT_EQ(BrdEcbIsValidFilterTarget(board, 0, 3), 0u);
  EXPECT_EQ(BrdEcbIsValidFilterTarget(board, 1, 0), 0u);
  EXPECT_EQ(BrdEcbIsValidFilterTarget(Build(11), 0, 0), 0u);
}

// A terminal field replaces its two bits of the kept word, which goes to the terminal unit
// whole; the output-enable mask reaches the board as its complement (twice on a command-port
// board).
TEST_F(EcuCounterBoardTest, TerminalFieldsAndTheOutputEnableMask) {
  ECU_BOARD* board = Build(11);
  EXPECT_EQ(board->terminalWord[1], 0x2Au);  // positions 0 to 2 at 2
  BrdEcbSetTerminalField(board, 1, 2, 1);
  EXPECT_EQ(board->terminalWord[1], 0x1Au);
  EXPECT_EQ(After(Unit(3, 1)), (std::vector<std::vector<std::uint32_t>>{{1, 0x1A}}));
  ports.Clear();
  BrdEcbSetOutputEnable(board, 0x3F00FF);
  EXPECT_EQ(ports.Steps(), (std::vector<PortStep>{{'W', 0x1C, 4, 0xFFC0FF00}, {'W', 0x1C, 4, 0xFFC0FF00}}));
  EXPECT_EQ(board->outputEnable, 0x3F00FFu);
}

}  // namespace
