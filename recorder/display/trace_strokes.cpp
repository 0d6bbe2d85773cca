#include "recorder/display/trace_strokes.h"

#include <algorithm>
#include <cstdlib>

namespace {
// The pixels of one column: low..high (device y), with the points the polyline enters and
// leaves it by.
struct Column {
  int x;
  int low;
  int high;
  int entry;
  int exit;
  void Cover(int y) {
    low = std::min(low, y);
    high = std::max(high, y);
  }
};

void AddStroke(WvTraceStrokes& out, POINT from, POINT to) {
  out.points.push_back(from);
  out.points.push_back(to);
  out.counts.push_back(2);
}

void EmitColumn(WvTraceStrokes& out, const Column& c) { AddStroke(out, POINT{c.x, c.low}, POINT{c.x, c.high + 1}); }
}  // namespace

void BuildTraceStrokes(const POINT* points, int count, WvTraceStrokes& out) {
  if (count <= 0) return;
  Column column{points[0].x, points[0].y, points[0].y, points[0].y, points[0].y};
  for (int k = 1; k < count; ++k) {
    const POINT p = points[k];
    if (p.x == column.x) {
      column.Cover(p.y);
      column.exit = p.y;
      continue;
    }
    Column next{p.x, p.y, p.y, p.y, p.y};
    if (p.x == column.x + 1) {
      // A one-column step is drawn as a vertical run that turns diagonally halfway: the first
      // (m - 1) / 2 steps stay in the left column, the rest (but the end point) in the right.
      const int m = std::abs(p.y - column.exit);
      if (m > 0) {
        const int s = p.y > column.exit ? 1 : -1;
        const int stay = (m - 1) / 2;
        column.Cover(column.exit + stay * s);
        next.Cover(column.exit + (stay + 1) * s);
      }
    } else {
      AddStroke(out, POINT{column.x, column.exit}, p);  // across empty columns: a line
    }
    EmitColumn(out, column);
    column = next;
  }
  EmitColumn(out, column);
}
