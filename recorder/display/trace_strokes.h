// The figures that draw a trace. A trace's x never decreases, so within one pixel column its
// polyline covers one run of pixels, often several times over (a decimated trace has two to
// three points a column). Two pixel-exact ways to draw it without going over the same pixels:
// - one polyline through each column's entry, lowest, highest and exit point;
// - one vertical stroke per column, the joins between neighbouring columns split as the line
//   drawing splits them (each pixel drawn once, but one figure per column).
// The cheaper of the two is chosen for each trace: strokes for tall noisy columns, the
// polyline for smooth signals.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"

struct WvTraceStrokes {
  std::vector<POINT> points;
  std::vector<DWORD> counts;  // points of each figure, for PolyPolyline
  void Clear() {
    points.clear();
    counts.clear();
  }
};

// Figures of the polyline through `points` (x never decreasing), appended to `out`; they draw
// the polyline's pixels (its end point included).
void BuildTraceStrokes(const POINT* points, int count, WvTraceStrokes& out);
