// Lines with the DC's pen: thin pens pixel by pixel with their style, wide pens as one
// footprint per figure; and the current-position calls.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/line_engine.h"
#include "platform/gdi/page_output.h"
#include "platform/gdi/pixel_ops.h"
#include "platform/gdi/styled_row.h"
#include "platform/gdi/user_drawing.h"
#include "platform/gdi/vertical_figures.h"

namespace wv::gdi {

// Cosmetic pen styles, in pixels: on, off, on, off, ...
const std::vector<int>& StylePattern(const PenObject& pen) {
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3},
      alternate{1, 1}, solid{};
  if (pen.width > 1) return solid;  // wide pens are drawn solid, as on Windows
  switch (pen.style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
    case PS_USERSTYLE: return pen.userStyle;
    default: return solid;
  }
}

namespace {

struct RasterPoint {
  int x, y;
};

// Into one buffer per thread that keeps its room, so that drawing many small figures (the
// column strokes of a trace) does not allocate for each.
const std::vector<RasterPoint>& ToRaster(const DeviceContext& dc, const POINT* pts, int count, bool close) {
  thread_local std::vector<RasterPoint> out;
  out.clear();
  out.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; ++i) out.push_back(RasterPoint{pts[i].x + dc.OffsetX(), pts[i].y + dc.OffsetY()});
  if (close && count > 1) out.push_back(out.front());
  return out;
}

bool InsideClipRect(const DeviceContext& dc, const std::vector<RasterPoint>& pts) {
  if (!dc.clipIsRect) return false;
  const RECT& cb = dc.clipBounds;
  for (const RasterPoint& p : pts)
    if (p.x < cb.left || p.x >= cb.right || p.y < cb.top || p.y >= cb.bottom) return false;
  return true;
}

// Thin pens: each segment without its last point, so that joined segments share no pixel.
void DrawThin(DeviceContext& dc, const std::vector<RasterPoint>& pts, std::uint32_t pen, int& stylePos) {
  const int rop = dc.state.rop2;
  const auto& pattern = StylePattern(*dc.state.pen);
  const bool inside = InsideClipRect(dc, pts);
  Raster& raster = *dc.raster;
  if (pattern.empty() && rop == R2_COPYPEN && inside) {
    // A solid copy-pen figure wholly inside a simple clip, in a tight loop; a line straight
    // across (a frame, an axis) as one fill of its row, its last point left out.
    for (std::size_t i = 1; i < pts.size(); ++i) {
      const RasterPoint a = pts[i - 1], b = pts[i];
      if (a.y == b.y && a.x != b.x) {
        const int left = a.x < b.x ? a.x : b.x + 1;
        std::fill_n(raster.Row(a.y) + left, std::abs(b.x - a.x), pen);
        continue;
      }
      WalkLine(a.x, a.y, b.x, b.y, [&](int x, int y) { raster.At(x, y) = pen; });
    }
    return;
  }
  const StyleTables& style = StyleTablesFor(pattern);
  const std::vector<std::uint8_t>& on = style.on;
  const std::uint32_t bk = ToPixel(dc.state.bkColor);
  const bool opaqueGaps = dc.state.bkMode == OPAQUE;
  std::size_t index = on.empty() ? 0 : static_cast<std::size_t>(stylePos) % on.size();
  if (!on.empty() && rop == R2_COPYPEN && inside) {
    // Dashed and dotted lines (grids, marks): the gaps are left alone on a transparent
    // background and take the background colour on an opaque one.
    const std::uint8_t* const flags = on.data();
    const int* const runs = style.ahead.data();
    const std::size_t period = on.size();
    std::uint32_t* const pixels = raster.Row(0);
    const std::ptrdiff_t stride = raster.Stride();
    int steps = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
      const RasterPoint a = pts[i - 1], b = pts[i];
      if (a.x == b.x || a.y == b.y) {
        // A vertical or horizontal dashed line (a mark over a whole frame, a grid line): run by
        // run of the pattern, a run across in one fill.
        const bool vertical = a.x == b.x;
        const int length = vertical ? std::abs(b.y - a.y) : std::abs(b.x - a.x);
        const bool forward = vertical ? b.y > a.y : b.x > a.x;
        if (!vertical && forward) {
          // Left to right (a grid line): eight pixels at a time.
          StyleRow(raster.Row(a.y) + a.x, length, style, index, pen, opaqueGaps ? &bk : nullptr);
          index = (index + static_cast<std::size_t>(length)) % period;
          steps += length;
          continue;
        }
        const std::ptrdiff_t step = (vertical ? stride : 1) * (forward ? 1 : -1);
        std::ptrdiff_t at = a.y * stride + a.x;
        for (int done = 0; done < length;) {
          const std::uint8_t draw = flags[index];
          const int n = std::min(runs[index], length - done);
          if (draw || opaqueGaps) {
            const std::uint32_t colour = draw ? pen : bk;
            if (!vertical) {
              std::fill_n(pixels + (forward ? at : at - (n - 1)), n, colour);
            } else {
              for (int k = 0; k < n; ++k) pixels[at + k * step] = colour;
            }
          }
          at += n * step;
          index += static_cast<std::size_t>(n);
          if (index == period) index = 0;
          done += n;
        }
        steps += length;
        continue;
      }
      WalkLine(a.x, a.y, b.x, b.y, [&](int x, int y) {
        if (flags[index])
          raster.At(x, y) = pen;
        else if (opaqueGaps)
          raster.At(x, y) = bk;
        if (++index == period) index = 0;
        ++steps;
      });
    }
    stylePos += steps;
    return;
  }
  auto plot = [&](int x, int y) {
    const bool draw = on.empty() || on[index];
    if (draw || opaqueGaps) {
      const std::uint32_t colour = draw ? pen : bk;
      if (inside) {
        std::uint32_t& d = raster.At(x, y);
        d = MixRop2(rop, colour, d);
      } else {
        PlotRaster(dc, x, y, colour, rop);
      }
    }
    ++stylePos;
    if (!on.empty() && ++index == on.size()) index = 0;
  };
  for (std::size_t i = 1; i < pts.size(); ++i) WalkLine(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, plot);
}

// Wide pens: a round nib stamped along every segment (end points included) into one mask of
// the whole figure, then each covered pixel mixed once.
void DrawWide(DeviceContext& dc, const std::vector<RasterPoint>& pts, std::uint32_t pen) {
  const int w = dc.state.pen->width;
  const int r = w / 2;
  int left = pts[0].x, top = pts[0].y, right = pts[0].x, bottom = pts[0].y;
  for (const RasterPoint& p : pts) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Only what the clip can show is gathered.
  left = std::max(left - r, static_cast<int>(dc.clipBounds.left));
  top = std::max(top - r, static_cast<int>(dc.clipBounds.top));
  right = std::min(right + w - r, static_cast<int>(dc.clipBounds.right));
  bottom = std::min(bottom + w - r, static_cast<int>(dc.clipBounds.bottom));
  if (left >= right || top >= bottom) return;
  const int mw = right - left, mh = bottom - top;
  // The nib: a square for widths up to 2, a disc above.
  std::vector<RasterPoint> nib;
  for (int oy = -r; oy < w - r; ++oy)
    for (int ox = -r; ox < w - r; ++ox) {
      if (w > 2) {
        const double fx = ox + 0.5 - (w % 2 ? 0.5 : 0.0), fy = oy + 0.5 - (w % 2 ? 0.5 : 0.0);
        if (fx * fx + fy * fy > (w / 2.0) * (w / 2.0) + 0.25) continue;
      }
      nib.push_back(RasterPoint{ox, oy});
    }
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(mw) * mh, 0);
  auto stamp = [&](int cx, int cy) {
    for (const RasterPoint& o : nib) {
      const int x = cx + o.x - left, y = cy + o.y - top;
      if (x >= 0 && y >= 0 && x < mw && y < mh) mask[static_cast<std::size_t>(y) * mw + x] = 1;
    }
  };
  for (std::size_t i = 1; i < pts.size(); ++i) WalkLine(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, stamp);
  stamp(pts.back().x, pts.back().y);
  const int rop = dc.state.rop2;
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < mw; ++x)
      if (mask[static_cast<std::size_t>(y) * mw + x]) PlotRaster(dc, left + x, top + y, pen, rop);
}

// The style position lives beside the current position; a MoveTo restarts it.
thread_local const void* styleOwner = nullptr;
thread_local int stylePosition = 0;
int& StyleFor(const DeviceContext& dc, bool restart) {
  if (styleOwner != &dc || restart) {
    styleOwner = &dc;
    stylePosition = 0;
  }
  return stylePosition;
}

// Many small solid copy-pen figures on a raster with a simple clip (a trace's column strokes):
// what every figure would look up again is looked up once, the vertical figures are gathered
// and drawn together, and each other figure wholly inside the clip is stepped at once. The
// pixels are those DrawOutline draws: one colour, so the order of the figures does not matter.
// False when the pen, the mix mode, the clip or a page rules this out.
bool DrawSolidFigures(DeviceContext& dc, const POINT* pts, const DWORD* counts, DWORD figures) {
  if (!dc.HasPen() || !dc.raster || dc.state.pen->width > 1 || !StylePattern(*dc.state.pen).empty() ||
      dc.state.rop2 != R2_COPYPEN || !dc.clipIsRect || PageFor(dc))
    return false;
  const std::uint32_t pen = ToPixel(dc.PenColor());
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  const RECT cb = dc.clipBounds;
  Raster& raster = *dc.raster;
  // Room for every figure, cut to those kept at the end; the thread's buffer is looked up once,
  // not at every figure.
  thread_local std::vector<VerticalSpan> room;
  std::vector<VerticalSpan>& vertical = room;
  if (vertical.size() < figures) vertical.resize(figures);
  VerticalSpan* const spans = vertical.data();
  std::size_t kept = 0;
  StyleFor(dc, true);
  for (DWORD f = 0; f < figures; ++f) {
    const int count = static_cast<int>(counts[f]);
    const POINT* figure = pts;
    pts += count;
    if (count < 2) continue;
    if (count == 2 && figure[0].x == figure[1].x) {
      kept += ClipVerticalFigure(figure[0].x + ox, figure[0].y + oy, figure[1].y + oy, cb, spans[kept]) ? 1 : 0;
      continue;
    }
    bool inside = true;
    for (int i = 0; i < count && inside; ++i) {
      const int x = figure[i].x + ox, y = figure[i].y + oy;
      inside = x >= cb.left && x < cb.right && y >= cb.top && y < cb.bottom;
    }
    if (!inside) {
      DrawOutline(dc, figure, count, false);
      continue;
    }
    for (int i = 1; i < count; ++i)
      WalkLine(figure[i - 1].x + ox, figure[i - 1].y + oy, figure[i].x + ox, figure[i].y + oy,
               [&](int x, int y) { raster.At(x, y) = pen; });
  }
  FillVerticalSpans(raster, std::span<const VerticalSpan>(spans, kept), pen);
  return true;
}

// Styled thin copy-pen figures that are all vertical lines (the dashed lines of a run of marks)
// on a raster with a simple clip, drawn together in their order: where two overlap, the later
// one's dash or gap stays, as when each is drawn on its own. False when anything rules it out.
bool DrawStyledVerticalFigures(DeviceContext& dc, const POINT* pts, const DWORD* counts, DWORD figures) {
  if (!dc.HasPen() || !dc.raster || dc.state.pen->width > 1 || dc.state.rop2 != R2_COPYPEN || !dc.clipIsRect ||
      PageFor(dc))
    return false;
  const std::vector<int>& pattern = StylePattern(*dc.state.pen);
  if (pattern.empty()) return false;
  const POINT* p = pts;
  for (DWORD f = 0; f < figures; p += counts[f], ++f)
    if (counts[f] >= 2 && (counts[f] != 2 || p[0].x != p[1].x)) return false;
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  thread_local std::vector<VerticalSpan> room;
  std::vector<VerticalSpan>& spans = room;
  spans.clear();
  int lastLength = 0;  // the style position each figure leaves behind is its own length
  for (DWORD f = 0; f < figures; pts += counts[f], ++f) {
    lastLength = 0;
    if (counts[f] != 2) continue;
    lastLength = std::abs(pts[1].y - pts[0].y);
    VerticalSpan span{};
    if (ClipVerticalFigure(pts[0].x + ox, pts[0].y + oy, pts[1].y + oy, dc.clipBounds, span)) spans.push_back(span);
  }
  const std::uint32_t gap = ToPixel(dc.state.bkColor);
  StyleVerticalSpans(*dc.raster, spans, StyleTablesFor(pattern), ToPixel(dc.PenColor()),
                     dc.state.bkMode == OPAQUE ? &gap : nullptr);
  StyleFor(dc, true) = lastLength;
  return true;
}

}  // namespace

void DrawFigure(DeviceContext& dc, const POINT* pts, int count, bool close, int& stylePos) {
  if (!dc.HasPen() || !dc.raster || count < 2) return;
  const std::uint32_t pen = ToPixel(dc.PenColor());
  const auto& raster = ToRaster(dc, pts, count, close);
  if (dc.state.pen->width > 1)
    DrawWide(dc, raster, pen);
  else
    DrawThin(dc, raster, pen, stylePos);
  if (PageCanvas* page = PageFor(dc)) {
    if (dc.state.rop2 == R2_COPYPEN) {
      std::vector<POINT> pixels;
      for (int i = 0; i < count; ++i) pixels.push_back(POINT{raster[i].x, raster[i].y});
      page->Stroke(pixels, close, StrokeOf(dc));
    } else {
      RECT box{raster[0].x, raster[0].y, raster[0].x, raster[0].y};
      for (const RasterPoint& p : raster)
        box = RECT{std::min<LONG>(box.left, p.x), std::min<LONG>(box.top, p.y), std::max<LONG>(box.right, p.x),
                   std::max<LONG>(box.bottom, p.y)};
      const int w = dc.state.pen->width;
      SendPixels(dc, RECT{box.left - w, box.top - w, box.right + w + 1, box.bottom + w + 1});
    }
  }
}

void DrawOutline(DeviceContext& dc, const POINT* pts, int count, bool close) {
  DrawFigure(dc, pts, count, close, StyleFor(dc, true));
}

}  // namespace wv::gdi

using namespace wv::gdi;

BOOL MoveToEx(HDC h, int x, int y, LPPOINT old) {
  auto dc = LookupDC(h);
  if (!dc) return FALSE;
  if (old) *old = dc->state.position;
  dc->state.position = POINT{x, y};
  StyleFor(*dc, true);
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, LPPOINT point) {
  auto dc = LookupDC(h);
  if (!dc || !point) return FALSE;
  *point = dc->state.position;
  return TRUE;
}

BOOL LineTo(HDC h, int x, int y) {
  DcDraw d(h);
  if (!d) return FALSE;
  const POINT seg[2] = {d.dc->state.position, POINT{x, y}};
  DrawFigure(*d.dc, seg, 2, false, StyleFor(*d.dc, false));
  d.dc->state.position = seg[1];
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* pts, int count) {
  DcDraw d(h);
  if (!d || !pts || count < 2) return FALSE;
  DrawOutline(*d.dc, pts, count, false);
  return TRUE;
}

BOOL PolylineTo(HDC h, const POINT* pts, DWORD count) {
  DcDraw d(h);
  if (!d || !pts) return FALSE;
  if (count == 0) return TRUE;
  // One figure from the current position through the points.
  std::vector<POINT> figure{d.dc->state.position};
  figure.insert(figure.end(), pts, pts + count);
  DrawFigure(*d.dc, figure.data(), static_cast<int>(figure.size()), false, StyleFor(*d.dc, false));
  d.dc->state.position = figure.back();
  return TRUE;
}

BOOL PolyPolyline(HDC h, const POINT* pts, const DWORD* counts, DWORD polylines) {
  if (!pts || !counts) return FALSE;
  DcDraw d(h);  // one look-up of the DC for all the figures
  if (!d) return FALSE;
  if (DrawSolidFigures(*d.dc, pts, counts, polylines) || DrawStyledVerticalFigures(*d.dc, pts, counts, polylines))
    return TRUE;
  for (DWORD i = 0; i < polylines; ++i) {
    DrawOutline(*d.dc, pts, static_cast<int>(counts[i]), false);
    pts += counts[i];
  }
  return TRUE;
}
