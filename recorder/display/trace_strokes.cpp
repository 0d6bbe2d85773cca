#include "recorder/display/trace_strokes.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Drawing a figure costs about as much as this many pixels.
constexpr long kFigureCost = 16;

// The points of one column: where the polyline enters and leaves it, and its extremes.
struct Column {
  int x;
  int entry;
  int low;
  int high;
  int exit;
};

// The columns of the points, into `out` (room for `count`); returns how many. The column being
// built stays in registers and is stored at every point, so that neither a branch (on a noisy
// trace whether a point opens a new column is a coin toss) nor a reload of the column stored
// just before stands in the way.
std::size_t Columns(const POINT* points, int count, Column* out) {
  int x = points[0].x, entry = points[0].y, low = entry, high = entry;
  std::size_t n = 0;
  for (int k = 1; k < count; ++k) {
    const int px = points[k].x, y = points[k].y;
    out[n] = Column{x, entry, low, high, points[k - 1].y};
    const bool same = px == x;
    n += same ? 0 : 1;
    x = px;
    entry = same ? entry : y;
    low = same ? std::min(low, y) : y;
    high = same ? std::max(high, y) : y;
  }
  out[n] = Column{x, entry, low, high, points[count - 1].y};
  return n + 1;
}

int Steps(int x0, int y0, int x1, int y1) { return std::max(std::abs(x1 - x0), std::abs(y1 - y0)); }

// The path of one column's polyline: entry, nearer extreme, farther extreme, exit.
void ColumnPath(const Column& c, int path[4]) {
  const bool lowFirst = c.entry - c.low <= c.high - c.entry;
  path[0] = c.entry;
  path[1] = lowFirst ? c.low : c.high;
  path[2] = lowFirst ? c.high : c.low;
  path[3] = c.exit;
}

void AddPolyline(const Column* columns, std::size_t n, WvTraceStrokes& out) {
  const std::size_t first = out.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Column& c = columns[i];
    int path[4];
    ColumnPath(c, path);
    for (int y : path) {
      if (out.points.size() > first && out.points.back().x == c.x && out.points.back().y == y) continue;
      out.points.push_back(POINT{c.x, y});
    }
  }
  POINT end = out.points.back();  // the end point is drawn, as the strokes draw it
  ++end.x;
  out.points.push_back(end);
  out.counts.push_back(static_cast<DWORD>(out.points.size() - first));
}

// What each way of drawing the columns costs.
struct Costs {
  long strokes;   // the pixels of the strokes and their figures
  long polyline;  // the pixels of the column polyline and its one figure
};

// One stroke per column (end point excluded, so high + 1) and a line across empty columns,
// appended to `out`; returns both costs, the polyline's stepped in the same pass.
Costs ColumnStrokes(const Column* columns, std::size_t n, WvTraceStrokes& out) {
  // Room for two strokes a column, written in place and cut to those made at the end.
  std::size_t point = out.points.size(), figure = out.counts.size();
  out.points.resize(point + 4 * n);
  out.counts.resize(figure + 2 * n);
  POINT* points = out.points.data();
  DWORD* counts = out.counts.data();
  long pixels = 0, strokes = 0;
  auto stroke = [&](int x0, int y0, int x1, int y1) {
    points[point++] = POINT{x0, y0};
    points[point++] = POINT{x1, y1};
    counts[figure++] = 2;
    pixels += Steps(x0, y0, x1, y1);
    ++strokes;
  };
  long length = 1;  // the polyline's end point
  int lastX = n > 0 ? columns[0].x : 0, lastY = n > 0 ? columns[0].entry : 0;
  // The column's range as the step from the column before widened it.
  int low = n > 0 ? columns[0].low : 0, high = n > 0 ? columns[0].high : 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Column& c = columns[i];
    int path[4];
    ColumnPath(c, path);
    length += Steps(lastX, lastY, c.x, path[0]);
    length += std::abs(path[1] - path[0]) + std::abs(path[2] - path[1]) + std::abs(path[3] - path[2]);
    lastX = c.x;
    lastY = path[3];
    int nextLow = 0, nextHigh = 0;
    if (i + 1 < n) {
      const Column& next = columns[i + 1];
      nextLow = next.low;
      nextHigh = next.high;
      if (next.x == c.x + 1) {
        // A one-column step runs vertically and turns diagonally halfway: the first (m - 1) / 2
        // steps stay in the left column, the rest (but the end point) go to the right one.
        const int m = std::abs(next.entry - c.exit);
        if (m > 0) {
          const int s = next.entry > c.exit ? 1 : -1;
          const int stay = (m - 1) / 2;
          low = std::min(low, c.exit + stay * s);
          high = std::max(high, c.exit + stay * s);
          nextLow = std::min(nextLow, c.exit + (stay + 1) * s);
          nextHigh = std::max(nextHigh, c.exit + (stay + 1) * s);
        }
      } else {
        stroke(c.x, c.exit, next.x, next.entry);
      }
    }
    stroke(c.x, low, c.x, high + 1);
    low = nextLow;
    high = nextHigh;
  }
  out.points.resize(point);
  out.counts.resize(figure);
  return Costs{pixels + kFigureCost * strokes, length + kFigureCost};
}
}  // namespace

void BuildTraceStrokes(const POINT* points, int count, WvTraceStrokes& out) {
  if (count <= 0) return;
  thread_local std::vector<Column> room;
  if (room.size() < static_cast<std::size_t>(count)) room.resize(static_cast<std::size_t>(count));
  Column* const columns = room.data();
  const std::size_t n = Columns(points, count, columns);
  // The strokes are written straight away and taken back when the polyline is cheaper.
  const std::size_t points0 = out.points.size(), counts0 = out.counts.size();
  const Costs costs = ColumnStrokes(columns, n, out);
  if (costs.polyline <= costs.strokes) {
    out.points.resize(points0);
    out.counts.resize(counts0);
    AddPolyline(columns, n, out);
  }
}
