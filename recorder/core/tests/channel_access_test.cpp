// Reading one channel of the interleaved frames, engineering values, readouts and statistics.
#include <gtest/gtest.h>

#include <vector>

#include "recorder/core/analysis_link.h"
#include "recorder/core/index_row.h"
#include "recorder/core/tests/core_fixture.h"

namespace {
int g_storedCount = -1;
}

class ChannelAccess : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    MakeRecord({1, 4, 6}, 100, 15);
    WvAnalysisLink link;
    link.storeReadValueCount = [](int n) { g_storedCount = n; };
    SetAnalysisLink(link);
    g_storedCount = -1;
  }
  // Identity calibration with one volt per count: values equal raw counts.
  void PlainCounts(int channel) {
    Live().channels[channel].voltsPerCount = 1.0;
    rc->SetChannelCalibration(channel, 0, 0, 1, 1);
  }
};

TEST_F(ChannelAccess, RawCopiesRespectTheRecordBounds) {
  EXPECT_EQ(Sample(4, 7), Pattern(4, 7));
  EXPECT_EQ(rc->GetRawSample(4, 100), 0);  // outside: no read
  std::vector<std::int16_t> out(101, -1);
  rc->ReadChannelSection(4, 0, 101, out.data());
  EXPECT_EQ(out[0], -1);  // count above N copies nothing
  rc->ReadChannelSection(4, 95, 10, out.data());
  EXPECT_EQ(out[4], Pattern(4, 99));
  EXPECT_EQ(out[5], -1);
  std::vector<std::int16_t> in(3, 77);
  rc->WriteChannelSection(6, 98, 3, in.data());
  EXPECT_EQ(Sample(6, 99), 77);
  EXPECT_EQ(Sample(4, 99), Pattern(4, 99));
  std::fill(out.begin(), out.end(), -1);
  rc->CopyChannelSamples(1, 97, 500, out.data());
  EXPECT_EQ(out[2], Pattern(1, 99));
  EXPECT_EQ(out[3], -1);
  EXPECT_EQ(rc->CopyChannelOut(1, out.data()), 100);
  EXPECT_EQ(out[50], Pattern(1, 50));
  rc->CopyChannelToWorkArea(4);
  EXPECT_EQ(mem->GetArea(3)[20], Pattern(4, 20));
  mem->GetArea(3)[20] = 5;
  rc->CopyWorkAreaToChannel(4, 20, 20);
  EXPECT_EQ(Sample(4, 20), 5);
  EXPECT_EQ(Sample(4, 21), Pattern(4, 21));
}

TEST_F(ChannelAccess, ValuesAndTheirCounts) {
  rc->SetChannelCalibration(4, 0, 1, 1, 3);  // slope 2, offset 1
  Live().channels[4].voltsPerCount = 1.0;
  std::vector<double> values(8, -9.0);
  EXPECT_EQ(rc->ReadChannelValues(4, 97, 10, 8, values.data()), 3);
  EXPECT_EQ(g_storedCount, 3);
  EXPECT_DOUBLE_EQ(values[0], Pattern(4, 97) * 2.0 + 1.0);
  EXPECT_EQ(values[3], 0.0);
  // Never writes past the output length, whatever the count asks for.
  std::vector<double> small(4, -9.0);
  small.push_back(123.0);  // a guard element behind the output
  EXPECT_EQ(rc->ReadChannelValues(4, 0, 100, 4, small.data()), 4);
  EXPECT_EQ(small[4], 123.0);
  EXPECT_EQ(rc->ReadChannelValues(4, -1, 10, 4, small.data()), 0);
  rc->ChannelToFloatWorkArea(4);
  EXPECT_FLOAT_EQ(mem->GetWorkFloat(10), Pattern(4, 10) * 2.0f + 1.0f);
}

TEST_F(ChannelAccess, PaddedReadFillsLeadAndTailWithMeans) {
  PlainCounts(1);
  std::vector<double> out(80, -1.0);
  // S = 10, P = 50: reads from frame 0 into entries 40..; the lead takes the first 40 values' mean.
  int read = rc->ReadChannelValuesFrom(1, 50, 10, 30, 80, out.data());
  EXPECT_EQ(read, 30);
  double mean = 0.0;
  for (int f = 0; f < 40; ++f) mean += f < 30 ? Pattern(1, f) : 0.0;
  EXPECT_DOUBLE_EQ(out[0], mean / 40.0);
  EXPECT_EQ(out[40], Pattern(1, 0));
  // Past the record end: the rest takes the mean of the last min(N, P) values read.
  std::vector<double> tail(20, -1.0);
  tail.push_back(55.0);
  read = rc->ReadChannelValuesFrom(1, 3, 98, 10, 20, tail.data());
  EXPECT_EQ(read, 5);  // frames 95..99
  EXPECT_DOUBLE_EQ(tail[5], (Pattern(1, 97) + Pattern(1, 98) + Pattern(1, 99)) / 3.0);
  EXPECT_EQ(tail[20], 55.0);
  // A lead longer than the output stays inside it.
  std::vector<double> tiny(3, -1.0);
  tiny.push_back(66.0);
  rc->ReadChannelValuesFrom(1, 500, 0, 10, 3, tiny.data());
  EXPECT_EQ(tiny[3], 66.0);
}

TEST_F(ChannelAccess, SectionQueries) {
  Live().channels[4].voltsPerCount = 1.0;
  rc->SetChannelCalibration(4, 0, 0, 1, 1);
  std::int16_t* b = mem->buffer;
  const int w = Live().activeChannelCount;
  const int slot = rc->Live().channelToSlot[4];
  const std::int16_t peak[] = {5, 9, 9, 3};
  for (int i = 0; i < 4; ++i) b[(40 + i) * w + slot] = peak[i];
  EXPECT_EQ(rc->FindMaxSample(4, 40, 43), 41);
  EXPECT_EQ(rc->FindMaxSample(4, 43, 43), 0);
  EXPECT_EQ(rc->GetMeanBetween(4, 10, 10), 0.0);
  EXPECT_EQ(rc->GetMeanBetween(4, 10, 12), 4011.0);    // (4010+4011+4012)/3 + 0.5 truncated
  EXPECT_EQ(rc->GetMeanBetween(4, 98, 5000), 4099.0);  // clipped to the record

  cursors->cursorsOn = 1;
  cursors->requestedCount = 2;
  cursors->cursorPositions[0] = 10;
  cursors->cursorPositions[1] = 4;
  EXPECT_EQ(rc->GetMinBetweenCursors(4), 4004.0);
  EXPECT_EQ(rc->GetMaxBetweenCursors(4), 4010.0);
  EXPECT_EQ(rc->GetCursorReadout(2, 4), 4007.0);
  EXPECT_EQ(rc->GetCursorReadout(1, 4), (4010.0 + 4004.0) * 0.5);
  cursors->cursorPositions[0] = 100000;  // beyond the record: never read past the last sample
  EXPECT_EQ(rc->GetMaxBetweenCursors(4), 4099.0);

  cursors->requestedCount = 1;
  boxes->Expect("区間指定の<2本カーソル>が表示されていません。", IDOK);
  EXPECT_EQ(rc->GetCursorReadout(1, 4), 0.0);
  cursors->cursorsOn = 0;
  boxes->Expect("サーチカーソルが表示されていません。", IDOK);
  EXPECT_EQ(rc->GetCursorReadout(0, 4), 0.0);
  EXPECT_EQ(rc->GetCursorReadout(7, 4), 0.0);
}

TEST_F(ChannelAccess, SectionStatisticsFillTheRow) {
  MakeRecord({2}, 3, 0);  // 1000 ms period
  mem->buffer[0] = 100;
  mem->buffer[1] = 200;
  mem->buffer[2] = 300;
  Live().channels[2].voltsPerCount = 1.0;
  rc->SetChannelCalibration(2, 0, 1, 1, 3);  // slope 2, offset 1
  WvIndexRow row{};
  row.channels[2].further = 7.5;
  row.channels[9].used = 1;
  EXPECT_EQ(rc->ComputeSectionStatistics(2, 0, row), 1);
  EXPECT_EQ(row.channels[2].used, 1);
  EXPECT_DOUBLE_EQ(row.channels[2].mean, 401.0);
  EXPECT_DOUBLE_EQ(row.channels[2].maximum, 601.0);
  EXPECT_DOUBLE_EQ(row.channels[2].amount, 20.05);
  EXPECT_EQ(row.channels[2].further, 7.5);
  EXPECT_EQ(row.channels[9].used, 0);
  EXPECT_EQ(row.endTime, 2.0);
  EXPECT_EQ(rc->ComputeSectionStatistics(0, 3, row), 0);
  EXPECT_EQ(row.channels[2].used, 0);
}

TEST_F(CoreFixture, SectionMeanStaysExactOverLongSections) {
  // 300,000 samples of 30001 counts: a single-precision running sum loses counts long before
  // the end; the mean must stay exact.
  const int frames = 300000;
  MakeRecord({0}, frames, 22);
  std::fill(mem->buffer, mem->buffer + frames, std::int16_t{30001});
  Live().channels[0].voltsPerCount = 1.0;
  rc->SetChannelCalibration(0, 0, 0, 1, 1);
  WvIndexRow row{};
  ASSERT_EQ(rc->ComputeSectionStatistics(0, frames - 1, row), 1);
  EXPECT_EQ(row.channels[0].mean, 30001.0);
}

TEST_F(ChannelAccess, FrameValuesFollowTheDisplayOrder) {
  rc->SetChannelCalibration(6, 0, 1, 1, 3);
  double volts[16], values[16];
  EXPECT_EQ(rc->ReadFrameValues(5, volts, values), 3);
  const double vpc = 20.0 / 65536.0;
  EXPECT_DOUBLE_EQ(volts[2], Pattern(6, 5) * vpc);
  EXPECT_DOUBLE_EQ(values[2], Pattern(6, 5) * vpc * 2.0 + 1.0);
  std::int32_t raw[3] = {10, 20, 30};
  EXPECT_EQ(rc->CountsToValues(3, raw, values), 3);
  EXPECT_DOUBLE_EQ(values[2], 30 * vpc * 2.0 + 1.0);
}
