// Bars, plot area, pane split and stacking for 1 to 16 panes.
#include <gtest/gtest.h>

#include "platform/window/winuser.h"
#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

// Every layout test starts from a 1200 x 800 view that MakeView has already given a 40-pixel job
// bar in slot 0.
class Layout : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    MakeView(1200, 800);
  }
  static std::vector<int> FirstChannels(int n) {
    std::vector<int> channels;
    for (int c = 0; c < n; ++c) channels.push_back(c);
    return channels;
  }
};

TEST_F(Layout, OneBarLeavesThePlotAreaAndTheFrameMargins) {
  const RECT bar = graph->StackBarRect(0, RECT{0, 0, 300, 40}, 0);
  // The bar is asked for 300 wide but is widened to the view, 2 pixels in from each side (2..1198
  // of 1200).
  EXPECT_EQ(bar.left, 2);
  EXPECT_EQ(bar.top, 0);
  EXPECT_EQ(bar.right, 1198);
  EXPECT_EQ(bar.bottom, 40);
  const RECT plotRect = graph->GetPlotRect();
  EXPECT_EQ(plotRect.left, 2);
  // The plot area begins at the bar's bottom, 40, and ends at 784, 16 pixels above the view's
  // bottom.
  EXPECT_EQ(plotRect.top, 40);
  EXPECT_EQ(plotRect.right, 1198);
  EXPECT_EQ(plotRect.bottom, 784);
  MakeWaveRecord({0}, 20000);
  const RECT f = graph->LayoutFrame();
  // With one channel the frame sits inset in the plot area, at 142..1124 across and 68..748 down.
  EXPECT_EQ(f.left, 142);
  EXPECT_EQ(f.top, 68);
  EXPECT_EQ(f.right, 1124);
  EXPECT_EQ(f.bottom, 748);
}

// A bar whose slot above is empty (that bar not open) lies under the nearest open bar, never
// above the view.
TEST_F(Layout, ABarSkipsAnEmptySlotAboveIt) {
  graph->StackBarRect(0, RECT{0, 0, 300, 40}, 0);
  const RECT second = graph->StackBarRect(2, RECT{0, 0, 300, 30}, 2);
  // The bar in slot 2 starts at 42, below the first bar's bottom of 40, and is 30 tall.
  EXPECT_EQ(second.top, 42);
  EXPECT_EQ(second.bottom, 72);
  graph->ClearBarRect(0);
  // With slot 0 cleared, the bar in slot 1 has no open bar above it and starts at the view's top.
  EXPECT_EQ(graph->StackBarRect(1, RECT{0, 0, 300, 20}, 0).top, 0);
  EXPECT_EQ(graph->StackBarRect(3, RECT{0, 0, 300, 20}, 0).top, 72);  // under slot 2
}

TEST_F(Layout, FourPanesShareTheFrameWithTenPixelGaps) {
  graph->StackBarRect(0, RECT{0, 0, 300, 40}, 0);
  MakeWaveRecord({0, 1, 2, 3}, 20000);
  const RECT f = graph->LayoutFrame();
  EXPECT_EQ(f.bottom, 746);
  graph->SplitPanes(f);
  // Each pane is 162 tall and the panes are 172 apart, which leaves a 10-pixel gap: 68 + 3 * 172 =
  // 584, and 584 + 162 = 746, the frame's bottom.
  const int tops[4] = {68, 240, 412, 584};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(graph->Slot(i).deviceTop, tops[i]);
    EXPECT_EQ(graph->Slot(i).deviceBottom, tops[i] + 162);
  }
}

TEST_F(Layout, PanesStackWithoutOverlapForOneToSixteenChannels) {
  // Indexed by pane count: 10-pixel gaps for 2 to 8 panes, 4 for 9 to 12, and 2 for 13 to 16.
  // Entries 0 and 1 have no gap to check.
  const int gaps[17] = {0, 0, 10, 10, 10, 10, 10, 10, 10, 4, 4, 4, 4, 2, 2, 2, 2};
  graph->StackBarRect(0, RECT{0, 0, 300, 40}, 0);
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE(n);
    MakeWaveRecord(FirstChannels(n), 20000);
    ClearPicture();
    graph->DrawWholeGraph(memDc, kScrollStart);
    const RECT f = graph->frameRect;
    const int h = graph->Slot(0).deviceBottom - graph->Slot(0).deviceTop;
    for (int i = 0; i < n; ++i) {
      const CWvDrawSlot& pane = graph->Slot(i);
      EXPECT_EQ(pane.deviceLeft, f.left);
      EXPECT_EQ(pane.deviceRight, f.right);
      EXPECT_EQ(pane.deviceBottom - pane.deviceTop, h);
      EXPECT_EQ(pane.deviceTop, f.top + i * (h + gaps[n]));
      // What the user sees: every pane is a closed box.
      EXPECT_EQ(Pixel(pane.deviceLeft + 3, pane.deviceTop), 0u);
      EXPECT_EQ(Pixel(pane.deviceRight - 3, pane.deviceBottom), 0u);
      EXPECT_EQ(Pixel(pane.deviceLeft, (pane.deviceTop + pane.deviceBottom) / 2), 0u);
      if (i > 0 && gaps[n] > 1) {
        // The pixel just above each later pane lies in the gap and must stay white.
        EXPECT_TRUE(IsWhite(f.left + 20, pane.deviceTop - 1));
      }
    }
    // The last pane ends exactly on the frame's bottom, with no leftover rows.
    EXPECT_EQ(graph->Slot(n - 1).deviceBottom, f.bottom);
    EXPECT_LE(f.bottom, 784 - 36);
  }
}

TEST_F(Layout, StackedBarsFollowEachOtherAndAClearedBarNoLongerLimits) {
  // Bar rectangles follow the window's position on the screen: moved down 100, they start at 100.
  // The plot's top stays relative to the view: 40 + 30 = 70.
  MoveWindow(view, 0, 100, 1200, 800, FALSE);
  const RECT first = graph->StackBarRect(0, RECT{0, 0, 10, 40}, 0);
  const RECT second = graph->StackBarRect(1, RECT{0, 0, 10, 30}, 0);
  EXPECT_EQ(first.top, 100);
  EXPECT_EQ(first.bottom, 140);
  EXPECT_EQ(second.top, 140);
  EXPECT_EQ(second.bottom, 170);
  EXPECT_EQ(graph->GetPlotRect().top, 70);
  graph->ClearBarRect(1);
  EXPECT_EQ(graph->GetPlotRect().top, 40);
}

TEST_F(Layout, WithoutBarsTheFrameEndsAtTheScreenWidth) {
  graph->ClearBarRect(0);
  MakeWaveRecord({0}, 20000);
  // With no bar, the plot area's right edge is 4096, while the frame's logical right follows the
  // screen width.
  EXPECT_EQ(graph->GetPlotRect().right, 4096);
  graph->LayoutFrame();
  EXPECT_EQ(graph->Slot(kFrameSlot).logicalRight, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(Layout, NoDisplayedChannelStillGivesChannelZeroAPane) {
  graph->ClearBarRect(0);
  MakeWaveRecord({3}, 20000);
  // The display order is forced empty, and the frame must still go to a single pane.
  graph->displayOrder.count = 0;
  const RECT f = graph->LayoutFrame();
  graph->SplitPanes(f);
  EXPECT_EQ(graph->Slot(0).deviceTop, f.top);
  EXPECT_EQ(graph->Slot(0).deviceBottom, f.bottom);
}

TEST_F(Layout, ABackwardCommandAtTheRecordStartDrawsNothing) {
  MakeWaveRecord({0}, 20000);
  graph->DrawWholeGraph(memDc, kScrollStart);
  ClearPicture();
  graph->DrawWholeGraph(memDc, kScrollPageBack);
  // Paging back from the record start leaves the freshly cleared picture untouched.
  EXPECT_EQ(InkIn(RECT{0, 0, viewWidth, viewHeight}), 0);
}
