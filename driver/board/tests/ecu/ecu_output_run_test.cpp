// Output runs end to end on the modelled boards: repeated output from the driver's buffer
// on a command-port board, and output from the board's own memory on a direct-register
// board (type 10) in first-in-first-out and ring type, with the unit's end interrupt; the
// output trims read from the board's store when the board object is made.
#include "driver/board/tests/ecu/ecu_output_fixture.h"

namespace ecu_test {
namespace {

std::vector<std::uint16_t> Flatten(const std::vector<std::vector<std::uint16_t>>& outputs) {
  std::vector<std::uint16_t> words;
  for (const auto& run : outputs) words.insert(words.end(), run.begin(), run.end());
  return words;
}

std::vector<std::uint16_t> Repeated(const std::vector<ULONG>& values, int times) {
  std::vector<std::uint16_t> words;
  for (int i = 0; i < times; ++i)
    for (ULONG v : values) words.push_back(static_cast<std::uint16_t>(v));
  return words;
}

// The store holds a trim pair for each of the two channels of the lowest range (code 0).
class EcuOutputTrimTest : public EcuOutputTest {
 protected:
  void PrepareModel() override {
    model->SetAoRomWord(1, 0x00, 0x1234);  // channel 0
    model->SetAoRomWord(1, 0x10, 0x5678);  // channel 1
  }
};

TEST_F(EcuOutputTrimTest, TheOpenLoadsEveryChannelsTrimsOfTheLowestRange) {
  EXPECT_EQ(BrdEcbGetAoTrim(Board(), 0, 0, 0), 0x34u);
  EXPECT_EQ(BrdEcbGetAoTrim(Board(), 1, 0, 0), 0x12u);
  EXPECT_EQ(BrdEcbGetAoTrim(Board(), 0, 0, 1), 0x78u);
  EXPECT_EQ(BrdEcbGetAoTrim(Board(), 1, 0, 1), 0x56u);
  // The trim register received the last pair (kind 1 of channel 1: address 0x11).
  EXPECT_EQ(model->Setting(kAo, 32), (std::vector<std::uint32_t>{0x11, 0x56}));
  // The calibration request answers what the open read.
  AO_PARAM_BLOCK got = Ao(kAoCalibration, [](AO_PARAM_BLOCK& b) {
    b.Channel = 1;
    b.TrimSelector = 0;
  });
  EXPECT_EQ(got.Result, 0u);
  EXPECT_EQ(got.TrimValue, 0x78u);
}

// Ring type from the driver's buffer: the buffer is put out repetition after repetition,
// each repetition queues its event, and the last one ends the output.
TEST_F(EcuStreamedOutputTest, RingOutputRepeatsTheBufferAndEndsAfterItsRepetitions) {
  Board()->aoEventMask = 0x30;  // repetition, end
  ASSERT_EQ(Set(kAoMemoryType, [](AO_PARAM_BLOCK& b) { b.MemoryType = 1; }), 0u);
  ASSERT_EQ(Set(kAoRepeatTimes, [](AO_PARAM_BLOCK& b) { b.RepeatTimes = 3; }), 0u);
  std::vector<ULONG> values = Ramp(600);
  ASSERT_EQ(Load(values, 300), 0u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_EQ(model->OutputHeld(), 1024u);  // the first fill wraps round the buffer
  EXPECT_EQ(model->GroupEnable(2), 0x1000002u);
  ASSERT_TRUE(BeginWait());

  std::vector<ULONG> events;
  int rounds = 0;
  while (model->OutputRunning() && rounds++ < 100) {
    model->Consume(100);
    if (!KsIsPending(&wait)) {
      AO_PARAM_BLOCK info = Get(kAoEventInfo);
      for (ULONG i = 0; i < info.EventDataCount; ++i) events.push_back(info.EventData[i]);
      CollectWait();
      if (model->OutputRunning()) {
        EXPECT_TRUE(BeginWait());
      }
    }
  }
  EXPECT_FALSE(model->OutputRunning());
  EXPECT_EQ(Flatten(model->Outputs()), Repeated(values, 3));
  EXPECT_EQ(events, (std::vector<ULONG>{0x10, 0x10, 0x20}));
  EXPECT_EQ(Get(kAoStatus).Status & (kEcuAoRunning | kEcuAoWaitStart), 0u);
  EXPECT_EQ(Get(kAoRepeatCount).RepeatCount, 3u);
  EXPECT_EQ(model->GroupEnable(2), 0u);  // the output's interrupts are off
}

// A direct-register board (type 10): the output data go into the board's own memory.
class EcuBoardMemoryOutputTest : public EcuStreamedOutputTest {
 protected:
  const char16_t* Description() const override { return u"VSA EX-0010A"; }
  bool DirectRegisters() const override { return true; }
  void SetUp() override {
    EcuStreamedOutputTest::SetUp();
    Board()->aoEventMask = 0x30;  // repetition, end
  }
  // Runs the output in steps of `words` until the board stops, collecting the events of
  // every completed wait.
  std::vector<ULONG> RunToTheEnd(int words) {
    std::vector<ULONG> events;
    int rounds = 0;
    while (model->OutputRunning() && rounds++ < 100) {
      model->Consume(words);
      if (!KsIsPending(&wait)) {
        AO_PARAM_BLOCK info = Get(kAoEventInfo);
        for (ULONG i = 0; i < info.EventDataCount; ++i) events.push_back(info.EventData[i]);
        lastStopFlag = info.EventStopFlag;
        CollectWait();
        if (model->OutputRunning()) {
          EXPECT_TRUE(BeginWait());
        }
      }
    }
    return events;
  }
  ULONG lastStopFlag = 0;
};

TEST_F(EcuBoardMemoryOutputTest, FirstInFirstOutOutputRunsFromTheBoardMemoryToItsEnd) {
  std::vector<ULONG> values = Ramp(1000);
  ASSERT_EQ(Load(values, 500), 0u);
  EXPECT_EQ(model->OutputHeld(), 1000u);  // written to the board at the load
  EXPECT_EQ(Get(kAoSamplingData).SamplingTimes, 500u);
  EXPECT_EQ(model->Setting(kAo, 9), (std::vector<std::uint32_t>{499}));  // stop times - 1

  model->ClearLog();
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_EQ(Get(kAoStatus).Status, 0x3u);
  EXPECT_EQ(model->Setting(kAo, 11), (std::vector<std::uint32_t>{0}));  // one repetition
  EXPECT_EQ(model->Route(34), 352u);
  EXPECT_EQ(model->Route(165), 352u);
  EXPECT_EQ(model->GroupEnable(2), 0x80000000u);
  EXPECT_EQ(model->GroupEnable(6) & 0xFFFF0000u, 0x50000u);
  // Event enable and interval of index 0: event sampling times x channels (written + 1).
  EXPECT_EQ(model->Setting(kControl, 32), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(model->Setting(kControl, 33), (std::vector<std::uint32_t>{0, 201}));

  ASSERT_TRUE(BeginWait());
  EXPECT_TRUE(model->OutputRunning());
  EXPECT_EQ(Get(kAoStatus).Status, 0x1u);
  const std::vector<ULONG> events = RunToTheEnd(250);
  EXPECT_EQ(Flatten(model->Outputs()), Repeated(values, 1));
  EXPECT_EQ(events, std::vector<ULONG>{0x20});
  EXPECT_EQ(lastStopFlag, 1u);
  EXPECT_EQ(Get(kAoStatus).Status, 0u);
  EXPECT_EQ(Get(kAoRepeatCount).RepeatCount, 1u);
  EXPECT_EQ(Get(kAoSamplingCount).SamplingCount, 500u);
  EXPECT_EQ(model->GroupStatus(2) & 0x8u, 0u);  // the end reason was acknowledged
}

TEST_F(EcuBoardMemoryOutputTest, RingOutputRepeatsTheBoardMemoryAndCountsItsRepetitions) {
  ASSERT_EQ(Set(kAoMemoryType, [](AO_PARAM_BLOCK& b) { b.MemoryType = 1; }), 0u);
  ASSERT_EQ(Set(kAoRepeatTimes, [](AO_PARAM_BLOCK& b) { b.RepeatTimes = 3; }), 0u);
  std::vector<ULONG> values = Ramp(200);
  ASSERT_EQ(Load(values, 100), 0u);
  EXPECT_EQ(model->Setting(kControl, 36), (std::vector<std::uint32_t>{0x10000 - 200}));  // memory mode
  EXPECT_EQ(Get(kAoSamplingData).SamplingTimes, 100u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_EQ(model->Setting(kAo, 11), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(model->GroupEnable(2), 0x80000002u);  // repetitions and the end
  EXPECT_EQ(model->GroupEnable(6) & 0xFFFF0000u, 0x10000000u);

  ASSERT_TRUE(BeginWait());
  const std::vector<ULONG> events = RunToTheEnd(200);
  EXPECT_EQ(Flatten(model->Outputs()), Repeated(values, 3));
  EXPECT_EQ(events, (std::vector<ULONG>{0x10, 0x10, 0x20}));
  EXPECT_EQ(lastStopFlag, 1u);
  EXPECT_EQ(Get(kAoStatus).Status, 0u);
  EXPECT_EQ(Get(kAoRepeatCount).RepeatCount, 3u);
}

TEST_F(EcuBoardMemoryOutputTest, LoadAndStartRefusals) {
  EXPECT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), ULONG{AO_ERR_START_NO_DATA});
  EXPECT_EQ(Get(kAoStatus).Status, 0u);
  // Caller memory that cannot be read loads nothing.
  EXPECT_EQ(Set(kAoSamplingData,
                [](AO_PARAM_BLOCK& b) {
                  b.SamplingTimes = 4;
                  b.DataBuffer = reinterpret_cast<PVOID>(0x10);
                }),
            ULONG{AO_ERR_DATA_BUFFER});
  EXPECT_EQ(model->OutputHeld(), 0u);
  // First-in-first-out: less than the memory (65,536 words) minus what it holds; a load
  // that would fill it to its reader is refused, as the full memory would read as empty.
  std::vector<ULONG> values = Ramp(0x10000);
  EXPECT_EQ(Load(values, 0x8001), ULONG{AO_ERR_DATA_FULL});
  EXPECT_EQ(model->OutputHeld(), 0u);
  ASSERT_EQ(Load(values, 0x7000), 0u);
  EXPECT_EQ(Load(values, 0x1000), ULONG{AO_ERR_DATA_FULL});
  EXPECT_EQ(Load(values, 0xFFF), 0u);
  EXPECT_EQ(Get(kAoSamplingData).SamplingTimes, 0x7FFFu);
  EXPECT_EQ(model->OutputHeld(), 0xFFFEu);
  // Output by bus master is not this path's: without caller memory handed to the bus master
  // its counters cannot be reset (23326).
  Board()->aoTransferMode = 0;
  EXPECT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), ULONG{23326});
  Board()->aoTransferMode = 1;
  // Ring type while running refuses a load.
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  Board()->aoMemoryType = 1;
  EXPECT_EQ(Load(values, 4), ULONG{VSA_ERR_RUNNING});
  Board()->aoMemoryType = 0;
  EXPECT_EQ(Set(kAoStop, [](AO_PARAM_BLOCK&) {}), 0u);
}

}  // namespace
}  // namespace ecu_test
