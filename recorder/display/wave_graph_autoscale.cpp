// The overlay display's single-axis range and its step buttons, the auto-scales that fit ranges
// to the data in the display window, the zoom list that sets their margin, and the pane shift of
// the sine-wave overlay.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/wave_graph.h"

namespace {

// Both ends of the single-axis range are clamped to this bound, and Hundredths clamps to it as
// well, so the largest value it converts is 90000 × 100 = 9,000,000, which fits an int.
constexpr double kAxisLimit = 90000.0;
constexpr int kZoomEntries = 10;
// This is an index into the zoom arrays filled by InitZoomList. FindZoomText and ParseZoomInput
// fall back to it when they find no match.
constexpr int kDefaultZoomEntry = 3;  // "120%"

// A value in hundredths, truncated toward zero, for the snapping of the first two units. The
// value is limited first so that the conversion always fits an int.
int Hundredths(double v) { return static_cast<int>(std::clamp(v, -kAxisLimit, kAxisLimit) * 100.0); }

}  // namespace

// Takes the first row whose upTo is at least the span |b − a|. For example, a span of 3.0 passes
// 1.2 and 2.4 and stops at 4.8, giving a step of 0.4 with 1 decimal. Any span above 20 gets a step
// of 5 with 0 decimals, and a zero span gets the first row, 0.01.
void GridStepLinear(double a, double b, double& step, int& decimals) {
  static constexpr struct {
    double upTo, step;
    int decimals;
  } kTable[] = {{0.1, 0.01, 2}, {0.2, 0.02, 2}, {0.4, 0.04, 2}, {0.5, 0.05, 2}, {1.2, 0.1, 1}, {2.4, 0.2, 1},
                {4.8, 0.4, 1},  {6.0, 0.5, 1},  {12.0, 1.0, 1}, {18.0, 1.5, 1}, {20.0, 2.0, 1}};
  const double s = std::fabs(b - a);
  for (const auto& row : kTable) {
    if (s <= row.upTo) {
      step = row.step;
      decimals = row.decimals;
      return;
    }
  }
  step = 5.0;
  decimals = 0;
}

// Finds the smallest decade 10^k (k from −4 to 3) with s ≤ 10·decade, then steps by 2, 4, 5 or 10
// tenths of it. For example, s = 3.0 gives decade 1; 3 is over 2 but within 4, so the step is 0.4.
// For s = 0.0003 the decade is 1e-4 and the step is 4e-5.
void GridStepLinear2(double a, double b, double& step, int& decimals) {
  const double s = std::fabs(b - a);
  if (s <= 1e-4) {
    step = 1e-5;
    decimals = 5;
    return;
  }
  // Spans over 10000 get five equal intervals, so the step need not be a round number here.
  if (s > 10000.0) {
    step = s / 5.0;
    decimals = 0;
    return;
  }
  for (int k = -4; k <= 3; ++k) {
    const double decade = std::pow(10.0, k);
    if (s > decade * 10.0) continue;
    const double unit = decade / 10.0;
    if (s <= 2.0 * decade) {
      step = 2.0 * unit;
    } else if (s <= 4.0 * decade) {
      step = 4.0 * unit;
    } else if (s <= 5.0 * decade) {
      step = 5.0 * unit;
    } else {
      step = decade;
    }
    // Decimals by the step's decade: 5 for 1e-5.., 4 for 1e-4.., ..., 1 for 0.1..1.0, 0 above.
    if (step >= 1.5) {
      decimals = 0;
    } else if (step >= 0.1 - 1e-12) {
      decimals = 1;
    } else {
      // Decimals come from the step's magnitude, for example step 0.02 → −log10 = 1.70 → 2 and
      // step 4e-5 → 4.40 → 5. The small subtraction keeps an exact power such as 0.01 from
      // rounding up to 3.
      decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 1, 5);
    }
    return;
  }
  step = s / 5.0;
  decimals = 0;
}

// The same test also decides whether SnapSingleAxisRange and AutoScaleChannels snap to hundredths.
// With no recording condition loaded, the linear table is used.
bool CWvWaveGraphFunc::SingleAxisUsesLinearTable() const {
  return !g_pRecCondition || g_pRecCondition->Live().unitIndex < 2;
}

void CWvWaveGraphFunc::GridStepOfUnit(double a, double b, double& step, int& decimals) const {
  if (SingleAxisUsesLinearTable())
    GridStepLinear(a, b, step, decimals);
  else
    GridStepLinear2(a, b, step, decimals);
}

// The step is chosen from the span before any widening. A zero-width range therefore gets the
// smallest step of its table: with the linear table, 5 and 5 become 4.99 to 5.01, and 0 and 0
// become −0.01 to 0.01.
void CWvWaveGraphFunc::SetSingleAxisRange(double a, double b) {
  a = std::clamp(a, -kAxisLimit, kAxisLimit);
  b = std::clamp(b, -kAxisLimit, kAxisLimit);
  double step = 0.0;
  int decimals = 0;
  GridStepOfUnit(a, b, step, decimals);
  if (a == b) {
    if (b == 0.0) {
      a = -step;
      b = step;
    } else {
      const double c = (a + b) / 2.0;
      a = c - step;
      b = c + step;
    }
  }
  // Callers may pass the ends in either order; the stored minimum is always the smaller one.
  if (a > b) std::swap(a, b);
  singleAxis.minimum = a;
  singleAxis.maximum = b;
  singleAxis.step = step;
  singleAxis.minorTicks = 1;
  singleAxis.decimals = decimals;
}

// With the linear table, both ends are truncated toward zero to a multiple of the step in
// hundredths. For example, step 0.4 gives d = 40, and a = −1.23 → −123 / 40 = −3 → −120 → −1.2. A
// step under 0.01 gives d = 1. The overlay channels are then updated from the new axis.
void CWvWaveGraphFunc::SnapSingleAxisRange(double a, double b, double step) {
  if (SingleAxisUsesLinearTable()) {
    const int d = std::max(Hundredths(step), 1);
    a = d * (Hundredths(a) / d) / 100.0;
    b = d * (Hundredths(b) / d) / 100.0;
  }
  SetSingleAxisRange(a, b);
  ApplyOverlayRange();
  CheckChannelRanges();
}

void CWvWaveGraphFunc::ApplyOverlayRange() {
  for (int c = 0; c < wv::kChannelCount; ++c) {
    // Only channels whose selection flag is 1 take the shared axis; the ranges of the other
    // channels are left as they were.
    if (displayOrder.selection[c] != 1) continue;
    WvYRangeRecord& r = graphScale.ranges[c];
    r.minimum = singleAxis.minimum;
    r.maximum = singleAxis.maximum;
    r.step = singleAxis.step;
    r.minorTicks = singleAxis.minorTicks;
    r.decimals = singleAxis.decimals;
  }
}

// Moves the top end by one step of the current span. For example, 0 to 1 with the linear table has
// step 0.1 and becomes 0 to 1.1, although snapping can still truncate the new end.
void CWvWaveGraphFunc::RaiseYMax() {
  double step = 0.0;
  int decimals = 0;
  GridStepOfUnit(singleAxis.minimum, singleAxis.maximum, step, decimals);
  SnapSingleAxisRange(singleAxis.minimum, singleAxis.maximum + step, step);
}

void CWvWaveGraphFunc::LowerYMax() {
  double step = 0.0;
  int decimals = 0;
  GridStepOfUnit(singleAxis.minimum, singleAxis.maximum, step, decimals);
  // Does nothing unless more than one step would remain, so the maximum never drops to or below
  // the minimum. LowerYMin and RaiseYMin mirror this.
  if (singleAxis.minimum < singleAxis.maximum - step)
    SnapSingleAxisRange(singleAxis.minimum, singleAxis.maximum - step, step);
}

void CWvWaveGraphFunc::RaiseYMin() {
  double step = 0.0;
  int decimals = 0;
  GridStepOfUnit(singleAxis.minimum, singleAxis.maximum, step, decimals);
  if (singleAxis.maximum > singleAxis.minimum + step)
    SnapSingleAxisRange(singleAxis.minimum + step, singleAxis.maximum, step);
}

void CWvWaveGraphFunc::LowerYMin() {
  double step = 0.0;
  int decimals = 0;
  GridStepOfUnit(singleAxis.minimum, singleAxis.maximum, step, decimals);
  SnapSingleAxisRange(singleAxis.minimum - step, singleAxis.maximum, step);
}

void CWvWaveGraphFunc::ClampVoltRange() {
  // The two limits differ, so two clamped ends differ unless both lie between −9 and 9.
  double lo = std::clamp(singleAxis.minimum, -10.0, 9.0);
  double hi = std::clamp(singleAxis.maximum, -9.0, 10.0);
  if (lo > hi) std::swap(lo, hi);
  // Equal ends are pulled apart by half their magnitude; for example, 4 and 4 become 2 and 6. Two
  // zeros stay equal here, and SetSingleAxisRange then widens them by one step.
  if (lo == hi) {
    const double half = std::fabs(hi) / 2.0;
    lo -= half;
    hi += half;
  }
  double step = 0.0;
  int decimals = 0;
  GridStepOfUnit(lo, hi, step, decimals);
  SnapSingleAxisRange(lo, hi, step);
}

// ---- Auto-scale -------------------------------------------------------------------------------

double CWvWaveGraphFunc::RawToValue(int channel, int raw) const {
  // Without a recording condition, the raw count itself is the value.
  if (!g_pRecCondition) return raw;
  // The channel index is masked to 0–15 so that it never leaves the header's channel array.
  const WvChannelRecord& r = const_cast<CWvRecConditionFunc*>(g_pRecCondition)->LiveHeader().channels[channel & 15];
  return r.slope * (raw * r.voltsPerCount) + r.offset;
}

// Samples are interleaved frame by frame. Sample f of this channel is at f × ChannelsPerFrame()
// plus the column the display order gives the channel. Returns 1 with the raw extremes when at
// least one sample lies in the window and the buffer, or 0 with lo and hi left at 0.
int CWvWaveGraphFunc::RawRangeInWindow(int channel, int& lo, int& hi) const {
  lo = hi = 0;
  const std::int16_t* memory = g_pSampleMem ? g_pSampleMem->buffer : nullptr;
  if (!memory || windowEnd < windowStart || windowStart < 0) return 0;
  const std::int64_t stride = ChannelsPerFrame();
  const std::int64_t column = displayOrder.position[wv::ClampChannel(channel)];
  const std::int64_t values = g_pSampleMem->bufferValues;
  bool any = false;
  for (std::int64_t f = windowStart; f <= windowEnd; ++f) {
    const std::int64_t at = f * stride + column;
    // A window reaching past the end of the buffer is cut off at the buffer's last value instead
    // of being rejected.
    if (at >= values) break;
    const int v = memory[at];
    if (!any) lo = hi = v, any = true;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  return any ? 1 : 0;
}

void CWvWaveGraphFunc::GetWindowValueRange(int channel, double& min, double& max) const {
  int lo = 0, hi = 0;
  // The success flag is ignored. An empty window yields raw 0 at both ends, which RawToValue turns
  // into the channel's offset.
  RawRangeInWindow(channel, lo, hi);
  min = RawToValue(channel, lo);
  max = RawToValue(channel, hi);
}

void CWvWaveGraphFunc::GetAutoRange(int channel, double& min, double& max) const {
  GetWindowValueRange(channel, min, max);
  // The margin on each side is half the span times the zoom excess. For example, 0 to 2 at 120 %
  // gives m = 0.2 and so −0.2 to 2.2; 100 % adds nothing, and zooms below 100 % narrow the range.
  const double m = (zoomPercent / 100.0 - 1.0) * std::fabs(max - min) / 2.0;
  min -= m;
  max += m;
  const double centre = (min + max) / 2.0;
  // The narrowest range allowed is the value of 10 raw counts, the offset included. A window
  // narrower than that is replaced by that width around its centre.
  const double s = RawToValue(channel, 10);
  if (min > centre - s / 2.0 || max < centre + s / 2.0) {
    min = centre - s / 2.0;
    max = centre + s / 2.0;
  }
}

// Fits each enabled input to its own window data with four major intervals. The decimals are fixed
// at 1 whatever the span.
void CWvWaveGraphFunc::AutoScaleChannels2() {
  for (int c = 0; c < wv::kChannelCount; ++c) {
    if (graphScale.inputEnabled[c] != 1) continue;
    double lo = 0.0, hi = 0.0;
    GetAutoRange(c, lo, hi);
    WvYRangeRecord& r = graphScale.ranges[c];
    r.minimum = lo;
    r.maximum = hi;
    r.step = std::fabs(hi - lo) / 4.0;
    r.minorTicks = 1;
    r.decimals = 1;
  }
  CheckChannelRanges();
  SaveDisplayState();
}

void CWvWaveGraphFunc::AutoScaleChannels() {
  if (displayOrder.count <= 0) return;
  // These starting values mean the result is never narrower than −10 to 10 unless a channel pulls
  // it further out. With no matching channel, lo > hi, and SetSingleAxisRange swaps the ends.
  double lo = 10.0, hi = -10.0;
  const WvWaveHeader* header = g_pRecCondition ? &g_pRecCondition->LiveHeader() : nullptr;
  for (int c = 0; c < wv::kChannelCount; ++c) {
    const bool recorded = header && header->inputFlags[c] == 1;
    if (!recorded || displayOrder.selection[c] != 1 || displayOrder.displayOn[c] != 1) continue;
    double min = 0.0, max = 0.0;
    GetWindowValueRange(c, min, max);
    lo = std::min(lo, min);
    hi = std::max(hi, max);
  }
  const double m = std::fabs(hi - lo) * (zoomPercent / 100.0 - 1.0) / 2.0;
  lo -= m;
  hi += m;
  double step = 0.0;
  int decimals = 0;
  GridStepOfUnit(lo, hi, step, decimals);
  // The ends are snapped outward, not toward zero as in SnapSingleAxisRange. For example, with e =
  // 40, lo = −1.23 truncates to −1.2, which lies above lo, so it becomes −1.6; hi = 2.05 truncates
  // to 2.0, which lies below hi, so it becomes 2.4.
  if (SingleAxisUsesLinearTable()) {
    const int e = std::max(Hundredths(step), 1);
    const int f = e * (Hundredths(lo) / e);
    double g = f / 100.0;
    if (g > lo) g = (f - e) / 100.0;
    const int h = e * (Hundredths(hi) / e);
    double k = h / 100.0;
    if (hi > k) k = (h + e) / 100.0;
    lo = g;
    hi = k;
  }
  SetSingleAxisRange(lo, hi);
  ApplyOverlayRange();
  CheckChannelRanges();
}

// ---- Zoom list --------------------------------------------------------------------------------

void CWvWaveGraphFunc::InitZoomList() {
  static const char* const kTexts[kZoomEntries] = {"10%",  "50%",  "100%", "120%", "150%",
                                                   "200%", "300%", "400%", "500%", "1000%"};
  static constexpr double kValues[kZoomEntries] = {10, 50, 100, 120, 150, 200, 300, 400, 500, 1000};
  // zoomIndex serves as the number of filled entries, and the three lookups below clamp it before
  // use.
  zoomIndex = kZoomEntries;
  for (int i = 0; i < kZoomEntries; ++i) {
    zoomTexts[i] = kTexts[i];
    zoomValues[i] = kValues[i];
  }
}

std::string CWvWaveGraphFunc::GetZoomText(int i) const {
  // Any index outside the filled entries is clamped to the nearest one.
  return zoomTexts[std::clamp(i, 0, std::clamp(zoomIndex, 1, kZoomEntries) - 1)];
}

std::string CWvWaveGraphFunc::FindZoomText(double value) const {
  // Values are matched exactly, so only the listed percentages find their own text.
  for (int i = 0; i < std::clamp(zoomIndex, 0, kZoomEntries); ++i)
    if (zoomValues[i] == value) return zoomTexts[i];
  return zoomTexts[kDefaultZoomEntry];
}

// Text that matches no entry exactly yields the default entry's value, 120.
double CWvWaveGraphFunc::ParseZoomInput(const std::string& text) const {
  for (int i = 0; i < std::clamp(zoomIndex, 0, kZoomEntries); ++i)
    if (zoomTexts[i] == text) return zoomValues[i];
  return zoomValues[kDefaultZoomEntry];
}

// ---- Others -----------------------------------------------------------------------------------

void CWvWaveGraphFunc::ShiftRangesToPanes() {
  // At most 16 entries of the display order are read.
  const int n = std::clamp(displayOrder.count, 0, 16);
  if (n == 0) return;
  const CWvDrawSlot& first = Slot(displayOrder.order[0]);
  const CWvDrawSlot& last = Slot(displayOrder.order[n - 1]);
  const int t0 = first.deviceTop;
  const int all = std::abs(last.deviceBottom - t0);
  for (int a = 0; a < n; ++a) {
    const int c = wv::ClampChannel(displayOrder.order[a]);
    const CWvDrawSlot& pane = Slot(c);
    const int ha = std::abs(pane.deviceBottom - pane.deviceTop) + 1;
    const int d = t0 + (all + 1) / 2 - ha / 2 - pane.deviceTop;
    WvYRangeRecord& r = graphScale.ranges[c];
    const double shift = std::fabs(r.maximum - r.minimum) * d / ha;
    r.minimum += shift;
    r.maximum += shift;
  }
  CheckChannelRanges();
}

std::string CWvWaveGraphFunc::GetReferenceText() {
  switch (kept.detrendReference) {
    case 0: return "ゼロ基準";
    case 2: return "終点基準";
    case 1: return "始点基準";
    // Any value other than 0, 1 or 2 is reset to 1 and given the same text as 1.
    default: kept.detrendReference = 1; return "始点基準";
  }
}
