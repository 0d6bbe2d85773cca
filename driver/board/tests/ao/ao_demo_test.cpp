// Analog output on the simulated demo board through the device-control requests: load,
// start on the output timer, the event wait, the ring and the status, stop; and the
// refusals of every request.
#include "driver/board/tests/ao/ao_fixture.h"

namespace ao_test {
namespace {

std::vector<LONG> Ramp(size_t count) {
  std::vector<LONG> values(count);
  for (size_t i = 0; i < count; ++i) values[i] = static_cast<LONG>(i % 4096);
  return values;
}

class AoDemo : public AoTest {
 protected:
  void SetUp() override {
    AoTest::SetUp();
    OpenDemo();
  }
  // Two channels at 1 ms per sampling.
  void Configure(USHORT memoryType, ULONG repeatTimes) {
    ASSERT_EQ(Set(kAoChannels, [](AO_PARAM_BLOCK& b) { b.Channels = 2; }), 0u);
    ASSERT_EQ(Set(kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.SamplingClock = 1000; }), 0u);
    ASSERT_EQ(Set(kAoMemoryType, [&](AO_PARAM_BLOCK& b) { b.MemoryType = memoryType; }), 0u);
    ASSERT_EQ(Set(kAoRepeatTimes, [&](AO_PARAM_BLOCK& b) { b.RepeatTimes = repeatTimes; }), 0u);
  }
};

TEST_F(AoDemo, FirstInFirstOutOutputRunsToTheEndOfTheLoadedData) {
  Configure(0, 1);
  std::vector<LONG> values = Ramp(200);
  ASSERT_EQ(Load(values, 100), 0u);
  EXPECT_EQ(Held(), 100u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_EQ(Status() & 0x3u, 0x3u);  // running, waiting for the first wait
  ks::AdvanceClockMs(30);
  EXPECT_EQ(Get(kAoSamplingCount).SamplingCount, 0u);  // nothing before the wait

  ASSERT_TRUE(BeginWait());
  EXPECT_EQ(Status() & 0x3u, 0x1u);  // software start: no longer waiting
  ks::AdvanceClockMs(10);
  EXPECT_EQ(Get(kAoSamplingCount).SamplingCount, 10u);  // ten samplings per 10 ms tick
  EXPECT_EQ(Held(), 90u);
  EXPECT_TRUE(WaitPending());
  ks::AdvanceClockMs(90);
  EXPECT_FALSE(WaitPending());  // the end of the data completes the wait
  EXPECT_EQ(Status() & AO_STATUS_RUNNING, 0u);

  AO_PARAM_BLOCK info = Get(kAoEventInfo);
  EXPECT_EQ(info.Result, 0u);
  EXPECT_EQ(info.EventInfoKind, 0u);
  EXPECT_EQ(info.EventFlags, AO_EVENT_STOP);
  EXPECT_EQ(info.EventStopFlag, 1u);
  EXPECT_EQ(info.SamplingCount, 100u);
  EXPECT_EQ(info.SamplingTimes, 0u);
  EXPECT_EQ(info.MemoryType, 0u);
  AO_PARAM_BLOCK again = Get(kAoEventInfo);  // flags and the end are reported once
  EXPECT_EQ(again.EventFlags, 0u);
  EXPECT_EQ(again.EventStopFlag, 0u);
  EXPECT_EQ(Board()->AoRingRead, Board()->AoRingWrite);
  EXPECT_EQ(Set(kAoStop, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), AO_ERR_START_NO_DATA);  // all of it was output
}

TEST_F(AoDemo, RingOutputRepeatsAndCountsItsRepetitions) {
  Configure(1, 2);
  std::vector<LONG> values = Ramp(100);
  ASSERT_EQ(Load(values, 50), 0u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  ASSERT_TRUE(BeginWait());
  ks::AdvanceClockMs(50);
  EXPECT_FALSE(WaitPending());  // one repetition
  EXPECT_EQ(Status() & 0x3u, 0x3u);
  EXPECT_EQ(Get(kAoEventInfo).EventFlags, AO_EVENT_REPEAT);
  EXPECT_EQ(Get(kAoRepeatCount).RepeatCount, 1u);

  ASSERT_TRUE(BeginWait());  // the next wait plays the ring again
  ks::AdvanceClockMs(50);
  EXPECT_FALSE(WaitPending());
  EXPECT_EQ(Status() & AO_STATUS_RUNNING, 0u);
  AO_PARAM_BLOCK info = Get(kAoEventInfo);
  EXPECT_EQ(info.EventFlags, AO_EVENT_STOP);
  EXPECT_EQ(info.EventStopFlag, 1u);
  EXPECT_EQ(Get(kAoRepeatCount).RepeatCount, 2u);
  EXPECT_EQ(Get(kAoSamplingCount).SamplingCount, 100u);
}

TEST_F(AoDemo, StopEndsTheOutputAndCompletesTheWait) {
  Configure(1, 0);  // endless repetition
  std::vector<LONG> values = Ramp(100);
  ASSERT_EQ(Load(values, 50), 0u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  ASSERT_TRUE(BeginWait());
  ks::AdvanceClockMs(20);
  EXPECT_EQ(Set(kAoChannels, [](AO_PARAM_BLOCK& b) { b.Channels = 1; }), VSA_ERR_RUNNING);
  EXPECT_EQ(Load(values, 50), VSA_ERR_RUNNING);  // ring type refuses a load while it runs
  EXPECT_EQ(Set(kAoStop, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_FALSE(WaitPending());
  EXPECT_EQ(Status() & 0x3u, 0u);
  const ULONG output = Get(kAoSamplingCount).SamplingCount;
  ks::AdvanceClockMs(50);
  EXPECT_EQ(Get(kAoSamplingCount).SamplingCount, output);  // the timer is gone
  EXPECT_EQ(Get(kAoEventInfo).EventFlags, AO_EVENT_STOP);
  EXPECT_EQ(Set(kAoStop, [](AO_PARAM_BLOCK&) {}), 0u);  // stopping again changes nothing
}

// The run after an unread end starts: the end of the run before is not carried over.
TEST_F(AoDemo, ARunThatEndedUnreadDoesNotBlockTheNextStart) {
  Configure(0, 1);
  std::vector<LONG> values = Ramp(40);
  ASSERT_EQ(Load(values, 20), 0u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  ASSERT_TRUE(BeginWait());
  ks::AdvanceClockMs(20);
  ASSERT_FALSE(WaitPending());
  ASSERT_EQ(Load(values, 20), 0u);  // no event information read in between
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_TRUE(BeginWait());
  ks::AdvanceClockMs(20);
  EXPECT_FALSE(WaitPending());
  EXPECT_EQ(Get(kAoSamplingCount).SamplingCount, 40u);
}

TEST_F(AoDemo, FirstInFirstOutDataMayBeLoadedWhileItRuns) {
  Configure(0, 1);
  std::vector<LONG> values = Ramp(100);
  ASSERT_EQ(Load(values, 50), 0u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  ASSERT_TRUE(BeginWait());
  ks::AdvanceClockMs(20);
  EXPECT_EQ(Load(values, 50), 0u);
  ks::AdvanceClockMs(80);
  EXPECT_FALSE(WaitPending());
  EXPECT_EQ(Get(kAoSamplingCount).SamplingCount, 100u);
}

// A ring whose writer reaches its reader reads as empty: a load that would fill it to the
// last slot is refused instead of being accepted and then reported as nothing loaded.
TEST_F(AoDemo, ALoadThatWouldFillTheRingToItsReaderIsRefused) {
  ASSERT_EQ(Set(kAoChannels, [](AO_PARAM_BLOCK& b) { b.Channels = 1; }), 0u);
  std::vector<LONG> values(LEGACY_RING_SAMPLES, 7);
  EXPECT_EQ(Load(values, LEGACY_RING_SAMPLES), AO_ERR_DATA_FULL);
  EXPECT_EQ(Load(values, LEGACY_RING_SAMPLES - 1), 0u);
  EXPECT_EQ(Held(), LEGACY_RING_SAMPLES - 1);
  EXPECT_EQ(Load(values, 1), AO_ERR_DATA_FULL);
  EXPECT_EQ(Held(), LEGACY_RING_SAMPLES - 1);
  EXPECT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);  // what was loaded can be output
  EXPECT_EQ(Set(kAoStop, [](AO_PARAM_BLOCK&) {}), 0u);

  ASSERT_EQ(Set(kAoMemoryType, [](AO_PARAM_BLOCK& b) { b.MemoryType = 1; }), 0u);
  EXPECT_EQ(Load(values, LEGACY_RING_SAMPLES), AO_ERR_DATA_FULL);
  EXPECT_EQ(Load(values, LEGACY_RING_SAMPLES - 1), 0u);  // a ring-type load starts afresh
  EXPECT_EQ(Held(), LEGACY_RING_SAMPLES - 1);
}

TEST_F(AoDemo, StartWithoutDataIsRefusedAndLeavesTheStatus) {
  EXPECT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), AO_ERR_START_NO_BUFFER);
  std::vector<LONG> values = Ramp(10);
  ASSERT_EQ(Load(values, 10), 0u);
  ASSERT_EQ(Set(kAoResetMemory, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_EQ(Held(), 0u);
  const ULONG before = Status();
  EXPECT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), AO_ERR_START_NO_DATA);
  EXPECT_EQ(Status(), before);
}

// Caller memory that cannot be read answers the request's bad-buffer code, outputs and
// loads nothing, and the ring keeps what it held.
TEST_F(AoDemo, CallerMemoryThatCannotBeReadIsRefused) {
  ASSERT_EQ(Set(kAoChannels, [](AO_PARAM_BLOCK& b) { b.Channels = 2; }), 0u);
  std::vector<LONG> good = Ramp(20);
  ASSERT_EQ(Load(good, 10), 0u);
  BadAddresses bad;
  // The last of four values lies on the unreadable page: nothing of them is loaded.
  auto* straddling =
      static_cast<char*>(mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_EQ(mprotect(straddling + 4096, 4096, PROT_NONE), 0);
  void* lastOnBadPage = straddling + 4096 - 3 * sizeof(LONG);
  for (void* address : {bad.page, bad.kernelHalf, static_cast<void*>(nullptr), lastOnBadPage}) {
    EXPECT_EQ(LoadFrom(address, 2), AO_ERR_DATA_BUFFER) << address;
    EXPECT_EQ(Held(), 10u);
    EXPECT_EQ(Set(kAoSingle,
                  [&](AO_PARAM_BLOCK& b) {
                    b.Channel = 0;
                    b.DataBuffer = address == lastOnBadPage ? bad.page : address;
                  }),
              AO_ERR_SINGLE_BUFFER);
    EXPECT_EQ(Set(kAoMulti,
                  [&](AO_PARAM_BLOCK& b) {
                    b.Channels = 4;
                    b.DataBuffer = address;
                  }),
              AO_ERR_MULTI_BUFFER);
  }
  munmap(straddling, 8192);
}

TEST_F(AoDemo, ImmediateOutputChecksChannelAndValue) {
  LONG value = 4095;
  auto single = [&](USHORT channel, LONG v) {
    value = v;
    return Set(kAoSingle, [&](AO_PARAM_BLOCK& b) {
      b.Channel = channel;
      b.DataBuffer = &value;
    });
  };
  EXPECT_EQ(single(255, 4095), 0u);
  EXPECT_EQ(single(0, 0), 0u);
  EXPECT_EQ(single(256, 0), AO_ERR_SINGLE_CHANNEL);
  EXPECT_EQ(single(0, 4096), AO_ERR_SINGLE_VALUE12);
  EXPECT_EQ(single(0, -1), AO_ERR_SINGLE_VALUE12);

  std::vector<LONG> values(300, 100);
  AO_PARAM_BLOCK clipped = Ao(kAoMulti, [&](AO_PARAM_BLOCK& b) {
    b.Channels = 300;
    b.DataBuffer = values.data();
  });
  EXPECT_EQ(clipped.Result, 0u);
  EXPECT_EQ(clipped.Channels, 256u);
  values[2] = 4096;
  EXPECT_EQ(Set(kAoMulti,
                [&](AO_PARAM_BLOCK& b) {
                  b.Channels = 4;
                  b.DataBuffer = values.data();
                }),
            AO_ERR_MULTI_VALUE12);
}

struct Refusal {
  const char* what;
  ULONG code;
  void (*fill)(AO_PARAM_BLOCK&);
  ULONG result;
};

TEST_F(AoDemo, SettingsRefuseWhatTheBoardCannotDo) {
  const Refusal table[] = {
      {"range channel", kAoRange, [](AO_PARAM_BLOCK& b) { b.Channel = 256; }, AO_ERR_RANGE_CHANNEL},
      {"clock type 1", kAoClockType, [](AO_PARAM_BLOCK& b) { b.ClockType = 1; }, AO_ERR_CLOCK_TYPE},
      {"clock 0", kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.SamplingClock = 0; }, AO_ERR_SAMPLING_CLOCK},
      {"clock 1", kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.SamplingClock = 1; }, 0},
      {"start trigger 1", kAoStartTrigger, [](AO_PARAM_BLOCK& b) { b.StartTrigger = 1; }, AO_ERR_START_TRIGGER},
      {"start trigger 0", kAoStartTrigger, [](AO_PARAM_BLOCK& b) { b.StartTrigger = 0; }, 0},
      {"stop trigger 2", kAoStopTrigger, [](AO_PARAM_BLOCK& b) { b.StopTrigger = 2; }, AO_ERR_STOP_TRIGGER},
      {"memory size 0", kAoMemorySize, [](AO_PARAM_BLOCK& b) { b.MemorySize = 0; }, AO_ERR_MEMORY_SIZE},
      {"memory size 262145", kAoMemorySize, [](AO_PARAM_BLOCK& b) { b.MemorySize = 262145; }, AO_ERR_MEMORY_SIZE},
      {"memory size 262144", kAoMemorySize, [](AO_PARAM_BLOCK& b) { b.MemorySize = 262144; }, 0},
      {"range 300", kAoRangeAll, [](AO_PARAM_BLOCK& b) { b.Range = 300; }, AO_ERR_RANGE_ALL_CODE},
  };
  for (const Refusal& row : table) EXPECT_EQ(Set(row.code, row.fill), row.result) << row.what;

  AO_PARAM_BLOCK channels = Ao(kAoChannels, [](AO_PARAM_BLOCK& b) {
    b.Direction = 0;
    b.Channels = 999;
  });
  EXPECT_EQ(channels.Result, AO_ERR_CHANNELS_CLIPPED);
  EXPECT_EQ(channels.Channels, 256u);
  EXPECT_EQ(Get(kAoChannels).Channels, 256u);  // the clipped count is stored
  EXPECT_EQ(Ao(kAoChannelRanges, [](AO_PARAM_BLOCK& b) { b.Channels = 257; }).Result, AO_ERR_CHANNEL_RANGES);

  ASSERT_EQ(Set(kAoRange,
                [](AO_PARAM_BLOCK& b) {
                  b.Channel = 3;
                  b.Range = 50;
                }),
            0u);
  AO_PARAM_BLOCK ranges = Ao(kAoChannelRanges, [](AO_PARAM_BLOCK& b) { b.Channels = 4; });
  EXPECT_EQ(ranges.Ranges[2], 0u);
  EXPECT_EQ(ranges.Ranges[3], 50u);  // the demo board keeps one range per channel
  EXPECT_EQ(ranges.Resolution, 12u);
  // Direction 2 reads like a get; only the read direction answers the ranges.
  AO_PARAM_BLOCK notRead = Ao(kAoChannelRanges, [](AO_PARAM_BLOCK& b) {
    b.Direction = 2;
    b.Channels = 4;
  });
  EXPECT_EQ(notRead.Result, 0u);
  EXPECT_EQ(notRead.Ranges[3], 0u);
  EXPECT_EQ(Ao(kAoRange,
               [](AO_PARAM_BLOCK& b) {
                 b.Direction = 2;
                 b.Channel = 3;
               })
                .Range,
            50u);
  EXPECT_EQ(Get(kAoMaxChannels).Channels, 256u);
  EXPECT_EQ(Get(kAoMinClock).SamplingClock, 1u);
  AO_PARAM_BLOCK clock = Ao(kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.Direction = 1; });
  EXPECT_EQ(clock.SamplingClock, 1u);
}

TEST_F(AoDemo, RequestsShorterThanTheirBlockAreRefusedUnread) {
  std::vector<UCHAR> buffer(sizeof(AO_PARAM_BLOCK) - 1, 0xAB);
  ULONG bytes = 99;
  EXPECT_FALSE(KsDeviceIoControl(handle, kAoStatus, buffer.data(), static_cast<ULONG>(buffer.size()), buffer.data(),
                                 static_cast<ULONG>(buffer.size()), &bytes, nullptr));
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(buffer[offsetof(AO_PARAM_BLOCK, Result)], 0xAB);
  DIGITAL_PARAM_BLOCK digital{};
  EXPECT_FALSE(KsDeviceIoControl(handle, IOCTL_VSA_DIGITAL_BIT, &digital, sizeof digital - 2, &digital,
                                 sizeof digital - 2, &bytes, nullptr));
  ULONG full = 0;
  EXPECT_EQ(Get(kAoStatus).Result, 0u);
  Ao(
      kAoStatus, [](AO_PARAM_BLOCK&) {}, &full);
  EXPECT_EQ(full, sizeof(AO_PARAM_BLOCK));
}

// The older boards have no counter and no timer: the requests answer a missing function,
// the channel count 0, the event information and the waits nothing to wait for.
TEST_F(AoTest, TheDemoBoardHasNoCounterOrTimer) {
  OpenDemo();
  ULONG bytes = 0;
  for (ULONG code : {0x222640u, 0x22265Cu, 0x222668u}) {
    CNT_PARAM_BLOCK block{};
    ASSERT_TRUE(KsDeviceIoControl(handle, code, &block, sizeof block, &block, sizeof block, &bytes, nullptr));
    EXPECT_EQ(block.Result, ULONG{VSA_ERR_NOT_SUPPORTED}) << std::hex << code;
  }
  CNT_PARAM_BLOCK channels{};
  channels.Channels = 7;
  ASSERT_TRUE(
      KsDeviceIoControl(handle, 0x222674u, &channels, sizeof channels, &channels, sizeof channels, &bytes, nullptr));
  EXPECT_EQ(channels.Result, 0u);
  EXPECT_EQ(channels.Channels, 0u);
  TM_PARAM_BLOCK state{};
  state.Status = 9;
  ASSERT_TRUE(KsDeviceIoControl(handle, 0x2227F4u, &state, sizeof state, &state, sizeof state, &bytes, nullptr));
  EXPECT_EQ(state.Result, ULONG{VSA_ERR_NOT_SUPPORTED});
  EXPECT_EQ(state.Status, 0u);
  // A wait ends at once: no counter or timer event can come.
  TM_PARAM_BLOCK timerWait{};
  ASSERT_TRUE(KsDeviceIoControl(handle, IOCTL_VSA_TM_AWAIT_EVENT, &timerWait, sizeof timerWait, &timerWait,
                                sizeof timerWait, &bytes, nullptr));
  CNT_PARAM_BLOCK counterWait{};
  KS_OVERLAPPED pending{};
  KsDeviceIoControl(handle, IOCTL_VSA_CNT_AWAIT_EVENT, &counterWait, sizeof counterWait, &counterWait,
                    sizeof counterWait, nullptr, &pending);
  EXPECT_FALSE(KsIsPending(&pending));
  KsGetOverlappedResult(handle, &pending, &bytes, TRUE);
}

// A 32-bit caller's block: 2188 bytes, the result at 0x42C.
TEST_F(AoTest, AThirtyTwoBitCallerGetsItsOwnLayout) {
  node = AddAndStart(frame_test::DemoBoard());
  handle = Handle(node, kPid, true);
  ASSERT_EQ(Open(handle, kPid), 0);
  std::vector<UCHAR> block(VSA_AO_BLOCK32_SIZE, 0);
  const USHORT direction = 1;
  std::memcpy(&block[offsetof(AO_PARAM_BLOCK32, Direction)], &direction, sizeof direction);
  std::memset(&block[0x42C], 0xEE, 4);
  ULONG bytes = 0;
  ASSERT_TRUE(KsDeviceIoControl(handle, kAoResolution, block.data(), VSA_AO_BLOCK32_SIZE, block.data(),
                                VSA_AO_BLOCK32_SIZE, &bytes, nullptr));
  EXPECT_EQ(bytes, static_cast<ULONG>(VSA_AO_BLOCK32_SIZE));
  ULONG result = 1;
  USHORT resolution = 0;
  std::memcpy(&result, &block[0x42C], 4);
  std::memcpy(&resolution, &block[offsetof(AO_PARAM_BLOCK32, Resolution)], 2);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(resolution, 12u);
}

// A 32-bit caller's data pointer is 4 bytes wide at its own offset; the driver widens it and
// reads the caller's values through it.
TEST_F(AoTest, AThirtyTwoBitCallerLoadsThroughItsOwnPointerField) {
  node = AddAndStart(frame_test::DemoBoard());
  handle = Handle(node, kPid, true);
  ASSERT_EQ(Open(handle, kPid), 0);
  auto* low =
      static_cast<LONG*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0));
  ASSERT_NE(low, MAP_FAILED);
  for (int i = 0; i < 6; ++i) low[i] = 100 + i;
  auto send = [&](USHORT direction, ULONG samplings, ULONG pointer) {
    std::vector<UCHAR> block(VSA_AO_BLOCK32_SIZE, 0);
    std::memcpy(&block[offsetof(AO_PARAM_BLOCK32, Direction)], &direction, sizeof direction);
    std::memcpy(&block[offsetof(AO_PARAM_BLOCK32, SamplingTimes)], &samplings, sizeof samplings);
    std::memcpy(&block[offsetof(AO_PARAM_BLOCK32, DataBuffer)], &pointer, sizeof pointer);
    ULONG bytes = 0;
    EXPECT_TRUE(KsDeviceIoControl(handle, kAoSamplingData, block.data(), VSA_AO_BLOCK32_SIZE, block.data(),
                                  VSA_AO_BLOCK32_SIZE, &bytes, nullptr));
    ULONG result = 0, held = 0;
    std::memcpy(&result, &block[0x42C], 4);
    std::memcpy(&held, &block[offsetof(AO_PARAM_BLOCK32, SamplingTimes)], 4);
    return std::make_pair(result, held);
  };
  const ULONG address = static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(low));
  EXPECT_EQ(send(0, 6, address).first, 0u);
  EXPECT_EQ(send(1, 0, 0).second, 6u);
  EXPECT_EQ(Board()->AoRing[5], 105u);
  EXPECT_EQ(send(0, 1, 0x80001000u).first, static_cast<ULONG>(AO_ERR_DATA_BUFFER));  // widened into the kernel half
  munmap(low, 4096);
}

// The device error state answers every request; an event-control board answers its output
// and digital requests.
TEST_F(AoTest, AnEventControlBoardAnswersItsOutputAndDigitalRequests) {
  OpenBoard(frame_test::LegacyBoard(u"VSA EX-0011A", 0x6A));
  EXPECT_EQ(Get(kAoStatus).Result, 0u);
  EXPECT_EQ(Get(kAoMinClock).SamplingClock, 10u);
  EXPECT_EQ(Ao(kAoMinClock, [](AO_PARAM_BLOCK& b) { b.Direction = 0; }).Result, 0u);
  DIGITAL_PARAM_BLOCK bit{};
  bit.Selector = 1;
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, bit).Result, VSA_OK);
  Extension(node)->DeviceErrorState = VSA_DEVSTATE_REGISTRY;
  EXPECT_EQ(Get(kAoStatus).Result, static_cast<ULONG>(VSA_DEVSTATE_REGISTRY));
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, bit).Result, VSA_DEVSTATE_REGISTRY);
  Extension(node)->DeviceErrorState = VSA_DEVSTATE_OK;
}

}  // namespace
}  // namespace ao_test

namespace ao_test {
namespace {

// More output events than waits: the next wait finds the caller behind and ends the output.
TEST_F(AoDemo, AWaitThatFallsBehindEndsTheOutputAsAnOverrun) {
  Configure(1, 0);
  Board()->AoEventMask = AO_EVENT_DATA_COUNT;
  Board()->AoEventSamples = 0;  // the data-count event at the first output step
  std::vector<LONG> values = Ramp(20);
  ASSERT_EQ(Load(values, 10), 0u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  ASSERT_TRUE(BeginWait());
  ks::AdvanceClockMs(10);  // the data-count event and the end of a repetition: two events
  ASSERT_FALSE(WaitPending());
  EXPECT_FALSE(BeginWait());  // answered at once
  const ULONG status = Status();
  EXPECT_EQ(status & AO_STATUS_RUNNING, 0u);
  EXPECT_EQ(status & AO_STATUS_OVERRUN, AO_STATUS_OVERRUN);
  AO_PARAM_BLOCK info = Get(kAoEventInfo);
  EXPECT_NE(info.EventFlags & AO_EVENT_END, 0u);
  EXPECT_EQ(info.EventStopFlag, 1u);
  EXPECT_EQ(Set(kAoResetStatus, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_EQ(Status() & AO_STATUS_OVERRUN, 0u);
}

TEST_F(AoDemo, ClosingWhileTheOutputRunsEndsTheWaitAndFreesTheRing) {
  Configure(1, 0);
  std::vector<LONG> values = Ramp(20);
  ASSERT_EQ(Load(values, 10), 0u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  ASSERT_TRUE(BeginWait());
  ks::AdvanceClockMs(5);
  EXPECT_EQ(Close(handle, kPid), 0);
  EXPECT_FALSE(WaitPending());
  EXPECT_EQ(Extension(node)->LegacyBoard, nullptr);
  handle = nullptr;  // closed: the teardown checks that the ring's pool came back
  ks::AdvanceClockMs(50);
}

// An output board (type 503): the settings reach its registers, and the first wait after
// the start loads the first row into the FIFO, arms the interrupts and starts the clock.
TEST_F(AoTest, TheFirstWaitStartsAnOutputBoard) {
  OpenBoard(frame_test::LegacyBoard(u"VSA DA-0503A", 0x6D));
  ports.ClearLog();
  auto writes = [&](std::uint32_t port) {
    std::vector<std::uint32_t> values;
    for (const auto& access : ports.Log())
      if (access.write && access.port == port) values.push_back(access.value);
    return values;
  };
  ASSERT_EQ(Set(kAoChannels, [](AO_PARAM_BLOCK& b) { b.Channels = 2; }), 0u);
  EXPECT_EQ(writes(0x304), std::vector<std::uint32_t>{1});  // count - 1
  ASSERT_EQ(Set(kAoEnable, [](AO_PARAM_BLOCK& b) { b.Channel = 1; }), 0u);
  ASSERT_EQ(Ao(kAoEnable, [](AO_PARAM_BLOCK& b) { b.Channel = 0; }).Result, 0u);  // disable
  EXPECT_EQ(writes(0x305), (std::vector<std::uint32_t>{0x02, 0x02}));
  EXPECT_EQ(Set(kAoStartTrigger, [](AO_PARAM_BLOCK& b) { b.StartTrigger = 1; }), AO_ERR_START_TRIGGER);
  EXPECT_EQ(Set(kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.SamplingClock = 19; }), AO_ERR_SAMPLING_CLOCK);
  ASSERT_EQ(Set(kAoSamplingClock, [](AO_PARAM_BLOCK& b) { b.SamplingClock = 20; }), 0u);

  std::vector<LONG> values = {0x10, 0x11, 0x20, 0x21, 0x30, 0x31};
  ASSERT_EQ(Load(values, 3), 0u);
  ASSERT_EQ(Set(kAoStart, [](AO_PARAM_BLOCK&) {}), 0u);
  ports.ClearLog();
  ASSERT_TRUE(BeginWait());
  EXPECT_EQ(writes(0x300), (std::vector<std::uint32_t>{0x10, 0x11}));  // the first row
  const std::vector<std::uint32_t> commands = writes(0x308);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), 5u);          // the clock's start command comes last
  EXPECT_EQ(Board()->IntMask, 0x2CC000u);  // a FIFO board
  EXPECT_EQ(Held(), 2u);
  EXPECT_EQ(Status() & 0x3u, 0x1u);
  EXPECT_EQ(Set(kAoStop, [](AO_PARAM_BLOCK&) {}), 0u);
  EXPECT_FALSE(WaitPending());
}

}  // namespace
}  // namespace ao_test
