// The rate table over all 31 clocks, thinning, the time-axis table and its clamps.
#include <gtest/gtest.h>

#include <cmath>

#include "recorder/core/tests/core_fixture.h"

namespace {
// One row of expectations per clock: name, frequency, channel limit, number of thinning targets
// and default target. A nullptr target is reported as "1Hz". The row also holds the default ratio
// (hz / target hz, e.g. 120/40 = 3) and the smallest allowed time-axis index.
struct ClockRow {
  const char* name;
  double hz;
  int maxChannels;
  int targetCount;
  const char* defaultTarget;  // nullptr: none
  int defaultRatio;
  int minimumAxis;
};

// Rows are in ascending frequency, and a row's position is the index stored as "Sampling No".
// Example row 8: 100Hz has 7 targets and defaults to 50Hz with ratio 100/50 = 2.
const ClockRow kClocks[31] = {
    {"1Hz", 1, 16, 0, nullptr, 0, 38},        {"2Hz", 2, 16, 1, "1Hz", 2, 38},
    {"4Hz", 4, 16, 2, "2Hz", 2, 38},          {"5Hz", 5, 16, 1, "1Hz", 5, 38},
    {"10Hz", 10, 16, 3, "5Hz", 2, 32},        {"20Hz", 20, 16, 5, "10Hz", 2, 32},
    {"40Hz", 40, 16, 6, "20Hz", 2, 32},       {"50Hz", 50, 16, 4, "10Hz", 5, 27},
    {"100Hz", 100, 16, 7, "50Hz", 2, 21},     {"120Hz", 120, 16, 7, "40Hz", 3, 21},
    {"200Hz", 200, 16, 9, "100Hz", 2, 21},    {"240Hz", 240, 16, 8, "120Hz", 2, 21},
    {"400Hz", 400, 16, 10, "200Hz", 2, 14},   {"480Hz", 480, 16, 9, "240Hz", 2, 14},
    {"500Hz", 500, 16, 8, "100Hz", 5, 14},    {"1KHz", 1000, 16, 11, "500Hz", 2, 10},
    {"1.5KHz", 1500, 16, 9, "500Hz", 3, 10},  {"2KHz", 2000, 16, 13, "1KHz", 2, 10},
    {"3KHz", 3000, 16, 14, "1.5KHz", 2, 10},  {"4KHz", 4000, 16, 14, "2KHz", 2, 5},
    {"5KHz", 5000, 16, 12, "1KHz", 5, 5},     {"6KHz", 6000, 16, 18, "3KHz", 2, 5},
    {"10KHz", 10000, 16, 15, "5KHz", 2, 2},   {"12KHz", 12000, 12, 21, "6KHz", 2, 1},
    {"20KHz", 20000, 8, 17, "10KHz", 2, 1},   {"24KHz", 24000, 8, 22, "12KHz", 2, 1},
    {"40KHz", 40000, 8, 18, "20KHz", 2, 0},   {"48KHz", 48000, 6, 23, "24KHz", 2, 0},
    {"50KHz", 50000, 6, 16, "10KHz", 5, 0},   {"96KHz", 96000, 4, 24, "48KHz", 2, 0},
    {"100KHz", 100000, 4, 19, "50KHz", 2, 0},
};
}  // namespace

using Tables = CoreFixture;

// For each clock the live period is set to that row's period, so the thinning ratio and the
// time-axis clamp are evaluated for it. -5 rises to the row's minimum, while minimum + 3 passes
// unchanged.
TEST_F(Tables, EveryClockMatchesItsRow) {
  const WvRecConditionSet& set = rc->Live();
  ASSERT_EQ(set.rateTable.rateCount, 31);
  for (int i = 0; i < 31; ++i) {
    const ClockRow& row = kClocks[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(set.rateTable.names[i], row.name);
    EXPECT_EQ(set.rateTable.hz[i], row.hz);
    // The table's period is compared exactly because it must equal 1000/hz computed the same way.
    EXPECT_EQ(set.rateTable.periodMs[i], 1000.0 / row.hz);
    EXPECT_EQ(set.rateTable.enabled[i], 1);
    EXPECT_EQ(set.rateTable.maxChannels[i], row.maxChannels);
    EXPECT_EQ(set.thinning.targetCount[i], row.targetCount);
    EXPECT_EQ(rc->FindRateIndex(row.name), i);
    EXPECT_EQ(rc->GetThinningTargetName(i), row.defaultTarget ? row.defaultTarget : "1Hz");
    Live().samplingPeriodMs = set.rateTable.periodMs[i];
    EXPECT_EQ(rc->GetThinningRatio(), row.defaultRatio);
    EXPECT_EQ(ClampTimeAxisIndexForClock(-5), row.minimumAxis);
    EXPECT_EQ(ClampTimeAxisIndexForClock(row.minimumAxis + 3), row.minimumAxis + 3);
  }
  // Name lookup is case-sensitive: "1.5Khz" matches nothing and yields 0.
  EXPECT_EQ(rc->FindRateIndex("1.5Khz"), 0);
}

// Row 8 (100Hz) lists its targets by rate index in ascending order, with -1 after the seventh.
// ratios[8][0] is 100 because 100Hz / 1Hz = 100.
TEST_F(Tables, ThinningListsInAscendingOrder) {
  const WvThinningTables& t = rc->Live().thinning;
  const int expected100[] = {0, 1, 2, 3, 4, 5, 7};  // 1, 2, 4, 5, 10, 20, 50 Hz
  for (int k = 0; k < 7; ++k) EXPECT_EQ(t.targets[8][k], expected100[k]);
  EXPECT_EQ(t.ratios[8][0], 100);
  EXPECT_EQ(t.targets[8][7], -1);
  // Choosing 10Hz for the 10 ms (100Hz) clock gives ratio 100/10 = 10. An unknown name leaves the
  // target reported as "1Hz".
  rc->SetThinningTarget(8, "10Hz");
  Live().samplingPeriodMs = 10.0;
  EXPECT_EQ(rc->GetThinningRatio(), 10);
  rc->SetThinningTarget(8, "nonsense");
  EXPECT_EQ(rc->GetThinningTargetName(8), "1Hz");
  // A period matching no row gives ratio 0.
  Live().samplingPeriodMs = 0.3;  // in no table entry
  EXPECT_EQ(rc->GetThinningRatio(), 0);
}

// 1234 frames at 10 ms is 12.34 s, cut to 12 whole seconds. At 20 ms that is 600 samples. Marks
// are divided by the ratio 2: 7 becomes 3 and 1200 becomes 600.
TEST_F(Tables, ThinnedHeaderKeepsWholeSeconds) {
  Live().samplingPeriodMs = 10.0;  // 100 Hz, default target 50 Hz, ratio 2
  Live().samplesPerChannel = 1234;
  Live().eventMarkCount = 2;
  Live().eventMarks[0].position = 7;
  Live().eventMarks[1].position = 1200;
  rc->PrepareThinnedHeader();
  EXPECT_EQ(Live().samplingPeriodMs, 20.0);
  EXPECT_EQ(Live().recordLengthSec, 12.0);
  EXPECT_EQ(Live().samplesPerChannel, 600);
  EXPECT_EQ(Live().eventMarks[0].position, 3);
  EXPECT_EQ(Live().eventMarks[1].position, 600);

  // Ratio 0 is treated as 1, so neither the sample count nor the mark changes.
  Live().samplingPeriodMs = 1000.0;  // 1 Hz: ratio 0 counts as 1
  Live().samplesPerChannel = 42;
  rc->PrepareThinnedHeader();
  EXPECT_EQ(Live().samplesPerChannel, 42);
  EXPECT_EQ(Live().eventMarks[0].position, 3);
}

// Index 200 is outside the table and is named like entry 0, the whole-record entry. A name lookup
// for that text returns 0 even though entry 81 shares it. Spans strictly increase over entries
// 0..80.
TEST_F(Tables, TimeAxisTableAndItsLookups) {
  const TimeAxisTable& table = GetTimeAxisTable();
  EXPECT_EQ(table.entries[38].spanSec, 60.0);
  EXPECT_EQ(GetTimeAxisName(38), "60秒");
  EXPECT_EQ(GetTimeAxisName(200), "全収録時間");
  EXPECT_EQ(FindTimeAxisIndexByName("1時間30分"), 61);
  EXPECT_EQ(FindTimeAxisIndexByName("全収録時間"), 0);
  for (int i = 1; i < 81; ++i) EXPECT_GT(table.entries[i].spanSec, table.entries[i - 1].spanSec) << i;

  // A 10 ms period is clock 8, whose minimum is 21: 10 rises to 21, and 40 passes unchanged.
  Live().samplingPeriodMs = 10.0;  // clock 8
  EXPECT_EQ(ClampTimeAxisIndexForClock(10), 21);
  EXPECT_EQ(ClampTimeAxisIndexForClock(40), 40);
  // A period matching no row uses minimum 38.
  Live().samplingPeriodMs = 0.3;
  EXPECT_EQ(ClampTimeAxisIndexForClock(0), 38);
}

// A 61 s record keeps entry 38 (60 s), but a 45 s record switches to entry 81. Entry 81 is
// rewritten in place with span = record length, which is why the reference whole shows the later
// update too.
TEST_F(Tables, WholeRecordEntryTakesTheGridOfTheNextWiderSpan) {
  Live().samplingPeriodMs = 1000.0;
  rc->Live().timeAxisIndex = 38;
  Live().recordLengthSec = 61.0;
  UpdateWholeRecordTimeAxis();
  EXPECT_EQ(rc->Live().timeAxisIndex, 38);
  Live().recordLengthSec = 45.0;
  UpdateWholeRecordTimeAxis();
  EXPECT_EQ(rc->Live().timeAxisIndex, 81);
  const TimeAxisEntry& whole = GetTimeAxisTable().entries[81];
  EXPECT_EQ(whole.spanSec, 45.0);
  EXPECT_EQ(whole.gridSec, 5.0);
  EXPECT_EQ(whole.minorTicks, 4);
  Live().recordLengthSec = 100000.0;
  UpdateWholeRecordTimeAxis();
  EXPECT_EQ(whole.spanSec, 100000.0);
  EXPECT_EQ(whole.gridSec, 7200.0);
  EXPECT_EQ(GetTimeAxisName(81), "全収録時間");
}

// An out-of-range count text ("9") falls back to 1, and 12 is formatted as "8". Sampling texts
// must match exactly, spacing included: the second spelling is not recognised and gives 3. The
// time-axis index is clamped to 38..80.
TEST(PerspirationLists, TextsAndFallbacks) {
  EXPECT_EQ(ParseVKMChannelCount("9"), 1);
  EXPECT_EQ(ParseVKMChannelCount("5"), 5);
  EXPECT_EQ(FormatVKMChannelCount(12), "8");
  EXPECT_EQ(GetVKMSamplingText(1), "2Hz  ( 500ms)");
  EXPECT_EQ(ParseVKMSamplingText("5Hz  ( 200ms)"), 2);
  EXPECT_EQ(ParseVKMSamplingText("5Hz (200ms)"), 3);
  EXPECT_EQ(ClampVKMTimeAxisIndex(3), 38);
  EXPECT_EQ(ClampVKMTimeAxisIndex(81), 80);
}
