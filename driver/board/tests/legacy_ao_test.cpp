// Analog output of the older-board object: ranges, the output ring, FIFO loading, the
// output clock, immediate output and the codes each board accepts.
#include <gtest/gtest.h>

#include "driver/board/tests/board_fixture.h"

namespace {

// Counts only writes to the given port offset in the recorded steps. Reads, and writes to other
// offsets, are not counted.
size_t Writes(const PortRecorder& ports, std::uint32_t offset) {
  size_t n = 0;
  for (const PortStep& s : ports.Steps())
    if (s.kind == 'W' && s.offset == offset) ++n;
  return n;
}

// Type 500 keeps one range per output channel. On type 1000 any set changes every channel, so
// setting channel 0 to 7 also changes channel 1. Type 502's all-channel set writes offset 13 once
// for each of 256 channels.
TEST(LegacyAo, RangesPerChannelOnTheOutputBoardsForAllChannelsElsewhere) {
  BoardUnderTest t500(500);
  BrdSetAoRange(t500.get(), 2, 1);
  EXPECT_EQ(BrdGetAoRange(t500.get(), 2), 1);
  EXPECT_EQ(BrdGetAoRange(t500.get(), 1), 0);

  BoardUnderTest t1000(1000);
  BrdSetAoRange(t1000.get(), 1, 52);
  BrdSetAoRange(t1000.get(), 0, 7);
  EXPECT_EQ(BrdGetAoRange(t1000.get(), 1), 7);  // every channel of the board follows

  BoardUnderTest t502(502);
  t502.ports.Clear();
  EXPECT_EQ(BrdSetAoRangeAll(t502.get(), 50), 0u);
  EXPECT_EQ(Writes(t502.ports, 13), 256u);  // all 256 channel ranges, whatever the channel count
  EXPECT_EQ(BrdGetAoRange(t502.get(), 255), 50);
}

TEST(LegacyAo, TheRingIsAllocatedOnceAndClearedToItsStart) {
  BoardUnderTest demo(10000);
  ASSERT_EQ(BrdAllocAoBuffer(demo.get(), 16), 0u);
  BrdPutAoBufferSample(demo.get(), 5);
  BrdPutAoBufferSample(demo.get(), 6);
  // A null destination still consumes the sample, so the read position moves past the 5 and the
  // next take returns 6.
  BrdTakeAoBufferSamples(demo.get(), 1, nullptr);
  EXPECT_EQ(BrdAllocAoBuffer(demo.get(), 1000), 0u);  // already there: nothing changes
  EXPECT_EQ(BrdGetAoMemorySize(demo.get()), 16u);
  EXPECT_EQ(BrdGetAoBufferWritePos(demo.get()), 2u);
  ULONG taken = 0;
  BrdTakeAoBufferSamples(demo.get(), 1, &taken);
  EXPECT_EQ(taken, 6u);
  // Clearing puts both positions back at 0. After the ring is freed, both clear and free answer 1.
  EXPECT_EQ(BrdClearAoBuffer(demo.get()), 0u);
  EXPECT_EQ(BrdGetAoBufferReadPos(demo.get()), 0u);
  EXPECT_EQ(BrdGetAoBufferWritePos(demo.get()), 0u);
  EXPECT_EQ(BrdFreeAoBuffer(demo.get()), 0u);
  EXPECT_EQ(BrdClearAoBuffer(demo.get()), 1u);
  EXPECT_EQ(BrdFreeAoBuffer(demo.get()), 1u);
}

// On type 502 each sample is preceded by a byte at offset 4 selecting its channel: 0x00 before
// channel 0 and 0x41 before channel 1. Type 503 writes only the 16-bit samples at offset 0.
TEST(LegacyAo, FifoRowsCarryTheirChannelSelects) {
  BoardUnderTest t502(502);
  BrdSetAoChannelCount(t502.get(), 2);
  t502.ports.Clear();
  const ULONG row[2] = {0x111, 0x222};
  EXPECT_EQ(BrdWriteAoSamples(t502.get(), 2, row), 0u);
  const std::vector<PortStep> expected = {{'W', 4, 1, 0x00}, {'W', 0, 2, 0x111}, {'W', 4, 1, 0x41}, {'W', 0, 2, 0x222}};
  EXPECT_EQ(t502.ports.Steps(), expected);

  BoardUnderTest t503(503);
  BrdSetAoChannelCount(t503.get(), 2);
  t503.ports.Clear();
  EXPECT_EQ(BrdWriteAoSamples(t503.get(), 2, row), 0u);
  const std::vector<PortStep> plain = {{'W', 0, 2, 0x111}, {'W', 0, 2, 0x222}};
  EXPECT_EQ(t503.ports.Steps(), plain);
}

// A second start of the clock in the same run writes nothing. BrdResetAoMemory ends the run, so
// the next start writes the clock again.
TEST(LegacyAo, TheOutputClockIsWrittenOncePerRun) {
  BoardUnderTest t500(500);
  t500.ports.Clear();
  BrdStartAoClock(t500.get());
  BrdStartAoClock(t500.get());
  EXPECT_EQ(Writes(t500.ports, 12), 1u);  // the clock's low word, once
  BrdResetAoMemory(t500.get());
  t500.ports.Clear();
  BrdStartAoClock(t500.get());
  EXPECT_EQ(Writes(t500.ports, 12), 1u);
}

// Type 0 has a single output, so channel 5 produces exactly the same port steps as channel 0. FIFO
// type 4 has no output: single and multi output answer 1, and the single call sets convert error
// 1. The demo board accepts both calls without touching any port.
TEST(LegacyAo, ImmediateOutputByType) {
  BoardUnderTest a0(0), a5(0), fifo(4), demo(10000);
  a0.ports.Clear();
  EXPECT_EQ(BrdAoSingleOutput(a0.get(), 0, 0x123), 0u);
  const std::vector<PortStep> first = a0.ports.Steps();
  a0.ports.Clear();
  EXPECT_EQ(BrdAoSingleOutput(a0.get(), 5, 0x123), 0u);  // its one output, whatever the channel
  EXPECT_EQ(a0.ports.Steps(), first);

  EXPECT_EQ(BrdAoSingleOutput(fifo.get(), 0, 1), 1u);  // no output channel
  EXPECT_EQ(BrdGetConvertError(fifo.get()), 1);
  const ULONG values[2] = {1, 2};
  EXPECT_EQ(BrdAoMultiOutput(fifo.get(), 2, values), 1u);
  demo.ports.Clear();
  EXPECT_EQ(BrdAoSingleOutput(demo.get(), 3, 1), 0u);
  EXPECT_EQ(BrdAoMultiOutput(demo.get(), 2, values), 0u);
  EXPECT_TRUE(demo.ports.Steps().empty());
}

// A 500-502 output whose completion bit never clears gives up after 99,999 reads.
TEST(LegacyAo, AnOutputBoardThatNeverCompletesAnswersOne) {
  BoardUnderTest t500(500);
  t500.ports.Set(6, 0x01);
  // The log is cleared after the port is set, so the count below holds only the reads made by the
  // output call.
  t500.ports.Clear();
  EXPECT_EQ(BrdAoSingleOutput(t500.get(), 0, 1), 1u);
  EXPECT_EQ(t500.ports.Count('R', 6), 99999u);
}

// Type 500 takes trigger 2 but not 1, while the demo board takes only trigger 0. Family A and the
// FIFO board refuse trigger 0. Type 500's clock must be at least 10, so 9 is refused.
TEST(LegacyAo, CodesTheBoardsAccept) {
  BoardUnderTest t500(500), demo(10000), a0(0), fifo(4);
  EXPECT_EQ(BrdIsAoTriggerValid(t500.get(), 1), 0);
  EXPECT_EQ(BrdIsAoTriggerValid(t500.get(), 2), 1);
  EXPECT_EQ(BrdIsAoTriggerValid(demo.get(), 1), 0);
  EXPECT_EQ(BrdIsAoTriggerValid(demo.get(), 2), 0);
  EXPECT_EQ(BrdIsAoTriggerValid(demo.get(), 0), 1);
  EXPECT_EQ(BrdIsAoTriggerValid(a0.get(), 0), 0);
  EXPECT_EQ(BrdIsAoTriggerValid(fifo.get(), 0), 0);
  EXPECT_EQ(BrdIsAoClockTypeValid(t500.get(), 1), 1);
  EXPECT_EQ(BrdIsAoClockTypeValid(demo.get(), 1), 0);
  EXPECT_EQ(BrdIsAoClockTypeValid(a0.get(), 0), 0);
  EXPECT_EQ(BrdIsAoClockValid(t500.get(), 9), 0);
  EXPECT_EQ(BrdIsAoClockValid(t500.get(), 10), 1);
}

}  // namespace
