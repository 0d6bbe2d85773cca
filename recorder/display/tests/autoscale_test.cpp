// The overlay's single-axis range and its step buttons, the two auto-scales, the zoom list, and
// the graph-scale block they leave behind written to the settings and read back.
#include <gtest/gtest.h>

#include <cstring>

#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/settings_store.h"
#include "recorder/core/tests/store_fixture_file.h"
#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

// Every test draws into a 1200 × 800 view; the helpers set the unit, make a channel read counts as
// millivolts, and check the single-axis range to 1e-9.
class AutoScale : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    MakeView(1200, 800);
  }
  void Unit(int index) { rc->Live().unitIndex = index; }  // 0 "mg/min", 1 "V", 2 "mV", ...
  // Channel c reads raw counts as millivolts: value = raw x 0.001.
  void Millivolts(int c) {
    // countsPerVolt is the reciprocal of voltsPerCount, and the inverse slope and offset stay the
    // identity, so conversions in both directions agree.
    WvChannelRecord& r = rc->LiveHeader().channels[c];
    r.voltsPerCount = 0.001;
    r.countsPerVolt = 1000.0;
    r.slope = 1.0;
    r.offset = 0.0;
    r.inverseSlope = 1.0;
    r.inverseOffset = 0.0;
  }
  void Expect(double lo, double hi) {
    EXPECT_NEAR(graph->singleAxis.minimum, lo, 1e-9);
    EXPECT_NEAR(graph->singleAxis.maximum, hi, 1e-9);
  }
};

// Each case calls the linear or the second step table over 1 .. 1 + span and checks the step, to a
// relative 1e-9, and the decimals written back.
TEST_F(AutoScale, GridStepTables) {
  const struct {
    double span, step;
    int decimals;
    bool linear;
  } cases[] = {{0.05, 0.01, 2, true},  {0.3, 0.04, 2, true},      {1.0, 0.1, 1, true},     {15, 1.5, 1, true},
               {40, 5.0, 0, true},     {0.003, 4e-4, 4, false},   {7, 1.0, 1, false},      {300, 40, 0, false},
               {5e-5, 1e-5, 5, false}, {0.00015, 2e-5, 5, false}, {0.03, 0.004, 3, false}, {20000, 4000, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    double step = 0.0;
    // Starting at -1 makes the check fail if the call never writes the decimals.
    int decimals = -1;
    (c.linear ? GridStepLinear : GridStepLinear2)(1.0, 1.0 + c.span, step, decimals);
    EXPECT_NEAR(step, c.step, c.step * 1e-9);
    EXPECT_EQ(decimals, c.decimals);
  }
}

TEST_F(AutoScale, SingleAxisRangeIsLimitedAndSnapped) {
  Unit(1);  // "V"
  // Reversed ends come out in order, with the upper end limited to 90000.
  graph->SetSingleAxisRange(120000, 3);
  Expect(3, 90000);
  // Equal ends are widened by 0.01 on each side.
  graph->SetSingleAxisRange(2, 2);
  Expect(1.99, 2.01);
  graph->SetSingleAxisRange(-0.5, 0.5);
  // The step follows the span: a span of 1 moves the minimum by 0.1 (-0.5 to -0.4), and a span of
  // 0.1 moves it by 0.01.
  graph->RaiseYMin();
  Expect(-0.4, 0.5);
  graph->SetSingleAxisRange(-0.05, 0.05);
  graph->RaiseYMin();
  Expect(-0.04, 0.05);
  graph->SetSingleAxisRange(-0.5, 0.5);
  graph->RaiseYMax();
  Expect(-0.5, 0.6);
  graph->LowerYMin();
  Expect(-0.6, 0.6);
  graph->SetSingleAxisRange(-0.01, 0.0);  // min < max - step fails: unchanged
  graph->LowerYMax();
  Expect(-0.01, 0.0);
  // The step buttons write the range into every selected channel.
  graph->displayOrder.selection[3] = 1;
  graph->SetSingleAxisRange(-1, 1);
  graph->RaiseYMax();
  EXPECT_NEAR(graph->graphScale.ranges[3].maximum, 1.2, 1e-9);
  EXPECT_EQ(graph->graphScale.ranges[4].maximum, 5.0);
}

TEST_F(AutoScale, HugeEndsAreLimitedBeforeTheyAreCountedInHundredths) {
  Unit(1);
  // 5e9 x 100 does not fit an int: the ends are limited to the axis range first.
  graph->SnapSingleAxisRange(-5e9, 5e9, 1.0);
  Expect(-90000, 90000);
  // Reversed ends far out of range also end as the full ±90000.
  graph->SnapSingleAxisRange(1e300, -1e300, 0.5);
  Expect(-90000, 90000);
}

TEST_F(AutoScale, ZoomListTextsAndValues) {
  EXPECT_EQ(graph->ParseZoomInput("150%"), 150.0);
  // Without the percent sign, the same digits parse to 120, not 150.
  EXPECT_EQ(graph->ParseZoomInput("150"), 120.0);
  EXPECT_EQ(graph->FindZoomText(300.0), "300%");
  EXPECT_EQ(graph->FindZoomText(77.0), "120%");
  EXPECT_EQ(graph->GetZoomText(0), "10%");
  EXPECT_EQ(graph->GetZoomText(42), "1000%");
  // A negative index gives the same text as index 0.
  EXPECT_EQ(graph->GetZoomText(-1), "10%");
}

TEST_F(AutoScale, PerChannelFitsTheWindowWithTheZoomMargin) {
  MakeWaveRecord({0, 1}, 1000);
  rc->Live().timeAxisIndex = 17;
  graph->DrawWholeGraph(memDc, kScrollStart);
  Millivolts(0);
  Millivolts(1);
  for (int f = 0; f < 1000; ++f) {
    // f % 1001 stays 0..999 for these frames, so channel 0 ramps from 1000 to 1999 counts.
    PutSample(0, f, static_cast<std::int16_t>(1000 + f % 1001));  // 1.0 .. 1.999 V
    PutSample(1, f, 500);                                         // flat
  }
  PutSample(0, 10, 2000);  // 2.0 V
  graph->LoadInputFlags();
  graph->zoomPercent = 120.0;
  graph->AutoScaleChannels2();
  // The data spans 1.0 .. 2.0 V; a zoom of 120% makes the span 1.2, leaving 0.1 on each side,
  // which gives 0.9 .. 2.1 with a step of 0.3.
  EXPECT_NEAR(graph->graphScale.ranges[0].minimum, 0.9, 1e-9);
  EXPECT_NEAR(graph->graphScale.ranges[0].maximum, 2.1, 1e-9);
  EXPECT_NEAR(graph->graphScale.ranges[0].step, 0.3, 1e-9);
  // A flat signal gets a span of ten counts around it.
  EXPECT_NEAR(graph->graphScale.ranges[1].minimum, 0.495, 1e-9);
  EXPECT_NEAR(graph->graphScale.ranges[1].maximum, 0.505, 1e-9);
  EXPECT_EQ(graph->savedRanges[0].maximum, graph->graphScale.ranges[0].maximum);  // the saved state
  // The picture after the auto-scale: channel 0's trace spans its pane.
  ClearPicture();
  graph->DrawWholeGraph(memDc, kScrollReread);
  SaveShot("autoscale-per-channel");
}

// Both channels are selected and flat at 0.123 V and 0.987 V; at a zoom of 100% the overlay range
// is rounded outward to the 0.1 step, and the result is written into the selected channel 1 as
// well.
TEST_F(AutoScale, OverlayRangeIsRoundedOutwardToTheStep) {
  MakeWaveRecord({0, 1}, 1000);
  rc->Live().timeAxisIndex = 17;
  graph->DrawWholeGraph(memDc, kScrollStart);
  Unit(1);
  for (int c : {0, 1}) {
    Millivolts(c);
    graph->displayOrder.selection[c] = 1;
  }
  for (int f = 0; f < 1000; ++f) {
    PutSample(0, f, 123);
    PutSample(1, f, 987);
  }
  graph->zoomPercent = 100.0;
  graph->AutoScaleChannels();
  Expect(0.1, 1.0);
  EXPECT_NEAR(graph->graphScale.ranges[1].minimum, 0.1, 1e-9);
  EXPECT_NEAR(graph->graphScale.ranges[1].maximum, 1.0, 1e-9);
}

TEST_F(AutoScale, TheGraphScaleBlockIsWrittenAndReadBack) {
  MakeWaveRecord({0}, 1000);
  rc->Live().timeAxisIndex = 17;
  graph->DrawWholeGraph(memDc, kScrollStart);
  Millivolts(0);
  for (int f = 0; f < 1000; ++f) PutSample(0, f, static_cast<std::int16_t>(f));
  graph->LoadInputFlags();
  graph->zoomPercent = 200.0;
  graph->AutoScaleChannels2();
  const WvYRangeRecord fitted = graph->graphScale.ranges[0];
  // The ramp spans 0 .. 0.999 V; a zoom of 200% doubles the span to 1.998, adding 0.4995 on each
  // side.
  EXPECT_NEAR(fitted.minimum, -0.4995, 1e-9);
  EXPECT_NEAR(fitted.maximum, 1.4985, 1e-9);
  // The block's bytes: channel 0's record at offset 200, little-endian doubles.
  unsigned char bytes[968];
  std::memcpy(bytes, &graph->graphScale, sizeof bytes);
  double stored = 0.0;
  // The maximum is the second double of the record, at offset 8.
  std::memcpy(&stored, bytes + 200 + 8, 8);
  EXPECT_EQ(stored, fitted.maximum);
  EXPECT_EQ(bytes[200 + 40], 0x6C);
  wv::testing::ScopedStoreProfile store;
  WriteWaveScaleSection();
  // The range is zeroed between the write and the read, so equal values can only come from the
  // stored settings.
  graph->graphScale.ranges[0].minimum = graph->graphScale.ranges[0].maximum = 0.0;
  ReadWaveScaleSection();
  EXPECT_EQ(graph->graphScale.ranges[0].minimum, fitted.minimum);
  EXPECT_EQ(graph->graphScale.ranges[0].maximum, fitted.maximum);
  EXPECT_EQ(graph->graphScale.ranges[0].step, fitted.step);
  // The first 41 bytes of the record, including the byte checked at offset 40, come back
  // unchanged.
  EXPECT_EQ(std::memcmp(&graph->graphScale.ranges[0], &fitted, 41), 0);
}

// Volts are limited to ±100 and the scale to ±999999999.9; with kind 1 a zero pair becomes 1.0 and
// 1.0, while kind 0 leaves zeros as they are.
TEST(CalibrationInput, TypedPointsAreLimitedAndTheSecondPointIsNeverZero) {
  const struct {
    int kind;
    double volts, scale, wantVolts, wantScale;
  } cases[] = {{0, 250.0, 2e12, 100.0, 999999999.9},
               {0, 0.0, 0.0, 0.0, 0.0},
               {1, 0.0, 0.0, 1.0, 1.0},
               {1, -300.0, -5e9, -100.0, -999999999.9},
               {1, 2.5, 40.0, 2.5, 40.0}};
  for (const auto& c : cases) {
    double volts = c.volts, scale = c.scale;
    CheckScaleInput(c.kind, volts, scale);
    EXPECT_EQ(volts, c.wantVolts);
    EXPECT_EQ(scale, c.wantScale);
  }
}
