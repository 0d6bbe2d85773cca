// The one line engine: every line the drawing calls make (LineTo, polylines, polygon and
// rectangle outlines, arcs) is stepped by WalkLine and drawn by DrawFigure.
#pragma once

#include <cstdlib>
#include <vector>

#include "platform/gdi/gdi_objects.h"

namespace wv::gdi {

// Visits the pixels of the line from (x0, y0) to (x1, y1) in order, without the last point,
// as Windows steps its lines (Bresenham).
template <class Visit>
inline void WalkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
  // Vertical and horizontal lines (a trace's column strokes, grids, marks) visit the same
  // pixels in the same order without stepping the error terms.
  if (x0 == x1) {
    const int sy = y0 < y1 ? 1 : -1;
    for (int y = y0; y != y1; y += sy) visit(x0, y);
    return;
  }
  if (y0 == y1) {
    const int sx = x0 < x1 ? 1 : -1;
    for (int x = x0; x != x1; x += sx) visit(x, y0);
    return;
  }
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy, x = x0, y = y0;
  while (x != x1 || y != y1) {
    visit(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// A thin pen's style as on, off, ... lengths in pixels; empty for solid lines and wide pens.
const std::vector<int>& StylePattern(const PenObject& pen);

// Draws a figure's outline with the DC's pen: the segments between consecutive points
// (logical coordinates), and with `close` back to the first. Styled thin pens continue their
// pattern at `stylePos`. A wide pen covers each pixel of the figure once, so an exclusive-or
// figure drawn twice restores the picture, joins and corners included.
void DrawFigure(DeviceContext& dc, const POINT* pts, int count, bool close, int& stylePos);
// The outline of a figure of its own (polyline, polygon, rectangle): the style starts afresh.
void DrawOutline(DeviceContext& dc, const POINT* pts, int count, bool close);

}  // namespace wv::gdi
