// Vertical figures of one call (a trace's column strokes, the lines of a run of marks) drawn
// over the picture band by band of rows instead of column by column: down a column of a large
// picture every pixel lies in another cache line, while a band of rows stays in the cache for
// all the figures that cross it. Solid figures that cover most of their bounding box (a noisy
// trace) are filled row by row through per-column ranges, in vector registers. The pixels are
// those the line engine draws: each figure without its last point, the style pattern starting
// afresh at each figure's first point.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/style_tables.h"

namespace wv::gdi {

// The rows [top, bottom) of column x that a vertical figure drawn from row `origin` in
// direction `step` (+1 down, -1 up) keeps inside a clip rectangle.
struct VerticalSpan {
  int x;
  int top;
  int bottom;
  int origin;
  int step;
};

// The figure from (x, y0) to (x, y1), its last point left out, clipped to `clip` (raster
// coordinates); false when none of its pixels is inside.
inline bool ClipVerticalFigure(int x, int y0, int y1, const RECT& clip, VerticalSpan& out) {
  if (y0 == y1 || x < clip.left || x >= clip.right) return false;
  // Drawn downwards: y0 .. y1 - 1; upwards: y1 + 1 .. y0.
  const int step = y1 > y0 ? 1 : -1;
  const int first = step > 0 ? y0 : y1 + 1;
  const int end = step > 0 ? y1 : y0 + 1;
  out = VerticalSpan{x, std::max(first, static_cast<int>(clip.top)), std::min(end, static_cast<int>(clip.bottom)), y0,
                     step};
  return out.top < out.bottom;
}

// Every pixel of the spans set to `pixel` (the order does not matter for one colour).
void FillVerticalSpans(Raster& raster, std::span<const VerticalSpan> spans, std::uint32_t pixel);

// The spans drawn in their order with a style pattern (not empty): the dashes in `pen`, the gaps
// in `*gap`, or left alone when `gap` is null.
void StyleVerticalSpans(Raster& raster, std::span<const VerticalSpan> spans, const StyleTables& style,
                        std::uint32_t pen, const std::uint32_t* gap);

}  // namespace wv::gdi
