// Event marks and index marks at their samples.
#include <gtest/gtest.h>

#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

namespace {
// Sample count returned by the recordedSamples callback; the test sets it before AddEventMarkNow.
int g_recorded = 0;
// Two index intervals in seconds. At 100 Hz the first covers samples 150..250 and the second
// 3000..3100, past the end of a 2000-frame record.
double g_intervals[2][2] = {{1.5, 2.5}, {30.0, 31.0}};
}  // namespace

class Marks : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    MakeView(1200, 800);
    WvGraphPeerLink peers;
    peers.recordedSamples = [] { return g_recorded; };
    peers.indexIntervalCount = [] { return 2; };
    peers.indexInterval = [](int k, double* s, double* e) {
      *s = g_intervals[k][0];
      *e = g_intervals[k][1];
    };
    // 0x008000 is green in COLORREF order.
    peers.indexLineColour = []() -> COLORREF { return 0x008000; };
    SetGraphPeerLink(peers);
  }
  SIZE Measure(HFONT font, const std::string& text) const {
    // The font is selected only while measuring, and the previous object is put back.
    HGDIOBJ old = SelectObject(memDc, font);
    SIZE size{};
    GetTextExtentPoint32(memDc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(memDc, old);
    return size;
  }
  int ColumnInk(int x, int top, int bottom, COLORREF colour) const {
    int n = 0;
    // Counts exact matches of the colour in column x over [top, bottom).
    for (int y = top; y < bottom; ++y) n += Pixel(x, y) == ToPixel(colour) ? 1 : 0;
    return n;
  }
  // Red in GDI's 0x00BBGGRR order.
  static constexpr COLORREF kRed = 0x0000FF;
};

TEST_F(Marks, LetterAndLineOfAnEventMark) {
  MakeWaveRecord({0, 1}, 20000);
  AddMark(3, 4000);
  graph->SetEventDrawType(kEventLetterLine);
  graph->DrawWholeGraph(memDc, kScrollStart);
  const CWvDrawSlot& lines = graph->Slot(kEventLineSlot);
  const int x = lines.DeviceX(4000);
  const RECT f = graph->frameRect;
  // The line must cover the frame's full height, with at most one pixel missing.
  EXPECT_GE(ColumnInk(x, f.top, f.bottom, kRed), f.bottom - f.top - 1);
  const SIZE size = Measure(graph->eventFont, "C");
  EXPECT_TRUE(TextShownAt(graph->eventFont, "C", x - size.cx / 2, f.top - 24, 0));
}

TEST_F(Marks, CommentAndTickOfAnEventMark) {
  MakeWaveRecord({0}, 20000);
  rc->SetEventComment(0, "刺激開始ABCDEFGHIJ");
  rc->SetEventComment(19, "終了");
  AddMark(1, 1000);
  AddMark(0, 3000);
  graph->SetEventDrawType(kEventCommentTick);
  graph->DrawWholeGraph(memDc, kScrollStart);
  const CWvDrawSlot& lines = graph->Slot(kEventLineSlot);
  const RECT f = graph->frameRect;
  const int x = lines.DeviceX(1000);
  // The tick is 1/80 of the frame height; a 680-pixel frame (68..748, as in the one-pane layout)
  // gives 8 pixels.
  const int tick = (f.bottom - f.top) / 80;
  EXPECT_GE(ColumnInk(x, f.top, f.top + tick, kRed), tick - 1);
  // Below the tick, after 2 pixels of slack, the column holds no red.
  EXPECT_EQ(ColumnInk(x, f.top + tick + 2, f.bottom, kRed), 0);
  // The comment shown is the stored one cut by CutText to 16.
  const std::string first = wv::CutText(rc->GetEventComment(0, 0), 16);
  const SIZE a = Measure(graph->eventFont, first);
  EXPECT_TRUE(TextShownAt(graph->eventFont, first, x - a.cx / 2, f.top - 24, 0));
  // Number 0 shows comment 20 (index 19).
  const SIZE b = Measure(graph->eventFont, "終了");
  EXPECT_TRUE(TextShownAt(graph->eventFont, "終了", lines.DeviceX(3000) - b.cx / 2, f.top - 24, 0));
}

TEST_F(Marks, OnlyMarksInsideTheWindowAreDrawn) {
  MakeWaveRecord({0}, 30000);
  AddMark(20, 9999);   // "T", just before the window
  AddMark(1, 10000);   // "A", its first sample
  AddMark(2, 20000);   // "B", its last sample
  AddMark(19, 20001);  // "S", just after it
  graph->SetEventDrawType(kEventLetterLine);
  graph->DrawWholeGraph(memDc, kScrollStart);
  ClearPicture();
  graph->DrawWholeGraph(memDc, kScrollPageForward);
  ASSERT_EQ(graph->windowStart, 10000);
  ASSERT_EQ(graph->windowEnd, 20000);
  const CWvDrawSlot& band = graph->Slot(kEventLetterSlot);
  // Each letter is shown alone: a neighbour drawn over it would change its pixels.
  for (const char* letter : {"A", "B"}) {
    // The band's x is counted from the window start: sample 10000 is DeviceX(0) and sample 20000
    // is DeviceX(10000).
    const int x = std::string(letter) == "A" ? band.DeviceX(0) : band.DeviceX(10000);
    const SIZE size = Measure(graph->eventFont, letter);
    EXPECT_TRUE(TextShownAt(graph->eventFont, letter, x - size.cx / 2, band.deviceTop, 0)) << letter;
  }
  graph->SetEventDrawType(kEventHidden);
  ClearPicture();
  graph->DrawWholeGraph(memDc, kScrollKeep);
  // With marks hidden, nothing is drawn in the letter band, including 10 pixels past each side.
  EXPECT_EQ(InkIn(RECT{band.deviceLeft - 10, band.deviceTop, band.deviceRight + 10, band.deviceBottom}), 0);
}

TEST_F(Marks, IndexIntervalsAreDashedDoubleLinesWithTheirNumber) {
  MakeWaveRecord({0}, 2000, 8);  // 100 Hz: 1,000 samples per 10 s screen
  graph->DrawWholeGraph(memDc, kScrollStart);
  const CWvDrawSlot& lines = graph->Slot(kIndexLineSlot);
  const RECT f = graph->frameRect;
  for (int sample : {150, 250}) {
    const int x = lines.DeviceX(sample);
    for (int dx : {0, 1}) {
      // Columns x and x + 1 must both be dashed: each has ink over more than a quarter of the
      // frame but at least 10 pixels short of all of it.
      const int ink = ColumnInk(x + dx, f.top + 10, f.bottom, 0x008000);
      EXPECT_GT(ink, (f.bottom - f.top) / 4) << sample;
      EXPECT_LT(ink, f.bottom - f.top - 10) << sample;  // dashed
    }
    const SIZE size = Measure(graph->indexFont, " 1");
    // The interval number is drawn centred 6 pixels right of each line, in colour 0x90000, at the
    // frame's top.
    EXPECT_TRUE(TextShownAt(graph->indexFont, " 1", x + 6 - size.cx / 2, f.top, 0x90000));
  }
  EXPECT_EQ(graph->GetEventDrawTypeText(2), "記号・ﾗｲﾝ");
}

TEST_F(Marks, ARecordingMarkIsStoredAtTheCountAndDrawnOnItsPage) {
  MakeWaveRecord({0}, 20000, 8);
  rc->Live().timeAxisIndex = 27;  // 5 s at 100 Hz: 500 samples per screen
  graph->DrawWholeGraph(memDc, kScrollStart);
  graph->SetEventDrawType(kEventLetterLine);
  rc->LiveHeader().eventMarkCount = 0;
  g_recorded = 1234;
  graph->AddEventMarkNow(memDc, 4);
  ASSERT_EQ(rc->LiveHeader().eventMarkCount, 1);
  // The mark is stored at the recorded count, 1234, with the given type.
  EXPECT_EQ(rc->LiveHeader().eventMarks[0].position, 1234);
  EXPECT_EQ(rc->LiveHeader().eventMarks[0].type, 4);
  const CWvDrawSlot& lines = graph->Slot(kEventLineSlot);
  const RECT f = graph->frameRect;
  // With 500 samples per screen, 1234 falls on the page 1000..1499, 234 samples in.
  EXPECT_GE(ColumnInk(lines.DeviceX(234), f.top, f.bottom, kRed), f.bottom - f.top - 1);
  // At a count of 100 the new mark is refused and the count stays 100.
  rc->LiveHeader().eventMarkCount = 100;
  graph->AddEventMarkNow(memDc, 5);
  EXPECT_EQ(rc->LiveHeader().eventMarkCount, 100);
}
