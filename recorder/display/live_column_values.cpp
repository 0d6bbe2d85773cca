// The readout at a line cursor when the window's traces are drawn from min/max groups: the
// values come from the graph engine's point buffers at the cursor's pixel column, so the readout
// shows what the screen shows there.
#include <algorithm>

#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"

// Fills `volts` and `values` for each shown channel in display order, at most 16, and returns how
// many it filled. It returns 0 when there is no graph or no line cursors, no channel is shown, the
// cache holds no points, or the first shown channel's points were drawn for another window.
int CWvRecConditionFunc::ReadLiveColumnValues(int cursor, double* volts, double* values) const {
  const CWvWaveGraphFunc* graph = g_pWaveGraph;
  if (!graph || !g_pLineCursors) return 0;
  const CWvDisplayChannelOrder& order = graph->displayOrder;
  const int count = std::clamp(order.count, 0, 16);
  if (count == 0) return 0;
  const WvTraceCache& cache = graph->traceCache;
  const int first = wv::ClampChannel(order.order[0]);
  // Only the first shown channel's cache entry is checked against the window; the other channels'
  // buffers are read as they are.
  if (cache.valid[first] != 1 || cache.windowStart[first] != graph->windowStart ||
      cache.windowEnd[first] != graph->windowEnd)
    return 0;
  const int points = cache.pointCount;
  if (points <= 0) return 0;
  const CWvDrawSlot& slot = graph->Slot(first);
  const double pixelsPerPoint = std::max(cache.samplesPerPoint, 1) * slot.deviceXFactor;
  const int x = std::max(graph->CursorDeviceX(cursor) - slot.deviceLeft, 0);
  // The cursor's column is turned into a point index; for example x = 30 at 2.5 pixels a point
  // gives p = 12.
  int p = pixelsPerPoint > 0.0 ? static_cast<int>(x / pixelsPerPoint) : 0;
  p = std::clamp(p, 0, points - 1);
  const int covered = static_cast<int>(pixelsPerPoint * (points - 1));
  // When there are at least two points to a pixel, the run read is the w + 1 points ending just
  // before p. For example, 1000 points over 400 pixels gives w = 2, and p = 100 reads points 97 to
  // 99.
  const int w = covered > 0 ? points / covered : 1;
  int from = p, to = p;
  if (w >= 2) {
    from = p - w - 1;
    to = p - 1;
  }
  from = std::clamp(from, 0, points - 1);
  to = std::clamp(to, 0, points - 1);
  if (to < from) to = from;
  const WvWaveHeader& header = const_cast<CWvRecConditionFunc*>(this)->LiveHeader();
  for (int k = 0; k < count; ++k) {
    const int c = wv::ClampChannel(order.order[k]);
    const std::int16_t* run = graph->traceBuffers[c];
    const auto [lo, hi] = std::minmax_element(run + from, run + to + 1);
    // The group's maximum is shown, unless the run starts on its maximum, ends below it and dips
    // lower than its start; then the minimum is shown.
    const bool falling = run[from] == *hi && run[to] < *hi && *lo < run[from];
    const int shown = falling ? *lo : *hi;
    const WvChannelRecord& r = header.channels[c];
    // Raw counts × voltsPerCount give volts; then slope and offset give the calibrated value.
    volts[k] = shown * r.voltsPerCount;
    values[k] = volts[k] * r.slope + r.offset;
  }
  return count;
}
