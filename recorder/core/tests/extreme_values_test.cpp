// Values at the ends of their types, as a damaged file or a wild argument brings them: refused
// or handled in 64-bit arithmetic, never overflowing.
#include <climits>
#include <cmath>
#include <cstring>

#include "recorder/core/rate_tables.h"
#include "recorder/core/tests/core_fixture.h"

namespace {

using ExtremeValues = CoreFixture;

TEST_F(ExtremeValues, PeriodsNoClockHasAreRefusedWhenLoading) {
  MakeRecord({0, 1}, 20, 15);
  const WvWaveHeader before = Live();
  for (double period : {1e300, 1e-300, -1.0, 0.0, wv::RatePeriodMs(0) * 1.5, wv::RatePeriodMs(30) * 0.5}) {
    SCOPED_TRACE(period);
    WvWaveHeader bad = before;
    bad.samplingPeriodMs = period;
    EXPECT_FALSE(rc->LoadHeaderBlock(bad));
    EXPECT_EQ(std::memcmp(&before, &Live(), sizeof before), 0);
    WvRecordItemsBlock items = rc->Snapshot();
    items.samplingPeriodMs = period;
    EXPECT_FALSE(rc->LoadRecordItemsBlock(items));
  }
  for (int clock : {0, 15, 30}) {
    WvWaveHeader good = before;
    good.samplingPeriodMs = wv::RatePeriodMs(clock);
    EXPECT_TRUE(rc->LoadHeaderBlock(good)) << clock;
  }
}

TEST_F(ExtremeValues, MarksRescaledByAnyRatioStayInsideTheRecord) {
  MakeRecord({0}, 100, 15);
  AddMark(1, 10);
  AddMark(1, 99);
  Live().samplingPeriodMs = 1e300;  // as a header set by hand might hold
  rc->RescaleEventMarks(1e-300);
  for (int p : MarkPositions()) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, INT_MAX);
  }
}

TEST_F(ExtremeValues, ChannelCountsNearIntMaxAreRefusedUntouched) {
  MakeRecord({0, 1}, 20, 15);
  const WvWaveHeader before = Live();
  EXPECT_EQ(AddChannels(INT_MAX), 0);
  EXPECT_EQ(rc->AddEmptyChannels(INT_MAX), 0);
  EXPECT_EQ(std::memcmp(&before, &Live(), sizeof before), 0);
  EXPECT_EQ(Sample(1, 19), Pattern(1, 19));
}

TEST_F(ExtremeValues, ReplacementTrendSpansTheWholeIntRange) {
  MakeRecord({0}, 200, 15);
  std::int16_t* w4 = mem->GetArea(4);
  for (int i = 0; i < 200; ++i) w4[i] = static_cast<std::int16_t>(i < 100 ? 0 : 1000);
  double slope = 0.0, intercept = 0.0;
  rc->GetReplacementTrend(-2, INT_MAX, slope, intercept);  // a span of 2^31 + 2 frames
  EXPECT_GT(slope, 0.0);
  EXPECT_NEAR(slope, 1000.0 / (double(INT_MAX) + 3.0), 1e-9);
  rc->GetChannelTrend(0, -2, INT_MAX, slope, intercept);
  EXPECT_TRUE(std::isfinite(slope));
  // The part before the peak lies before the stored wave: nothing written; the trend of a
  // 2^31-frame span saturates after the peak instead of wrapping around.
  rc->SpliceReplacementWave(0, INT_MIN, INT_MAX, 0, 0, 10, 5);
  EXPECT_EQ(Sample(0, 4), Pattern(0, 4));
  EXPECT_EQ(Sample(0, 199), 32767);
}

}  // namespace
