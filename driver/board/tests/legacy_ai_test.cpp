// Analog input operations of the older-board object: ring, levels, board-memory counts,
// ranges and conversions on demand.
#include <gtest/gtest.h>

#include <vector>

#include "driver/board/tests/board_fixture.h"
#include "platform/kernel/kernel_host.h"

namespace {

// The ring has 262144 slots, so with the read position at 262000 and the write position wrapped
// round to 100 the count is 100 + 262144 - 262000 = 244. The same value is also kept in the
// board's AiRingCount field.
TEST(LegacyAiRing, CountWrapsAroundTheEnd) {
  BoardUnderTest b(4);
  ASSERT_EQ(BrdAllocAiBuffer(b.get(), 262144), 0u);
  BrdSetAiBufferReadPos(b.get(), 262000);
  BrdSetAiBufferWritePos(b.get(), 100);
  EXPECT_EQ(BrdGetAiBufferCount(b.get()), 244u);
  EXPECT_EQ(b->AiRingCount, 244u);
}

// Eight-slot ring. Putting six samples leaves the write position at 6, and taking four moves the
// read position to 4, so only slots 6 and 7 are left before the end.
TEST(LegacyAiRing, PutTakeLapsAndOverrun) {
  BoardUnderTest b(4);
  ASSERT_EQ(BrdAllocAiBuffer(b.get(), 8), 0u);
  const USHORT first[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(BrdPutAiBufferSamples(b.get(), 6, first), 6u);
  ULONG out[4] = {};
  EXPECT_EQ(BrdTakeAiBufferSamples(b.get(), 4, out), 4u);
  EXPECT_EQ(out[0], 1u);
  EXPECT_EQ(out[3], 4u);
  const USHORT second[4] = {7, 8, 9, 10};  // wraps past the last slot
  // All four samples land, in slots 6, 7, 0 and 1, yet the call answers 2. The lap counter becomes
  // 1, and the count is 2 + 8 - 4 = 6.
  EXPECT_EQ(BrdPutAiBufferSamples(b.get(), 4, second), 2u);
  EXPECT_EQ(BrdGetAiBufferLaps(b.get()), 1u);
  EXPECT_EQ(BrdGetAiRingOverrun(b.get()), 0);
  EXPECT_EQ(BrdGetAiBufferCount(b.get()), 6u);
  ULONG rest[6] = {};
  // Taking from read position 4 also crosses the end (slots 4 to 7, then 0 and 1), so it answers 2
  // even though all six values arrive in order.
  EXPECT_EQ(BrdTakeAiBufferSamples(b.get(), 6, rest), 2u);
  EXPECT_EQ(std::vector<ULONG>(rest, rest + 6), (std::vector<ULONG>{5, 6, 7, 8, 9, 10}));
  // Writing until the write position reaches the read position is an overrun.
  const USHORT fill[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // Both positions now sit at 2, so writing eight samples drives the write position back onto the
  // read position.
  BrdPutAiBufferSamples(b.get(), 8, fill);
  EXPECT_EQ(BrdGetAiRingOverrun(b.get()), 1);
}

// A second allocation leaves the first ring in place: its size stays 16 and only one pool block
// exists. Freeing or clearing when no ring exists answers 1. A failed pool allocation answers 1,
// leaves the size at 0 and keeps no block.
TEST(LegacyAiRing, AllocationKeepsAnExistingRingAndReportsFailure) {
  BoardUnderTest b(5);
  ASSERT_EQ(BrdAllocAiBuffer(b.get(), 16), 0u);
  EXPECT_EQ(BrdAllocAiBuffer(b.get(), 32), 0u);
  EXPECT_EQ(BrdGetAiMemorySize(b.get()), 16u);
  EXPECT_EQ(ks::PoolOutstanding(VSA_TAG_AI_RING0).blocks, 1);
  EXPECT_EQ(BrdFreeAiBuffer(b.get()), 0u);
  EXPECT_EQ(BrdFreeAiBuffer(b.get()), 1u);
  EXPECT_EQ(BrdClearAiBuffer(b.get()), 1u);
  ks::PoolFailNext(VSA_TAG_AI_RING0);
  EXPECT_EQ(BrdAllocAiBuffer(b.get(), 16), 1u);
  EXPECT_EQ(BrdGetAiMemorySize(b.get()), 0u);
  EXPECT_EQ(BrdIsAiBufferAllocated(b.get()), 0);
  EXPECT_EQ(ks::PoolOutstanding(VSA_TAG_AI_RING0).blocks, 0);
}

// Types 4 and 7 use the ring, with 12-bit and 16-bit samples; type 0 keeps samples in board
// memory. For direction 1 on the 12-bit board, the band is 2 steps either side of the level: 2048
// gives 2046 to 2050. On the 16-bit board, direction 2 at level 10 gives 26 and 0, a band 16 above
// the level that stops at zero below it.
TEST(LegacyAiLevels, BandsByDirectionAndResolution) {
  BoardUnderTest ring12(4), ring16(7), boardMem(0);
  BrdSetAiStartLevelDirection(ring12.get(), 1);
  BrdSetAiStartLevel(ring12.get(), 2048);
  EXPECT_EQ(ring12->AiStartLevelLow, 2046u);
  EXPECT_EQ(ring12->AiStartLevelHigh, 2050u);

  BrdSetAiStartLevelDirection(ring16.get(), 2);
  BrdSetAiStartLevel(ring16.get(), 10);
  EXPECT_EQ(ring16->AiStartLevelLow, 26u);
  EXPECT_EQ(ring16->AiStartLevelHigh, 0u);

  BrdSetAiStartLevelDirection(ring12.get(), 0);
  // 4094 + 2 would pass 4095, the 12-bit top, so the upper end is held at 4095.
  BrdSetAiStartLevel(ring12.get(), 4094);
  EXPECT_EQ(ring12->AiStartLevelLow, 4092u);
  EXPECT_EQ(ring12->AiStartLevelHigh, 4095u);

  BrdSetAiStartLevel(boardMem.get(), 1000);  // direction 0 with board memory: exact
  EXPECT_EQ(boardMem->AiStartLevelLow, 1000u);
  EXPECT_EQ(boardMem->AiStartLevelHigh, 1000u);

  BrdSetAiStopLevel(ring12.get(), 300);  // stop level, direction 0: always exact
  EXPECT_EQ(ring12->AiStopLevelLow, 300u);
  EXPECT_EQ(ring12->AiStopLevelHigh, 300u);
}

// Family A receives the band as command 6 on port 6, then bytes on port 7, low byte first. 0xFE,
// 0x07 is 0x07FE = 2046, and 0x02, 0x08 is 0x0802 = 2050.
TEST(LegacyAiLevels, FamilyAWritesTheBand) {
  BoardUnderTest b(0);
  b.ports.Clear();
  BrdSetAiStartLevelDirection(b.get(), 1);
  BrdSetAiStartLevel(b.get(), 0x800);
  EXPECT_EQ(b.ports.Steps(),
            (std::vector<PortStep>{
                {'W', 6, 1, 6}, {'W', 7, 1, 0xFE}, {'W', 7, 1, 0x07}, {'W', 7, 1, 0x02}, {'W', 7, 1, 0x08}}));
}

// The software check answers 1 while waiting and 0 once the level is met. For direction 1 it
// answers 2 when the value reaches the low end and so arms. A value above the level before arming
// (2049) does not count; only 2050 after arming meets it.
TEST(LegacyAiLevels, SoftwareTestArmsThenMeets) {
  BoardUnderTest b(4);
  BrdSetAiStartLevelDirection(b.get(), 1);
  BrdSetAiStartLevel(b.get(), 2048);
  EXPECT_EQ(BrdCheckAiStartLevel(b.get(), 2049), 1);  // not armed yet
  EXPECT_EQ(BrdCheckAiStartLevel(b.get(), 2046), 2);
  EXPECT_EQ(BrdCheckAiStartLevel(b.get(), 2049), 1);
  EXPECT_EQ(BrdCheckAiStartLevel(b.get(), 2050), 0);

  // For direction 2 the band runs from 1002 down to 998. Reaching 1002 arms the check and answers
  // 3, and falling to 998 then meets it.
  BrdSetAiStopLevelDirection(b.get(), 2);
  BrdSetAiStopLevel(b.get(), 1000);  // band 1002 .. 998
  EXPECT_EQ(BrdCheckAiStopLevel(b.get(), 1001), 1);
  EXPECT_EQ(BrdCheckAiStopLevel(b.get(), 1002), 3);
  EXPECT_EQ(BrdCheckAiStopLevel(b.get(), 999), 1);
  EXPECT_EQ(BrdCheckAiStopLevel(b.get(), 998), 0);

  // Direction 0 takes whichever edge comes: a fall after arming high.
  BrdSetAiStartLevelFlagA(b.get(), 0);
  BrdSetAiStartLevelDirection(b.get(), 0);
  BrdSetAiStartLevel(b.get(), 2048);  // band 2046 .. 2050
  EXPECT_EQ(BrdCheckAiStartLevel(b.get(), 3000), 3);
  EXPECT_EQ(BrdCheckAiStartLevel(b.get(), 2046), 2);  // the rising test arms first
  EXPECT_EQ(BrdCheckAiStartLevel(b.get(), 2060), 0);

  // A direction code the check does not handle answers 1, as if still waiting.
  BrdSetAiStartLevelDirection(b.get(), 7);
  EXPECT_EQ(BrdCheckAiStartLevel(b.get(), 0), 1);
}

// The stored count reads the three-byte read pointer and the switch byte, then up to ten
// three-byte samples of the write pointer. Every sample triple here spreads from 100 to 150, so
// none is accepted and the call answers 0xFFFFFFFF.
TEST(LegacyAiBoardMemory, StoredCountRefusesUnsteadyPointers) {
  BoardUnderTest b(0);
  b.ports.Clear();
  // Read pointer 0, then ten triples 100, 140, 150 that are too far apart.
  b.ports.Queue(7, {0, 0, 0});
  b.ports.Queue(7, {0x00});  // switch byte
  for (int i = 0; i < 10; ++i)
    for (ULONG w : {100, 140, 150}) b.ports.Queue(7, {w, 0, 0});
  EXPECT_EQ(BrdGetAiStoredCount(b.get()), 0xFFFFFFFFu);
}

// The triple 8, 12, 16 is accepted, and 0x10 is taken as the write pointer. It lies below the read
// pointer, so the count wraps: 0x10 + 0x40000 - 0x3FFF0 = 16 + 16 = 32.
TEST(LegacyAiBoardMemory, StoredCountAcceptsASteadyTripleAndWraps) {
  BoardUnderTest b(0);
  // Read pointer 0x3FFF0 (near the end of 262,144 samples), write pointer 0x10.
  b.ports.Queue(7, {0xF0, 0xFF, 0x03});
  b.ports.Queue(7, {0x00});  // switch byte: pointer not latched
  for (ULONG w : {0x08, 0x0C, 0x10}) b.ports.Queue(7, {w, 0, 0});
  EXPECT_EQ(BrdGetAiStoredCount(b.get()), 0x10u + 262144u - 0x3FFF0u);
}

// Type 500 cannot convert: the call answers 0 and sets error 2. On type 200, port 1 never shows
// completion, so the poll gives up after 99,999 reads with error 1. Once port 1 reads 0x40, the
// data word 0xF123 comes back as 0x123, keeping only its low 12 bits.
TEST(LegacyAiConversion, UnknownTypeAndTimeouts) {
  BoardUnderTest t500(500);
  EXPECT_EQ(BrdAiSingleConvert(t500.get(), 0), 0);
  EXPECT_EQ(BrdGetConvertError(t500.get()), 2);

  BoardUnderTest t200(200);
  t200.ports.Set(1, 0x00);  // conversion never done
  EXPECT_EQ(BrdAiSingleConvert(t200.get(), 3), 0);
  EXPECT_EQ(BrdGetConvertError(t200.get()), 1);
  EXPECT_EQ(t200.ports.Count('R', 1), 99999u);

  t200.ports.Clear();
  t200.ports.Queue(1, {0x40});
  t200.ports.Queue(0, {0xF123});
  EXPECT_EQ(BrdAiSingleConvert(t200.get(), 3), 0x123);
  EXPECT_EQ(BrdGetConvertError(t200.get()), 0);
}

// On FIFO type 5 a single conversion rewrites the acquisition settings and does not restore them.
// Afterwards there is one channel, mapped to the converted channel 3, and the clock sits at the
// board minimum of 10 instead of the 500 set before. The interrupt mask is 0 and start enable is
// 1.
TEST(LegacyAiConversion, FifoSingleConversionLeavesTheSettingsStored) {
  BoardUnderTest b(5);
  BrdSetAiChannelCount(b.get(), 4);
  BrdSetAiSamplingClock(b.get(), 500);
  b.ports.Queue(6, {0x00, 0x02});  // FIFO empty at the reset, then data ready
  b.ports.Queue(0, {0x0ABC});
  EXPECT_EQ(BrdAiSingleConvert(b.get(), 3), 0x0ABC);
  EXPECT_EQ(BrdGetConvertError(b.get()), 0);
  EXPECT_EQ(BrdGetAiChannelCount(b.get()), 1);
  EXPECT_EQ(BrdGetAiSamplingClock(b.get()), 10u);  // the board's minimum
  EXPECT_EQ(BrdGetAiChannelMap(b.get(), 0), 3);
  EXPECT_EQ(BrdGetIntMask(b.get()), 0u);
  EXPECT_EQ(b->AiStartEnable, 1);
}

// FIFO type 4 stores a range per channel, and channels never set read 0. Family A has a single
// range for every channel: setting channel 2 writes command 1 on port 6 and a code byte twice on
// port 7, and channels 0 and 15 both report it.
TEST(LegacyAiRanges, PerChannelOrAllByType) {
  BoardUnderTest fifo(4), typeA(0);
  EXPECT_EQ(BrdSetAiRange(fifo.get(), 2, 51), 0u);
  EXPECT_EQ(BrdGetAiRange(fifo.get(), 2), 51);
  EXPECT_EQ(BrdGetAiRange(fifo.get(), 3), 0);
  typeA.ports.Clear();
  EXPECT_EQ(BrdSetAiRange(typeA.get(), 2, 53), 0u);
  EXPECT_EQ(BrdGetAiRange(typeA.get(), 0), 53);
  EXPECT_EQ(BrdGetAiRange(typeA.get(), 15), 53);
  EXPECT_EQ(typeA.ports.Steps(), (std::vector<PortStep>{{'W', 6, 1, 1}, {'W', 7, 1, 2}, {'W', 7, 1, 2}}));
  USHORT ranges[3] = {};
  BrdCopyAiRanges(fifo.get(), 3, ranges);
  EXPECT_EQ(ranges[2], 51);
}

TEST(LegacyAiRanges, Type6TrimTimeoutFailsTheRange) {
  // Port 6 reads 0x02 during construction so the trim load finishes there. Holding it at 0x80
  // afterwards makes every later trim read time out.
  BoardUnderTest b(6, [](PortRecorder& p) { p.Set(6, 0x02); });  // trims load at construction
  b.ports.Set(6, 0x80);                                          // trim reads never finish
  // The timeout makes the call answer 1, but the new range is still stored.
  EXPECT_EQ(BrdSetAiRangeAll(b.get(), 53), 1u);
  EXPECT_EQ(BrdGetAiRange(b.get(), 0), 53);
}

// Each family accepts different start trigger codes: A takes 1 but not 4, FIFO takes 2 but not 1,
// and the demo board takes 3 but not 2. Stop trigger and clock type codes differ by family in the
// same way.
TEST(LegacyAiTriggers, ValidityByFamily) {
  BoardUnderTest a(0), fifo(4), demo(10000), t1000(1000);
  EXPECT_EQ(BrdIsAiStartTriggerValid(a.get(), 4), 0);
  EXPECT_EQ(BrdIsAiStartTriggerValid(a.get(), 1), 1);
  EXPECT_EQ(BrdIsAiStartTriggerValid(fifo.get(), 1), 0);
  EXPECT_EQ(BrdIsAiStartTriggerValid(fifo.get(), 2), 1);
  EXPECT_EQ(BrdIsAiStartTriggerValid(demo.get(), 2), 0);
  EXPECT_EQ(BrdIsAiStartTriggerValid(demo.get(), 3), 1);
  EXPECT_EQ(BrdIsAiStopTriggerValid(a.get(), 6), 0);
  EXPECT_EQ(BrdIsAiStopTriggerValid(a.get(), 4), 1);
  EXPECT_EQ(BrdIsAiStopTriggerValid(t1000.get(), 2), 0);
  EXPECT_EQ(BrdIsAiStopTriggerValid(demo.get(), 3), 1);
  EXPECT_EQ(BrdIsAiClockTypeValid(demo.get(), 1), 0);
  EXPECT_EQ(BrdIsAiClockTypeValid(a.get(), 1), 1);
}

}  // namespace
