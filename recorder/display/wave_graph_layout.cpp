// Bar stacking, the plot frame, the pane split, the per-channel windows and the redraw order.
#include <algorithm>
#include <cmath>

#include "platform/afx/afxwin.h"
#include "platform/window/winuser.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/display/wave_graph.h"

using namespace wv::graph;

namespace {
constexpr int kBottomStrip = 16;  // the window's bottom strip the layout leaves free
// Right edge of the plot before it is narrowed to the open bars.
constexpr int kPlotRightLimit = 4096;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlack = 0x000000;

// An all-zero rectangle marks a bar that is not open; ClearBarRect writes exactly that.
bool IsEmptyBar(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// Pixel gap between stacked panes: none for one pane, 10 up to 8 panes, 4 up to 12 panes, and 2
// beyond.
int PaneGap(int n) {
  if (n <= 1) return 0;
  if (n <= 8) return 10;
  if (n <= 12) return 4;
  return 2;
}
}  // namespace

// Screen coordinates of the view less the bottom strip; without a view it is all zero except a
// bottom of -16.
RECT CWvWaveGraphFunc::ViewWindowRect() const {
  RECT w{};
  if (view) ::GetWindowRect(view, &w);
  w.bottom -= kBottomStrip;
  return w;
}

// The bar keeps only its height: it is inset 2 pixels from the window's sides and starts gap
// pixels below the bar above. Example: with a bar above ending at 130, a gap of 4 and a height of
// 20, it spans 134 to 154. The rectangle is also stored for the bars below.
RECT CWvWaveGraphFunc::StackBarRect(int index, RECT bar, int gap) {
  index = std::clamp(index, 0, kBarCount - 1);
  const RECT w = ViewWindowRect();
  // A bar lies under the nearest bar above it; an empty slot above (its bar not open) is
  // skipped, so that a bar is never placed above the view.
  int top0 = w.top;
  for (int above = index - 1; above >= 0; --above)
    if (!IsEmptyBar(barRects[above])) {
      top0 = barRects[above].bottom;
      break;
    }
  RECT r{w.left + 2, top0 + gap, w.right - 2, top0 + gap + (bar.bottom - bar.top)};
  barRects[index] = r;
  return r;
}

void CWvWaveGraphFunc::ClearBarRect(int index) { barRects[std::clamp(index, 0, kBarCount - 1)] = RECT{}; }

// The plot starts below the lowest open bar and lies within the narrowest left and right edges of
// the open bars. It is then made relative to the view window and reaches down to the window's
// height less the strip; negative results become 0.
RECT CWvWaveGraphFunc::GetPlotRect() const {
  RECT p{0, 0, kPlotRightLimit, 0};
  for (const RECT& bar : barRects) {
    if (IsEmptyBar(bar)) continue;
    p.top = std::max<LONG>(p.top, bar.bottom);
    p.left = std::max<LONG>(p.left, bar.left);
    p.right = std::min<LONG>(p.right, bar.right);
  }
  const RECT w = ViewWindowRect();
  p.top -= w.top;
  p.left -= w.left;
  p.right -= w.left;
  p.bottom = w.bottom - w.top;
  p.left = std::max<LONG>(p.left, 0);
  p.top = std::max<LONG>(p.top, 0);
  p.right = std::max<LONG>(p.right, 0);
  p.bottom = std::max<LONG>(p.bottom, 0);
  return p;
}

// The result is centred in a range as wide as the bar but counted from 0: a bar 600 wide and a
// size 200 wide give left 200 and right 400.
RECT CWvWaveGraphFunc::BelowBarRect(int index, int gap, RECT size) const {
  const RECT& bar = barRects[std::clamp(index, 0, kBarCount - 1)];
  const int width = size.right - size.left;
  const int height = size.bottom - size.top;
  RECT r;
  r.top = bar.bottom + gap;
  r.bottom = r.top + height;
  r.left = (bar.right - bar.left) / 2 - width / 2;
  r.right = r.left + width;
  return r;
}

// The panel sits at the window's right edge, as wide as size, running from the bar's bottom to 36
// pixels above the window's bottom. The rectangle is also stored in sidePanelRect.
RECT CWvWaveGraphFunc::PlaceSidePanel(int index, RECT size) {
  RECT w{};
  if (view) ::GetWindowRect(view, &w);
  const RECT& bar = barRects[std::clamp(index, 0, kBarCount - 1)];
  sidePanelRect = RECT{w.right - (size.right - size.left), bar.bottom, w.right, w.bottom - 16 - 20};
  return sidePanelRect;
}

RECT CWvWaveGraphFunc::GetViewClientRect() const {
  // An empty rectangle is returned when there is no live view window.
  if (!view || !::IsWindow(view)) return RECT{};
  RECT r = GetPlotRect();
  // With mouse input on, the top is raised by the readout bar's height.
  if (cursors->mouseInputOn == 1 && GetGraphPeerLink().readoutBarHeight) r.top -= GetGraphPeerLink().readoutBarHeight();
  r.right -= 40;
  return r;
}

// Each of n panes gets height h, and the bottom is trimmed so that the panes and their gaps fill
// the area exactly: top 28, bottom 528 and 4 panes with gap 10 give h = 117 and bottom 526. The
// stored frame is made non-negative and at least 100 pixels each way, while the returned rectangle
// is unclamped.
RECT CWvWaveGraphFunc::ComputePlotArea(int dl, int dt, int dr, int db) {
  const RECT p = GetPlotRect();
  RECT r{p.left + dl, p.top + dt, p.right + dr, p.bottom + db};
  const int n = std::max(displayOrder.count, 1);
  const int gap = PaneGap(n);
  const int h = (r.bottom - (n - 1) * gap - r.top) / n;
  r.bottom = r.top + (n - 1) * (gap + h) + h;
  RECT stored{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::max<LONG>(r.right, 0),
              std::max<LONG>(r.bottom, 0)};
  if (stored.left >= stored.right) stored.right = stored.left + 100;
  if (stored.top >= stored.bottom) stored.bottom = stored.top + 100;
  frameRect = stored;
  return r;
}

RECT CWvWaveGraphFunc::LayoutFrame() {
  // Offsets and samplesPerScreen are refreshed first, because the slots below take sps as their x
  // range.
  UpdateWorkAreaOffsets();
  RecomputeSamplesPerScreen();
  if (GetGraphPeerLink().refreshRecordLength) GetGraphPeerLink().refreshRecordLength();
  // The inset values leave room for captions and axes around the frame.
  ComputePlotArea(140, 28, -74, -36);
  const RECT f = frameRect;
  if (g_pRecCondition) {
    // The live axis index is held within the time axis table.
    const int index = std::clamp(g_pRecCondition->Live().timeAxisIndex, 0, wv::kTimeAxisCount - 1);
    const TimeAxisEntry& e = GetTimeAxisTable().entries[index];
    timeAxis.start = 0.0;
    timeAxis.end = e.spanSec;
    timeAxis.step = e.gridSec;
    timeAxis.minorTicks = e.minorTicks;
    timeAxis.decimals = e.labelDecimals;
  }
  timeAxis.timeGridOn = viewSettings.timeGridFlag;
  const double sps = samplesPerScreen;
  SetSlotDevice(kFrameSlot, f.left, f.top, f.right, f.bottom);
  SetSlotWorld(kFrameSlot, 0, 0, kFrameWorld, kFrameWorld);
  SetSlotDevice(kCursorSlot, f.left, f.top, f.right, f.bottom);
  // Each sample-based slot spans 0 to sps in x over the frame's width, so a window offset maps to
  // the same x in all of them.
  SetSlotWorld(kCursorSlot, 0, 0, sps, kFrameWorld);
  cursors->cursorSlot = kCursorSlot;
  // Event letters sit in a band from 24 to 12 pixels above the frame; index numbers take the
  // frame's top 12 pixels.
  SetSlotDevice(kEventLetterSlot, f.left, f.top - 24, f.right, f.top - 12);
  SetSlotWorld(kEventLetterSlot, 0, 0, sps, kFrameWorld);
  CreateSlotPen(kEventLetterSlot, PS_SOLID, 1, kRed);
  SetSlotDevice(kEventLineSlot, f.left, f.top, f.right, f.bottom);
  SetSlotWorld(kEventLineSlot, 0, 0, sps, kFrameWorld);
  SetSlotDevice(kIndexNumberSlot, f.left, f.top, f.right, f.top + 12);
  SetSlotWorld(kIndexNumberSlot, 0, 0, sps, kFrameWorld);
  CreateSlotPen(kIndexNumberSlot, PS_SOLID, 1, kRed);
  SetSlotDevice(kIndexLineSlot, f.left, f.top + 10, f.right, f.bottom);
  SetSlotWorld(kIndexLineSlot, 0, 0, sps, kFrameWorld);
  CreateCaptionFonts();
  SetSlotPenStyle(PS_DOT);
  SetSlotPenColor(kBlack);
  textBase.colour = kBlack;
  return f;
}

// Uses the same pane height as ComputePlotArea, so the stacked panes fill frameRect. The i-th
// channel in displayOrder gets the i-th pane; an empty order gives the whole frame to channel 0.
void CWvWaveGraphFunc::SplitPanes(RECT f) {
  const int n = std::max(displayOrder.count, 1);
  const int gap = PaneGap(n);
  const int h = (f.bottom - (n - 1) * gap - f.top) / n;
  for (int i = 0; i < n; ++i) {
    const int channel = displayOrder.count == 0 ? 0 : displayOrder.order[i];
    const int top = f.top + i * (h + gap);
    SetSlotDevice(channel, f.left, top, f.right, top + h);
  }
}

// In overlay mode every shown channel, or channel 0 when none is listed, spans the whole frame.
void CWvWaveGraphFunc::SetOverlayPanes(RECT f) {
  if (displayOrder.count == 0) {
    SetSlotDevice(0, f.left, f.top, f.right, f.bottom);
    return;
  }
  for (int i = 0; i < displayOrder.count; ++i) SetSlotDevice(displayOrder.order[i], f.left, f.top, f.right, f.bottom);
}

void CWvWaveGraphFunc::SetAllChannelWindows() {
  if (displayOrder.count == 0) {
    SetChannelWindow(0);
    return;
  }
  for (int i = 0; i < displayOrder.count; ++i) SetChannelWindow(displayOrder.order[i]);
}

// The y range is turned from value units into raw units, so stored raw samples map straight onto
// the channel's pane; x spans one screen of samples.
void CWvWaveGraphFunc::SetChannelWindow(int channel) {
  channel = wv::ClampChannel(channel);
  RecomputeSamplesPerScreen();
  const WvYRangeRecord& r = graphScale.ranges[channel];
  double lo = r.minimum, hi = r.maximum;
  if (g_pRecCondition) {
    lo = g_pRecCondition->ValueToRaw(channel, r.minimum);
    hi = g_pRecCondition->ValueToRaw(channel, r.maximum);
  }
  SetSlotWorld(channel, 0, lo, samplesPerScreen, hi);
}

// ---- Redraw sequences ---------------------------------------------------------------------------

void CWvWaveGraphFunc::DrawLayoutAndAxes(HDC dc, bool clearFrame) {
  // Panes and channel windows are set before the frame is cleared, and the axes and captions
  // drawn.
  CheckChannelRanges();
  const RECT f = LayoutFrame();
  if (viewSettings.displayMode == kOverlay) {
    SetOverlayPanes(f);
    SetAllChannelWindows();
    if (clearFrame) ClearSlotArea(dc, kFrameSlot);
    DrawAxes(dc);
    DrawOverlayCaptions(dc);
  } else {
    SplitPanes(f);
    SetAllChannelWindows();
    if (clearFrame) ClearSlotArea(dc, kFrameSlot);
    DrawAxes(dc);
    DrawChannelCaptions(dc);
  }
}

void CWvWaveGraphFunc::DrawWholeGraph(CDC* dc, int scrollCode) {
  if (dc) DrawWholeGraph(dc->GetSafeHdc(), scrollCode);
}

void CWvWaveGraphFunc::DrawWholeGraph(HDC dc, int scrollCode) {
  // Nothing is drawn when the scroll command cannot be applied.
  if (!CanScroll(scrollCode)) return;
  const WvWindowSpan span = ApplyScrollCommand(scrollCode);
  DrawLayoutAndAxes(dc, false);
  // A paneClipping of 1 selects the second trace routine.
  if (graphScale.paneClipping == 1) {
    DrawTracesFromMemory2(dc, span.offset, span.count);
  } else {
    DrawTracesFromMemory(dc, span.offset, span.count);
  }
  // On the screen the view lays the cursors over the window after copying this picture (an
  // exclusive-or drawn here as well would cancel them there); a printed page carries them.
  if (::GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER) DrawLineCursors(dc);
  DrawEventMarks(dc);
  DrawIndexMarks(dc);
  DrawElapsedTime(dc);
}

// A zero scroll code draws nothing, and traces are drawn only when channels are listed.
void CWvWaveGraphFunc::ScrollInDC(HDC dc, int scrollCode) {
  if (scrollCode == 0 || !CanScroll(scrollCode)) return;
  DrawLayoutAndAxes(dc, false);
  const WvWindowSpan span = ApplyScrollCommand(scrollCode);
  if (displayOrder.count > 0) {
    if (graphScale.paneClipping == 1) {
      DrawTracesFromMemory2(dc, span.offset, span.count);
    } else {
      DrawTracesFromMemory(dc, span.offset, span.count);
    }
  }
  DrawEventMarks(dc);
  DrawIndexMarks(dc);
  DrawElapsedTime(dc);
}

// Clears the frame before drawing and applies the command without the CanScroll check.
void CWvWaveGraphFunc::ScrollLive(HDC dc, int scrollCode) {
  const WvWindowSpan span = ApplyScrollCommand(scrollCode);
  DrawLayoutAndAxes(dc, true);
  if (graphScale.paneClipping == 1) {
    DrawTracesFromMemory2(dc, span.offset, span.count);
  } else {
    DrawTracesFromMemory(dc, span.offset, span.count);
  }
  // On the screen the view lays the cursors over the window after copying this picture (an
  // exclusive-or drawn here as well would cancel them there); a printed page carries them.
  if (::GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER) DrawLineCursors(dc);
  DrawEventMarks(dc);
}
