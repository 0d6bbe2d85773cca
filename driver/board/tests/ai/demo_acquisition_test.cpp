// Analog input on the simulated demo board through the kernel stand-in: start, the first
// wait, the timer ticks on the virtual clock, the samples against the waveform table.
#include <unistd.h>

#include <atomic>
#include <thread>

#include "driver/board/demo_board.h"
#include "driver/board/tests/ai/demo_device.h"
#include "driver/frame/demo_timers.h"
#include "driver/frame/legacy_interrupt.h"
#include "platform/testing/wait_until.h"

namespace {

void Channels4(AI_PARAM_BLOCK& b) { b.Channels = 4; }
void Clock100us(AI_PARAM_BLOCK& b) { b.SamplingClock = 100; }
void Clock1ms(AI_PARAM_BLOCK& b) { b.SamplingClock = 1000; }
void Clock20ms(AI_PARAM_BLOCK& b) { b.SamplingClock = 20000; }
void StopNever(AI_PARAM_BLOCK& b) { b.StopTimes = 2147483647u; }

// The value of scan j of a channel that the identity sequence maps to demo column c.
ULONG Expected(USHORT column, ULONG scan) { return DemoShapes[column % 4][scan % DEMO_ROWS]; }

class DemoAcquisition : public ::testing::Test {
 protected:
  void Prepare(void (*clock)(AI_PARAM_BLOCK&), void (*channels)(AI_PARAM_BLOCK&) = Channels4) {
    ASSERT_EQ(dev.Set(kAiChannels, channels), 0u);
    ASSERT_EQ(dev.Set(kAiSamplingClock, clock), 0u);
    ASSERT_EQ(dev.Set(kAiStopTimes, StopNever), 0u);
    ASSERT_EQ(dev.Set(kAiResetStatus, FillNothing), 0u);
    ASSERT_EQ(dev.Set(kAiResetMemory, FillNothing), 0u);
    ASSERT_EQ(dev.Set(kAiStart, FillNothing), 0u);
  }
  DemoDevice dev;
};

// One simulated second on four channels, fetched every tick as the recorder does; at
// 10 kHz and at the recorder's fastest rate, 100 kHz.
void SampleOneSecond(DemoDevice& dev, ULONG scansPerSecond) {
  dev.BeginWait();
  ASSERT_TRUE(dev.WaitPending());
  std::vector<ULONG> all;
  for (int tick = 0; tick < 100; ++tick) {  // 100 ticks of 10 ms
    ks::AdvanceClockMs(10);
    std::vector<ULONG> got = dev.Fetch(4);
    all.insert(all.end(), got.begin(), got.end());
  }
  ASSERT_EQ(all.size(), (size_t)scansPerSecond * 4);
  for (ULONG scan = 0; scan < scansPerSecond; ++scan)
    for (USHORT c = 0; c < 4; ++c)
      ASSERT_EQ(all[scan * 4 + c], Expected(c, scan)) << "scan " << scan << " channel " << c;
  EXPECT_EQ(dev.Ai(kAiStatus).Status & (AI_STATUS_RUNNING | AI_STATUS_WAIT_START | AI_STATUS_ERRORS),
            AI_STATUS_RUNNING);
  EXPECT_TRUE(dev.WaitPending());
}

TEST_F(DemoAcquisition, FourChannelsForOneSimulatedSecondReadBackExactly) {
  Prepare(Clock100us);
  SampleOneSecond(dev, 10000);
}

TEST_F(DemoAcquisition, FourChannelsAtOneHundredKilohertz) {
  Prepare([](AI_PARAM_BLOCK& b) { b.SamplingClock = 10; });
  SampleOneSecond(dev, 100000);
}

TEST_F(DemoAcquisition, TheFirstWaitArmsTheTimer) {
  Prepare(Clock1ms);
  EXPECT_EQ(dev.Ai(kAiStatus).Status & 0x3u, 0x3u);  // running, waiting for the start
  ks::AdvanceClockMs(50);
  EXPECT_EQ(dev.Ai(kAiSamplingCount).SamplingCount, 0u);
  dev.BeginWait();
  EXPECT_EQ(dev.Ai(kAiStatus).Status & 0x3u, 0x1u);  // start trigger 0: the start is issued
  ks::AdvanceClockMs(9);
  EXPECT_EQ(dev.Ai(kAiSamplingCount).SamplingCount, 0u);
  ks::AdvanceClockMs(1);
  EXPECT_EQ(dev.Ai(kAiSamplingCount).SamplingCount, 10u);  // ten scans per 10 ms tick
  ks::AdvanceClockMs(20);
  std::vector<ULONG> got = dev.Fetch(4);
  ASSERT_EQ(got.size(), 30u * 4);
  EXPECT_EQ(got[29 * 4 + 1], Expected(1, 29));
}

TEST_F(DemoAcquisition, SlowClocksMakeOneScanPerLongerTick) {
  Prepare(Clock20ms);
  dev.BeginWait();
  ks::AdvanceClockMs(19);
  EXPECT_EQ(dev.Ai(kAiSamplingCount).SamplingCount, 0u);
  ks::AdvanceClockMs(1);
  EXPECT_EQ(dev.Ai(kAiSamplingCount).SamplingCount, 1u);
  ks::AdvanceClockMs(100);
  EXPECT_EQ(dev.Ai(kAiSamplingCount).SamplingCount, 6u);
  EXPECT_EQ(dev.Extension()->DemoAiTimer.Period, 20);
  EXPECT_EQ(DrvDemoStepsPerTick(1), 10000u);
  EXPECT_EQ(DrvDemoStepsPerTick(3000), 3u);
}

TEST_F(DemoAcquisition, ChannelSequenceSelectsTheDemoColumns) {
  // The demo board has no sequence request; the board's map is what the timer follows.
  EXPECT_EQ(dev.Set(kAiSequence, [](AI_PARAM_BLOCK& b) { b.Channel = 3; }), (ULONG)VSA_ERR_NOT_SUPPORTED);
  BrdSetAiChannelMap(dev.Board(), 11, 0);  // column 3 (square)
  BrdSetAiChannelMap(dev.Board(), 6, 1);   // column 6 (triangle)
  Prepare(Clock1ms, [](AI_PARAM_BLOCK& b) { b.Channels = 2; });
  dev.BeginWait();
  ks::AdvanceClockMs(10);
  std::vector<ULONG> got = dev.Fetch(2);
  ASSERT_EQ(got.size(), 20u);
  for (ULONG scan = 0; scan < 10; ++scan) {
    EXPECT_EQ(got[scan * 2], Expected(3, scan));
    EXPECT_EQ(got[scan * 2 + 1], Expected(2, scan));
  }
}

TEST_F(DemoAcquisition, StopTimesEndTheRunAndRepeatsRaiseTheirEvents) {
  ASSERT_EQ(dev.Set(kAiChannels, Channels4), 0u);
  ASSERT_EQ(dev.Set(kAiSamplingClock, Clock1ms), 0u);
  ASSERT_EQ(dev.Set(kAiStopTimes, [](AI_PARAM_BLOCK& b) { b.StopTimes = 25; }), 0u);
  ASSERT_EQ(dev.Set(kAiRepeatTimes, [](AI_PARAM_BLOCK& b) { b.RepeatTimes = 3; }), 0u);
  ASSERT_EQ(dev.Set(kAiStart, FillNothing), 0u);
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    dev.BeginWait();
    ASSERT_TRUE(dev.WaitPending());
    ks::AdvanceClockMs(30);
    EXPECT_FALSE(dev.WaitPending());
    AI_PARAM_BLOCK info = dev.Ai(kAiEventInfo);
    EXPECT_EQ(info.SamplingCount, 25u * run);
    ULONG status = dev.Ai(kAiStatus).Status;
    if (run < 3) {
      EXPECT_EQ(info.EventFlags, AI_EVENT_REPEAT);
      EXPECT_EQ(info.EventStopFlag, 0);
      EXPECT_EQ(status & 0x3u, 0x3u);  // running, waiting for the next start
    } else {
      EXPECT_EQ(info.EventFlags, AI_EVENT_STOP);
      EXPECT_EQ(info.EventStopFlag, 1);
      EXPECT_EQ(status & 0x3u, 0x0u);
    }
  }
  EXPECT_EQ(dev.Ai(kAiStopTriggerCount).StopTriggerCount, 3u);
  std::vector<ULONG> got = dev.Fetch(4);
  ASSERT_EQ(got.size(), 75u * 4);
  EXPECT_EQ(got[74 * 4 + 2], Expected(2, 74));
}

TEST_F(DemoAcquisition, FifoOverrunEndsTheRunAndCompletesTheWait) {
  ASSERT_EQ(dev.Set(kAiChannels, [](AI_PARAM_BLOCK& b) { b.Channels = 256; }), 0u);
  ASSERT_EQ(dev.Set(kAiSamplingClock, [](AI_PARAM_BLOCK& b) { b.SamplingClock = 10; }), 0u);
  ASSERT_EQ(dev.Set(kAiStopTimes, StopNever), 0u);
  ASSERT_EQ(dev.Set(kAiStart, FillNothing), 0u);
  dev.BeginWait();
  // 1000 scans of 256 channels per tick: the 262,144-sample ring is full within two ticks.
  ks::AdvanceClockMs(10);
  EXPECT_TRUE(dev.WaitPending());
  ks::AdvanceClockMs(10);
  EXPECT_FALSE(dev.WaitPending());
  AI_PARAM_BLOCK info = dev.Ai(kAiEventInfo);
  EXPECT_EQ(info.EventFlags & AI_EVENT_MEMORY_FULL, AI_EVENT_MEMORY_FULL);
  EXPECT_EQ(info.EventStopFlag, 1);
  ULONG status = dev.Ai(kAiStatus).Status;
  EXPECT_EQ(status & (AI_STATUS_RUNNING | AI_STATUS_MEMORY_FULL), AI_STATUS_MEMORY_FULL);
  // A filled first-in-first-out memory must be reset before the next start.
  EXPECT_EQ(dev.Set(kAiStart, FillNothing), 21469u);
  EXPECT_EQ(dev.Set(kAiResetMemory, FillNothing), 0u);
  EXPECT_EQ(dev.Set(kAiStart, FillNothing), 0u);
}

TEST_F(DemoAcquisition, StopThenRestartContinuesTheWaveforms) {
  Prepare(Clock1ms);
  dev.BeginWait();
  ks::AdvanceClockMs(20);
  EXPECT_EQ(dev.Set(kAiStart, FillNothing), (ULONG)VSA_ERR_RUNNING);
  EXPECT_EQ(dev.Set(kAiStop, FillNothing), 0u);
  EXPECT_FALSE(dev.WaitPending());  // the stop completes the wait
  ks::AdvanceClockMs(50);           // the timer is cancelled
  std::vector<ULONG> first = dev.Fetch(4);
  ASSERT_EQ(first.size(), 20u * 4);

  dev.BeginWait();  // ended: completes at once
  EXPECT_FALSE(dev.WaitPending());
  AI_PARAM_BLOCK info = dev.Ai(kAiEventInfo);
  EXPECT_EQ(info.EventStopFlag, 1);
  EXPECT_EQ(info.EventFlags, AI_EVENT_STOP);

  Prepare(Clock1ms);
  dev.BeginWait();
  EXPECT_TRUE(dev.WaitPending());  // the end flag was cleared by the event information
  ks::AdvanceClockMs(10);
  std::vector<ULONG> second = dev.Fetch(4);
  ASSERT_EQ(second.size(), 10u * 4);
  for (ULONG scan = 0; scan < 10; ++scan) EXPECT_EQ(second[scan * 4], Expected(0, 20 + scan));  // the table rows run on
}

TEST_F(DemoAcquisition, AWaitWithoutArmedCountStopsAsOverrun) {
  Prepare(Clock1ms);
  dev.BeginWait();
  ks::AdvanceClockMs(10);
  KsCancelIo(dev.Handle());  // the pended wait goes away without an event
  dev.FinishWait();
  dev.Extension()->AiEventWaits = -1;  // two events raised with no wait behind them
  dev.BeginWait();
  EXPECT_FALSE(dev.WaitPending());
  ULONG status = dev.Ai(kAiStatus).Status;
  EXPECT_EQ(status & AI_STATUS_OVERRUN, AI_STATUS_OVERRUN);
  EXPECT_EQ(status & 0x3u, 0u);
  EXPECT_EQ(dev.Ai(kAiEventInfo).EventFlags & AI_EVENT_OVERRUN, AI_EVENT_OVERRUN);
}

TEST_F(DemoAcquisition, DataCountEventCompletesTheWaitOnce) {
  BrdSetAiEventMask(dev.Board(), AI_EVENT_DATA_COUNT);
  BrdSetAiEventSamples(dev.Board(), 15);
  Prepare(Clock1ms);
  dev.BeginWait();
  ks::AdvanceClockMs(10);
  EXPECT_TRUE(dev.WaitPending());
  ks::AdvanceClockMs(10);
  EXPECT_FALSE(dev.WaitPending());
  EXPECT_EQ(dev.Ai(kAiStatus).Status & AI_STATUS_DATA_COUNT, AI_STATUS_DATA_COUNT);
  EXPECT_EQ(dev.Ai(kAiEventInfo).EventFlags, AI_EVENT_DATA_COUNT);
  dev.Fetch(4);  // below the event count again: the data-count state clears
  EXPECT_EQ(dev.Ai(kAiStatus).Status & AI_STATUS_DATA_COUNT, 0u);
}

TEST_F(DemoAcquisition, ATickWaitsForARequestHoldingTheDeviceLock) {
  Prepare(Clock1ms);
  dev.BeginWait();
  PDEVICE_EXTENSION ext = dev.Extension();
  std::atomic<bool> held{false};
  ULONG before = 0, during = 0;
  const std::uint64_t start = ks::Now();
  std::thread request([&] {
    KIRQL irql;
    KeAcquireSpinLock(&ext->DeviceLock, &irql);
    before = BrdGetAiBufferWritePos(ext->LegacyBoard);
    held = true;
    // A long request: held until the clock has reached the tick (which runs straight after
    // on the advancing thread), then a while longer. The tick must not change the ring
    // meanwhile.
    wv::testing::WaitUntil([&] { return ks::Now() != start; }, std::chrono::microseconds(100));
    usleep(20 * 1000);
    during = BrdGetAiBufferWritePos(ext->LegacyBoard);
    KeReleaseSpinLock(&ext->DeviceLock, irql);
  });
  while (!held) usleep(100);
  ks::AdvanceClockMs(10);  // the tick runs here and waits for the lock
  request.join();
  EXPECT_EQ(before, during);
  EXPECT_EQ(BrdGetAiBufferWritePos(ext->LegacyBoard), 40u);
}

TEST_F(DemoAcquisition, TheTimerPeriodIsNeverBelowTenMilliseconds) {
  Prepare([](AI_PARAM_BLOCK& b) { b.SamplingClock = 1; });
  std::uint64_t now = ks::Now();
  dev.BeginWait();
  EXPECT_EQ(dev.Extension()->DemoAiTimer.Period, 10);
  EXPECT_EQ(dev.Extension()->DemoAiTimer.DueTime - now, 100000u);
}

TEST_F(DemoAcquisition, OutputTimerConsumesTheRingAndEndsWhenItIsEmpty) {
  PLEGACY_BOARD board = dev.Board();
  ASSERT_EQ(BrdAllocAoBuffer(board, LEGACY_RING_SAMPLES), 0u);
  for (USHORT v = 0; v < 25; ++v) BrdPutAoBufferSample(board, v);
  BrdUpdateAoStatus(board, 0, AO_STATUS_RUNNING);
  DrvStartDemoAoTimer(dev.Extension(), 1000);  // ten rows per 10 ms tick
  ks::AdvanceClockMs(10);
  EXPECT_EQ(BrdGetAoOutputCount(board), 10u);
  EXPECT_EQ(BrdGetAoBufferReadPos(board), 10u);
  ks::AdvanceClockMs(20);
  EXPECT_EQ(BrdGetAoOutputCount(board), 25u);
  EXPECT_EQ(BrdGetAoStatus(board) & AO_STATUS_RUNNING, 0u);
  EXPECT_EQ(BrdGetAoEnded(board), 1);
  EXPECT_EQ(BrdGetAoEventFlags(board) & AO_EVENT_STOP, AO_EVENT_STOP);
  ks::AdvanceClockMs(50);  // cancelled: nothing more is taken
  EXPECT_EQ(BrdGetAoOutputCount(board), 25u);
}

}  // namespace

namespace {

// Sampling clocks of the recorder whose period does not divide the 10 ms tick, with the
// samplings one simulated second must bring: the clock's own rate, not 10,000 / whole us.
struct FractionalClock {
  ULONG us, ns;
  ULONG perSecond;
};

class DemoFractionalRates : public ::testing::TestWithParam<FractionalClock> {
 protected:
  DemoDevice dev;
};

TEST_P(DemoFractionalRates, CarryTheFractionFromTickToTick) {
  const FractionalClock clock = GetParam();
  ASSERT_EQ(dev.Set(kAiChannels, [](AI_PARAM_BLOCK& b) { b.Channels = 1; }), 0u);
  ASSERT_EQ(dev.Ai(kAiSamplingClock,
                   [&](AI_PARAM_BLOCK& b) {
                     b.SamplingClock = clock.us;
                     b.SamplingClockNs = clock.ns;
                   })
                .Result,
            0u);
  ASSERT_EQ(dev.Set(kAiStopTimes, StopNever), 0u);
  ASSERT_EQ(dev.Set(kAiResetMemory, FillNothing), 0u);
  ASSERT_EQ(dev.Set(kAiStart, FillNothing), 0u);
  dev.BeginWait();
  ULONG total = 0;
  for (int tick = 0; tick < 100; ++tick) {
    ks::AdvanceClockMs(10);
    total += static_cast<ULONG>(dev.Fetch(1).size());
  }
  EXPECT_EQ(total, clock.perSecond);
}

INSTANTIATE_TEST_SUITE_P(RecorderRates, DemoFractionalRates,
                         ::testing::Values(FractionalClock{10, 416, 96006},  // 96 kHz
                                           FractionalClock{20, 833, 48000},  // 48 kHz
                                           FractionalClock{41, 666, 24000},  // 24 kHz
                                           FractionalClock{2083, 333, 480},  // 480 Hz
                                           FractionalClock{4166, 666, 240},  // 240 Hz
                                           FractionalClock{8333, 333, 120},  // 120 Hz
                                           FractionalClock{10, 0, 100000}, FractionalClock{3000, 0, 333}));

// A memory that fills while nobody reads it: first-in-first-out keeps what it holds and
// stops storing; the ring goes on overwriting its oldest samples.
TEST_F(DemoAcquisition, AFullFirstInFirstOutMemoryKeepsItsUnreadSamples) {
  Prepare([](AI_PARAM_BLOCK& b) { b.SamplingClock = 10; });  // 100 kHz x 4: full after 0.66 s
  dev.BeginWait();
  ks::AdvanceClockMs(700);
  ULONG status = dev.Ai(kAiStatus).Status;
  EXPECT_EQ(status & (AI_STATUS_RUNNING | AI_STATUS_MEMORY_FULL), AI_STATUS_MEMORY_FULL);
  ULONG count = dev.Ai(kAiSamplingCount).SamplingCount;
  EXPECT_GE(count, 65535u) << "a full memory of 262,144 samples less at most one frame";
  EXPECT_LE(count, 65536u);
  std::vector<ULONG> got = dev.Fetch(4);
  ASSERT_EQ(got.size(), (size_t)count * 4);
  for (ULONG scan = 0; scan < count; scan += 997)
    ASSERT_EQ(got[scan * 4 + 2], Expected(2, scan)) << "the oldest samples are kept, scan " << scan;
  ks::AdvanceClockMs(100);
  EXPECT_EQ(dev.Ai(kAiSamplingCount).SamplingCount, 0u) << "nothing is stored after the memory filled";
}

TEST_F(DemoAcquisition, ARingMemoryOverwritesItsOldestSamples) {
  ASSERT_EQ(dev.Set(kAiMemoryType, [](AI_PARAM_BLOCK& b) { b.MemoryType = 1; }), 0u);
  Prepare([](AI_PARAM_BLOCK& b) { b.SamplingClock = 10; });
  dev.BeginWait();
  ks::AdvanceClockMs(700);  // 70,000 scans into a ring of 65,536
  EXPECT_EQ(dev.Ai(kAiStatus).Status & AI_STATUS_RUNNING, AI_STATUS_RUNNING);
  const ULONG newest = 1000;
  std::vector<ULONG> values((size_t)newest * 4);
  AI_PARAM_BLOCK b = dev.Ai(kAiSamplingData, [&](AI_PARAM_BLOCK& blk) {
    blk.SamplingTimes = newest;
    blk.DataBuffer = values.data();
  });
  ASSERT_EQ(b.Result, 0u);
  ASSERT_EQ(b.SamplingTimes, newest);
  for (ULONG i = 0; i < newest; ++i) ASSERT_EQ(values[i * 4 + 1], Expected(1, 69000 + i)) << "scan " << i;
}

}  // namespace
