// The RR-interval record, the robust window mean and the replacement-wave splice.
#include <gtest/gtest.h>

#include <vector>

#include "recorder/core/tests/core_fixture.h"

using RRRecord = CoreFixture;

TEST_F(RRRecord, BuildsTwoChannelsOfClearedSamples) {
  MakeRecord({0, 1, 2}, 1000, 15);
  WvWaveHeader& source = rc->GetSet(3).header;
  source.samplingPeriodMs = 1.0;
  source.eventMarkCount = 3;
  source.eventMarks[0] = {4, 5000};     // at the first R point
  source.eventMarks[1] = {25, 605000};  // beyond the last R point's time; type clamped
  source.eventMarks[2] = {1, 3000};     // before the first R point
  std::fill(mem->buffer, mem->buffer + 10000, std::int16_t{7});
  ASSERT_EQ(rc->MakeRRIChannel(250.0, 600.0, 5000), 1);
  EXPECT_EQ(Live().activeChannelCount, 2);
  EXPECT_EQ(Live().samplesPerChannel, 2400);
  EXPECT_EQ(Live().samplingPeriodMs, 250.0);
  EXPECT_EQ(wv::ReadTextField(Live().channels[0].name), "RRI");
  EXPECT_EQ(wv::ReadTextField(Live().channels[1].unit), "BPM");
  EXPECT_EQ(Live().channels[0].y2, 2000.0);
  EXPECT_DOUBLE_EQ(Live().channels[1].slope, 100.0);
  for (int i = 0; i < 4800; ++i) ASSERT_EQ(mem->buffer[i], 0);
  ASSERT_EQ(Live().eventMarkCount, 3);
  EXPECT_EQ(Live().eventMarks[0].position, 0);
  EXPECT_EQ(Live().eventMarks[1].position, (600000 - 100) / 250);
  EXPECT_EQ(Live().eventMarks[1].type, 20);
  EXPECT_EQ(Live().eventMarks[2].position, 0);
}

TEST_F(RRRecord, RefusesAZeroPeriodAndARecordTheMemoryLacks) {
  MakeRecord({0}, 10, 15);
  EXPECT_EQ(rc->MakeRRIChannel(0.0, 600.0, 0), 0);
  EXPECT_EQ(Live().samplesPerChannel, 10);
  boxes->Expect("<メモリサイズオーバー>\n 本条件では、使用可能メモリサイズを超えます。", IDOK);
  EXPECT_EQ(rc->MakeRRIChannel(1.0, 1e6, 0), 0);
  EXPECT_EQ(Live().samplesPerChannel, 10);
  EXPECT_EQ(rc->MakeRRIChannel(), 0);  // no detector registered
}

TEST(RobustWindowMean, Cases) {
  std::vector<std::int16_t> values(40, 100);
  values[17] = 5000;
  EXPECT_EQ(RobustWindowMean(0, 40, values.data(), 40), 100);
  EXPECT_EQ(RobustWindowMean(0, 30, values.data(), 20), 100);  // too few values: the value at p
  const std::int16_t four[] = {1, 2, 4, 7};
  EXPECT_EQ(RobustWindowMean(0, 4, four, 4), 3);
  EXPECT_EQ(RobustWindowMean(-5, 1, four, 4), 1);
  // Windows that would run past the data are pulled back inside it.
  EXPECT_EQ(RobustWindowMean(3, 3, four, 4), (2 + 4 + 7) / 3);
  EXPECT_EQ(RobustWindowMean(50, 1, four, 4), 7);
  EXPECT_EQ(RobustWindowMean(50, 30, four, 4), 7);
}

TEST_F(RRRecord, SpliceTakesOverTheLocalBaselineAndSaturates) {
  MakeRecord({0}, 200, 15);
  std::fill(mem->buffer, mem->buffer + 200, std::int16_t{1000});
  std::int16_t* w4 = mem->GetArea(4);
  for (int i = 0; i < 200; ++i) w4[i] = 0;
  w4[10] = 500;  // the replacement's R peak
  rc->SpliceReplacementWave(0, 0, 20, 10, 90, 110, 100);
  EXPECT_EQ(Sample(0, 100), 1500);
  EXPECT_EQ(Sample(0, 95), 1000);
  EXPECT_EQ(Sample(0, 111), 1000);

  w4[10] = 32000;  // would wrap around in 16 bits
  rc->SpliceReplacementWave(0, 0, 20, 10, 90, 110, 100);
  EXPECT_EQ(Sample(0, 100), 32767);

  // Near the record's end the loops stop at the last frame.
  std::fill(mem->buffer + 200, mem->buffer + 400, std::int16_t{-99});
  rc->SpliceReplacementWave(0, 0, 20, 10, 185, 199, 195);
  EXPECT_EQ(mem->buffer[200], -99);
}
