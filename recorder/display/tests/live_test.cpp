// The live displays: the analog sweep redraw, the perspiration picture from the display rings,
// the redraw after a scroll without cursors, and the overlay display.
#include <gtest/gtest.h>

#include "platform/base/threads.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/window/winuser.h"
#include "recorder/core/message_helpers.h"
#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

namespace {
// The liveWritePosition callback reads this each time it is called, so a test sets it just before
// adding a mark.
int g_writePosition = 0;
}  // namespace

class Live : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    MakeView(1200, 800);
    WvGraphPeerLink peers;
    // The lambda captures nothing, so it reads g_writePosition when the engine calls it, not when
    // it is made.
    peers.liveWritePosition = [] { return g_writePosition; };
    SetGraphPeerLink(peers);
  }
  // Accepts the colour anywhere in the 3 x 3 pixels around (x, y), which allows one pixel of slack
  // in where a line is rasterized.
  bool ColourNear(COLORREF colour, int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Pixel(x + dx, y + dy) == ToPixel(colour)) return true;
    return false;
  }
};

TEST_F(Live, ScrollInTheContextRedrawsWithoutCursorsAndRefusesWhatCannotMove) {
  MakeWaveRecord({0}, 30000);
  // A cursor at sample 500: its marker above the frame belongs to the window's overlay, never to
  // the off-screen picture (the view lays the cursors over the window after the copy).
  graph->cursors->cursorsOn = 1;
  graph->cursors->cursorCount = 1;
  graph->cursors->cursorPositions[0] = 500;
  graph->DrawWholeGraph(memDc, kScrollStart);
  const int cursorX = graph->CursorDeviceX(0);
  const int frameTop = graph->Slot(kCursorSlot).deviceTop;
  // The box checked is 7 pixels wide around the cursor's x and runs from 11 to 2 pixels above the
  // frame; it must hold no ink in the off-screen picture.
  EXPECT_EQ(InkIn(RECT{cursorX - 3, frameTop - 11, cursorX + 4, frameTop - 2}), 0);
  ClearPicture();
  // A kScrollNone call and then a page back from the start must both leave the cleared picture
  // blank.
  graph->ScrollInDC(memDc, kScrollNone);
  graph->ScrollInDC(memDc, kScrollPageBack);  // at the record start
  EXPECT_EQ(InkIn(RECT{0, 0, viewWidth, viewHeight}), 0);
  graph->ScrollInDC(memDc, kScrollPageForward);
  // The default 10 s window is 10000 samples here, so one page forward starts at sample 10000.
  EXPECT_EQ(graph->windowStart, 10000);
  EXPECT_GT(InkIn(graph->frameRect), 1000);
}

TEST_F(Live, TheAnalogSweepRedrawClearsTheFrameFirst) {
  MakeWaveRecord({0, 1}, 30000);
  graph->DrawWholeGraph(memDc, kScrollStart);
  const RECT f = graph->frameRect;
  // A 10 x 10 black patch inside the frame, which the live redraw must erase rather than draw
  // over.
  RECT stain{f.left + 50, f.top + 50, f.left + 60, f.top + 60};
  FillRect(memDc, &stain, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  graph->ScrollLive(memDc, kScrollStart);
  EXPECT_TRUE(IsWhite(f.left + 55, f.top + 55));
  // The pixel 3 in from the frame's left edge on its top row must be black again.
  EXPECT_EQ(Pixel(f.left + 3, f.top), 0u);  // the pane frame drawn again
}

TEST_F(Live, PerspirationTracesComeFromTheRingsAndExtendByTheNewestPoint) {
  MakeWaveRecord({0, 1}, 30000, 8);  // 100 Hz
  graph->viewSettings.displayMode = kOverlay;
  NameChannel(0, "発汗1", "mg/min");
  NameChannel(1, "発汗2", "mg/min");
  std::vector<std::int16_t> rings[2];
  // Channel 0's ring holds 8000 at every point and channel 1's holds -8000, so each trace is a
  // flat line at a known height.
  for (int k = 0; k < 400; ++k) {
    rings[0].push_back(static_cast<std::int16_t>(8000));
    rings[1].push_back(static_cast<std::int16_t>(-8000));
  }
  WvLiveRings live;
  live.pointCount = 400;
  live.ring[0] = rings[0].data();
  live.ring[1] = rings[1].data();
  graph->SetLiveRings(&live);
  // Trace 0 is switched on and trace 1 off, so channel 1's colour must be absent at its level.
  graph->displayOrder.liveTrace[0] = 1;
  graph->displayOrder.liveTrace[1] = 0;
  graph->RedrawLiveView(kScrollStart);
  const CWvDrawSlot& s0 = graph->Slot(0);
  const CWvDrawSlot& s1 = graph->Slot(1);
  EXPECT_TRUE(ColourNear(GetDefaultChannelColor(0), s0.DeviceX(200), s0.DeviceY(8000)));
  EXPECT_FALSE(ColourNear(GetDefaultChannelColor(1), s1.DeviceX(200), s1.DeviceY(-8000)));
  // lastDrawn keeps the last ring value drawn for channel 0, here 8000.
  EXPECT_EQ(live.lastDrawn[0], 8000);
  // The window shows the same picture, copied in one piece.
  HDC window = GetDC(view);
  // The window pixel is tested at x and at x - 1, which allows one pixel of slack where the line
  // lands.
  EXPECT_EQ(GetPixel(window, s0.DeviceX(200), s0.DeviceY(8000)) == GetDefaultChannelColor(0) ||
                GetPixel(window, s0.DeviceX(200) - 1, s0.DeviceY(8000)) == GetDefaultChannelColor(0),
            true);
  ReleaseDC(view, window);
  // The newest point from the pipeline extends channel 0 only.
  WvGraphPeerLink peers = GetGraphPeerLink();
  // Reports the newest point at x 450, with -4000 and 4000 for the two channels; the return value
  // 2 is their count.
  peers.latestValuesForDisplay = [](int* x, int values[8]) {
    *x = 450;
    values[0] = -4000;
    values[1] = 4000;
    return 2;
  };
  SetGraphPeerLink(peers);
  graph->DrawLiveSegment2(1, memDc);
  // Channel 0's colour must appear at x 449 near -4000, on the segment leading to the new point,
  // and lastX moves to the device x of 450.
  EXPECT_TRUE(ColourNear(GetDefaultChannelColor(0), s0.DeviceX(449), s0.DeviceY(-4000)));
  EXPECT_FALSE(ColourNear(GetDefaultChannelColor(1), s1.DeviceX(449), s1.DeviceY(4000)));
  EXPECT_EQ(s0.lastX, s0.DeviceX(450));
}

TEST_F(Live, AMidScreenRedrawDrawsOnlyThePointsTheRingsHold) {
  MakeWaveRecord({0}, 30000, 8);
  graph->viewSettings.displayMode = kOverlay;
  std::vector<std::int16_t> ring(400, 0);
  for (int k = 0; k < 150; ++k) ring[k] = 8000;
  CCriticalSection guard;
  // The ring is filled to 150 of its 400 points; writtenPoints passes that count, and the rest of
  // the ring stays zero.
  int written = 150;  // the rest of the ring is not written yet (zeros)
  WvLiveRings live;
  live.pointCount = 400;
  live.ring[0] = ring.data();
  live.guard = &guard;
  live.writtenPoints = &written;
  graph->SetLiveRings(&live);
  graph->displayOrder.liveTrace[0] = 1;
  graph->RedrawLiveView(kScrollStart);
  const CWvDrawSlot& s0 = graph->Slot(0);
  EXPECT_TRUE(ColourNear(GetDefaultChannelColor(0), s0.DeviceX(100), s0.DeviceY(8000)));
  EXPECT_FALSE(ColourNear(GetDefaultChannelColor(0), s0.DeviceX(300), s0.DeviceY(0))) << "no line through the zeros";
  EXPECT_EQ(s0.lastX, s0.DeviceX(149)) << "the next segment goes on from the last point held";
  EXPECT_EQ(live.lastDrawn[0], 8000);
}

TEST_F(Live, APerspirationMarkIsDrawnAtTheWritePosition) {
  MakeWaveRecord({0}, 30000, 8);
  graph->DrawWholeGraph(memDc, kScrollStart);
  graph->SetEventDrawType(kEventLetterLine);
  // Starting from no marks, the one added at write position 321 must become the only mark.
  rc->LiveHeader().eventMarkCount = 0;
  g_writePosition = 321;
  graph->AddEventMarkAt(memDc, 2);
  const CWvDrawSlot& lines = graph->Slot(kEventLineSlot);
  // The event line is red (COLORREF 0x0000FF, converted by ToPixel) at the write position's x,
  // checked halfway down the frame.
  EXPECT_EQ(Pixel(lines.DeviceX(321), (graph->frameRect.top + graph->frameRect.bottom) / 2), ToPixel(0x0000FF));
  EXPECT_EQ(rc->LiveHeader().eventMarkCount, 1);
}

TEST_F(Live, OverlayDrawsEveryChannelInOnePaneWithStackedCaptions) {
  MakeWaveRecord({0, 1, 2}, 30000);
  // Channels 0 and 1 get the unit "V" and channel 2 gets "℃". With unit index 1 selecting "V", the
  // overlay's display order holds only the two V channels.
  rc->Live().units[1] = "V";
  rc->Live().unitIndex = 1;
  for (int c = 0; c < 3; ++c) NameChannel(c, c == 2 ? "温度" : "電位" + std::to_string(c + 1), c == 2 ? "℃" : "V");
  graph->viewSettings.displayMode = kOverlay;
  rc->ApplyAfterChange();  // the display order of the overlay: the channels of the selected unit
  // A single -5..5 axis shared by the overlay pane.
  graph->singleAxis = WvSingleAxisRange{-5.0, 5.0, 2.5, 1, 1, 1};
  graph->DrawWholeGraph(memDc, kScrollStart);
  ASSERT_EQ(graph->displayOrder.count, 2);
  const RECT f = graph->frameRect;
  // Both slots span the whole frame, the first from its top and the second to its bottom.
  EXPECT_EQ(graph->Slot(0).deviceTop, f.top);
  EXPECT_EQ(graph->Slot(1).deviceBottom, f.bottom);
  for (int c = 0; c < 2; ++c) {
    const CWvDrawSlot& s = graph->Slot(c);
    // At frame 5000 the pattern gives 5000 for channel 0 (35000 % 20000 - 10000) and 0 for channel
    // 1.
    EXPECT_TRUE(ColourNear(GetDefaultChannelColor(c), s.DeviceX(5000), s.DeviceY(Wave(c, 5000)))) << c;
  }
  SaveShot("graph-overlay");
  // The 30-pixel band above the frame, left of it, must hold the unit caption.
  int ink = InkIn(RECT{0, f.top - 30, f.left, f.top});
  EXPECT_GT(ink, 0);  // the unit above the shared pane
  // The names are stacked to the left of the pane, while the 60 pixels next to the frame are left
  // out of the count.
  ink = InkIn(RECT{0, f.top, f.left - 60, f.bottom});
  EXPECT_GT(ink, 0);  // the stacked names
}

TEST_F(Live, TheCoreSetsTheDisplayWindowThroughTheEngine) {
  MakeWaveRecord({0}, 30000);
  // The core's call sets the engine's window to 0..10000 for the default 10 s axis.
  GetTimeAxisSamples();
  EXPECT_EQ(graph->windowStart, 0);
  EXPECT_EQ(graph->windowEnd, 10000);
  EXPECT_EQ(graph->samplesPerScreen, 10000);
}
