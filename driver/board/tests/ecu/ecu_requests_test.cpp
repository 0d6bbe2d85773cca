// Requests that act on the event-control-unit board object beyond the acquisition itself:
// the trims and their store on the modelled board, and signal routing on a direct-register
// board through the real board layer.
#include <algorithm>
#include <vector>

#include "driver/board/tests/ai/demo_device.h"
#include "driver/board/tests/ecu/ecu_device.h"
#include "driver/board/tests/port_recorder.h"

namespace ecu_test {
namespace {

constexpr ULONG kCalibration = 0x222248, kCalibrationRom = 0x22224C;

class EcuTrimTest : public EcuDeviceTest {
 protected:
  // Range code 0 (register value 0): bank 1 at address 0x10, bank 0 at 0x00, area 1.
  void PrepareModel() override {
    model->SetRomWord(1, 0x10, 0x2211);
    model->SetRomWord(1, 0x00, 0x4433);
  }
  bool LogHas(std::vector<std::pair<std::uint32_t, std::uint32_t>> run) {
    const auto writes = model->Writes();
    return std::search(writes.begin(), writes.end(), run.begin(), run.end()) != writes.end();
  }
};

TEST_F(EcuTrimTest, OpeningLoadsTheStoredTrimsIntoTheRegisters) {
  EXPECT_EQ(Board()->aiTrim[0][0][0], 0x33u);
  EXPECT_EQ(Board()->aiTrim[1][0][0], 0x44u);
  EXPECT_EQ(model->Setting(1, 32), (std::vector<std::uint32_t>{0x1, 0x44}));  // kind 1, bank 0
}

TEST_F(EcuTrimTest, ATrimSetIsStoredAndTheNextRangeRequestLoadsIt) {
  AI_PARAM_BLOCK get = Request(kCalibration, [](AI_PARAM_BLOCK& b) {
    b.Direction = 1;
    b.TrimSelector = 1;
  });
  EXPECT_EQ(get.Result, 0u);
  EXPECT_EQ(get.TrimValue, 0x44u);

  EXPECT_EQ(Request(kCalibration, [](AI_PARAM_BLOCK& b) { b.TrimValue = 0x99; }).Result, 0u);
  EXPECT_EQ(model->RomWord(1, 0x00), 0x4499u);  // selector 0 new, selector 1 as held
  model->ClearLog();
  EXPECT_EQ(Request(kAiRange, [](AI_PARAM_BLOCK& b) { b.Range = 0; }).Result, 0u);
  EXPECT_TRUE(LogHas({{0x30, 0x10000020}, {0x34, 0x0}, {0x36, 0x99}}));  // trim register kind 0, bank 0

  EXPECT_EQ(Request(kCalibration, [](AI_PARAM_BLOCK& b) { b.TrimValue = 256; }).Result, 22202u);
  EXPECT_EQ(Request(kCalibration, [](AI_PARAM_BLOCK& b) { b.TrimSelector = 2; }).Result, 22201u);
  EXPECT_EQ(Request(kCalibration, [](AI_PARAM_BLOCK& b) { b.Range = 1; }).Result, 22200u);
}

TEST_F(EcuTrimTest, TheCalibrationStoreKeepsAPairInAreaZero) {
  EXPECT_EQ(Request(kCalibrationRom,
                    [](AI_PARAM_BLOCK& b) {
                      b.TrimSelector = 0x12;
                      b.TrimValue = 0x34;
                    })
                .Result,
            0u);
  EXPECT_EQ(model->RomWord(0, 0x00), 0x3412u);
  AI_PARAM_BLOCK read = Request(kCalibrationRom, [](AI_PARAM_BLOCK& b) {
    b.Direction = 1;
    b.TrimSelector = 1;
  });
  EXPECT_EQ(read.Result, 0u);
  EXPECT_EQ(read.TrimValue, 0x34u);
  EXPECT_EQ(Request(kCalibrationRom,
                    [](AI_PARAM_BLOCK& b) {
                      b.Direction = 1;
                      b.TrimSelector = 2;
                    })
                .Result,
            22221u);
  model->SetRomStuck(true);
  EXPECT_EQ(Request(kCalibrationRom, [](AI_PARAM_BLOCK& b) { b.Direction = 1; }).Result, 22222u);
}

// A direct-register board (type 10) on the recording port space.
class EcuDirectBoardTest : public frame_test::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    node = AddAndStart(frame_test::LegacyBoard(u"VSA EX-0010A", kVector));
    handle = Handle(node, kProcess);
    ASSERT_EQ(Open(handle, kProcess), 0);
  }
  DEVICE_PARAM_BLOCK Signal(USHORT direction, USHORT destination, USHORT source = 0) {
    DEVICE_PARAM_BLOCK block{};
    block.Direction = direction;
    block.EcuDestination = destination;
    block.EcuSource = source;
    return Device(handle, IOCTL_VSA_ECU_SIGNAL, block);
  }
  ECU_BOARD* Board() { return Extension(node)->EcuBoard; }
  ks::PnpHarness::Node* node = nullptr;
  KS_HANDLE handle = nullptr;
};

TEST_F(EcuDirectBoardTest, RangesRefusalsAndTheFollowUpSettings) {
  EXPECT_EQ(Signal(1, 215).Result, 0);
  EXPECT_EQ(Signal(1, 216).Result, VSA_ERR_ECU_GET_DESTINATION);
  EXPECT_EQ(Signal(0, 216, 0).Result, VSA_ERR_ECU_DESTINATION);
  EXPECT_EQ(Signal(0, 0, 466).Result, VSA_ERR_ECU_SOURCE);
  EXPECT_EQ(Signal(0, 0, 465).Result, VSA_ERR_ECU_ROUTE);  // known signal, not for this destination
  EXPECT_EQ(Signal(0, 3, 0).Result, VSA_ERR_ECU_ROUTE);    // destination the table does not list

  ports.ClearLog();
  EXPECT_EQ(Signal(0, 0, 384).Result, 0);
  EXPECT_EQ(Board()->aiStartTrigger, 10u);  // the input's start is the routed signal
  EXPECT_EQ(Signal(1, 0).EcuSource, 384u);
  std::vector<ks::RecordingPortSpace::Access> log = ports.Log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0].port - 0x300, 0x80u);
  EXPECT_EQ(log[0].value, 3u);
  EXPECT_EQ(log[1].port - 0x300, 0x84u);
  EXPECT_EQ(log[2].port - 0x300, 0x86u);
  EXPECT_EQ(log[2].value, 384u);

  EXPECT_EQ(Signal(0, 136, 151).Result, 0);  // source 151 switches terminal bit 24 to input
  EXPECT_EQ(Board()->inputEnable & 0x1000000u, 0x1000000u);
  EXPECT_EQ(Signal(0, 135, 152).Result, 0);  // and 152 bit 23
  EXPECT_EQ(Board()->inputEnable & 0x800000u, 0x800000u);
}

// A direct-register board keeps its samples in its own memory: the start routes the stop
// source, writes and enables the input's interrupt word and sends the control word.
TEST_F(EcuDirectBoardTest, StartThroughTheBoardsOwnMemoryWritesItsWordsAndStopEndsIt) {
  AI_PARAM_BLOCK start{};
  ports.ClearLog();
  EXPECT_EQ(Ai(handle, kAiStart, start).Result, 0u);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
  for (const auto& a : ports.Log())
    if (a.write) writes.push_back({a.port - 0x300, a.value});
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
      {0x80, 3},          {0x84, 1},
      {0x86, 0x11},  // destination 1 <- stop count
      {0x80, 3},          {0x84, 2},
      {0x86, 0x11},        // destination 2 <- stop count
      {0xA4, 0x80000002},  // input interrupt word as status
      {0x80, 1},          {0xA4, ~0x80000002u},
      {0x80, 2},  // and enabled
  };
  ASSERT_GE(writes.size(), expected.size());
  writes.resize(expected.size());
  EXPECT_EQ(writes, expected);
  EXPECT_EQ(Board()->aiEcuControl, 0x400001u);  // transfer mode 1: the board's memory is no FIFO
  EXPECT_EQ(Board()->aiStatus, 0x3u);
  AI_PARAM_BLOCK stop{};
  EXPECT_EQ(Ai(handle, kAiStop, stop).Result, 0u);
  EXPECT_EQ(Board()->aiStatus & 0x3u, 0u);
  EXPECT_EQ(Board()->aiTotalCount, 1u);
}

TEST_F(EcuDirectBoardTest, ControlFilterOfAllChannelsWritesBothIndexes) {
  DEVICE_PARAM_BLOCK block{};
  block.Direction = 0;
  block.FilterTarget = 0xFFFF;
  block.FilterValue = 128;
  ports.ClearLog();
  EXPECT_EQ(Device(handle, IOCTL_VSA_CONTROL_FILTER, block).Result, 0);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
  for (const auto& a : ports.Log())
    if (a.write) writes.push_back({a.port - 0x300, a.value});
  // Terminal unit (+0x28) setting 2 with (1, code 2) and (2, code 2).
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{0x28, 2}, {0x2C, 1}, {0x2E, 2},
                                                                         {0x28, 2}, {0x2C, 2}, {0x2E, 2}};
  EXPECT_EQ(writes, expected);
  block.Direction = 1;
  EXPECT_EQ(Device(handle, IOCTL_VSA_CONTROL_FILTER, block).FilterValue, 128u);
  block.Direction = 0;
  block.FilterValue = 50000;  // a value of type 30 only
  EXPECT_EQ(Device(handle, IOCTL_VSA_CONTROL_FILTER, block).Result, VSA_ERR_FILTER_VALUE);
  block.FilterTarget = 0;  // single channels are type 30's
  EXPECT_EQ(Device(handle, IOCTL_VSA_CONTROL_FILTER, block).Result, VSA_ERR_FILTER_TARGET);
}

}  // namespace
}  // namespace ecu_test
