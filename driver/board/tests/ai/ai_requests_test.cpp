// Analog-input requests on the demo board: configuration answers, triggers and levels,
// counts and data, conversions on demand and the 32-bit caller layout.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

#include "driver/board/demo_board.h"
#include "driver/board/tests/ai/demo_device.h"
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_requests.h"

namespace {

// Fill for the reading form of a request. Direction 1 is what the get checks below use to read a
// stored setting back.
void Get(AI_PARAM_BLOCK& b) { b.Direction = 1; }

// All rows run on one device, so settings from earlier rows remain. The checks after the loop read
// back what the accepted and clipped rows stored.
TEST(AiConfiguration, SetAndGetAnswers) {
  DemoDevice dev;
  struct Row {
    const char* what;
    ULONG code;
    void (*fill)(AI_PARAM_BLOCK&);
    ULONG result;
  };
  // Each row names a request code, a fill for the block and the Result it must answer. A clipped
  // value (channels 300 answers 21020) is still stored, while a refused one (channels 0 answers
  // 21022) leaves the setting as it was.
  const Row rows[] = {
      {"channel count 0 is refused", kAiChannels, [](AI_PARAM_BLOCK& b) { b.Channels = 0; }, 21022},
      {"channel count above the maximum is clipped", kAiChannels, [](AI_PARAM_BLOCK& b) { b.Channels = 300; }, 21020},
      {"range code 255 is usable", kAiRange,
       [](AI_PARAM_BLOCK& b) {
         b.Channel = 3;
         b.Range = 255;
       },
       0},
      {"range of channel 256 does not exist", kAiRange, [](AI_PARAM_BLOCK& b) { b.Channel = 256; }, 21040},
      {"clock type 1 is refused on the demo board", kAiClockType, [](AI_PARAM_BLOCK& b) { b.ClockType = 1; }, 21120},
      {"sampling clock 0 is below the minimum", kAiSamplingClock, [](AI_PARAM_BLOCK& b) { b.SamplingClock = 0; },
       21140},
      {"sampling clock 1 us is the minimum", kAiSamplingClock, [](AI_PARAM_BLOCK& b) { b.SamplingClock = 1; }, 0},
      {"scan clock 0 is refused", kAiScanClock, [](AI_PARAM_BLOCK& b) { b.ScanClock = 0; }, 22240},
      {"memory size cannot be set on older boards", kAiMemorySize, [](AI_PARAM_BLOCK& b) { b.MemorySize = 1000; },
       20001},
      {"start trigger 1 is refused on the demo board", kAiStartTrigger, [](AI_PARAM_BLOCK& b) { b.StartTrigger = 1; },
       21160},
      {"start trigger 3 (level) is accepted", kAiStartTrigger, [](AI_PARAM_BLOCK& b) { b.StartTrigger = 3; }, 0},
      {"stop trigger 2 is refused", kAiStopTrigger, [](AI_PARAM_BLOCK& b) { b.StopTrigger = 2; }, 21260},
      {"stop trigger 4 is accepted", kAiStopTrigger, [](AI_PARAM_BLOCK& b) { b.StopTrigger = 4; }, 0},
      {"start level 4096 is above 12 bits", kAiStartLevel, [](AI_PARAM_BLOCK& b) { b.Level = 4096; }, 21181},
      {"stop level 4096 is above 12 bits", kAiStopLevel, [](AI_PARAM_BLOCK& b) { b.Level = 4096; }, 21301},
      {"start level on a channel beyond the last", kAiStartLevel, [](AI_PARAM_BLOCK& b) { b.Channel = 256; }, 21180},
      {"start level 4095 is accepted", kAiStartLevel, [](AI_PARAM_BLOCK& b) { b.Level = 4095; }, 0},
      {"in-range start condition is not on older boards", kAiStartInRange, FillNothing, 20001},
      {"out-of-range stop condition is not on older boards", kAiStopOutRange, FillNothing, 20001},
      {"channel ranges beyond the maximum", kAiChannelRanges, [](AI_PARAM_BLOCK& b) { b.Channels = 257; }, 21880},
  };
  // `<< r.what` names the failing row, because every row shares one EXPECT.
  for (const Row& r : rows) EXPECT_EQ(dev.Ai(r.code, r.fill).Result, r.result) << r.what;

  // The zero row was refused first, then 300 was clipped to the board's maximum, so the stored
  // count is 256.
  EXPECT_EQ(dev.Ai(kAiChannels, Get).Channels, 256);  // the clipped count was stored
  // Direction 2 with channel 3 reads back the range that the earlier row set on that channel,
  // together with the board's 12-bit resolution.
  AI_PARAM_BLOCK range = dev.Ai(kAiRange, [](AI_PARAM_BLOCK& b) {
    b.Direction = 2;
    b.Channel = 3;
  });
  EXPECT_EQ(range.Range, 255);
  EXPECT_EQ(range.Resolution, 12);
  EXPECT_EQ(dev.Ai(kAiMaxChannels).Channels, 256);
  EXPECT_EQ(dev.Ai(kAiMinClock, Get).SamplingClock, 1u);
  // Ranges for channels 0..4: index 3 holds the 255 set earlier, and index 4 was never set and
  // reads 0.
  AI_PARAM_BLOCK ranges = dev.Ai(kAiChannelRanges, [](AI_PARAM_BLOCK& b) {
    b.Direction = 1;
    b.Channels = 5;
  });
  EXPECT_EQ(ranges.Ranges[3], 255);
  EXPECT_EQ(ranges.Ranges[4], 0);
}

// Input method 1 halves the 256-channel maximum to 128. Setting it again keeps 128 rather than
// halving twice, and method 0 brings back 256.
TEST(AiConfiguration, InputMethodHalvesAndDoublesTheChannels) {
  DemoDevice dev;
  EXPECT_EQ(dev.Ai(kAiInputMethod, [](AI_PARAM_BLOCK& b) { b.InputMethod = 1; }).Result, 0u);
  EXPECT_EQ(dev.Ai(kAiMaxChannels).Channels, 128);
  EXPECT_EQ(dev.Ai(kAiInputMethod, [](AI_PARAM_BLOCK& b) { b.InputMethod = 1; }).Result, 0u);
  EXPECT_EQ(dev.Ai(kAiMaxChannels).Channels, 128);
  EXPECT_EQ(dev.Ai(kAiInputMethod, [](AI_PARAM_BLOCK& b) { b.InputMethod = 0; }).Result, 0u);
  EXPECT_EQ(dev.Ai(kAiMaxChannels).Channels, 256);
}

// Once kAiStart has answered 0, setting the channel count or a level answers VSA_ERR_RUNNING. A
// new sampling clock is still accepted and stored, and reads answer 0.
TEST(AiConfiguration, SettingsAreRefusedWhileSamplingButTheClockIsNot) {
  DemoDevice dev;
  ASSERT_EQ(dev.Set(kAiStart, FillNothing), 0u);
  EXPECT_EQ(dev.Set(kAiChannels, [](AI_PARAM_BLOCK& b) { b.Channels = 2; }), (ULONG)VSA_ERR_RUNNING);
  EXPECT_EQ(dev.Set(kAiStartLevel, [](AI_PARAM_BLOCK& b) { b.Level = 5; }), (ULONG)VSA_ERR_RUNNING);
  EXPECT_EQ(dev.Set(kAiSamplingClock, [](AI_PARAM_BLOCK& b) { b.SamplingClock = 500; }), 0u);
  EXPECT_EQ(dev.Ai(kAiSamplingClock, Get).SamplingClock, 500u);
  EXPECT_EQ(dev.Ai(kAiChannels, Get).Result, 0u);  // a get needs no idle board
}

// Start trigger 3 waits for channel 0 to cross level 1000 in direction 1. The expected first
// stored row is derived from the same shape table the device plays.
TEST(AiTriggers, LevelStartWaitsForTheCrossing) {
  DemoDevice dev;
  ASSERT_EQ(dev.Set(kAiStartTrigger, [](AI_PARAM_BLOCK& b) { b.StartTrigger = 3; }), 0u);
  ASSERT_EQ(dev.Set(kAiStartLevel,
                    [](AI_PARAM_BLOCK& b) {
                      b.Channel = 0;
                      b.LevelDirection = 1;
                      b.Level = 1000;
                    }),
            0u);
  AI_PARAM_BLOCK level = dev.Ai(kAiStartLevel, Get);
  EXPECT_EQ(level.Level, 1000u);
  EXPECT_EQ(level.LevelDirection, 1);
  // A stop count of 2147483647 keeps sampling running through every check below.
  ASSERT_EQ(dev.Set(kAiStopTimes, [](AI_PARAM_BLOCK& b) { b.StopTimes = 2147483647u; }), 0u);
  ASSERT_EQ(dev.Set(kAiStart, FillNothing), 0u);

  // Rising through 1000 (band 998..1002) on the sine: armed at or below 998, met at or
  // above 1002 afterwards. While the level is not met each tick tests one scan.
  int armed = -1, met = -1;
  // The search stops at the first met row. The armed row must come before it, so a row at or above
  // 1002 seen before any row at or below 998 does not count.
  for (int row = 0; row < DEMO_ROWS && met < 0; ++row) {
    if (armed < 0 && DemoShapes[0][row] <= 998)
      armed = row;
    else if (armed >= 0 && DemoShapes[0][row] >= 1002)
      met = row;
  }
  // met must exist and be above 0, so the first clock advance below covers at least one tick with
  // nothing stored.
  ASSERT_GT(met, 0);

  dev.BeginWait();
  // At 10 ms per tick, met ticks cover rows 0..met-1, none of which meets the level. The count
  // stays 0 and the wait-start bit stays set.
  ks::AdvanceClockMs(10 * (ULONGLONG)met);  // rows 0 .. met - 1: nothing stored
  EXPECT_EQ(dev.Ai(kAiSamplingCount).SamplingCount, 0u);
  EXPECT_EQ(dev.Ai(kAiStatus).Status & AI_STATUS_WAIT_START, AI_STATUS_WAIT_START);
  ks::AdvanceClockMs(10);  // the met row and nine more scans in the same tick
  EXPECT_EQ(dev.Ai(kAiStatus).Status & AI_STATUS_WAIT_START, 0u);
  // Ten values come back, starting at the met row.
  std::vector<ULONG> got = dev.Fetch(1);
  ASSERT_EQ(got.size(), 10u);
  // The modulo covers a met row near the end of the table, where the ten stored values wrap to row
  // 0.
  for (ULONG i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], (ULONG)DemoShapes[0][(met + i) % DEMO_ROWS]);
}

// Two channels for 10 ms give 10 scans, which is 20 values. Asking for 20 samplings finds only 10,
// so the answer is 21580 and SamplingTimes is cut to 10. values[19] = scan 9 × 2 channels +
// channel 1, the last value written, and values[20] keeps its 0xFFFFFFFF marker. The second fetch
// finds nothing left and answers 0 with 0 samplings.
TEST(AiData, ClippedFetchDeliversWhatIsStored) {
  DemoDevice dev;
  ASSERT_EQ(dev.Set(kAiChannels, [](AI_PARAM_BLOCK& b) { b.Channels = 2; }), 0u);
  ASSERT_EQ(dev.Set(kAiStart, FillNothing), 0u);
  dev.BeginWait();
  ks::AdvanceClockMs(10);  // 10 scans
  std::vector<ULONG> values(40, 0xFFFFFFFF);
  AI_PARAM_BLOCK b = dev.Ai(kAiSamplingData, [&](AI_PARAM_BLOCK& blk) {
    blk.SamplingTimes = 20;
    blk.DataBuffer = values.data();
  });
  EXPECT_EQ(b.Result, 21580u);
  EXPECT_EQ(b.SamplingTimes, 10u);
  EXPECT_EQ(values[19], (ULONG)DemoShapes[1][9]);
  EXPECT_EQ(values[20], 0xFFFFFFFFu);
  AI_PARAM_BLOCK empty = dev.Ai(kAiSamplingData, [&](AI_PARAM_BLOCK& blk) { blk.DataBuffer = values.data(); });
  EXPECT_EQ(empty.Result, 0u);
  EXPECT_EQ(empty.SamplingTimes, 0u);
}

// In ring memory, asking for 5 of 30 scans delivers rows 25..29, the newest.
TEST(AiData, RingMemoryDeliversTheNewestSamplings) {
  DemoDevice dev;
  ASSERT_EQ(dev.Set(kAiMemoryType, [](AI_PARAM_BLOCK& b) { b.MemoryType = 1; }), 0u);
  ASSERT_EQ(dev.Set(kAiStopTimes, [](AI_PARAM_BLOCK& b) { b.StopTimes = 2147483647u; }), 0u);
  ASSERT_EQ(dev.Set(kAiStart, FillNothing), 0u);
  dev.BeginWait();
  ks::AdvanceClockMs(30);  // 30 scans of one channel
  std::vector<ULONG> values(5, 0);
  AI_PARAM_BLOCK b = dev.Ai(kAiSamplingData, [&](AI_PARAM_BLOCK& blk) {
    blk.SamplingTimes = 5;
    blk.DataBuffer = values.data();
  });
  EXPECT_EQ(b.Result, 0u);
  for (ULONG i = 0; i < 5; ++i) EXPECT_EQ(values[i], (ULONG)DemoShapes[0][25 + i]);
  // Before the first wrap, more than was written starts at position 0 and is clipped.
  std::vector<ULONG> more(100, 0);
  // The earlier fetch of 5 took nothing away: all 30 are still delivered here, clipped with 21580.
  b = dev.Ai(kAiSamplingData, [&](AI_PARAM_BLOCK& blk) {
    blk.SamplingTimes = 100;
    blk.DataBuffer = more.data();
  });
  EXPECT_EQ(b.Result, 21580u);
  EXPECT_EQ(b.SamplingTimes, 30u);
  EXPECT_EQ(more[0], (ULONG)DemoShapes[0][0]);
}

// A null buffer answers 21585, and the sampling count is still 10, so nothing was taken.
TEST(AiData, AnUnusableCallerBufferConsumesNothing) {
  DemoDevice dev;
  ASSERT_EQ(dev.Set(kAiStart, FillNothing), 0u);
  dev.BeginWait();
  ks::AdvanceClockMs(10);
  AI_PARAM_BLOCK b = dev.Ai(kAiSamplingData, [](AI_PARAM_BLOCK& blk) {
    blk.SamplingTimes = 5;
    blk.DataBuffer = nullptr;
  });
  EXPECT_EQ(b.Result, 21585u);
  EXPECT_EQ(dev.Ai(kAiSamplingCount).SamplingCount, 10u);
  ASSERT_EQ(dev.Set(kAiStop, FillNothing), 0u);
  // An address two bytes below the top of the address space cannot hold a 4-byte value. The single
  // conversion answers 21424.
  b = dev.Ai(kAiSingle, [](AI_PARAM_BLOCK& blk) { blk.DataBuffer = reinterpret_cast<PVOID>(~(ULONG_PTR)0 - 2); });
  EXPECT_EQ(b.Result, 21424u);
}

// Memory that passes the range check but cannot be written (read-only, or not mapped): the
// guarded copy answers the request's bad-buffer code, nothing faults, and a fetch leaves
// the samples in the memory for the next one.
TEST(AiData, MemoryThatCannotBeWrittenAnswersTheBadBufferCode) {
  // Maps two read-only pages, then unmaps the second. This gives one address that is mapped but
  // cannot be written, and one right after it that is not mapped at all.
  const long page = sysconf(_SC_PAGESIZE);
  void* readOnly = mmap(nullptr, static_cast<size_t>(page) * 2, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(readOnly, MAP_FAILED);
  void* unmapped = static_cast<char*>(readOnly) + page;
  ASSERT_EQ(munmap(unmapped, static_cast<size_t>(page)), 0);

  DemoDevice dev;
  ASSERT_EQ(dev.Set(kAiStart, FillNothing), 0u);
  dev.BeginWait();
  ks::AdvanceClockMs(10);
  // Each bad buffer must answer 21585 and leave the count at 10.
  for (void* bad : {readOnly, unmapped}) {
    AI_PARAM_BLOCK b = dev.Ai(kAiSamplingData, [&](AI_PARAM_BLOCK& blk) {
      blk.SamplingTimes = 5;
      blk.DataBuffer = bad;
    });
    EXPECT_EQ(b.Result, 21585u);
    EXPECT_EQ(dev.Ai(kAiSamplingCount).SamplingCount, 10u) << "the samples stay unread";
  }
  // A fetch into good memory afterwards still gets all 10 samples.
  std::vector<ULONG> got = dev.Fetch(1);
  EXPECT_EQ(got.size(), 10u);
  ASSERT_EQ(dev.Set(kAiStop, FillNothing), 0u);
  // With sampling stopped, on-demand conversions into the same buffers answer their own codes:
  // 21424 for single, 21443 for multi.
  for (void* bad : {readOnly, unmapped}) {
    EXPECT_EQ(dev.Ai(kAiSingle, [&](AI_PARAM_BLOCK& blk) { blk.DataBuffer = bad; }).Result, 21424u);
    EXPECT_EQ(dev.Ai(kAiMulti,
                     [&](AI_PARAM_BLOCK& blk) {
                       blk.Channels = 2;
                       blk.DataBuffer = bad;
                     })
                  .Result,
              21443u);
  }
  // Only the first page is still mapped, because the second was unmapped above.
  munmap(readOnly, static_cast<size_t>(page));
}

// The board keeps a separate shape row for each channel. A single conversion of channel 1 reads
// row 0 (4095) and moves only that channel on, so the multi conversion reads row 1 for channel 1
// but row 0 for channels 0 and 2.
TEST(AiConversion, SingleAndMultipleOnDemand) {
  DemoDevice dev;
  ULONG value = 0;
  AI_PARAM_BLOCK b = dev.Ai(kAiSingle, [&](AI_PARAM_BLOCK& blk) {
    blk.Channel = 1;
    blk.DataBuffer = &value;
  });
  EXPECT_EQ(b.Result, 0u);
  EXPECT_EQ(value, 4095u);
  EXPECT_EQ(b.Resolution, 12);
  ULONG values[300] = {};
  b = dev.Ai(kAiMulti, [&](AI_PARAM_BLOCK& blk) {
    blk.Channels = 3;
    blk.DataBuffer = values;
  });
  EXPECT_EQ(b.Result, 0u);
  EXPECT_EQ(values[0], 2048u);  // channel 0, row 0
  EXPECT_EQ(values[1], 4094u);  // channel 1, row 1 after the single conversion
  EXPECT_EQ(values[2], 2048u);  // channel 2, row 0
  // 300 channels is clipped to 256 with 21441, and the clipped count comes back in the block.
  b = dev.Ai(kAiMulti, [&](AI_PARAM_BLOCK& blk) {
    blk.Channels = 300;
    blk.DataBuffer = values;
  });
  EXPECT_EQ(b.Result, 21441u);
  EXPECT_EQ(b.Channels, 256);
  b = dev.Ai(kAiMulti, [&](AI_PARAM_BLOCK& blk) {
    blk.Channels = 0;
    blk.DataBuffer = values;
  });
  EXPECT_EQ(b.Result, 21440u);
  // The refused and clipped multi conversions left the board's sampling channel count at its
  // one-channel default.
  EXPECT_EQ(BrdGetAiChannelCount(dev.Board()), 1);
  b = dev.Ai(kAiSingle, [&](AI_PARAM_BLOCK& blk) {
    blk.Channel = 256;
    blk.DataBuffer = &value;
  });
  EXPECT_EQ(b.Result, 21420u);
}

// DemoDevice(true) stands for a 32-bit caller, so blocks travel in the AI_PARAM_BLOCK32 layout and
// answer 2232 bytes.
TEST(AiLayout, ThirtyTwoBitCallersGetTheSameAnswersInTheirLayout) {
  DemoDevice dev(true);
  AI_PARAM_BLOCK32 block{};
  block.Channels = 300;  // clipped to 256 with 21020
  ULONG bytes = 0;
  ASSERT_TRUE(
      KsDeviceIoControl(dev.Handle(), kAiChannels, &block, sizeof block, &block, sizeof block, &bytes, nullptr));
  EXPECT_EQ(bytes, 2232u);
  ULONG result = 0;
  // Reads Result at its raw offset 0x43C, which pins the 32-bit layout apart from the struct
  // declaration. memcpy avoids an unaligned pointer cast.
  std::memcpy(&result, reinterpret_cast<UCHAR*>(&block) + 0x43C, sizeof result);
  EXPECT_EQ(result, 21020u);
  AI_PARAM_BLOCK32 get{};
  get.Direction = 1;
  ASSERT_TRUE(KsDeviceIoControl(dev.Handle(), kAiChannels, &get, sizeof get, &get, sizeof get, &bytes, nullptr));
  EXPECT_EQ(get.Channels, 256);
  EXPECT_EQ(get.Result, 0u);

  AI_PARAM_BLOCK32 clock{};
  clock.Direction = 1;
  ASSERT_TRUE(
      KsDeviceIoControl(dev.Handle(), kAiSamplingClock, &clock, sizeof clock, &clock, sizeof clock, &bytes, nullptr));
  // A fresh device answers the 1000 default sampling clock. The offsetof check fixes that field at
  // 0x448 in the 32-bit layout.
  EXPECT_EQ(clock.SamplingClock, 1000u);
  EXPECT_EQ(offsetof(AI_PARAM_BLOCK32, SamplingClock), 0x448u);
}

}  // namespace
