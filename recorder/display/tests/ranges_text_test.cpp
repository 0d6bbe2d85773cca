// Y-range repairs, label decimals and the number and time formatters.
#include <gtest/gtest.h>

#include "recorder/display/graph_text.h"
#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

// FormatTickValue cuts toward zero at the given number of decimals, so 1.2351 at two decimals
// gives "1.23" and not "1.24". A negative value cut to zero keeps its sign: -0.4 at no decimals
// gives "-0".
TEST(GraphText, TickValuesAreCutNotRounded) {
  EXPECT_EQ(FormatTickValue(1.2349, 2), "1.23");
  EXPECT_EQ(FormatTickValue(1.2351, 2), "1.23");
  EXPECT_EQ(FormatTickValue(-0.4, 0), "-0");
  EXPECT_EQ(FormatTickValue(3.0, 1), "3.0");
  EXPECT_EQ(FormatTickValue(2.5, 4), "2.5000");
  // FormatTickValueE gives three decimals in exponent form for the very small 0.000001 and the
  // very large 1.5e9, whatever decimal count is passed. The far smaller 1e-20 comes back as plain
  // "0.00" at the requested two decimals.
  EXPECT_EQ(FormatTickValueE(0.000001, 2), "1.000e-06");
  EXPECT_EQ(FormatTickValueE(1e-20, 2), "0.00");
  EXPECT_EQ(FormatTickValueE(1.5e9, 0), "1.500e+09");
  // A row index of 0 or more is printed one-based and two digits wide before the value (0 gives
  // "01: "). An index of -1 gives the bare value. A value as small as 1.5e-7 switches the readout
  // to exponent form.
  EXPECT_EQ(FormatReadout(0, 2.5), "01: 2.500000");
  EXPECT_EQ(FormatReadout(-1, 2.5), "2.500000");
  EXPECT_EQ(FormatReadout(2, 1.5e-7), "03: 1.5000e-07");
}

// Hours do not wrap at 24: 25 x 3600 + 61 = 90061 s reads "25:01:01" in kind 0, and kind 1 drops
// the seconds. Kind 2 shows minutes and seconds, and 6000 s passes 99 minutes to give "100:00".
TEST(GraphText, TimeLabelsByKind) {
  EXPECT_EQ(FormatTimeLabel(0, 25 * 3600 + 61, 0), "25:01:01");
  EXPECT_EQ(FormatTimeLabel(1, 25 * 3600 + 61, 0), "25:01");
  EXPECT_EQ(FormatTimeLabel(2, 100 * 60, 0), "100:00");
  EXPECT_EQ(FormatTimeLabel(2, 99 * 60 + 59, 0), "99:59");
  // Kind 3 prints seconds at the given decimals, cut as tick values are, so 2.56 gives "2.5".
  EXPECT_EQ(FormatTimeLabel(3, 2.56, 1), "2.5");
  EXPECT_EQ(FormatTimeLabel(3, 250.0, 0), "250");
}

TEST(GraphText, LabelDecimalsFollowTheMagnitude) {
  const struct {
    double value;
    int decimals;
  } cases[] = {{0.003, 5}, {0.000002, 8}, {250, 1}, {5, 3}, {1000, 0}, {0, 8}, {0.5, 3}};
  for (const auto& c : cases) {
    // Starting from -1 makes a call that leaves decimals unset fail every case.
    int decimals = -1;
    ScaleDigits(4, c.value, decimals);
    EXPECT_EQ(decimals, c.decimals) << c.value;
  }
  int decimals = -1;
  // The same 0.5 that gave 3 decimals above gives 0 here, so the first argument takes part in the
  // choice.
  ScaleDigits(9, 0.5, decimals);
  EXPECT_EQ(decimals, 0);
  EXPECT_EQ(CWvWaveGraphFunc::GetLabelDigits(4), 10);
  EXPECT_EQ(CWvWaveGraphFunc::GetLabelDigits(2), 8);
  EXPECT_EQ(CWvWaveGraphFunc::GetCharCellSize(2).cx, 6);
  EXPECT_EQ(CWvWaveGraphFunc::GetCharCellSize(11).cy, 14);
}

class Ranges : public GraphFixture {};

TEST_F(Ranges, EveryRedrawRepairsEmptyAndCrossedRanges) {
  MakeWaveRecord({0}, 100);
  // An all-zero range is rebuilt from this header y2 of 2.5: 0..0 becomes -2.5..2.5 with a step of
  // 0.125.
  rc->LiveHeader().channels[0].y2 = 2.5;
  const struct {
    double min, max, step, newMin, newMax, newStep;
  } cases[] = {{0, 0, 0, -2.5, 2.5, 0.125}, {3, 1, 1, -1, 1, 1},        {2, -3, 1, -3, 3, 1}, {1, 0, 1, -1, 1, 1},
               {4, 4, 1, -4, 4, 1},         {-5, 5, 0.01, -5, 5, 0.25}, {-5, 5, -2, -5, 5, 2}};
  // Repairs seen in the cases: crossed or equal bounds become a range symmetric about zero, a
  // too-fine step of 0.01 on -5..5 becomes 0.25, and a negative step of -2 loses its sign.
  for (const auto& c : cases) {
    WvYRangeRecord& r = graph->graphScale.ranges[0];
    r.minimum = c.min;
    r.maximum = c.max;
    r.step = c.step;
    graph->CheckChannelRanges();
    EXPECT_EQ(r.minimum, c.newMin) << c.min << ".." << c.max;
    EXPECT_EQ(r.maximum, c.newMax) << c.min << ".." << c.max;
    EXPECT_EQ(r.step, c.newStep) << c.min << ".." << c.max;
    EXPECT_EQ(r.reserved6C, 0x6C);
  }
  // Minor ticks follow the displayed count.
  EXPECT_EQ(graph->graphScale.ranges[5].minorTicks, 4);
  // Range records past the displayed panes are updated too: ranges[7] gets 1 minor tick at 5 panes
  // and 0 at 7.
  graph->displayOrder.count = 5;
  graph->CheckChannelRanges();
  EXPECT_EQ(graph->graphScale.ranges[7].minorTicks, 1);
  graph->displayOrder.count = 7;
  graph->CheckChannelRanges();
  EXPECT_EQ(graph->graphScale.ranges[7].minorTicks, 0);
}

TEST_F(Ranges, ADialogRangeIsRepairedOnItsOwn) {
  MakeView(400, 300);
  // CheckRange repairs differently from CheckChannelRanges: 3..1 with step 0 becomes 1..1 with
  // step 0, not -1..1. Equal bounds of 2..2 become -2..2 with 3 decimals.
  double min = 3, max = 1, step = 0, lo = 2, hi = 2, s = 1;
  int decimals = 0, d2 = 0;
  graph->CheckRange(min, max, step, decimals);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 1);
  EXPECT_EQ(step, 0);
  graph->CheckRange(lo, hi, s, d2);
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 2);
  EXPECT_EQ(d2, 3);
}
