// Traces from the sample memory (decimated to min/max pairs above 2400 samples and cached per
// channel), the analog sweep segments and the perspiration live picture.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/base/threads.h"
#include "platform/window/winuser.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/dc_state.h"
#include "recorder/display/trace_strokes.h"
#include "recorder/display/wave_graph.h"

using namespace wv::graph;

int CWvWaveGraphFunc::ChannelsPerFrame() const {
  return g_pRecCondition ? std::max(g_pRecCondition->LiveHeader().activeChannelCount, 1) : 1;
}

void CWvWaveGraphFunc::ClearTraceCache() {
  for (int& v : traceCache.valid) v = 0;
}

void CWvWaveGraphFunc::SetDecimation() {
  liveStep = samplesPerScreen / 2400.0;
  if (liveStep < 0) liveStep = 1.0;
}

int CWvWaveGraphFunc::DecimateTrace(int channel, std::int64_t first, int count, std::int16_t* out,
                                    int* samplesPerPoint) {
  channel = wv::ClampChannel(channel);
  const std::int64_t w = ChannelsPerFrame();
  const std::int16_t* memory = g_pSampleMem ? g_pSampleMem->buffer : nullptr;
  // Never read past the sample memory, whatever window is asked for.
  if (!memory || first < 0) count = 0;
  if (memory && count > 0) {
    const std::int64_t available = (g_pSampleMem->bufferValues - first + w - 1) / w;
    count = static_cast<int>(std::clamp<std::int64_t>(available, 0, count));
  }
  auto at = [memory, first, w](std::int64_t i) { return memory[first + i * w]; };
  int points = 0;
  int perPoint = 1;
  if (count <= kPlainTracePoints) {
    for (int i = 0; i < count; ++i) out[i] = at(i);
    points = std::max(count, 0);
    decimationFlag = 0;
  } else {
    decimationFlag = 1;
    const int h = (count / 2) / 1200;
    const int groupLength = 2 * h;
    const int groups = count / groupLength;
    perPoint = h;
    // The first-occurring extreme of samples [from, from + n): returns max first when tied.
    // Selects instead of branches: on a noisy signal every comparison would be a coin toss.
    auto extremes = [&](std::int64_t from, int n, int& maxIndex, int& minIndex) {
      int hi = at(from), lo = at(from);
      int hiAt = 0, loAt = 0;
      for (int j = 1; j < n; ++j) {
        const int v = at(from + j);
        const bool up = v > hi, down = v < lo;
        hi = up ? v : hi;
        hiAt = up ? j : hiAt;
        lo = down ? v : lo;
        loAt = down ? j : loAt;
      }
      maxIndex = hiAt;
      minIndex = loAt;
    };
    // Groups of two samples (a window of up to 4,800): a pair's extremes in the order they
    // occur are its two samples as they stand.
    const int pairs = groupLength == 2 ? groups : 0;
    for (int i = 0; i < 2 * pairs; ++i) out[i] = at(i);
    points = 2 * pairs;
    for (int g = pairs; g < groups; ++g) {
      const std::int64_t from = static_cast<std::int64_t>(g) * groupLength;
      int maxIndex = 0, minIndex = 0;
      extremes(from, groupLength, maxIndex, minIndex);
      if (minIndex < maxIndex) {
        out[points++] = at(from + minIndex);
        out[points++] = at(from + maxIndex);
      } else {
        out[points++] = at(from + maxIndex);
        out[points++] = at(from + minIndex);
      }
    }
    const int rest = count - groups * groupLength;
    if (rest >= 2) {
      const std::int64_t from = static_cast<std::int64_t>(groups) * groupLength;
      int maxIndex = 0, minIndex = 0;
      extremes(from, rest, maxIndex, minIndex);
      out[points++] = at(from + (minIndex < maxIndex ? minIndex : maxIndex));
    }
  }
  traceCache.valid[channel] = 1;
  traceCache.windowStart[channel] = windowStart;
  traceCache.windowEnd[channel] = windowEnd;
  traceCache.pointCount = points;
  traceCache.samplesPerPoint = perPoint;
  if (samplesPerPoint) *samplesPerPoint = perPoint;
  return points;
}

void CWvWaveGraphFunc::DrawTracesFromMemory(HDC dc, std::int64_t first, int count) {
  DrawTraces(dc, first, count, false);
}

void CWvWaveGraphFunc::DrawTracesFromMemory2(HDC dc, std::int64_t first, int count) {
  DrawTraces(dc, first, count, true);
}

void CWvWaveGraphFunc::DrawTraces(HDC dc, std::int64_t first, int count, bool clipToPane) {
  WvDcState keep(dc);
  std::vector<POINT> polyline;
  WvTraceStrokes strokes;
  const CWvDrawSlot& frame = Slot(kFrameSlot);
  for (int i = 0; i < displayOrder.count; ++i) {
    const int c = ClampSlot(displayOrder.order[i]);
    SelectSlot(c);
    CWvDrawSlot& s = slots[c];
    if (s.pen) ::SelectObject(dc, s.pen);
    int points = 0;
    int perPoint = 1;
    if (traceCache.valid[c] == 1 && traceCache.windowStart[c] == windowStart && traceCache.windowEnd[c] == windowEnd) {
      points = traceCache.pointCount;
      perPoint = traceCache.samplesPerPoint;
    } else {
      points = DecimateTrace(c, first + displayOrder.position[c], count, traceBuffers[c], &perPoint);
    }
    if (points <= 0) continue;
    const int top = clipToPane ? s.deviceTop : frame.deviceTop;
    const int bottom = clipToPane ? s.deviceBottom : frame.deviceBottom;
    polyline.resize(static_cast<std::size_t>(points));
    s.DeviceTrace(traceBuffers[c], points, perPoint, top, bottom, polyline.data());
    s.lastX = polyline.back().x;
    s.lastY = polyline.back().y;
    strokes.Clear();
    BuildTraceStrokes(polyline.data(), points, strokes);
    ::PolyPolyline(dc, strokes.points.data(), strokes.counts.data(), static_cast<DWORD>(strokes.counts.size()));
  }
}

// ---- Analog sweep ---------------------------------------------------------------------------------

namespace {

// The points of one channel's sweep stroke, handed to the context in batches: the last point of
// a batch starts the next, so that the line runs on unbroken.
class SweepStroke {
 public:
  SweepStroke(HDC dc, const CWvDrawSlot& slot, bool fromLastPoint) : dc_(dc) {
    if (fromLastPoint) points_[count_++] = POINT{slot.lastX, slot.lastY};
  }
  void Add(int x, int y) {
    if (count_ == kBatch) Flush();
    points_[count_++] = POINT{x, y};
  }
  // Draws what is left; the stroke's last point, or none when it has no point.
  bool Finish(POINT& last) {
    if (count_ == 0) return false;
    last = points_[count_ - 1];
    if (count_ > 1 && dc_) ::Polyline(dc_, points_, count_);
    return true;
  }

 private:
  static constexpr int kBatch = 256;
  void Flush() {
    if (dc_) ::Polyline(dc_, points_, count_);
    points_[0] = points_[count_ - 1];
    count_ = 1;
  }
  HDC dc_;
  POINT points_[kBatch];
  int count_ = 0;
};

// The first frame after frame k (of `count`, frame j at sweep position x + j) that lies in another
// device column than frame k; count when none does. The column's border is computed, then
// settled with the slot's own mapping, so that it agrees with DeviceX to the frame.
int SweepColumnEnd(const CWvDrawSlot& s, int x, int k, int count) {
  if (s.deviceXFactor <= 0.0) return count;
  const int px = s.DeviceX(x + k);
  const double border = (px + 1 - s.deviceLeft) / s.deviceXFactor + s.worldXMin - x;
  int end = static_cast<int>(std::clamp(std::ceil(border), static_cast<double>(k + 1), static_cast<double>(count)));
  while (end > k + 1 && s.DeviceX(x + end - 1) != px) --end;
  while (end < count && s.DeviceX(x + end) == px) ++end;
  return end;
}

}  // namespace

void CWvWaveGraphFunc::DrawSweep(HDC dc, int x, int channelCount, const int* channels, const int* positions,
                                 const LONG* frames, int count, int width, bool clipToPane, bool positioned) {
  if (!frames || count <= 0 || width <= 0) return;
  std::optional<WvDcState> keep;
  if (dc) keep.emplace(dc);
  const CWvDrawSlot& f = Slot(kFrameSlot);
  for (int i = 0; i < channelCount && i < wv::kChannelCount; ++i) {
    const int c = wv::ClampChannel(channels[i]);
    const int column = positions[c];
    if (column < 0 || column >= width) continue;
    CWvDrawSlot& s = slots[c];
    const int top = clipToPane ? s.deviceTop : f.deviceTop;
    const int bottom = clipToPane ? s.deviceBottom : f.deviceBottom;
    const LONG* values = frames + column;
    auto valueAt = [values, width](int k) { return values[static_cast<std::ptrdiff_t>(k) * width]; };
    auto yOf = [&s, top, bottom](LONG v) { return std::clamp(s.DeviceY(v), top, bottom); };
    if (dc && s.pen) ::SelectObject(dc, s.pen);
    SweepStroke stroke(dc, s, positioned);
    // The frames that fall into one device column give its two extremes, the earlier first: the
    // column shows the whole swing of its frames at any number of frames per pixel.
    for (int k = 0; k < count;) {
      const int end = SweepColumnEnd(s, x, k, count);
      LONG high = valueAt(k), low = high;
      int highAt = k, lowAt = k;
      for (int j = k + 1; j < end; ++j) {
        const LONG v = valueAt(j);
        if (v > high) high = v, highAt = j;
        if (v < low) low = v, lowAt = j;
      }
      const int px = s.DeviceX(x + k);
      const int first = yOf(highAt <= lowAt ? high : low), second = yOf(highAt <= lowAt ? low : high);
      stroke.Add(px, first);
      if (second != first) stroke.Add(px, second);
      k = end;
    }
    POINT last{};
    if (stroke.Finish(last)) {
      s.lastX = last.x;
      s.lastY = last.y;
    }
  }
}

void CWvWaveGraphFunc::DrawSweepBlock(HDC dc, int x, const LONG* frames, int count, int width, bool clipToPane,
                                      bool positioned) {
  DrawSweep(dc, x, displayOrder.count, displayOrder.order, displayOrder.position, frames, count, width, clipToPane,
            positioned);
}

// One frame of the sweep, each listed channel's value at its position in it.
void CWvWaveGraphFunc::PositionTracePens(int x, int count, const int* channels, const int* positions,
                                         const int* frame) {
  DrawSweep(nullptr, x, count, channels, positions, frame, 1, wv::kChannelCount, false, false);
}

void CWvWaveGraphFunc::PositionTracePens2(int x, int count, const int* channels, const int* positions,
                                          const int* frame) {
  DrawSweep(nullptr, x, count, channels, positions, frame, 1, wv::kChannelCount, true, false);
}

void CWvWaveGraphFunc::DrawTraceSegments(HDC dc, int x, int count, const int* channels, const int* positions,
                                         const int* frame) {
  DrawSweep(dc, x, count, channels, positions, frame, 1, wv::kChannelCount, false, true);
}

void CWvWaveGraphFunc::DrawTraceSegments2(HDC dc, int x, int count, const int* channels, const int* positions,
                                          const int* frame) {
  DrawSweep(dc, x, count, channels, positions, frame, 1, wv::kChannelCount, true, true);
}

void CWvWaveGraphFunc::ResetLiveWindow(int reset) {
  if (reset == 1) {
    RecomputeSamplesPerScreen();
    windowStart = 0;
    windowEnd = samplesPerScreen;
  }
  // The run's board configuration has just put the board's conversion in force: the panes' value
  // ranges are placed in its counts anew, or the sweeps would be drawn in the counts of whatever
  // record the panes were last laid out for (a 16-bit record read before a 12-bit board, say).
  SetAllChannelWindows();
  if (GetGraphPeerLink().resetSweep) GetGraphPeerLink().resetSweep();
  if (!view) return;
  HDC dc = ::GetDC(view);
  if (!dc) return;
  DrawFrameAxes(dc);
  ::ReleaseDC(view, dc);
}

// ---- Perspiration live picture ------------------------------------------------------------------

void CWvWaveGraphFunc::RestartLiveFrame() {
  RecomputeSamplesPerScreen();
  windowStart = 0;
  windowEnd = samplesPerScreen;
  RedrawLiveFrame();
}

void CWvWaveGraphFunc::RedrawLiveFrame() { RedrawLive(false); }

void CWvWaveGraphFunc::RedrawLiveView(int scrollCode) {
  ApplyScrollCommand(scrollCode);
  RedrawLive(true);
}

// The live picture is built in the view's off-screen context and copied to the window's clip
// box in one piece.
void CWvWaveGraphFunc::RedrawLive(bool withTraces) {
  if (!view || !offscreen_) return;
  HDC windowDc = ::GetDC(view);
  if (!windowDc) return;
  RECT clip{};
  if (::GetClipBox(windowDc, &clip) != NULLREGION && !::IsRectEmpty(&clip)) {
    auto layout = [this] {
      CheckChannelRanges();
      SetOverlayPanes(LayoutFrame());
      SetAllChannelWindows();
    };
    ClearClientArea(offscreen_);
    layout();
    DrawAxes(offscreen_);
    DrawLiveCaptions(offscreen_);
    if (withTraces) {
      DrawLiveTraces(offscreen_);
      DrawEventMarks(offscreen_);
    }
    ::BitBlt(windowDc, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, offscreen_, clip.left,
             clip.top, SRCCOPY);
    if (withTraces) layout();
  }
  ::ReleaseDC(view, windowDc);
}

void CWvWaveGraphFunc::DrawLiveCaptions(HDC dc) {
  if (!g_pRecCondition) return;
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  const int n = std::min(h.activeChannelCount, 8);
  for (int i = 0; i < n; ++i) {
    const COLORREF colour = displayOrder.liveTrace[i] == 1 ? Slot(i).penColour : 0xFFFFFF;
    DrawStackedCaption(dc, i, i, wv::ReadTextField(h.channels[i].name), 10, colour);
  }
  const std::string unit = g_pRecCondition->GetCurrentUnitText();
  if (!unit.empty()) DrawChannelValueText(dc, 0, 4, 0, "[" + wv::CutText(unit, 10) + "]", 0, 0, 8, 0x000000);
}

void CWvWaveGraphFunc::DrawLiveTraces(HDC dc) {
  if (!liveRings_) return;
  WvDcState keep(dc);
  const int n = std::min(ChannelsPerFrame(), 8);
  // Rings that a worker writes are drawn from a copy taken under its lock.
  std::vector<std::int16_t> copy;
  const std::int16_t* rings[8] = {};
  for (int i = 0; i < 8; ++i) rings[i] = liveRings_->ring[i];
  int pointCount = liveRings_->pointCount;
  if (liveRings_->guard && liveRings_->pointCount > 0) {
    const auto points = static_cast<std::size_t>(liveRings_->pointCount);
    copy.resize(points * 8);
    CSingleLock hold(liveRings_->guard, TRUE);
    if (liveRings_->writtenPoints) pointCount = std::clamp(*liveRings_->writtenPoints, 0, liveRings_->pointCount);
    for (int i = 0; i < 8; ++i) {
      if (!rings[i]) continue;
      std::copy(rings[i], rings[i] + points, copy.data() + i * points);
      rings[i] = copy.data() + i * points;
    }
  }
  for (int& v : liveRings_->lastDrawn) v = 0;
  const double step = liveRings_->decimated ? liveStep : 1.0;
  const CWvDrawSlot& frame = Slot(kFrameSlot);
  std::vector<POINT> polyline;
  for (int i = 0; i < n; ++i) {
    if (displayOrder.liveTrace[i] != 1 || !rings[i] || pointCount <= 0) continue;
    CWvDrawSlot& s = slots[i];
    if (s.pen) ::SelectObject(dc, s.pen);
    polyline.resize(static_cast<std::size_t>(pointCount));
    for (int k = 0; k < pointCount; ++k) {
      polyline[k].x = s.DeviceX(k * step);
      polyline[k].y = std::clamp(s.DeviceY(rings[i][k]), frame.deviceTop, frame.deviceBottom);
    }
    ::Polyline(dc, polyline.data(), static_cast<int>(polyline.size()));
    liveRings_->lastDrawn[i] = rings[i][pointCount - 1];
    s.lastX = polyline.back().x;
    s.lastY = polyline.back().y;
  }
}

int CWvWaveGraphFunc::DrawLiveSegment() {
  if (!view) return 1;
  HDC dc = ::GetDC(view);
  if (!dc) return 1;
  DrawLiveSegment2(1, dc);
  ::ReleaseDC(view, dc);
  return 1;
}

int CWvWaveGraphFunc::DrawLiveSegment2(int draw, HDC dc) {
  const auto latest = GetGraphPeerLink().latestValuesForDisplay;
  if (!latest) return 1;
  int x = 0;
  int values[8] = {};
  latest(&x, values);
  const int count = std::min(displayOrder.count, 8);
  if (draw == 0) {
    PositionLivePoints(x, count, values);
  } else {
    DrawLivePoints(dc, x, count, values);
  }
  return 1;
}

void CWvWaveGraphFunc::DrawLivePoints(HDC dc, int x, int count, const int* values) {
  WvDcState keep(dc);
  const CWvDrawSlot& frame = Slot(kFrameSlot);
  for (int i = 0; i < count && i < 8; ++i) {
    if (displayOrder.liveTrace[i] != 1) continue;
    CWvDrawSlot& s = slots[i];
    if (s.pen) ::SelectObject(dc, s.pen);
    ::MoveToEx(dc, s.lastX, s.lastY, nullptr);
    s.lastX = s.DeviceX(x);
    s.lastY = std::clamp(s.DeviceY(values[i]), frame.deviceTop, frame.deviceBottom);
    ::LineTo(dc, s.lastX, s.lastY);
  }
}

void CWvWaveGraphFunc::PositionLivePoints(int x, int count, const int* values) {
  const CWvDrawSlot& frame = Slot(kFrameSlot);
  for (int i = 0; i < count && i < 8; ++i) {
    if (displayOrder.liveTrace[i] != 1) continue;
    CWvDrawSlot& s = slots[i];
    s.lastX = s.DeviceX(x);
    s.lastY = std::clamp(s.DeviceY(values[i]), frame.deviceTop, frame.deviceBottom);
  }
}
