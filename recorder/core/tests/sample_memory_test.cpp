// Allocation from the free physical memory, capacities, work areas and the rate-ratio table.
#include <gtest/gtest.h>

#include "platform/base/systime.h"
#include "recorder/core/tests/core_fixture.h"

namespace {
// The free physical memory to report, and the buffer size Allocate must reach with it, or 0 where
// it must refuse.
struct AllocationCase {
  std::uint64_t available;
  std::int64_t expectedBytes;  // 0 = refused
};

class SampleMemoryAllocation : public CoreFixture, public ::testing::WithParamInterface<AllocationCase> {
 protected:
  // The override is cleared before the fixture's own teardown so no later test sizes memory from
  // this case's figures.
  void TearDown() override {
    wv::SetMemoryStatusOverride(nullptr);
    CoreFixture::TearDown();
  }
};

// Reports `available` bytes of free physical memory and sizes a fresh sample memory from it.
int AllocateWithAvailable(CWvSampleMemFunc& memory, std::uint64_t available) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  // Total memory is set to twice the free amount; the cases vary only the free figure.
  status.ullTotalPhys = available * 2;
  status.ullAvailPhys = available;
  wv::SetMemoryStatusOverride(&status);
  return memory.Allocate();
}
}  // namespace

// A refusal expects one box containing the given text, the memory error flag set to 1, no buffer
// and zero sizes; a success keeps the flag at 0 and holds bufferBytes / 2 values.
TEST_P(SampleMemoryAllocation, SizesFromTheFreeMemory) {
  const AllocationCase& c = GetParam();
  CWvSampleMemFunc memory;
  jobState.memoryErrorFlag = 0;
  if (c.expectedBytes == 0) boxes->ExpectContaining("ソフトで必要なメモリ容量を確保できない", IDOK);
  EXPECT_EQ(AllocateWithAvailable(memory, c.available), c.expectedBytes ? 1 : 0);
  EXPECT_EQ(memory.bufferBytes, c.expectedBytes);
  EXPECT_EQ(memory.bufferValues, c.expectedBytes / 2);
  EXPECT_EQ(jobState.memoryErrorFlag, c.expectedBytes ? 0 : 1);
  EXPECT_EQ(memory.buffer == nullptr, c.expectedBytes == 0);
}

// The figures fit free memory minus 50 MB, rounded down to a multiple of 64 and capped at 640 MB,
// refused below 20 MB: 73400320 − 52428800 = 20971520 exactly, one byte less falls short, and
// 30000001 rounds down to 30000000.
INSTANTIATE_TEST_SUITE_P(Figures, SampleMemoryAllocation,
                         ::testing::Values(AllocationCase{73400320, 20971520},     // 70 MB gives exactly 20 MB
                                           AllocationCase{73400319, 0},            // one byte less is refused
                                           AllocationCase{1073741824, 671088640},  // 1 GB gives the 640 MB cap
                                           AllocationCase{314572800, 262144000},   // 300 MB gives 250 MB
                                           AllocationCase{41943040, 0},            // 40 MB is refused
                                           AllocationCase{52428800 + 30000001, 30000000}));  // rounded down to 64

// With a block already in place, Allocate returns 1 and keeps the same buffer and size.
TEST_F(CoreFixture, AllocateKeepsAnExistingBlock) {
  std::int16_t* before = mem->buffer;
  EXPECT_EQ(mem->Allocate(), 1);
  EXPECT_EQ(mem->buffer, before);
  EXPECT_EQ(mem->bufferBytes, kBufferBytes);
}

// Samples per channel fit ((bytes − 98304) / 2) / (channels + 8): (671088640 − 98304) / 2 / 24 =
// 13978965 at 1 ms is 13978.965 s, and / 9 gives 37277240; a count of 0 counts as 1.
TEST_F(CoreFixture, CapacityPerChannelAndRecordableTime) {
  mem->bufferBytes = 671088640;  // figures of the 640 MB block; nothing is read through them
  double seconds = 0.0;
  EXPECT_EQ(GetSamplesPerChannel(15, 16, &seconds), 13978965);
  EXPECT_DOUBLE_EQ(seconds, 13978.965);
  EXPECT_EQ(GetSamplesPerChannel(15, 1, &seconds), 37277240);
  EXPECT_EQ(GetSamplesPerChannel(15, 0, nullptr), GetSamplesPerChannel(15, 1, nullptr));
  // A clock below 0 is taken as clock 0, and its samples are capped at 31 days of seconds, while
  // GetRecordableTime for clock 0 reports 86400 s.
  EXPECT_EQ(GetSamplesPerChannel(-3, 1, &seconds), 2678400);  // clock 0: capped at 31 days
  EXPECT_DOUBLE_EQ(seconds, 2678400.0);
  int h = -1, m = -1, s = -1;
  EXPECT_DOUBLE_EQ(GetRecordableTime(0, 1, &h, &m, &s), 86400.0);
  EXPECT_EQ(h, 24);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0);
  // 13978.965 s splits into 3 h 52 m and 58 s, the fraction dropped.
  EXPECT_DOUBLE_EQ(GetRecordableTime(15, 16, &h, &m, &s), 13978.965);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(m, 52);
  EXPECT_EQ(s, 58);
  mem->bufferBytes = kBufferBytes;
}

// With three channels each area holds c values, and the eight work areas follow the samples one
// after another; GetArea clamps index 9 to area 7 and -1 to area 0, and HasMemoryForSamples fails
// once samplesPerChannel exceeds c.
TEST_F(CoreFixture, WorkAreasFollowTheFrameWidth) {
  MakeRecord({0, 2, 5}, 10);
  const std::int64_t c = ((kBufferBytes - 98304) / 2) / (3 + 8);
  EXPECT_EQ(mem->workAreaOffsets[0], 3 * c);
  EXPECT_EQ(mem->workAreaOffsets[7], 3 * c + 7 * c);
  EXPECT_EQ(mem->GetArea(9), mem->buffer + mem->workAreaOffsets[7]);
  EXPECT_EQ(mem->GetArea(-1), mem->buffer + mem->workAreaOffsets[0]);
  EXPECT_EQ(HasMemoryForSamples(3), 1);
  Live().samplesPerChannel = static_cast<int>(c + 1);
  EXPECT_EQ(HasMemoryForSamples(3), 0);
  Live().samplesPerChannel = 10;
}

// Writes beyond WorkFloatCapacity are ignored and reads there return 0.
TEST_F(CoreFixture, FloatWorkAreaRoundTripsWithinItsRoom) {
  MakeRecord({0}, 10);
  mem->SetWorkFloat(3, 1.25f);
  EXPECT_EQ(mem->GetWorkFloat(3), 1.25f);
  const std::int64_t last = mem->WorkFloatCapacity() - 1;
  mem->SetWorkFloat(last, -2.0f);
  EXPECT_EQ(mem->GetWorkFloat(last), -2.0f);
  mem->SetWorkFloat(last + 1, 9.0f);  // outside: ignored
  EXPECT_EQ(mem->GetWorkFloat(last + 1), 0.0f);
}

// With clock 15 the table holds these codes for the named rates; GetRateRatio follows the live
// period instead, here 1 ms, and gives 1, 3, 0 and 0 for indices 14, 19, 16 and 15.
TEST_F(CoreFixture, RateRatioTableAtOneKilohertz) {
  BuildRateRatioTable(channelList, 15);
  for (const char* name : {"1Hz", "2Hz", "4Hz", "5Hz", "10Hz", "20Hz", "40Hz", "50Hz", "100Hz", "200Hz", "500Hz"}) {
    EXPECT_EQ(channelList.rateRatio[rc->FindRateIndex(name)], 1) << name;
  }
  for (const char* name : {"2KHz", "3KHz", "4KHz", "5KHz", "6KHz", "10KHz", "12KHz", "20KHz", "24KHz", "40KHz", "48KHz",
                           "50KHz", "96KHz", "100KHz"}) {
    EXPECT_EQ(channelList.rateRatio[rc->FindRateIndex(name)], 2) << name;
  }
  for (const char* name : {"120Hz", "240Hz", "400Hz", "480Hz", "1.5KHz", "1KHz"}) {
    EXPECT_EQ(channelList.rateRatio[rc->FindRateIndex(name)], 0) << name;
  }
  Live().samplingPeriodMs = 1.0;
  EXPECT_EQ(GetRateRatio(14), 1);  // to 500 Hz
  EXPECT_EQ(GetRateRatio(19), 3);  // to 4 kHz
  EXPECT_EQ(GetRateRatio(16), 0);  // to 1.5 kHz
  EXPECT_EQ(GetRateRatio(15), 0);
}

// AddChannels compacts inputs 1 and 4 into slots 0 and 1 with name, unit and calibration, appends
// two channels to make four, and refuses 4 + 13 = 17 and a negative count.
TEST_F(CoreFixture, CompactionMovesInputChannelsToTheFirstSlots) {
  MakeRecord({1, 4}, 5);
  rc->SetChannelName(1, "one");
  rc->SetChannelUnit(4, "mV");
  rc->SetChannelCalibration(4, 0.5, 2.0, 3.0, 8.0);
  ASSERT_EQ(AddChannels(2), 1);
  for (int c = 0; c < wv::kChannelCount; ++c) EXPECT_EQ(Live().inputFlags[c], c < 4 ? 1 : 0) << c;
  EXPECT_EQ(wv::ReadTextField(Live().channels[0].name), "one");
  EXPECT_EQ(wv::ReadTextField(Live().channels[1].unit), "mV");
  EXPECT_EQ(Live().channels[1].x1, 0.5);
  EXPECT_EQ(Live().channels[1].y2, 8.0);
  EXPECT_EQ(Live().activeChannelCount, 4);
  EXPECT_EQ(AddChannels(13), 0);
  EXPECT_EQ(AddChannels(-1), 0);
}
