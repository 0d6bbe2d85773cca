// Linear and logarithmic axes, grids, the time axis and the channel captions.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/dc_state.h"
#include "recorder/display/graph_text.h"
#include "recorder/display/wave_graph.h"

using namespace wv::graph;

namespace {
// Leaves the device context's current position at the line's end point.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  ::MoveToEx(dc, x0, y0, nullptr);
  ::LineTo(dc, x1, y1);
}

// Measures with whatever font is selected, so the tick font must be selected before any label is
// placed.
SIZE Extent(HDC dc, const std::string& text) {
  SIZE size{};
  ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// Rounds halves up for non-negative values only; a negative value is moved half a unit up and then
// truncated toward zero.
int Round(double v) { return static_cast<int>(v + 0.5); }
}  // namespace

// Upper-case sides are lowered and known lower-case sides are kept. Anything else becomes 'a',
// which the linear axis treats as ticks on both edges.
char CWvWaveGraphFunc::NormaliseSide(char side) {
  switch (side) {
    case 'D': return 'd';
    case 'L': return 'l';
    case 'N': return 'n';
    case 'R': return 'r';
    case 'U': return 'u';
    case 'a':
    case 'd':
    case 'l':
    case 'n':
    case 'r':
    case 'u': return side;
    default: return 'a';
  }
}

void CWvWaveGraphFunc::BeginLinearAxis(int slot, double min, double max, double step, int minor) {
  CopyAxisSlots(slot);
  axisMinimum = min;
  axisMaximum = max;
  axisSpan = std::fabs(max - min);
  // The step is kept between a fortieth of the span and the whole span, so a walk has at most
  // about 40 major intervals. For example, a span of 10 with step 0.01 walks in 0.25s, and with
  // step 50 walks in 10s.
  axisStep = std::max(axisSpan / 40.0, std::min(std::fabs(step), axisSpan));
  // A negative minor-tick count is treated as its magnitude.
  axisMinor = std::abs(minor);
}

// ---- Tick labels --------------------------------------------------------------------------------

void CWvWaveGraphFunc::DrawTickLabel(HDC dc, int x, int y, double value, int decimals, char side) {
  const std::string text = FormatAxisLabel(value, decimals, false);
  const SIZE size = Extent(dc, text);
  const int g = Round((tickLength + 2) * ratioX);
  // The label is centred on x, above y for 'u' and below it otherwise, with a gap of the tick
  // length plus 2 scaled horizontally.
  const int top = side == 'u' ? y - size.cy - g : y + g;
  ::TextOut(dc, x - size.cx / 2, top, text.c_str(), static_cast<int>(text.size()));
}

void CWvWaveGraphFunc::DrawValueLabel(HDC dc, int x, int y, double value, int decimals, char side) {
  const std::string text = FormatAxisLabel(value, decimals);
  const SIZE size = Extent(dc, text);
  const int g = Round((tickLength + 4) * ratioY);
  // The label goes to the right of x for 'r' and to its left otherwise, centred vertically on y.
  const int left = side == 'r' ? x + g : x - g - size.cx;
  ::TextOut(dc, left, y - size.cy / 2, text.c_str(), static_cast<int>(text.size()));
}

void CWvWaveGraphFunc::DrawEndLabel(HDC dc, int x, int y, double value, int decimals, char side, int end) {
  const std::string text = FormatAxisLabel(value, decimals);
  const SIZE size = Extent(dc, text);
  const int g = Round((tickLength + 4) * ratioY);
  const int left = side == 'r' ? x + g : x - g - size.cx;
  const int shift = size.cy / 3;
  const int top = y - size.cy / 2 + (end == 0 ? -shift : shift);  // bottom label up, top label down
  ::TextOut(dc, left, top, text.c_str(), static_cast<int>(text.size()));
}

// Placed like a tick label but formatted by FormatTimeLabel, whose kind comes from DrawTimeAxis.
void CWvWaveGraphFunc::DrawTimeLabel(HDC dc, int kind, int x, int y, double seconds, int decimals, char side) {
  const std::string text = FormatTimeLabel(kind, seconds, decimals);
  const SIZE size = Extent(dc, text);
  const int g = Round((tickLength + 2) * ratioX);
  const int top = side == 'u' ? y - size.cy - g : y + g;
  ::TextOut(dc, x - size.cx / 2, top, text.c_str(), static_cast<int>(text.size()));
}

// Labels beside a vertical axis, centred on their ticks (an end label moved a third of its height
// toward the pane) but kept within the pane's height, so that the labels of neighbouring panes
// never meet; a label that would cover one already drawn is left out, the two ends drawn first.
void CWvWaveGraphFunc::DrawSideLabels(HDC dc, int x, int top, int bottom, const std::vector<SideLabel>& labels,
                                      int decimals, char side) {
  if (labels.empty()) return;
  std::vector<std::size_t> order(labels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto byY = [&](std::size_t a, std::size_t b) { return labels[a].y < labels[b].y; };
  // With a single label, highest and lowest are the same index, and it simply goes first.
  const std::size_t highest = *std::min_element(order.begin(), order.end(), byY);
  const std::size_t lowest = *std::max_element(order.begin(), order.end(), byY);
  // The stable partition moves the two extreme labels to the front and keeps the others in their
  // walk order. The ends are therefore always drawn, and the inner labels give way to them.
  std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return i == highest || i == lowest; });
  const int g = Round((tickLength + 4) * ratioY);
  std::vector<RECT> drawn;
  for (std::size_t i : order) {
    const SideLabel& l = labels[i];
    // A negative per-label decimals value means the axis's decimals are used.
    const std::string text = FormatAxisLabel(l.value, l.decimals >= 0 ? l.decimals : decimals);
    const SIZE size = Extent(dc, text);
    const int left = side == 'r' ? x + g : x - g - size.cx;
    int y = l.y - size.cy / 2 + l.endShift * (size.cy / 3);
    // The label's top is kept between top and bottom + 1 − height, so it never spills into the
    // next pane; the top edge wins if the label is taller than the pane.
    y = std::max(std::min(y, bottom + 1 - size.cy), top);
    const RECT r{left, y, left + size.cx, y + size.cy};
    // The comparisons are strict, so labels that only touch edge to edge both get drawn.
    const bool covers = std::any_of(drawn.begin(), drawn.end(), [&](const RECT& d) {
      return r.left < d.right && d.left < r.right && r.top < d.bottom && d.top < r.bottom;
    });
    if (covers) continue;
    ::TextOut(dc, left, y, text.c_str(), static_cast<int>(text.size()));
    drawn.push_back(r);
  }
}

// ---- Linear axes --------------------------------------------------------------------------------

namespace {
// One linear axis walk in pixels of the axis scratch slot. Positions are offsets from the near
// edge (left, or bottom for vertical axes); `mark` draws a major position, `minorMark` a minor one.
// Each walk goes one step past the count its floor gives and stops at the far edge's pixel
// instead: a last tick that floating-point steps put a hair beyond the end (10 / 2.5 coming out
// as 3.9999) still stands on the end, with its label.
template <typename Major, typename Minor>
void WalkLinearAxis(double min, double max, double span, double step, int minor, double ppx, bool vertical, Major mark,
                    Minor minorMark) {
  // The tolerance only applies to vertical axes, so a count just under an integer reaches that
  // integer there.
  const double eps = vertical ? 1e-7 : 0.0;
  const double p = ppx * step / span;
  // The far edge is the truncated pixel length; a position is drawn only if it lies from 0 to this
  // value.
  const int far = static_cast<int>(ppx);
  auto minors = [&](double exact, int direction) {
    for (int j = 1; j <= minor; ++j) {
      const double m = exact + direction * j * p / (minor + 1);
      // Minor positions are nudged away from zero before truncation so that values a hair short of
      // a pixel land on it.
      const int pos = static_cast<int>(m + (m >= 0 ? 1e-5 : -1e-5));
      if (direction > 0 && pos > far) break;
      if (direction < 0 && pos < 0) break;
      if (pos >= 0 && pos <= far) minorMark(pos);
    }
  };
  // A range that starts at or above zero is walked from the near edge upward. For example, 0 to 10
  // by 2.5 gives n = 4 and marks 0, 2.5, 5, 7.5 and 10. The fifth position would lie past far and
  // ends the loop.
  if (min >= 0.0) {
    const int n = static_cast<int>(std::floor(span / step + eps));
    double v = min;
    for (int i = 0; i <= n + 1; ++i) {
      const double exact = i * p;
      const int pos = static_cast<int>(exact + 1e-5);
      if (pos > far) break;
      mark(pos, v);
      minors(exact, 1);
      v += step;
    }
  } else if (max <= 0.0) {
    const int n = static_cast<int>(std::floor(span / step + eps));
    double v = max;
    for (int i = 0; i <= n + 1; ++i) {
      const double exact = ppx - i * p;
      const int pos = static_cast<int>(exact + 1e-5);
      if (pos < 0) break;
      mark(pos, v);
      minors(exact, -1);
      v -= step;
    }
  } else {
    // A range that crosses zero starts one multiple of the step below min so that a tick always
    // falls on zero. For example, min −1.3 and step 0.5 give k0 = −3, and the walk starts at −1.5;
    // that position lies before the edge, so it gets no mark, but its minors that fall inside are
    // still drawn.
    const int k0 = static_cast<int>(min / step + eps) - 1;
    const int count = std::abs(k0) + static_cast<int>(std::floor(max / step + eps)) + 2;
    for (int i = 0; i < count; ++i) {
      const double value = (k0 + i) * step;
      const double exact = (value - min) * ppx / span;
      const int pos = static_cast<int>(exact + (exact >= 0 ? 1e-5 : -1e-5));
      if (pos > far) break;
      if (exact >= -1e-5) mark(pos, value);
      minors(exact, 1);
    }
  }
}
}  // namespace

void CWvWaveGraphFunc::DrawHorizontalAxis(HDC dc, int slot, double min, double max, double step, int minor,
                                          int decimals, int labelMode, int grid, char side) {
  DrawLinearAxis(dc, slot, min, max, step, minor, decimals, labelMode, grid, side, false);
}

void CWvWaveGraphFunc::DrawVerticalAxis(HDC dc, int slot, double min, double max, double step, int minor, int decimals,
                                        int labelMode, int grid, char side) {
  DrawLinearAxis(dc, slot, min, max, step, minor, decimals, labelMode, grid, side, true);
}

// Horizontal axes stand on the bottom ('d') and/or top ('u') edge with values to the right;
// vertical axes on the left ('l') and/or right ('r') edge with values upward.
void CWvWaveGraphFunc::DrawLinearAxis(HDC dc, int slot, double min, double max, double step, int minor, int decimals,
                                      int labelMode, int grid, char side, bool vertical) {
  // An empty or reversed range draws nothing; the edge code is still reset as after a full draw.
  if (min >= max) {
    edgeOffsetCode = 0;
    return;
  }
  side = NormaliseSide(side);
  WvDcState keep(dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetROP2(dc, R2_COPYPEN);
  ::SetTextColor(dc, tickBase.colour);
  BeginLinearAxis(slot, min, max, step, minor);
  const CWvDrawSlot& a = Slot(axisSlot);
  const HPEN axisPen = a.pen;
  const HPEN gridPen = Slot(gridSlot).pen;
  ::SelectObject(dc, axisPen);
  ::SelectObject(dc, tickFont);
  const int L = a.deviceLeft, R = a.deviceRight, T = a.deviceTop, B = a.deviceBottom;
  const double ratio = vertical ? ratioY : ratioX;
  const int tick = static_cast<int>(tickLength * ratio);
  const int minorTick = static_cast<int>(minorTickLength * ratio);
  // Near edge: bottom or left; far edge: top or right. Ticks point away from the slot.
  const bool nearTicks = vertical ? (side == 'l' || side == 'a') : (side == 'd' || side == 'a');
  const bool farTicks = vertical ? (side == 'r' || side == 'a') : (side == 'u' || side == 'a');
  // Ticks point out of the slot: left of L and right of R on vertical axes, below B and above T on
  // horizontal ones.
  auto ticks = [&](int pos, int length) {
    if (vertical) {
      const int y = B - pos;
      if (nearTicks) Line(dc, L, y, L - length, y);
      if (farTicks) Line(dc, R, y, R + length, y);
    } else {
      const int x = L + pos;
      if (nearTicks) Line(dc, x, B, x, B + length);
      if (farTicks) Line(dc, x, T, x, T - length);
    }
  };
  // Vertical labels are only collected here so that DrawSideLabels can resolve overlaps;
  // horizontal labels are drawn at once.
  std::vector<SideLabel> sideLabels;  // vertical axes: drawn together after the walk
  auto label = [&](int pos, double v) {
    if (vertical) {
      sideLabels.push_back({B - pos, v, 0});
    } else {
      DrawTickLabel(dc, L + pos, side == 'u' ? T - tick : B, v, decimals, side);
    }
  };
  WalkLinearAxis(
      min, max, axisSpan, axisStep, axisMinor, vertical ? a.deviceHeight : a.deviceWidth, vertical,
      [&](int pos, double v) {
        if (labelMode == kEveryLabel) label(pos, v);
        ticks(pos, tick);
        // Grid lines span the whole slot in the grid pen, and the axis pen is reselected so that
        // later ticks keep their style.
        if (grid == 1) {
          ::SelectObject(dc, gridPen);
          if (vertical) {
            Line(dc, L, B - pos, R, B - pos);
          } else {
            Line(dc, L + pos, B, L + pos, T);
          }
          ::SelectObject(dc, axisPen);
        }
      },
      [&](int pos) { ticks(pos, minorTick); });
  // The end labels of a vertical axis are added after the walk, min at the bottom edge moved up
  // and max at the top edge moved down. A horizontal axis draws its two end labels right below.
  if (labelMode == kEndLabels && vertical) {
    sideLabels.push_back({B, min, -1});
    sideLabels.push_back({T, max, 1});
  }
  if (vertical) {
    DrawSideLabels(dc, side == 'r' ? R : L, T, B, sideLabels, decimals, side);
  } else if (labelMode == kEndLabels) {
    const int y = side == 'u' ? T - tick : B;
    DrawTickLabel(dc, L, y, min, decimals, side);
    DrawTickLabel(dc, R, y, max, decimals, side);
  }
  // The edge code is reset, and the caller's slot is reselected in place of the scratch axis slot.
  edgeOffsetCode = 0;
  SelectSlot(slot);
}

// ---- Logarithmic axes ---------------------------------------------------------------------------

namespace {
// Holds the ends rounded down to their leading digit, the log10 of the lower one, and the span in
// decades.
struct LogWalk {
  double minRounded;
  double maxRounded;
  double lgMin;
  double span;
};

LogWalk BeginLog(double min, double max) {
  // Keeps only the leading digit; for example, 345 → 300 and 0.072 → 0.07.
  auto roundDown = [](double v) {
    const double d = std::pow(10.0, std::floor(std::log10(v)));
    return static_cast<int>(v / d) * d;
  };
  LogWalk w{roundDown(min), roundDown(max), 0, 0};
  w.lgMin = std::log10(w.minRounded);
  w.span = std::log10(w.maxRounded) - w.lgMin;
  // Ends that round to the same value would give a zero span, and positions divide by it, so one
  // decade is used instead.
  if (w.span == 0.0) w.span = 1.0;
  return w;
}

// Calls visit(value, decadeStart, isLong) for every value of the walk.
template <typename Visit>
void WalkLog(const LogWalk& w, Visit visit) {
  // Visits k·g for k = 1 to 9 in each decade, starting at the decade of the rounded minimum. For
  // example, 300 to 5000 visits 300, 400, …, 900, 1000, 2000, …, 5000. The extra decades cover a
  // partial decade at each end.
  double g = std::pow(10.0, std::floor(std::log10(w.minRounded)));
  const int decades = static_cast<int>(w.span) + 2;
  for (int d = 0; d <= decades; ++d, g *= 10.0) {
    for (int k = 1; k <= 9; ++k) {
      const double v = k * g;
      // The relative tolerances let an end computed as k·g with a rounding error still count as in
      // range and as an end.
      if (v < w.minRounded * (1 - 1e-12)) continue;
      if (v > w.maxRounded * (1 + 1e-12)) return;
      const bool isLong =
          k == 1 || std::fabs(v - w.minRounded) <= 1e-12 * v || std::fabs(v - w.maxRounded) <= 1e-12 * v;
      visit(v, g, isLong);
    }
  }
}
}  // namespace

void CWvWaveGraphFunc::DrawLogAxis(HDC dc, int slot, double min, double max, int labelMode, int grid) {
  DrawLogarithmicAxis(dc, slot, min, max, labelMode, grid, false);
}

void CWvWaveGraphFunc::DrawLogVerticalAxis(HDC dc, int slot, double min, double max, int labelMode, int grid) {
  DrawLogarithmicAxis(dc, slot, min, max, labelMode, grid, true);
}

// Along the bottom edge (horizontal) or the left edge (vertical).
void CWvWaveGraphFunc::DrawLogarithmicAxis(HDC dc, int slot, double min, double max, int labelMode, int grid,
                                           bool vertical) {
  // Logarithms need positive ends, and equal ends leave nothing to scale.
  if (min == max || min <= 0.0 || max <= 0.0) {
    edgeOffsetCode = 0;
    return;
  }
  WvDcState keep(dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, tickBase.colour);
  CopyAxisSlots(slot);
  const LogWalk w = BeginLog(min, max);
  // On a log axis, the shared axis fields hold log10 values, not data values.
  axisMinimum = w.lgMin;
  axisMaximum = w.lgMin + w.span;
  axisSpan = w.span;
  const CWvDrawSlot& a = Slot(axisSlot);
  ::SelectObject(dc, a.pen);
  ::SelectObject(dc, tickFont);
  const int L = a.deviceLeft, R = a.deviceRight, T = a.deviceTop, B = a.deviceBottom;
  const double ratio = vertical ? ratioY : ratioX;
  std::vector<SideLabel> sideLabels;  // vertical axes: drawn together after the walk
  WalkLog(w, [&](double v, double g, bool isLong) {
    const double fraction = (std::log10(v) - w.lgMin) / w.span;
    const int len = static_cast<int>((isLong ? tickLength : minorTickLength) * ratio);
    // The label decimals follow the decade; for example, g = 0.01 gives 2, and any g of 1 or more
    // gives 0.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(g))));
    const bool isMin = std::fabs(v - w.minRounded) <= 1e-12 * v;
    const bool isMax = std::fabs(v - w.maxRounded) <= 1e-12 * v;
    const bool labelled = (labelMode == kEveryLabel && isLong) || (labelMode == kEndLabels && (isMin || isMax));
    if (vertical) {
      const int y = B - static_cast<int>(a.deviceHeight * fraction);
      Line(dc, L, y, L - len, y);
      // With end labels, only the two ends are labelled, so every label other than the minimum is
      // the maximum and moves down.
      const int endShift = labelMode == kEndLabels ? (isMin ? -1 : 1) : 0;
      if (labelled) sideLabels.push_back({y, v, endShift, decimals});
    } else {
      const int x = L + static_cast<int>(a.deviceWidth * fraction);
      Line(dc, x, B, x, B + len);
      if (labelled) DrawTickLabel(dc, x, B, v, decimals, 'd');
    }
    if (grid == 1) {
      ::SelectObject(dc, Slot(gridSlot).pen);
      if (vertical) {
        const int y = B - static_cast<int>(a.deviceHeight * fraction);
        Line(dc, L, y, R, y);
      } else {
        const int x = L + static_cast<int>(a.deviceWidth * fraction);
        Line(dc, x, B, x, T);
      }
      ::SelectObject(dc, a.pen);
    }
  });
  // As on a linear axis: within the pane's height, so that the labels of stacked graphs never meet.
  if (vertical) DrawSideLabels(dc, L, T, B, sideLabels, 0, 'l');
  edgeOffsetCode = 0;
  SelectSlot(slot);
}

// ---- Time axis ----------------------------------------------------------------------------------

void CWvWaveGraphFunc::DrawTimeAxis(HDC dc, double start, double end, double step, int minor, int decimals,
                                    int labels) {
  const double span = end - start;
  int kind = 3;
  const char* caption = "Time[SEC]";
  // Spans under a second are drawn in milliseconds by scaling all three values; for example, 0 to
  // 0.5 s is drawn as 0 to 500. Spans over an hour use kind 1, those over a minute kind 2, and the
  // rest kind 3 in seconds.
  if (span < 1.0) {
    start *= 1000.0;
    end *= 1000.0;
    step *= 1000.0;
    caption = "Time[mSEC]";
  } else if (span > 3600.0) {
    kind = 1;
    caption = "Time[HOUR：MIN]";
  } else if (span > 60.0) {
    kind = 2;
    caption = "Time[MIN：SEC]";
  }
  {
    WvDcState keep(dc);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetROP2(dc, R2_COPYPEN);
    ::SetTextColor(dc, tickBase.colour);
    edgeOffsetCode = 11;
    BeginLinearAxis(kFrameSlot, start, end, step, minor);
    const CWvDrawSlot& a = Slot(axisSlot);
    ::SelectObject(dc, a.pen);
    ::SelectObject(dc, tickFont);
    // A zero step, or more intervals than an int can count, skips the walk instead of looping
    // without end.
    const double intervals = axisStep > 0 ? axisSpan / axisStep : HUGE_VAL;
    // Only ranges starting at or above zero are walked, so the time axis always runs from the near
    // edge as in the first case of the walk.
    if (start >= 0.0 && start < end && intervals < INT_MAX) {
      const int L = a.deviceLeft, B = a.deviceBottom;
      const int tick = static_cast<int>(tickLength * ratioX);
      const int minorTick = static_cast<int>(minorTickLength * ratioX);
      WalkLinearAxis(
          start, end, axisSpan, axisStep, axisMinor, a.deviceWidth, false,
          [&](int pos, double v) {
            if (labels == 1) DrawTimeLabel(dc, kind, L + pos, B, v, decimals, 'd');
            Line(dc, L + pos, B, L + pos, B + tick);
          },
          [&](int pos) { Line(dc, L + pos, B, L + pos, B + minorTick); });
    }
    ::SelectObject(dc, Slot(textSlot).pen);
    const CWvDrawSlot& t = Slot(textSlot);
    // The base line is drawn along the bottom of the text slot with that slot's pen.
    Line(dc, t.deviceLeft, t.deviceBottom, t.deviceRight, t.deviceBottom);
    edgeOffsetCode = 0;
  }
  // The caption is drawn after the saved device-context state is given back, in the frame slot.
  SelectSlot(kFrameSlot);
  DrawSlotText(dc, kFrameSlot, 7, caption, 0, 0);
}

// ---- The axes of a layout -----------------------------------------------------------------------

void CWvWaveGraphFunc::DrawYAxesPanes(HDC dc) {
  // Up to 6 panes label every major tick; more panes label only the two ends, as their panes are
  // small.
  const int labelMode = displayOrder.count <= 6 ? kEveryLabel : kEndLabels;
  for (int i = 0; i < displayOrder.count; ++i) {
    const int c = displayOrder.order[i];
    const WvYRangeRecord& r = graphScale.ranges[c];
    edgeOffsetCode = 0;
    // Each pane uses its own channel's range and grid flag, with ticks on both edges.
    DrawVerticalAxis(dc, c, r.minimum, r.maximum, r.step, r.minorTicks, r.decimals, labelMode, graphScale.gridFlags[c],
                     'a');
    CopyAxisSlots(c);
    DrawSlotFrame(dc, graphScale.frameStyle == 1 ? 0 : 3, c);
  }
}

void CWvWaveGraphFunc::DrawYAxisOverlay(HDC dc) {
  // The overlay axis stands in the first displayed channel's slot, or in slot 0 when nothing is
  // displayed.
  const int c = displayOrder.count > 0 ? displayOrder.order[0] : 0;
  edgeOffsetCode = 0;
  DrawVerticalAxis(dc, c, singleAxis.minimum, singleAxis.maximum, singleAxis.step, singleAxis.minorTicks,
                   singleAxis.decimals, kEveryLabel, graphScale.gridFlags[c], 'a');
  CopyAxisSlots(c);
  DrawSlotFrame(dc, graphScale.frameStyle == 1 ? 0 : 3, c);
}

void CWvWaveGraphFunc::DrawTimeGridPanes(HDC dc) {
  if (timeAxis.timeGridOn != 1) return;
  for (int i = 0; i < displayOrder.count; ++i) {
    // Side 'n' turns off the ticks on both edges and kNoLabels drops the labels, so only the
    // vertical grid lines are drawn.
    DrawHorizontalAxis(dc, displayOrder.order[i], timeAxis.start, timeAxis.end, timeAxis.step, timeAxis.minorTicks,
                       timeAxis.decimals, kNoLabels, timeAxis.timeGridOn, 'n');
  }
}

void CWvWaveGraphFunc::DrawTimeGridOverlay(HDC dc) {
  if (timeAxis.timeGridOn != 1) return;
  const int c = displayOrder.count > 0 ? displayOrder.order[0] : 0;
  DrawHorizontalAxis(dc, c, timeAxis.start, timeAxis.end, timeAxis.step, timeAxis.minorTicks, timeAxis.decimals,
                     kNoLabels, timeAxis.timeGridOn, 'n');
}

// Y axes and the time grid are drawn first, then the time axis with its labels and caption.
void CWvWaveGraphFunc::DrawAxes(HDC dc) {
  WvDcState keep(dc);
  if (viewSettings.displayMode == kOverlay) {
    DrawYAxisOverlay(dc);
    DrawTimeGridOverlay(dc);
  } else {
    DrawYAxesPanes(dc);
    DrawTimeGridPanes(dc);
  }
  edgeOffsetCode = 11;
  DrawTimeAxis(dc, timeAxis.start, timeAxis.end, timeAxis.step, timeAxis.minorTicks, timeAxis.decimals,
               timeAxis.labelsOn);
}

void CWvWaveGraphFunc::DrawFrameAxes(HDC dc) {
  // The frame area and event band are cleared first. Unlike DrawAxes, this draws no time axis.
  ClearSlotArea(dc, kFrameSlot);
  ClearEventBand(dc, 2);
  WvDcState keep(dc);
  if (viewSettings.displayMode == kOverlay) {
    DrawYAxisOverlay(dc);
    DrawTimeGridOverlay(dc);
  } else {
    DrawYAxesPanes(dc);
    DrawTimeGridPanes(dc);
  }
}

// ---- Captions -----------------------------------------------------------------------------------

void CWvWaveGraphFunc::DrawChannelCaptions(HDC dc) {
  if (!g_pRecCondition) return;
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  for (int i = 0; i < displayOrder.count; ++i) {
    const int c = displayOrder.order[i];
    // Channel names are drawn first in each channel's pen colour, then the units in black.
    DrawChannelValueText(dc, c, 1, 0, wv::ReadTextField(h.channels[c].name), 10, 0, 0, Slot(c).penColour);
  }
  for (int i = 0; i < displayOrder.count; ++i) {
    const int c = displayOrder.order[i];
    const std::string unit = wv::ReadTextField(h.channels[c].unit);
    // A channel with no unit gets no bracketed caption; a unit is cut to 10 characters.
    if (unit.empty()) continue;
    DrawChannelValueText(dc, c, 7, 0, "[" + wv::CutText(unit, 10) + "]", 0, 0, 0, 0x000000);
  }
}

void CWvWaveGraphFunc::DrawOverlayCaptions(HDC dc) {
  if (!g_pRecCondition) return;
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  for (int i = 0; i < displayOrder.count; ++i) {
    const int c = displayOrder.order[i];
    // Names are stacked by their place in the display order. The overlay shows one shared unit,
    // taken from the recording condition and placed at the first displayed channel.
    DrawStackedCaption(dc, i, c, wv::ReadTextField(h.channels[c].name), 10, Slot(c).penColour);
  }
  const std::string unit = g_pRecCondition->GetCurrentUnitText();
  if (unit.empty()) return;
  const int first = displayOrder.count > 0 ? displayOrder.order[0] : 0;
  DrawChannelValueText(dc, first, 4, 0, "[" + wv::CutText(unit, 10) + "]", 0, 0, 8, 0x000000);
}
