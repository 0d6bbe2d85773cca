// The display window: scroll commands, centring, the scroll bar and the elapsed time; long
// records, an empty record, a zero period and a record exactly one screen long.
#include <gtest/gtest.h>

#include "recorder/core/message_helpers.h"
#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

namespace {
// Index into the time-axis table that the Record helper uses by default; the tests below expect it
// to give 1,000 samples a screen at 1 kHz, so a window reads start to start + 1000, inclusive.
constexpr int kOneSecondAxis = 17;  // 1 s per screen
}

// Fixture that makes a 1200 x 800 view for each test and adds helpers to set, check and try scroll
// commands on the graph's inclusive window bounds.
class Window : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    MakeView(1200, 800);
  }
  // N samples at 1 kHz with d samples per screen (d = 1000 unless the axis is changed).
  void Record(int frames, int axis = kOneSecondAxis) {
    MakeWaveRecord({0}, frames);
    rc->Live().timeAxisIndex = axis;
  }
  void SetWindow(int start, int end) {
    graph->windowStart = start;
    graph->windowEnd = end;
  }
  void Expect(int start, int end) {
    EXPECT_EQ(graph->windowStart, start);
    EXPECT_EQ(graph->windowEnd, end);
  }
  // Accepted commands move the window; refused ones return false and leave it.
  bool Scroll(int code) {
    if (!graph->CanScroll(code)) return false;
    graph->ApplyScrollCommand(code);
    return true;
  }
};

TEST_F(Window, ScrollCommandsMoveByScreensAndClampAtTheEnds) {
  Record(10000);
  // With 10,000 samples the last index is 9999, so End gives 8999..9999, a 1,001-sample window; a
  // page forward from 8500 clamps to that end, a half back from 400 clamps to 0, and a fifth is
  // 1000 / 5 = 200.
  const struct {
    int start, end, code, newStart, newEnd;
  } cases[] = {
      {0, 1000, kScrollPageForward, 1000, 2000},    {0, 1000, kScrollHalfForward, 500, 1500},
      {0, 1000, kScrollQuarterForward, 250, 1250},  {0, 1000, kScrollFifthForward, 200, 1200},
      {1000, 2000, kScrollPageBack, 0, 1000},       {400, 1400, kScrollHalfBack, 0, 1000},
      {5000, 6000, kScrollFifthBack, 4800, 5800},   {0, 1000, kScrollEnd, 8999, 9999},
      {8500, 9500, kScrollPageForward, 8999, 9999}, {0, 1000, kScrollSecondForward, 1000, 2000},
      {5000, 6000, kScrollHome, 0, 1000},           {5000, 6000, kScrollKeep, 5000, 6000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    SetWindow(c.start, c.end);
    EXPECT_TRUE(Scroll(c.code));
    Expect(c.newStart, c.newEnd);
  }
  // The span's offset counts interleaved values, not frames: start 8200 times 3 channels is
  // 24,600, and its count 1001 is end − start + 1.
  MakeWaveRecord({0, 3, 7}, 10000);  // three channels per frame
  rc->Live().timeAxisIndex = kOneSecondAxis;
  SetWindow(8000, 9000);
  const WvWindowSpan span = graph->ApplyScrollCommand(kScrollFifthForward);
  EXPECT_EQ(span.offset, 8200 * 3);
  EXPECT_EQ(span.count, 1001);
}

// At the record's end a forward page or second is refused, and at its start a second back or Home
// is refused; the window stays where it was.
TEST_F(Window, CommandsThatCannotMoveAreRefused) {
  Record(10000);
  SetWindow(8999, 9999);
  EXPECT_FALSE(Scroll(kScrollPageForward));
  EXPECT_FALSE(Scroll(kScrollSecondForward));
  SetWindow(0, 1000);
  EXPECT_FALSE(Scroll(kScrollSecondBack));
  EXPECT_FALSE(Scroll(kScrollHome));
  Expect(0, 1000);
}

// The record of 500 samples is shorter than the 1,000-sample screen, so every command pins the
// window to 0..499 and the span holds all 500 samples.
TEST_F(Window, ARecordShorterThanAScreenShowsAllItsSamples) {
  Record(500, 32);
  rc->Live().timeAxisIndex = kOneSecondAxis;
  for (int code : {kScrollStart, kScrollPageForward, kScrollEnd, kScrollPageBack, kScrollCentre}) {
    const WvWindowSpan span = graph->ApplyScrollCommand(code);
    Expect(0, 499);
    EXPECT_EQ(span.count, 500);
  }
}

// Centring puts half a screen on each side: 100 would start at −400 and clamps to 0..1000, 9800
// would end at 10,300 and clamps to 8999..9999, and 5000 gives 4500..5500.
TEST_F(Window, CentringOnATargetStaysInsideTheRecord) {
  Record(10000);
  graph->cursors->centreSample = 100;
  graph->ApplyScrollCommand(kScrollCentre);
  Expect(0, 1000);
  graph->cursors->centreSample = 9800;
  graph->ApplyScrollCommand(kScrollCentre);
  Expect(8999, 9999);
  graph->CenterWindowAt(5000);
  Expect(4500, 5500);
}

// The expected starts follow start = pos × (N − per screen) / 10,000, so 5000 × 9000 / 10,000 =
// 4500, and ScrollPageSize(2) halves the 1,000-sample page.
TEST_F(Window, ScrollBarMapsPositionsToStartsAndBack) {
  Record(10000);
  EXPECT_EQ(graph->StartFromScrollPos(5000), 5000);
  EXPECT_EQ(graph->storedWindowStart, 4500);
  graph->ApplyScrollCommand(kScrollToStored);
  Expect(4500, 5500);
  EXPECT_EQ(graph->ScrollPosFromStart(), 5000);
  EXPECT_EQ(graph->ScrollPageSize(1), 1000);
  EXPECT_EQ(graph->ScrollPageSize(2), 500);
  // An 800-sample record fits in one screen, so any scroll position stores start 0.
  Record(800);
  rc->Live().timeAxisIndex = kOneSecondAxis;
  EXPECT_EQ(graph->StartFromScrollPos(5000), 0);
  EXPECT_EQ(graph->storedWindowStart, 0);
}

// The scroll-bar products here reach 7500 × 9,990,000, about 7.5e10, beyond a 32-bit int, so these
// exact checks catch a product done in int.
TEST_F(Window, TenMillionFramesScrollWithoutOverflow) {
  mem->Free();  // the record needs 20 MB
  // AllocateBytes returns 1 on success; 24 MB covers the 10,000,000 two-byte samples.
  ASSERT_EQ(mem->AllocateBytes(24 * 1024 * 1024), 1);
  const int n = 10'000'000;
  // The record is made empty and then lengthened through the live header; ApplyAfterChange makes
  // the new length take effect before scrolling.
  MakeRecord({0}, 0);
  WvWaveHeader& h = rc->LiveHeader();
  h.samplesPerChannel = n;
  h.recordLengthSec = n / 1000.0;
  rc->Live().timeAxisIndex = 32;  // 10 s: 10,000 samples per screen
  rc->ApplyAfterChange();
  std::fill(mem->buffer, mem->buffer + n, std::int16_t{0});
  EXPECT_EQ(graph->StartFromScrollPos(5000), 5000);
  EXPECT_EQ(graph->storedWindowStart, 4'995'000);
  EXPECT_EQ(graph->StartFromScrollPos(10000), 10000);
  EXPECT_EQ(graph->storedWindowStart, n - 10000);
  // Drawn through the scroll bar: the spike at 2 s into the window shows at its place.
  graph->StartFromScrollPos(7500);
  const int start = graph->storedWindowStart;
  EXPECT_EQ(start, 7'492'500);
  // With one channel the buffer index is the sample index, so the spike sits 2000 samples into the
  // window.
  mem->buffer[start + 2000] = 10000;
  graph->DrawWholeGraph(memDc, kScrollToStored);
  EXPECT_EQ(graph->windowStart, start);
  EXPECT_EQ(graph->ScrollPosFromStart(), 7500);
  const CWvDrawSlot& pane = graph->Slot(0);
  EXPECT_GT(
      InkIn(RECT{pane.DeviceX(2000) - 1, pane.DeviceY(10000) - 1, pane.DeviceX(2000) + 2, pane.DeviceY(10000) + 2}), 0);
  // The last scroll-bar position shows the record's end, the window end clamped to it.
  graph->StartFromScrollPos(10000);
  graph->ApplyScrollCommand(kScrollToStored);
  // The stored start n − 10000 would end past the record, so applying it clamps the end to n − 1
  // and the start one lower, which is why the position reads back as at least 9999.
  Expect(n - 1 - 10000, n - 1);
  EXPECT_GE(graph->ScrollPosFromStart(), 9999);
}

// An empty record, a zero sampling period and a record that fits one window must give these fixed
// values and draw without failing.
TEST_F(Window, EmptyRecordZeroPeriodAndOneScreenRecordsAreHarmless) {
  Record(0);
  EXPECT_EQ(graph->ScrollPageSize(1), 10000);
  EXPECT_EQ(graph->ScrollPageSize(0), 10000);
  EXPECT_EQ(graph->StartFromScrollPos(4000), 0);
  graph->DrawWholeGraph(memDc, kScrollStart);

  Record(5000);
  rc->LiveHeader().samplingPeriodMs = 0.0;
  EXPECT_EQ(graph->RecomputeSamplesPerScreen(), 0);
  graph->DrawWholeGraph(memDc, kScrollStart);
  EXPECT_GE(graph->windowStart, 0);
  EXPECT_EQ(graph->ScrollPageSize(1), 0);

  // The window 0..1000 already covers all 1,001 samples, so the scroll position stays 0 and a page
  // forward is refused.
  Record(1001);  // one window of 1,001 samples holds the whole record: nothing to scroll
  EXPECT_EQ(graph->StartFromScrollPos(10000), 0);
  EXPECT_EQ(graph->storedWindowStart, 0);
  graph->ApplyScrollCommand(kScrollStart);
  Expect(0, 1000);
  EXPECT_EQ(graph->ScrollPosFromStart(), 0);
  EXPECT_FALSE(Scroll(kScrollPageForward));
}

// Spikes at 1500 and 1200 lie outside the first window 0..1000; after a page forward (1000..2000)
// and a fifth forward (1200..2200) both must show.
TEST_F(Window, PagesAndLinesThroughTheViewShowTheNextSamples) {
  Record(10000);
  PutSample(0, 1500, 10000);
  PutSample(0, 1200, -10000);
  graph->DrawWholeGraph(memDc, kScrollStart);
  const CWvDrawSlot& pane = graph->Slot(0);
  // Looks for ink in a 3 x 3 pixel box around the sample, with x taken relative to the current
  // window start.
  auto spikeAt = [&](int sample, int value) {
    const int x = pane.DeviceX(sample - graph->windowStart), y = pane.DeviceY(value);
    return InkIn(RECT{x - 1, y - 1, x + 2, y + 2}) > 0;
  };
  EXPECT_FALSE(spikeAt(1500, 10000));
  // The picture is cleared before each draw so any ink found comes from the latest draw only.
  ClearPicture();
  graph->DrawWholeGraph(memDc, kScrollPageForward);
  Expect(1000, 2000);
  EXPECT_TRUE(spikeAt(1500, 10000));
  EXPECT_TRUE(spikeAt(1200, -10000));
  ClearPicture();
  graph->DrawWholeGraph(memDc, kScrollFifthForward);
  Expect(1200, 2200);
  EXPECT_TRUE(spikeAt(1500, 10000));
  EXPECT_TRUE(spikeAt(1200, -10000));
}

TEST_F(Window, ElapsedTimeOfTheWindowStart) {
  // At 1 kHz a window start of 123,456 samples is 123.456 s, shown as 0 h 2 min 3.456 s.
  Record(200000, 32);
  graph->windowStart = 123456;
  graph->windowEnd = 133456;
  graph->LayoutFrame();
  graph->DrawElapsedTime(memDc);
  const std::string text = FormatBracketTime(0, 2, 3, 456.0);
  // The text is measured in the graph's own font, then the old font is put back, so the placement
  // matches what the engine computed.
  HGDIOBJ old = SelectObject(memDc, graph->textFont);
  SIZE size{};
  GetTextExtentPoint32(memDc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(memDc, old);
  const POINT p = graph->PlaceTextByCode(memDc, 5, size.cx, size.cy, 40, 0, graph->Slot(kFrameSlot).DeviceRect());
  EXPECT_TRUE(TextShownAt(graph->textFont, text, p.x, p.y, 0)) << text;
}
