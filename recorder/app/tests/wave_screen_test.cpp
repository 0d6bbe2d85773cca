// The waveform screen as a new user meets it: the cursor readouts under the job bar follow the
// cursors placed, dragged and stepped with the keys; the display-position bar shows a whole scroll
// bar without covering the menu or the plot; every trace stays in its own pane on a fresh
// install; the axis labels of neighbouring panes never meet and state their ticks' values.
#include <cmath>
#include <cstdio>
#include <string>

#include "recorder/app/tests/ui_helpers.h"
#include "recorder/app/tests/wave_side_bars.h"
#include "recorder/bars/disp_position_bar.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/graph_text.h"

namespace {

constexpr int kFrames = 2000;  // 2 s at 1 ms: the window holds every sample, one by one

// Raw samples of the record's two channels (inputs 1 and 4): a slow sine and a ramp.
int SineCount(int f) { return static_cast<int>(std::lround(9000.0 * std::sin(f / 90.0))); }
int RampCount(int f) { return 7 * f - 6000; }
// A channel's engineering value of a raw count, by the calibration the record carries.
double Value(int channel, int raw) {
  const WvChannelRecord& r = g_pRecCondition->LiveHeader().channels[channel];
  return r.slope * (raw * r.voltsPerCount) + r.offset;
}

class WaveScreen : public WaveSideBars {
 protected:
  // A record whose two channels carry the sine and the ramp.
  void OpenSineAndRamp() {
    ByteImage image = MakeWaveImage(kFrames);
    for (int f = 0; f < kFrames; ++f) {
      image.I16(11456 + 4 * f, static_cast<std::int16_t>(SineCount(f)));
      image.I16(11456 + 4 * f + 2, static_cast<std::int16_t>(RampCount(f)));
    }
    OpenImage(image);
  }
  void OpenImage(const ByteImage& image) {
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
    std::ofstream(*wv::ToLinuxPath("C:\\data\\rec.WAD"), std::ios::binary) << image.Str();
    wv::commdlg::ExpectFile(std::string("C:\\data\\rec.WAD"));
    ChooseFromPopup(wv::bars::kFileButton, wv::bars::kReadWaveItem);
    ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  }
  HWND Readout() const { return Bar(wv::bars::kDispBar); }
  std::string Box(int id) const { return Text(::GetDlgItem(Readout(), id)); }
  static std::string TimeText(int sample) {  // 1 ms a sample
    const int ms = sample;
    return FormatElapsedTime(ms / 3600000, ms / 1000 % 3600 / 60, (ms % 60000) / 1000.0);
  }
  static std::string ValueText(int channel, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d: %f", channel + 1, value);
    return text;
  }
  int Position(int i) const { return g_pLineCursors->cursorPositions[i]; }
  // The view's x of a sample of the window, and a y inside the first pane.
  POINT PointAt(int sample) const {
    const CWvDrawSlot& slot = g_pWaveGraph->Slot(g_pLineCursors->cursorSlot);
    const CWvDrawSlot& pane = g_pWaveGraph->Slot(0);
    return POINT{slot.DeviceX(sample - g_pWaveGraph->windowStart), (pane.deviceTop + pane.deviceBottom) / 2};
  }
  // Every readout box against the samples at the cursors: one cursor shows its time and each
  // channel's value; two show the earlier time, the time between them and each difference.
  void ExpectReadouts() {
    const int count = g_pLineCursors->cursorCount;
    ASSERT_TRUE(count == 1 || count == 2);
    const int p = Position(0), q = count == 2 ? Position(1) : Position(0);
    SCOPED_TRACE(testing::Message() << "cursors at " << p << " and " << q);
    EXPECT_EQ(Box(IDC_READOUT_HEAD1), TimeText(std::min(p, q)));
    if (count == 2) {
      EXPECT_EQ(Box(IDC_READOUT_HEAD2), FormatDeltaTime(std::abs(p - q) / 1000.0));
    }
    const double sine = count == 1 ? Value(0, SineCount(p)) : std::abs(Value(0, SineCount(p)) - Value(0, SineCount(q)));
    const double ramp = count == 1 ? Value(3, RampCount(p)) : std::abs(Value(3, RampCount(p)) - Value(3, RampCount(q)));
    EXPECT_EQ(Box(IDC_READOUT_CH1), ValueText(0, sine));
    EXPECT_EQ(Box(IDC_READOUT_CH1 + 3), ValueText(3, ramp));
    for (int c : {1, 2, 4, 8, 15}) EXPECT_EQ(Box(IDC_READOUT_CH1 + c), "") << "channel " << c + 1 << " not recorded";
  }

  // Pixels of a colour inside a rectangle of the view.
  int PixelsOf(COLORREF colour, const RECT& r) { return wv::apptest::PixelsOf(run.View()->m_hWnd, colour, r); }
  // Pixels that are not white in a rectangle of the view.
  int InkIn(const RECT& r) {
    HWND view = run.View()->m_hWnd;
    HDC dc = ::GetDC(view);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += (::GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
    ::ReleaseDC(view, dc);
    return n;
  }
  // Whether a text in the tick-label font stands on the view with its top-left corner at (x, y):
  // every pixel it inks has there the shade it has when drawn alone in black on white.
  bool LabelAt(const std::string& text, int x, int y) {
    HWND view = run.View()->m_hWnd;
    HDC viewDc = ::GetDC(view);
    HDC scratch = ::CreateCompatibleDC(viewDc);
    HBITMAP bits = ::CreateCompatibleBitmap(viewDc, 200, 60);
    HGDIOBJ oldBits = ::SelectObject(scratch, bits);
    RECT all{0, 0, 200, 60};
    ::FillRect(scratch, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SelectObject(scratch, g_pWaveGraph->tickFont);
    ::SetBkMode(scratch, TRANSPARENT);
    ::SetTextColor(scratch, 0);
    ::TextOut(scratch, 0, 0, text.c_str(), static_cast<int>(text.size()));
    int inked = 0;
    bool same = true;
    for (int yy = 0; yy < 60 && same; ++yy)
      for (int xx = 0; xx < 200; ++xx) {
        const COLORREF want = ::GetPixel(scratch, xx, yy) & 0xFFFFFF;
        if (want == 0xFFFFFF) continue;
        ++inked;
        if ((::GetPixel(viewDc, x + xx, y + yy) & 0xFFFFFF) != want) {
          same = false;
          break;
        }
      }
    ::SelectObject(scratch, oldBits);
    ::DeleteObject(bits);
    ::DeleteDC(scratch);
    ::ReleaseDC(view, viewDc);
    return same && inked > 0;
  }
  SIZE LabelSize(const std::string& text) {
    HDC dc = ::GetDC(run.View()->m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, g_pWaveGraph->tickFont);
    SIZE size{};
    ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(run.View()->m_hWnd, dc);
    return size;
  }
};

TEST_F(WaveScreen, CursorReadoutsFollowTheCursorsPlacedDraggedAndSteppedWithTheKeys) {
  ASSERT_NE(Readout(), nullptr);
  OpenSineAndRamp();
  ASSERT_EQ(g_pWaveGraph->decimationFlag, 0);

  Click(WaveButton(wv::bars::kSearchCursorButton));
  ASSERT_EQ(g_pLineCursors->cursorCount, 1);
  ExpectReadouts();
  ScreenShot("wave_screen_search_cursor");

  Click(WaveButton(wv::bars::kTwoCursorsButton));  // 2本ｶｰｿﾙ: the search cursor gives way to two
  ASSERT_EQ(g_pLineCursors->cursorCount, 2);
  ExpectReadouts();

  // The second cursor dragged with the mouse to about sample 1500; the boxes follow.
  const int before = Position(1);
  run.Driver().Drag(run.View()->m_hWnd, PointAt(before), PointAt(1500), 6);
  run.Driver().PumpUntilIdle();
  EXPECT_NEAR(Position(1), 1500, 3);
  EXPECT_NE(Position(1), before);
  ExpectReadouts();
  ScreenShot("wave_screen_two_cursors");

  // The arrow keys step the cursor the mouse moved last by a screen column (at least a sample).
  const CWvDrawSlot& slot = g_pWaveGraph->Slot(g_pLineCursors->cursorSlot);
  const int column = std::max(1, static_cast<int>(std::ceil(slot.worldXSpan / slot.deviceWidth - 1e-9)));
  const int first = Position(0), second = Position(1);
  run.Driver().PressKey(VK_RIGHT);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(Position(1), second + column);
  EXPECT_EQ(Position(0), first);
  ExpectReadouts();
  for (int i = 0; i < 3; ++i) run.Driver().PressKey(VK_LEFT);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(Position(1), second - 2 * column);
  ExpectReadouts();
  EXPECT_EQ(g_pWaveGraph->windowStart, 0) << "with cursors shown the keys move the cursor, not the screen";

  // The same button again puts the cursors away and empties the boxes.
  Click(WaveButton(wv::bars::kTwoCursorsButton));
  EXPECT_EQ(Box(IDC_READOUT_HEAD1), "");
  EXPECT_EQ(Box(IDC_READOUT_CH1), "");
}

// A screen of 60 s at 1 ms draws each column from a group of samples: the readout at a cursor is
// one of the samples of the cursor's column.
TEST_F(WaveScreen, CursorReadoutsOfAThinnedScreenAreSamplesOfTheCursorsColumn) {
  OpenRecord(100000);  // value = input position x 100 + frame
  ASSERT_EQ(g_pWaveGraph->decimationFlag, 1);
  Click(WaveButton(wv::bars::kSearchCursorButton));
  ASSERT_EQ(g_pLineCursors->cursorCount, 1);
  const int p = Position(0);
  const CWvDrawSlot& slot = g_pWaveGraph->Slot(g_pLineCursors->cursorSlot);
  const int column = static_cast<int>(std::ceil(slot.worldXSpan / slot.deviceWidth));
  EXPECT_EQ(Box(IDC_READOUT_HEAD1), TimeText(p));
  for (int k = 0; k < 2; ++k) {
    const int channel = k == 0 ? 0 : 3;
    const std::string shown = Box(IDC_READOUT_CH1 + channel);
    bool found = false;
    for (int f = std::max(p - 2 * column, 0); f <= p + 2 * column && !found; ++f)
      found = shown == ValueText(channel, Value(channel, static_cast<std::int16_t>(k * 100 + f)));
    EXPECT_TRUE(found) << shown << " at sample " << p;
  }
}

TEST_F(WaveScreen, ThePositionBarShowsAWholeScrollBarBetweenTheBarsAndThePlot) {
  OpenRecord(200000);  // several screens
  HWND position = Bar(wv::bars::kDispPositionBar);
  ASSERT_NE(position, nullptr);
  HWND scroll = ::GetDlgItem(position, wv::bars::kDispPositionScroll);
  RECT scrollRect{}, positionRect{};
  ::GetWindowRect(scroll, &scrollRect);
  ::GetWindowRect(position, &positionRect);
  POINT origin{0, 0};
  ::ClientToScreen(run.FrameHwnd(), &origin);
  EXPECT_EQ(scrollRect.bottom - scrollRect.top, ::GetSystemMetrics(SM_CYHSCROLL)) << "a standard scroll-bar height";
  EXPECT_GE(positionRect.top, origin.y) << "the menu stays uncovered";
  // Under every other bar of the stack, and above the plot.
  for (int slot : {wv::bars::kWaveBar, wv::bars::kChannelSelectBar, wv::bars::kDispBar}) {
    RECT r{};
    ::GetWindowRect(Bar(slot), &r);
    EXPECT_GE(positionRect.top, r.bottom) << "bar " << slot;
  }
  const CWvDrawSlot& frame = g_pWaveGraph->Slot(wv::graph::kFrameSlot);
  POINT plotTop{0, frame.deviceTop};
  ::ClientToScreen(run.View()->m_hWnd, &plotTop);
  EXPECT_LE(positionRect.bottom, plotTop.y) << "the plot stays uncovered";
  RECT operationRect{};
  ::GetWindowRect(Bar(wv::bars::kOperationBar), &operationRect);
  EXPECT_EQ(positionRect.right, operationRect.left - 2) << "beside the operation bar, not over it";
  Shot(position, "wave_screen_position_bar");
  ScreenShot("wave_screen_position_bar_whole");

  // Both arrows work: the right one moves the window on, the left one back to the start.
  const int thumbWidth = scrollRect.bottom - scrollRect.top;
  const int y = thumbWidth / 2;
  run.Driver().Click(scroll, POINT{scrollRect.right - scrollRect.left - thumbWidth / 2, y});
  run.Driver().PumpUntilIdle();
  EXPECT_GT(g_pWaveGraph->windowStart, 0);
  for (int i = 0; i < 4 && g_pWaveGraph->windowStart > 0; ++i) {
    run.Driver().Click(scroll, POINT{thumbWidth / 2, y});
    run.Driver().PumpUntilIdle();
  }
  EXPECT_EQ(g_pWaveGraph->windowStart, 0);
}

// The demo board's ±10 V against the default ±5 V range: with the settings of a fresh install no
// trace leaves its own pane.
TEST_F(WaveScreen, OnAFreshInstallEachTraceStaysInItsOwnPane) {
  ByteImage image = MakeWaveImage(kFrames);
  image.I32(1436, 0);  // no event marks: their lines may share a channel's colour
  for (int f = 0; f < kFrames; ++f) {
    const auto swing = static_cast<std::int16_t>(f % 200 < 100 ? 32000 : -32000);  // ±9.8 V
    image.I16(11456 + 4 * f, swing).I16(11456 + 4 * f + 2, static_cast<std::int16_t>(-swing));
  }
  OpenImage(image);
  ASSERT_EQ(g_pWaveGraph->displayOrder.count, 2);
  for (int k = 0; k < 2; ++k) {
    const int channel = g_pWaveGraph->displayOrder.order[k];
    const CWvDrawSlot& pane = g_pWaveGraph->Slot(channel);
    const CWvDrawSlot& frame = g_pWaveGraph->Slot(wv::graph::kFrameSlot);
    const COLORREF colour = pane.penColour & 0xFFFFFF;
    SCOPED_TRACE(channel);
    // Inside the pane the trace runs along its edges; above and below it, nothing of it.
    EXPECT_GT(PixelsOf(colour, RECT{pane.deviceLeft, pane.deviceTop, pane.deviceRight, pane.deviceBottom + 1}), 100);
    const int left = pane.deviceLeft, right = pane.deviceRight + 1;
    const int outside = PixelsOf(colour, RECT{left, frame.deviceTop, right, pane.deviceTop}) +
                        PixelsOf(colour, RECT{left, pane.deviceBottom + 1, right, frame.deviceBottom + 1});
    EXPECT_EQ(outside, 0);
  }
  ScreenShot("wave_screen_fresh_install_clipping");
}

// Four panes at the default ±5 range: the labels at the panes' meeting edges keep to their own
// pane; after ｵｰﾄｽｹｰﾙ of ±10 V data the top tick keeps its label, which states its value.
TEST_F(WaveScreen, AxisLabelsOfNeighbouringPanesNeverMeetAndStateTheirTicks) {
  ByteImage image = MakeWaveImage(kFrames);
  for (int f = 0; f < kFrames; ++f) {
    image.I16(11456 + 4 * f, static_cast<std::int16_t>(f % 2 ? 32767 : -32768));
    image.I16(11456 + 4 * f + 2, static_cast<std::int16_t>(f % 2 ? -32768 : 32767));
  }
  OpenImage(image);
  const CWvDisplayChannelOrder& order = g_pWaveGraph->displayOrder;
  ASSERT_EQ(order.count, 2);
  auto labelColumn = [&](int top, int bottom) {
    const CWvDrawSlot& pane = g_pWaveGraph->Slot(order.order[0]);
    return RECT{pane.deviceLeft - 8 - LabelSize("-10.000").cx, top, pane.deviceLeft - 8, bottom};
  };
  const CWvDrawSlot& upper = g_pWaveGraph->Slot(order.order[0]);
  const CWvDrawSlot& lower = g_pWaveGraph->Slot(order.order[1]);
  ASSERT_GT(lower.deviceTop, upper.deviceBottom + 1);
  EXPECT_EQ(InkIn(labelColumn(upper.deviceBottom + 1, lower.deviceTop)), 0) << "no label between the panes";
  const SIZE five = LabelSize("5.000");
  EXPECT_TRUE(LabelAt("5.000", lower.deviceLeft - 8 - five.cx, lower.deviceTop));
  const SIZE minusFive = LabelSize("-5.000");
  EXPECT_TRUE(LabelAt("-5.000", upper.deviceLeft - 8 - minusFive.cx, upper.deviceBottom + 1 - minusFive.cy));
  ScreenShot("wave_screen_axis_labels");

  Click(WaveButton(wv::bars::kAutoScaleButton));
  for (int k = 0; k < 2; ++k) {
    const int channel = order.order[k];
    const WvYRangeRecord& range = g_pWaveGraph->graphScale.ranges[channel];
    const CWvDrawSlot& pane = g_pWaveGraph->Slot(channel);
    // The top tick: the last multiple of the step at or just under (within a pixel) the maximum.
    const double pixel = (range.maximum - range.minimum) / (pane.deviceBottom - pane.deviceTop);
    const double top = std::floor((range.maximum + pixel) / range.step) * range.step;
    const double scale = std::pow(10.0, range.decimals);
    const std::string text = wv::graph::FormatTickValue(std::round(top * scale) / scale, range.decimals);
    SCOPED_TRACE(text);
    EXPECT_TRUE(LabelAt(text, pane.deviceLeft - 8 - LabelSize(text).cx, pane.deviceTop));
  }
  ScreenShot("wave_screen_axis_labels_auto_scaled");
}

}  // namespace
