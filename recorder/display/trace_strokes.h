// The strokes that draw a trace: one vertical stroke per pixel column instead of a polyline
// that goes up and down the same column several times. A trace's x never decreases, so within
// a column the polyline covers one run of pixels; its strokes cover the same pixels (the joins
// between neighbouring columns split as the line drawing splits them), each pixel once.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"

struct WvTraceStrokes {
  std::vector<POINT> points;  // pairs: from, to (the end point is not drawn)
  std::vector<DWORD> counts;  // 2 for every stroke, for PolyPolyline
  void Clear() {
    points.clear();
    counts.clear();
  }
};

// Strokes of the polyline through `points` (x never decreasing), appended to `out`.
void BuildTraceStrokes(const POINT* points, int count, WvTraceStrokes& out);
