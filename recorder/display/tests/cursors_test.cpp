// Line cursors on the waveform screen: spread placement, hit tests, clicks that add and remove,
// dragging, exclusive-or drawing that erases exactly, readout rows and the mouse modes.
#include <gtest/gtest.h>

#include "platform/window/winuser.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

namespace {
int g_refreshes = 0;
int g_lastCode = -1;
}  // namespace

class Cursors : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    MakeView(1200, 800);
    g_refreshes = 0;
    g_lastCode = -1;
    WvGraphPeerLink peers;
    peers.updateDispBar = [](int code) {
      ++g_refreshes;
      g_lastCode = code;
    };
    SetGraphPeerLink(peers);
    MakeWaveRecord({0, 1, 2}, 20000);
    rc->Live().timeAxisIndex = 17;  // 1 s a screen: 1000 samples
    graph->DrawWholeGraph(memDc, kScrollStart);
    job.jobKind = wv::kJobWaveDisplay;
    g_pJobState = &job;
  }
  void TearDown() override {
    g_pJobState = nullptr;
    GraphFixture::TearDown();
  }
  CWvLineCursorSet& c() { return *graph->cursors; }
  // Window 5000..6000 of the 1000-sample screen.
  void WindowAt5000() {
    graph->windowStart = 5000;
    graph->windowEnd = 6000;
  }
  // Turns n spread cursors on, drawn into the picture.
  void Spread(int n) {
    c().mouseInputOn = 1;
    c().cursorsOn = 1;
    c().cursorCount = c().requestedCount = n;
    graph->PlaceSpreadCursors(memDc);
  }
  POINT At(int cursor, int dx = 0) const {
    const CWvDrawSlot& s = graph->Slot(kCursorSlot);
    return POINT{graph->CursorDeviceX(cursor) + dx, (s.deviceTop + s.deviceBottom) / 2};
  }
  CWvJobState job;
};

TEST_F(Cursors, SpreadPlacementOverAThousandSampleWindow) {
  WindowAt5000();
  const struct {
    int n;
    std::vector<int> at;
  } cases[] = {{1, {5525}}, {2, {5358, 5716}}, {4, {5200, 5400, 5600, 5800}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.n);
    for (int i = 0; i < k.n; ++i) EXPECT_EQ(graph->SpreadCursorPosition(i, k.n), k.at[i]);
  }
}

TEST_F(Cursors, ExclusiveOrDrawingErasesToThePictureExactly) {
  for (int style : {0, 1, 2}) {
    SCOPED_TRACE(style);
    c().drawStyle = style;
    const std::vector<std::uint32_t> before = Snapshot();
    Spread(2);
    const CWvDrawSlot& s = graph->Slot(kCursorSlot);
    const int x = graph->CursorDeviceX(0);
    EXPECT_EQ(c().cursorPositions[0], 358);
    // The marker is black above the frame; style 0 inverts the column of the frame.
    EXPECT_EQ(Pixel(x, s.deviceTop - 5), 0x000000u);
    if (style == 0) {
      EXPECT_NE(Pixel(x, (s.deviceTop + s.deviceBottom) / 2),
                before[(s.deviceTop + s.deviceBottom) / 2 * viewWidth + x]);
    }
    if (style == 0) SaveShot("cursors-two-on-the-picture");
    EXPECT_EQ(graph->EraseLineCursors(memDc), 1);
    EXPECT_EQ(c().cursorCount, 0);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(Cursors, DraggingMovesOnlyTheCursorsGlyphsAndEndsAsAFreshCursor) {
  const std::vector<std::uint32_t> empty = Snapshot();
  Spread(1);
  const int from = graph->CursorDeviceX(0);
  ASSERT_EQ(graph->BeginCursorDrag(memDc, At(0, 2)), 1);
  EXPECT_EQ(c().dragging, 1);
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_HELP));  // the drag pointer
  SaveShot("cursors-drag-handle");
  EXPECT_EQ(graph->DragCursor(memDc, MK_LBUTTON, from + 200), 1);
  EXPECT_EQ(graph->DragCursor(memDc, 0, from + 300), 0);  // no button, Shift or Ctrl held: no move
  graph->EndCursorDrag(memDc);
  EXPECT_EQ(c().dragging, 0);
  const int moved = c().cursorPositions[0];
  EXPECT_NEAR(moved, 525 + 200 * 1000 / graph->Slot(kCursorSlot).deviceWidth, 2);
  const std::vector<std::uint32_t> dragged = Snapshot();
  // The same cursor drawn afresh on the empty picture gives the same pixels.
  graph->EraseLineCursors(memDc);
  EXPECT_EQ(Snapshot(), empty);
  c().cursorCount = 1;
  c().cursorPositions[0] = moved;
  graph->DrawLineCursors(memDc);
  EXPECT_EQ(Snapshot(), dragged);
  // Past the right end of the window the cursor stays on its last sample.
  graph->BeginCursorDrag(memDc, At(0));
  graph->DragCursor(memDc, MK_LBUTTON, viewWidth + 500);
  graph->EndCursorDrag(memDc);
  EXPECT_EQ(c().cursorPositions[0], graph->windowStart + 1000);
}

TEST_F(Cursors, HitsWithinThreePixelsAndNineAboveTheSlot) {
  Spread(1);
  int index = -1;
  const CWvDrawSlot& s = graph->Slot(kCursorSlot);
  EXPECT_EQ(graph->HitTestCursor(At(0, 3), index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(graph->HitTestCursor(At(0, -3), index), 1);
  EXPECT_EQ(graph->HitTestCursor(At(0, 4), index), 0);
  const int x = graph->CursorDeviceX(0);
  EXPECT_EQ(graph->HitTestCursor(POINT{x, s.deviceTop - 9}, index), 1);
  EXPECT_EQ(graph->HitTestCursor(POINT{x, s.deviceTop - 10}, index), 0);
  EXPECT_EQ(graph->HitTestCursor(POINT{x, s.deviceBottom + 1}, index), 0);
  EXPECT_EQ(index, 0);
}

TEST_F(Cursors, ClicksAddInOrderAndRemoveTheHitCursor) {
  WindowAt5000();
  c().cursorsOn = 1;
  const CWvDrawSlot& s = graph->Slot(kCursorSlot);
  const int y = (s.deviceTop + s.deviceBottom) / 2;
  for (int x : {s.deviceLeft + 600, s.deviceLeft + 300, s.deviceLeft + 100})
    graph->AddCursorAtPoint(memDc, POINT{x, y});
  ASSERT_EQ(c().cursorCount, 3);
  EXPECT_LT(c().cursorPositions[0], c().cursorPositions[1]);
  EXPECT_LT(c().cursorPositions[1], c().cursorPositions[2]);
  EXPECT_EQ(c().cursorPositions[0], 5000 + static_cast<int>(100.0 * 1000 / s.deviceWidth));
  const int last = c().cursorPositions[2];
  graph->RemoveCursorAtPoint(memDc, At(1));
  EXPECT_EQ(c().cursorCount, 2);
  EXPECT_EQ(c().cursorPositions[1], last);
  EXPECT_EQ(c().cursorPositions[2], 0);
  graph->RemoveCursorAtPoint(memDc, POINT{s.deviceLeft + 900, y});  // nothing there
  EXPECT_EQ(c().cursorCount, 2);
  c().cursorCount = wv::kMaxLineCursors;  // full: a further click adds nothing
  graph->AddCursorAtPoint(memDc, POINT{s.deviceLeft + 5, y});
  EXPECT_EQ(c().cursorCount, wv::kMaxLineCursors);
}

TEST_F(Cursors, ReadoutRowsHoldTheCalibratedValuesAtTheCursors) {
  Spread(2);
  for (int i = 0; i < 2; ++i) graph->ReadCursorValues(i, i);
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 3; ++k) {
      const int channel = graph->displayOrder.order[k];
      EXPECT_DOUBLE_EQ(c().readoutRows[i][k], rc->RawToValue(channel, Wave(channel, c().cursorPositions[i]))) << i << k;
    }
  }
  EXPECT_EQ(c().readoutRows[0][3], 0.0);
  // Beyond the recorded samples the row is zeros.
  c().cursorPositions[0] = 25000;
  graph->ReadCursorValues(0, 0);
  for (double v : c().readoutRows[0]) EXPECT_EQ(v, 0.0);
  // Selection length: two cursors at 900 and 300, one cursor, capped by the record.
  c().cursorPositions[0] = 900;
  c().cursorPositions[1] = 300;
  EXPECT_EQ(graph->GetSelectionLength(), 600);
  c().cursorCount = 1;
  EXPECT_EQ(graph->GetSelectionLength(), graph->windowEnd - graph->windowStart);
  c().cursorCount = 2;
  c().cursorPositions[0] = 90000;
  EXPECT_EQ(graph->GetSelectionLength(), 20000);
}

TEST_F(Cursors, ReadoutOfADecimatedWindowComesFromThePointsOnTheScreen) {
  // 10 s a screen: 10000 samples drawn as min/max groups.
  rc->Live().timeAxisIndex = wv::kDefaultTimeAxisIndex;
  ClearPicture();
  graph->DrawWholeGraph(memDc, kScrollReread);
  ASSERT_EQ(graph->decimationFlag, 1);
  Spread(1);
  const int p = c().cursorPositions[0];
  PutSample(0, p, 0);  // the sample memory changes; the screen still shows the old points
  graph->ReadCursorValues(0, 0);
  const double value = c().readoutRows[0][0];
  // The value is one of the trace's points near the cursor's column, not the changed sample.
  bool near = false;
  for (int f = p - 20; f <= p + 20; ++f) near |= value == rc->RawToValue(0, Wave(0, f));
  EXPECT_TRUE(near) << value;
  // Stale buffers (another window) read nothing.
  graph->windowStart += 1;
  double volts[16], values[16];
  EXPECT_EQ(rc->ReadLiveColumnValues(0, volts, values), 0);
}

TEST_F(Cursors, TogglingSwitchesBetweenOneAndTwoAndOffAndNotifiesTheBar) {
  c().readoutNotify = 1;
  c().readoutCode = 7;
  graph->ToggleCursors(1);
  EXPECT_EQ(c().cursorsOn, 1);
  EXPECT_EQ(c().cursorCount, 1);
  EXPECT_EQ(g_refreshes, 1);
  EXPECT_EQ(g_lastCode, 7);
  graph->ToggleCursors(2);
  EXPECT_EQ(c().cursorsOn, 1);
  EXPECT_EQ(c().cursorCount, 2);
  graph->ToggleCursors(2);
  EXPECT_EQ(c().cursorsOn, 0);
  EXPECT_EQ(c().cursorCount, 0);
  EXPECT_EQ(c().mouseInputOn, 0);
  EXPECT_EQ(c().cursorPositions[0], 0);
  // A window change that leaves a cursor outside switches them off after the repaint.
  graph->ToggleCursors(1);
  c().windowChanged = 1;
  graph->windowStart += 5000;
  graph->windowEnd += 5000;
  graph->ClearCursorsOutsideWindow();
  EXPECT_EQ(c().cursorsOn, 0);
  EXPECT_EQ(c().windowChanged, 0);
}

TEST_F(Cursors, EditMouseModesByJobKind) {
  const CWvDrawSlot& s = graph->Slot(kCursorSlot);
  const POINT click{s.deviceLeft + 400, (s.deviceTop + s.deviceBottom) / 2};
  c().cursorsOn = 1;
  graph->SetEditMode(0);  // sub-mode 1: add on click
  EXPECT_EQ(graph->kept.editMouseMode, wv::kSubCreate);
  job.jobKind = wv::kJobFrequencyDisplay;
  graph->HandleEditMouseDown(memDc, click);
  EXPECT_EQ(c().cursorCount, 0);
  job.jobKind = wv::kJobWaveDisplay;
  graph->HandleEditMouseDown(memDc, click);
  EXPECT_EQ(c().cursorCount, 1);
  // Mode 5 in the waveform display: the press picks the cursor, a move does not move it.
  graph->SetEditMode(4);
  graph->HandleEditMouseDown(memDc, click);
  EXPECT_EQ(c().dragging, 1);
  const int at = c().cursorPositions[0];
  graph->HandleEditMouseMove(memDc, POINT{click.x + 100, click.y}, MK_LBUTTON);
  EXPECT_EQ(c().cursorPositions[0], at);
  graph->HandleMouseUp(memDc, click);
  EXPECT_EQ(c().dragging, 0);
  // Mode 3 removes the clicked cursor.
  graph->SetEditMode(2);
  graph->HandleEditMouseDown(memDc, click);
  EXPECT_EQ(c().cursorCount, 0);
  // Mode 4: the release asks for the wave replacement when it is pasted on a click.
  static int replaced = 0;
  static int type = 0;
  WvGraphPeerLink peers = GetGraphPeerLink();
  peers.ecgReplacementType = [] { return type; };
  peers.replaceEcgWaveAtPoint = [](POINT) { ++replaced; };
  SetGraphPeerLink(peers);
  graph->SetEditMode(3);
  graph->HandleMouseUp(memDc, click);
  graph->HandleDoubleClick(click);
  EXPECT_EQ(replaced, 1);
  type = 1;
  graph->HandleMouseUp(memDc, click);
  graph->HandleDoubleClick(click);
  EXPECT_EQ(replaced, 2);
  graph->ResetMouseState();
  EXPECT_EQ(graph->kept.editMouseMode, wv::kSubNone);
  EXPECT_EQ(c().cursorSlot, kCursorSlot);
}
