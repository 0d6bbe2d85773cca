// The board layer of the event-control-unit boards on its own: capability table, the
// object's construction, register access of both register models, settings, routing and
// the software level check, against a recording port space.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "driver/board/ecu/ecu_ai.h"
#include "driver/board/ecu/ecu_ao.h"
#include "driver/board/ecu/ecu_regs.h"
#include "driver/board/tests/ecu/ecu_board_object.h"

namespace {

class EcuBoardTest : public EcuBoardObjectTest {
 protected:
  void TearDown() override {
    if (object) BrdEcbFreeAiBuffer(object.get());
  }

  std::vector<PortStep> WritesAt(std::uint32_t offset) {
    std::vector<PortStep> steps;
    for (const PortStep& s : ports.Steps())
      if (s.kind == 'W' && s.offset == offset) steps.push_back(s);
    return steps;
  }
};

std::vector<USHORT> OfferedIn(const ECU_BOARD* board, USHORT first, USHORT last) {
  std::vector<USHORT> codes;
  for (USHORT code = first; code <= last; ++code)
    if (BrdEcbGetCapability(board, code)) codes.push_back(code);
  return codes;
}

TEST_F(EcuBoardTest, CapabilityTableByBoardGroup) {
  EXPECT_EQ(OfferedIn(Build(12), 300, 359), (std::vector<USHORT>{302, 305, 357}));
  EXPECT_EQ(OfferedIn(Build(505), 100, 209), (std::vector<USHORT>{158, 159, 202}));
  ECU_BOARD* type30 = Build(30);
  EXPECT_TRUE(OfferedIn(type30, 600, 616).empty());
  EXPECT_EQ(OfferedIn(type30, 700, 710).size(), 11u);
  ECU_BOARD* module = Build(38);
  EXPECT_TRUE(OfferedIn(module, 600, 710).empty());
  EXPECT_EQ(OfferedIn(module, 800, 839).size(), 39u);
  EXPECT_EQ(BrdEcbGetCapability(module, 814), 0u);
  for (USHORT type : {10, 11, 12, 20, 21, 26, 30, 38, 505, 4000, 4001}) {
    const ECU_BOARD* board = Build(type);
    const bool routes = type == 10 || type == 20 || type == 21 || type == 30 || type == 38 || type == 4000;
    EXPECT_EQ(BrdEcbGetCapability(board, 12), routes ? 1u : 0u) << type;
    EXPECT_EQ(BrdEcbGetCapability(board, 13), routes ? 1u : 0u) << type;
    EXPECT_EQ(BrdEcbGetCapability(board, 2), 0u) << type;
    if (type != 38) {
      EXPECT_TRUE(OfferedIn(board, 800, 839).empty()) << type;
    }
  }
}

TEST_F(EcuBoardTest, TheVersionTextDecidesTheClockEdgeOfSomeTypes) {
  ECU_BOARD* zero = Build(11, "0000");
  EXPECT_EQ(zero->aiClockEdge, 1u);
  EXPECT_EQ(zero->aoClockEdge, 1u);
  ECU_BOARD* other = Build(11, "00A1");
  EXPECT_EQ(other->aiClockEdge, 0u);
  EXPECT_EQ(other->aoClockEdge, 0u);
  EXPECT_EQ(Build(10, "0000")->aiClockEdge, 0u);
}

TEST_F(EcuBoardTest, ConstructionMasksEveryInterruptGroupButTwoBitsOfGroupFour) {
  ECU_BOARD* board = Build(10);
  for (std::uint32_t port : {0x90u, 0x94u, 0x9Cu, 0xA0u, 0xA4u, 0x8Cu}) {
    ASSERT_FALSE(WritesAt(port).empty()) << port;
    EXPECT_EQ(WritesAt(port).front().value, 0xFFFFFFFFu) << port;
  }
  EXPECT_EQ(WritesAt(0x98).front().value, 0xFFCFFFFFu);
  EXPECT_EQ(board->ecuIntMask, 0u);
  EXPECT_EQ(board->group4IntMask, 0x300000u);
  // Each mask write is bracketed by ECU commands 1 and 2 on +0x80.
  const std::vector<PortStep> steps = ports.Steps();
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[0], (PortStep{'W', 0x80, 4, 1}));
  EXPECT_EQ(steps[1], (PortStep{'W', 0x90, 4, 0xFFFFFFFF}));
  EXPECT_EQ(steps[2], (PortStep{'W', 0x80, 4, 2}));
  // The output range of a direct-register board: code 53, written as register value 5.
  EXPECT_EQ(board->aoRange[0], 53u);
  EXPECT_EQ(board->aoRange[1], 53u);
}

TEST_F(EcuBoardTest, RegisterModelsAndTheTypesThatLackARegister) {
  ports.Clear();
  EcbRegAiSet(505, kEcuBoardBase, 5, 3);  // no input unit on an output board
  EcbRegCntSet(38, kEcuBoardBase, 4, 1);  // no counter unit on the module board
  EXPECT_TRUE(ports.Steps().empty());
  EcbRegCntSet(30, kEcuBoardBase, 4, 1);  // type 30: the counter registers of its timer
  EXPECT_EQ(ports.Steps(), (std::vector<PortStep>{{'W', 0x30, 4, 0x50000004}, {'W', 0x34, 4, 1}}));
  ports.Clear();
  EcbRegWriteOutputEnable(12, kEcuBoardBase, 0xFFC0FF00);
  EXPECT_EQ(ports.Steps(), (std::vector<PortStep>{{'W', 0x1C, 4, 0xFFC0FF00}, {'W', 0x1C, 4, 0xFFC0FF00}}));
  ports.Clear();
  EcbRegEcuCommandWords(10, kEcuBoardBase, 3, 0, 384);
  EXPECT_EQ(ports.Steps(), (std::vector<PortStep>{{'W', 0x80, 4, 3}, {'W', 0x84, 2, 0}, {'W', 0x86, 2, 384}}));
}

TEST_F(EcuBoardTest, RomReadGivesUpAfterOneHundredThousandStatusReads) {
  ports.Set(0x04, 0x200);  // bit 9 never clears
  ports.Clear();
  USHORT word = 0x1234;
  EXPECT_EQ(EcbRegAiRomRead(12, kEcuBoardBase, 0x8200, &word), 0xFFFFu);
  EXPECT_EQ(word, 0x1234u);
  EXPECT_EQ(ports.Count('R', 0x04), 100000u);
}

TEST_F(EcuBoardTest, ClockChannelRangeAndCountWrites) {
  struct Case {
    USHORT type;
    ULONG us, ns, ticks;
  };
  for (const Case& c : {Case{10, 1000, 0, 39999}, Case{30, 1000, 0, 79999}, Case{20, 1, 250, 49}}) {
    ECU_BOARD* board = Build(c.type);
    ports.Clear();
    BrdEcbSetAiSamplingClock(board, c.us, c.ns);
    EXPECT_EQ(ports.Steps().back().value, c.ticks) << c.type;
  }
  for (USHORT type : {10, 12, 30}) {
    ECU_BOARD* board = Build(type);
    ports.Clear();
    BrdEcbSetAiScanClockUs(board, 2);
    EXPECT_EQ(ports.Steps().back().value, 79u) << type;
  }
  ECU_BOARD* board = Build(10);
  ports.Clear();
  BrdEcbSetAiRepeatTimes(board, 0);
  EXPECT_EQ(ports.Steps().back().value, 0x80000000u);
  BrdEcbSetAiRepeatTimes(board, 1);
  EXPECT_EQ(ports.Steps().back().value, 0u);
  BrdEcbSetAiRangeAll(board, 53);
  EXPECT_EQ(ports.Steps().back(), (PortStep{'W', 0x0C, 4, 5}));
  EXPECT_EQ(BrdEcbIsAiClockInRange(board, 4294968, 0), 1u);  // no wrap of us x 1000
  EXPECT_EQ(BrdEcbIsAiClockInRange(board, 1, 999), 0u);

  ECU_BOARD* type26 = Build(26);
  ports.Clear();
  BrdEcbSetAiRangeAll(type26, 53);  // not one of 26's codes: kept, no register
  EXPECT_TRUE(ports.Steps().empty());
  EXPECT_EQ(type26->aiRange[0], 53u);

  ECU_BOARD* type30 = Build(30);
  ports.Clear();
  BrdEcbSetAiChannels(type30, 3);
  EXPECT_EQ(std::vector<USHORT>(type30->aiChannelEnable, type30->aiChannelEnable + 4),
            (std::vector<USHORT>{1, 1, 1, 0}));
  EXPECT_EQ(ports.Steps().back().value, 7u);
  BrdEcbSetAiChannelEnable(type30, 3, 1);
  EXPECT_EQ(type30->aiChannels, 4u);
  EXPECT_EQ(ports.Steps().back().value, 15u);
}

TEST_F(EcuBoardTest, LevelBandEventsAndTheRing) {
  ECU_BOARD* board = Build(26);  // 12-bit
  USHORT upper = 0, lower = 0;
  BrdEcbCalcAiLevelBand(board, 4094, &upper, &lower);
  EXPECT_EQ(upper, 4095u);
  EXPECT_EQ(lower, 4092u);
  BrdEcbCalcAiLevelBand(board, 1, &upper, &lower);
  EXPECT_EQ(upper, 3u);
  EXPECT_EQ(lower, 0u);

  BrdEcbQueueAiEvent(board, 0x80);
  BrdEcbQueueAiEvent(board, 0x20);
  ULONG codes[2] = {};
  EXPECT_EQ(BrdEcbCopyAiEvents(board, 1, codes), 1u);
  EXPECT_EQ(codes[0], 0u);
  EXPECT_EQ(BrdEcbCopyAiEvents(board, 2, codes), 0u);
  EXPECT_EQ(codes[1], 0x20u);
  for (int i = 0; i < 300; ++i) BrdEcbQueueAiEvent(board, 0x80);
  EXPECT_EQ(board->aiEvents.Count, kEcuEventQueueSlots);

  EXPECT_EQ(BrdEcbAllocAiBuffer(board, 64), 0u);
  EXPECT_EQ(BrdEcbAllocAiBuffer(board, 128), 0u);
  EXPECT_EQ(board->aiRingSize, 64u);
}

// The software level check arms on the far side of the band and is met on the other: a
// signal that stays inside the band never meets the condition.
TEST_F(EcuBoardTest, LevelConditionIsACrossingOfTheWholeBand) {
  ECU_BOARD* board = Build(12);
  board->aiLevelValue[kEcuStopSlot][0] = 2064;  // upper
  board->aiLevelValue[kEcuStopSlot][1] = 2032;  // lower
  struct Case {
    USHORT direction;
    std::vector<USHORT> samples;
    std::vector<USHORT> answers;
  };
  const std::vector<Case> cases = {
      {kEcuConditionRising, {2048, 2049, 2050, 2040}, {1, 1, 1, 1}},
      {kEcuConditionRising, {2048, 2000, 2050, 2064}, {1, 2, 1, 0}},
      {kEcuConditionFalling, {2048, 2100, 2040, 2032}, {1, 3, 1, 0}},
      {kEcuConditionBoth, {2048, 2100, 2000, 2000}, {1, 3, 2, 0}},  // the rising check speaks first
      {7, {0, 5000}, {1, 1}},
  };
  for (const Case& c : cases) {
    board->aiLevelDirection[kEcuStopSlot] = c.direction;
    board->aiStopLevelArmed[0] = board->aiStopLevelArmed[1] = 0;
    std::vector<USHORT> answers;
    for (USHORT sample : c.samples) answers.push_back(BrdEcbCheckAiStopLevel(board, sample));
    EXPECT_EQ(answers, c.answers) << "direction " << c.direction;
  }
}

TEST_F(EcuBoardTest, ImmediateConversionExistsOnTheDirectAndDriverBufferedInputBoards) {
  EXPECT_EQ(BrdEcbHasImmediateConversion(Build(10)), 1u);
  EXPECT_EQ(BrdEcbHasImmediateConversion(Build(12)), 1u);
  EXPECT_EQ(BrdEcbHasImmediateConversion(Build(30)), 1u);
  EXPECT_EQ(BrdEcbHasImmediateConversion(Build(505)), 0u);  // no input
}

TEST_F(EcuBoardTest, AllowedRoutesByBoardGroup) {
  struct Case {
    USHORT type, destination, source, allowed;
  };
  const Case cases[] = {{10, 0, 384, 1},   {10, 0, 465, 0}, {10, 3, 0, 0},     {10, 3, 384, 0}, {10, 104, 385, 1},
                        {10, 136, 151, 1}, {12, 0, 144, 1}, {12, 0, 28, 0},    {12, 38, 0, 0},  {12, 134, 272, 1},
                        {30, 2, 385, 1},   {30, 5, 0, 0},   {38, 200, 400, 1}, {10, 0, 999, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(BrdEcbIsEcuRouteAllowed(Build(c.type), c.destination, c.source), c.allowed)
        << c.type << ": " << c.destination << " <- " << c.source;
  ECU_BOARD* board = Build(10);
  EXPECT_EQ(BrdEcbGetEcuSignal(board, 34), 352u);  // a default route
  EXPECT_EQ(BrdEcbGetEcuSignal(board, 136), 0u);   // routed twice at construction, last to 0
}

}  // namespace

namespace {

// Output memory: a direct-register board counts between its read and write positions
// (control settings 6 and 5) with the wrap at the memory size; a command-port board
// answers control setting 12; types 507, 508, 510, 511 size their memory by channels.
TEST_F(EcuBoardTest, OutputMemoryCountsByRegisterModel) {
  ECU_BOARD* direct = Build(10);
  BrdEcbSetAoChannels(direct, 2);
  ports.Queue(0x5C, {100, 40});  // read position, write position
  EXPECT_EQ(BrdEcbGetAoMemorySampleCount(direct), (40u + 0x10000u - 100u) / 2);
  ports.Queue(0x5C, {40, 100});
  EXPECT_EQ(BrdEcbGetAoMemoryDataCount(direct), 60u);

  ECU_BOARD* module = Build(507);
  BrdEcbSetAoChannels(module, 3);
  EXPECT_EQ(BrdEcbGetAoMemorySize(module), 256u);
  BrdEcbSetAoChannels(module, 8);
  ports.Set(0x34, 300);
  EXPECT_EQ(BrdEcbGetAoMemorySampleCount(module), 37u);
  EXPECT_EQ(module->aoMemorySize, 512u);

  ECU_BOARD* inputOnly = Build(12);
  EXPECT_EQ(BrdEcbGetAoMemoryDataCount(inputOnly), 0u);
}

// Every output board writes the same register values for its range codes; a code outside
// the list is kept but writes nothing.
TEST_F(EcuBoardTest, OutputRangesAreWrittenForEveryChannel) {
  ECU_BOARD* board = Build(10);
  ports.Clear();
  BrdEcbSetAoRangeAll(board, 3);
  std::vector<PortStep> channels = WritesAt(0x1C), values = WritesAt(0x1E);
  ASSERT_EQ(channels.size(), 2u);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(channels[0].value, 0u);
  EXPECT_EQ(channels[1].value, 1u);
  EXPECT_EQ(values[0].value, 6u);
  EXPECT_EQ(values[1].value, 6u);
  ports.Clear();
  BrdEcbSetAoRangeAll(board, 54);
  EXPECT_TRUE(WritesAt(0x18).empty());
  EXPECT_EQ(BrdEcbGetAoRange(board, 1), 54u);
}

// A direct-register board outputs one channel by its number with the single-channel flag,
// switches to plain transfer and memory while it outputs, and repeats once.
TEST_F(EcuBoardTest, ImmediateOutputOnADirectRegisterBoard) {
  ECU_BOARD* board = Build(10);
  BrdEcbSetAoRepeatTimes(board, 5);
  ports.Clear();
  BrdEcbAoOutputSingle(board, 1, 0x8000);
  std::vector<std::uint32_t> unitCommands;
  for (const PortStep& s : WritesAt(0x18)) unitCommands.push_back(s.value);
  std::vector<std::uint32_t> channelWrites, repeatWrites;
  const std::vector<PortStep> steps = ports.Steps();
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    if (steps[i].kind != 'W' || steps[i].offset != 0x18 || steps[i + 1].offset != 0x1C) continue;
    if (steps[i].value == 5) channelWrites.push_back(steps[i + 1].value);
    if (steps[i].value == 11) repeatWrites.push_back(steps[i + 1].value);
  }
  EXPECT_EQ(channelWrites, (std::vector<std::uint32_t>{0x8001, 0}));
  EXPECT_EQ(repeatWrites, (std::vector<std::uint32_t>{0, 4}));
  ASSERT_EQ(WritesAt(0x10).size(), 1u);  // the output data port
  EXPECT_EQ(WritesAt(0x10)[0].value, 0x8000u);
  EXPECT_EQ(board->aoTransferMode, 1u);
  EXPECT_EQ(board->immediateTimeout, 0u);
}

}  // namespace

namespace {

// Input memory: between the read and write positions (control settings 4 and 3) with the
// wrap, per channel; equal positions with group 6 bit 0x100 mean a full memory. Command-port
// boards answer control setting 11.
TEST_F(EcuBoardTest, InputMemoryCountsByRegisterModel) {
  ECU_BOARD* direct = Build(10);
  BrdEcbSetAiChannels(direct, 4);
  struct Case {
    std::uint32_t read, write, group6, expected;
  };
  const Case cases[] = {
      {100, 500, 0, 100},
      {500, 100, 0, (0x10000 - 500 + 100) / 4},
      {200, 200, 0x100, 0x10000 / 4},
      {200, 200, 0, 0},
  };
  for (const Case& c : cases) {
    ports.Queue(0x5C, {c.read, c.write});
    ports.Set(0x90, c.group6);
    EXPECT_EQ(BrdEcbGetAiMemorySampleCount(direct), c.expected) << c.read << " " << c.write;
  }
  ECU_BOARD* commandPort = Build(12);
  BrdEcbSetAiChannels(commandPort, 4);
  ports.Set(0x34, 40);
  EXPECT_EQ(BrdEcbGetAiMemorySampleCount(commandPort), 10u);
}

}  // namespace

namespace {

// Type 30 converts through the enable words of its four channels at its shortest clock
// (100 ns: 7 ticks of 80 MHz), keeps the low 12 bits, and puts every borrowed setting back;
// a unit that never finishes leaves the same settings behind and sets the time-out flag.
TEST_F(EcuBoardTest, TypeThirtyConvertsThroughItsChannelEnableWords) {
  constexpr std::uint32_t kAi = 1, kControl = 6;
  struct Case {
    USHORT count;  // 0: channel 2 alone
    bool stuck;
    std::vector<std::uint32_t> enableBits;  // AI setting 5 after each change of an enable word
    std::vector<ULONG> expected;
  };
  const Case cases[] = {
      {0, false, {6, 4, 0, 0, 4, 5, 7, 7, 7}, {0xABC}},
      {3, false, {6, 4, 0, 0, 1, 3, 7, 7, 7, 7, 7}, {0xABC, 0x001, 0xFFF}},
      {0, true, {6, 4, 0, 0, 4, 5, 7, 7, 7}, {}},
  };
  for (const Case& c : cases) {
    ECU_BOARD* board = Build(30);
    BrdEcbSetAiChannels(board, 3);
    BrdEcbSetAiSamplingClock(board, 50, 0);
    BrdEcbSetAiStopTimes(board, 1000);
    BrdEcbSetAiTransferMode(board, 1);
    for (USHORT d : {0, 2, 4}) BrdEcbSetEcuSignal(board, d, static_cast<USHORT>(100 + d));
    ports.Clear();
    if (c.stuck)
      ports.Set(0x04, 0x10);  // the unit never takes the start
    else if (c.count == 0)
      ports.Queue(0x00, {0x1ABC});
    else
      ports.Queue(0x00, {0x1ABC, 0x2001, 0xFFFF});
    ULONG values[3] = {};
    if (c.count == 0)
      values[0] = BrdEcbAiSingleConvert(board, 2);
    else
      BrdEcbAiMultiConvert(board, c.count, values);
    auto written = [&](std::uint32_t unit, std::uint32_t setting) {
      std::vector<std::uint32_t> found;
      for (const auto& data : ports.CommandData(unit << 28 | setting)) found.push_back(data.empty() ? ~0u : data[0]);
      return found;
    };
    EXPECT_EQ(board->immediateTimeout, c.stuck ? 1u : 0u);
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(values[i], c.expected[i]) << i;
    if (c.stuck) {
      EXPECT_EQ(values[0], 0u);
    }
    // Control command 0, then transfer mode 2; afterwards the mode kept before.
    ASSERT_FALSE(ports.Steps().empty());
    EXPECT_EQ(ports.Steps()[0], (PortStep{'W', 0x30, 4, kControl << 28}));
    EXPECT_EQ(written(kControl, 1), (std::vector<std::uint32_t>{2, 1}));
    EXPECT_EQ(written(kAi, 3), (std::vector<std::uint32_t>{7, 3999}));
    EXPECT_EQ(written(kAi, 5), c.enableBits);
    EXPECT_EQ(written(kAi, 13), c.count == 0 ? std::vector<std::uint32_t>{4} : std::vector<std::uint32_t>{});
    EXPECT_EQ(written(kControl, 7).size(), c.count == 0 ? 1u : 0u);  // memory cleared for one channel
    EXPECT_EQ(written(kAi, 9), (std::vector<std::uint32_t>{999}));
    EXPECT_EQ(std::vector<USHORT>(board->aiChannelEnable, board->aiChannelEnable + 4),
              (std::vector<USHORT>{1, 1, 1, 0}));
    EXPECT_EQ(board->aiChannels, 3u);
    EXPECT_EQ(board->aiClockUs, 50u);
    EXPECT_EQ(board->aiTransferMode, 1u);
    for (USHORT d : {0, 2, 4}) EXPECT_EQ(board->routeSource[d], 100 + d) << d;
  }
}

}  // namespace
