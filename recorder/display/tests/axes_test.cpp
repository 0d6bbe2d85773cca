// Axis ticks, labels, grids, the time axis caption and the channel captions as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "recorder/display/graph_text.h"
#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

class Axes : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    MakeView(1200, 800);
    graph->StackBarRect(0, RECT{0, 0, 300, 40}, 0);
    graph->SetSlotDevice(kTestSlot, 100, 100, 500, 300);
    graph->SetSlotWorld(kTestSlot, 0, 0, 1, 1);
  }
  SIZE Measure(HFONT font, const std::string& text) const {
    HGDIOBJ old = SelectObject(memDc, font);
    SIZE size{};
    GetTextExtentPoint32(memDc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(memDc, old);
    return size;
  }
  bool Black(int x, int y) const { return Pixel(x, y) == 0u; }
  static constexpr int kTestSlot = 20;
};

TEST_F(Axes, HorizontalAxisTicksLabelsAndMinorTicks) {
  graph->DrawHorizontalAxis(memDc, kTestSlot, 0, 10, 2.5, 4, 1, kEveryLabel, 0, 'd');
  const char* labels[5] = {"0.0", "2.5", "5.0", "7.5", "10.0"};
  for (int i = 0; i < 5; ++i) {
    const int x = 100 + i * 100;
    SCOPED_TRACE(x);
    EXPECT_TRUE(Black(x, 300) && Black(x, 303));  // 4 px tick down from the bottom edge
    EXPECT_FALSE(Black(x, 299));
    const SIZE size = Measure(graph->tickFont, labels[i]);
    EXPECT_TRUE(TextShownAt(graph->tickFont, labels[i], x - size.cx / 2, 306, 0));
    if (i == 4) break;
    for (int j = 1; j <= 4; ++j) {
      EXPECT_TRUE(Black(x + j * 20, 301));  // 2 px minor tick
      EXPECT_FALSE(Black(x + j * 20, 303));
    }
  }
  graph->DrawHorizontalAxis(memDc, kTestSlot, 0, 10, 0.1, 0, 1, kNoLabels, 0, 'd');
  EXPECT_EQ(graph->axisStep, 0.25);
}

TEST_F(Axes, VerticalAxisAcrossZeroTicksOnMultiplesOfTheStep) {
  graph->DrawVerticalAxis(memDc, kTestSlot, -5, 5, 2.5, 0, 1, kNoLabels, 0, 'a');
  for (int y : {300, 250, 200, 150, 100}) {
    EXPECT_TRUE(Black(97, y)) << y;   // left tick
    EXPECT_TRUE(Black(502, y)) << y;  // right tick
  }
  ClearPicture();
  graph->DrawVerticalAxis(memDc, kTestSlot, -4, 4, 2.5, 1, 1, kNoLabels, 0, 'l');
  for (int y : {263, 200, 138}) EXPECT_TRUE(Black(97, y)) << y;
  EXPECT_FALSE(Black(97, 300));  // -4 is no multiple of the step: no major tick
  EXPECT_TRUE(Black(99, 294));   // minor tick at -3.75 before the first major tick
  EXPECT_FALSE(Black(97, 294));
  EXPECT_FALSE(Black(502, 200));  // side 'l': no right ticks
}

TEST_F(Axes, VerticalAxisBelowZeroWalksDownFromTheMaximum) {
  MakeWaveRecord({0}, 100);
  graph->LayoutFrame();  // the grid pen becomes dotted
  graph->DrawVerticalAxis(memDc, kTestSlot, -10, -2, 2, 0, 0, kEveryLabel, 1, 'l');
  for (int y : {100, 150, 200, 250, 300}) EXPECT_TRUE(Black(97, y)) << y;
  // Grid lines across the slot at the inner ticks (dotted: some ink, not all).
  const int ink = InkIn(RECT{101, 150, 499, 151});
  EXPECT_GT(ink, 50);
  EXPECT_LT(ink, 398);
  const SIZE size = Measure(graph->tickFont, "-6");
  EXPECT_TRUE(TextShownAt(graph->tickFont, "-6", 100 - 8 - size.cx, 200 - size.cy / 2, 0));
}

// A label states its tick's value at the label's decimals, also when the value came out of
// floating-point steps a hair off (4.999925 for 5.000), and the last tick a hair beyond the end
// of the axis still stands on the end with its label.
TEST_F(Axes, LabelsStateTheirTicksValuesAtTheirDecimals) {
  struct Label {
    double value;
    const char* text;
  };
  struct Case {
    bool vertical;
    double min, max, step;
    int decimals;
    std::vector<Label> labels;
  };
  const Case cases[] = {
      // ±10 V read as -32768..32767 counts, scaled to its data: the ticks stand at ±5 and ±10.
      {true,
       -10.0,
       32767 * 10.0 / 32768,
       4.999925,
       3,
       {{-9.99985, "-10.000"}, {-4.999925, "-5.000"}, {0.0, "0.000"}, {4.999925, "5.000"}, {9.99985, "10.000"}}},
      // 0.3 / 0.1 comes out as 2.9999999999999996.
      {false, 0.0, 0.3, 0.1, 1, {{0.0, "0.0"}, {0.1, "0.1"}, {0.2, "0.2"}, {0.3, "0.3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
    ClearPicture();
    if (c.vertical) {
      graph->DrawVerticalAxis(memDc, kTestSlot, c.min, c.max, c.step, 0, c.decimals, kEveryLabel, 0, 'l');
    } else {
      graph->DrawHorizontalAxis(memDc, kTestSlot, c.min, c.max, c.step, 0, c.decimals, kEveryLabel, 0, 'd');
    }
    const double span = c.max - c.min;
    for (const Label& l : c.labels) {
      SCOPED_TRACE(l.text);
      const SIZE size = Measure(graph->tickFont, l.text);
      const int pos = static_cast<int>((l.value - c.min) * (c.vertical ? 200 : 400) / span + 1e-5);
      if (c.vertical) {
        // Centred on its tick, the ends kept within the slot's height.
        const int top = std::clamp(300 - pos - size.cy / 2, 100, 301 - size.cy);
        EXPECT_TRUE(TextShownAt(graph->tickFont, l.text, 100 - 8 - size.cx, top, 0));
      } else {
        EXPECT_TRUE(TextShownAt(graph->tickFont, l.text, 100 + pos - size.cx / 2, 306, 0));
      }
    }
  }
}

// Two panes 10 px apart, as the waveform screen stacks them: whichever label mode, the label at
// the foot of the upper pane and the one at the head of the lower pane keep to their own pane.
TEST_F(Axes, LabelsOfNeighbouringPanesKeepToTheirOwnPane) {
  constexpr int kLowerSlot = kTestSlot + 1;
  graph->SetSlotDevice(kTestSlot, 100, 100, 500, 200);
  graph->SetSlotDevice(kLowerSlot, 100, 210, 500, 310);
  graph->SetSlotWorld(kLowerSlot, 0, 0, 1, 1);
  for (int mode : {kEveryLabel, kEndLabels}) {
    SCOPED_TRACE(mode);
    ClearPicture();
    for (int slot : {kTestSlot, kLowerSlot}) graph->DrawVerticalAxis(memDc, slot, -5, 5, 2.5, 0, 3, mode, 0, 'a');
    const SIZE low = Measure(graph->tickFont, "-5.000");
    const SIZE high = Measure(graph->tickFont, "5.000");
    EXPECT_EQ(InkIn(RECT{100 - 8 - low.cx, 201, 100 - 8, 210}), 0) << "nothing of a label between the panes";
    EXPECT_TRUE(TextShownAt(graph->tickFont, "-5.000", 100 - 8 - low.cx, 201 - low.cy, 0));
    EXPECT_TRUE(TextShownAt(graph->tickFont, "5.000", 100 - 8 - high.cx, 210, 0));
  }
}

TEST_F(Axes, EqualEndsDrawNothing) {
  graph->DrawVerticalAxis(memDc, kTestSlot, 3, 3, 1, 0, 0, kEveryLabel, 1, 'a');
  graph->DrawHorizontalAxis(memDc, kTestSlot, 3, 3, 1, 0, 0, kEveryLabel, 1, 'a');
  EXPECT_EQ(InkIn(RECT{0, 0, viewWidth, viewHeight}), 0);
}

TEST_F(Axes, TimeAxisCaptionFollowsTheSpan) {
  MakeWaveRecord({0}, 20000);
  const RECT f = graph->LayoutFrame();
  const SIZE reference = Measure(graph->tickFont, "1.000000000000");
  const struct {
    double span;
    const char* caption;
  } cases[] = {{0.5, "Time[mSEC]"}, {60, "Time[SEC]"}, {61, "Time[MIN：SEC]"}, {3601, "Time[HOUR：MIN]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ClearPicture();
    graph->DrawTimeAxis(memDc, 0, c.span, c.span / 5, 0, 0, 1);
    const SIZE size = Measure(graph->textFont, c.caption);
    const int x = (f.left + f.right - size.cx) / 2;
    const int y = f.bottom + 4 + reference.cy + 8;
    EXPECT_TRUE(TextShownAt(graph->textFont, c.caption, x, y, 0));
    EXPECT_TRUE(Black(f.left + 5, f.bottom + 4));  // base line 4 px below the frame
  }
  ClearPicture();
  graph->DrawTimeAxis(memDc, 0, 0.5, 0.1, 0, 0, 1);
  const SIZE label = Measure(graph->tickFont, "100");
  const int x = f.left + (f.right - f.left) / 5;
  EXPECT_TRUE(TextShownAt(graph->tickFont, "100", x - label.cx / 2, f.bottom + 4 + 6, 0));
}

TEST_F(Axes, SixPanesLabelEveryTickSevenOnlyTheEnds) {
  for (int n : {6, 7}) {
    SCOPED_TRACE(n);
    std::vector<int> channels;
    for (int c = 0; c < n; ++c) channels.push_back(c);
    MakeWaveRecord(channels, 20000);
    ClearPicture();
    graph->DrawWholeGraph(memDc, kScrollStart);
    const CWvDrawSlot& pane = graph->Slot(0);
    const int middle = pane.deviceBottom - static_cast<int>(5.0 * pane.deviceHeight / 10.0 + 1e-5);  // value 0
    const std::string zero = FormatTickValueE(0.0, graph->graphScale.ranges[0].decimals);
    const SIZE size = Measure(graph->tickFont, zero);
    const bool shown = TextShownAt(graph->tickFont, zero, pane.deviceLeft - 8 - size.cx, middle - size.cy / 2, 0);
    EXPECT_EQ(shown, n == 6);
    const std::string top = FormatTickValueE(5.0, graph->graphScale.ranges[0].decimals);
    EXPECT_GT(InkIn(RECT{pane.deviceLeft - 8 - Measure(graph->tickFont, top).cx, pane.deviceTop - 8,
                         pane.deviceLeft - 8, pane.deviceTop + 8}),
              0);
  }
}

TEST_F(Axes, ChannelCaptionsNameAndUnitLeftOfEachPane) {
  MakeWaveRecord({0, 1}, 20000);
  NameChannel(0, "心電図", "mV");
  NameChannel(1, "発汗量", "mg/min");
  graph->DrawWholeGraph(memDc, kScrollStart);
  const int wide = Measure(graph->tickFont, "9999999999").cx;
  for (int c = 0; c < 2; ++c) {
    const CWvDrawSlot& pane = graph->Slot(c);
    const std::string name = c == 0 ? "心電図" : "発汗量";
    const std::string unit = c == 0 ? "[mV]" : "[mg/min]";
    const SIZE n = Measure(graph->textFont, name);
    const SIZE u = Measure(graph->textFont, unit);
    const int right = pane.deviceLeft - 4 - 8 - wide;
    const int t = pane.deviceTop, b = pane.deviceBottom;
    EXPECT_TRUE(
        TextShownAt(graph->textFont, name, right - n.cx, t + b - (t + b + n.cy) / 2, GetDefaultChannelColor(c)));
    EXPECT_TRUE(TextShownAt(graph->textFont, unit, right - u.cx, t - u.cy / 2, 0));
  }
}

TEST_F(Axes, TimeGridCrossesEveryPaneWhenSwitchedOn) {
  MakeWaveRecord({0, 1}, 20000);
  graph->viewSettings.timeGridFlag = 1;
  graph->DrawWholeGraph(memDc, kScrollStart);
  const CWvDrawSlot& pane = graph->Slot(1);
  const int x = pane.deviceLeft + (pane.deviceRight - pane.deviceLeft) / 10;  // the 1 s grid line of 10 s
  const int ink = InkIn(RECT{x, pane.deviceTop + 1, x + 1, pane.deviceBottom});
  EXPECT_GT(ink, (pane.deviceBottom - pane.deviceTop) / 4);
}

TEST_F(Axes, LogarithmicAxisHasLongTicksAndLabelsAtTheDecades) {
  graph->DrawLogAxis(memDc, kTestSlot, 1, 1000, kEveryLabel, 0);
  const char* labels[4] = {"1", "10", "100", "1000"};
  for (int k = 0; k < 4; ++k) {
    const int x = 100 + static_cast<int>(400 * k / 3.0);
    EXPECT_TRUE(Black(x, 303)) << x;  // long tick
    const SIZE size = Measure(graph->tickFont, labels[k]);
    EXPECT_TRUE(TextShownAt(graph->tickFont, labels[k], x - size.cx / 2, 306, 0)) << labels[k];
  }
  const int two = 100 + static_cast<int>(400 * std::log10(2.0) / 3.0);
  EXPECT_TRUE(Black(two, 301));  // short tick at 2
  EXPECT_FALSE(Black(two, 303));
  ClearPicture();
  graph->DrawLogAxis(memDc, kTestSlot, 0, 1000, kEveryLabel, 0);
  EXPECT_EQ(InkIn(RECT{0, 0, viewWidth, viewHeight}), 0);
}
