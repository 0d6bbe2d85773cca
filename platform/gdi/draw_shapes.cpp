// Shapes, fills and pixels; their outlines go through the line engine.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/line_engine.h"
#include "platform/gdi/page_output.h"
#include "platform/gdi/pixel_ops.h"
#include "platform/gdi/user_drawing.h"

namespace wv::gdi {
namespace {

// Clips the device-coordinate rectangle (right and bottom exclusive) to the DC's clip bounds,
// fills it row by row on the raster, then copies it to the page if there is one. A plain copy goes
// there as a vector fill; any other mix mode sends the resulting pixels instead. A rectangle that
// clips to nothing draws nothing and sends nothing.
void FillRectRaster(DeviceContext& dc, RECT r, const BrushObject& brush, COLORREF color, int rop2) {
  r.left = std::max(r.left, dc.clipBounds.left);
  r.right = std::min(r.right, dc.clipBounds.right);
  r.top = std::max(r.top, dc.clipBounds.top);
  r.bottom = std::min(r.bottom, dc.clipBounds.bottom);
  for (int y = r.top; y < r.bottom; ++y) FillSpanBrush(dc, y, r.left, r.right, brush, color, rop2);
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (PageCanvas* page = PageFor(dc)) {
    if (rop2 == R2_COPYPEN)
      page->FillRect(r, FillOf(dc, brush, color));
    else
      SendPixels(dc, r);
  }
}

// The page's copy of a shape whose pixels are drawn: vectors for plain copies, else pixels.
template <class Vectors>
void ShapeToPage(DeviceContext& dc, RECT box, Vectors&& vectors) {
  // With a mix other than copy the raster already holds the result, so the box widened by the pen
  // width on every side is sent as pixels: a box (10,10)-(20,20) with a 3-pixel pen sends
  // (7,7)-(23,23). Otherwise the lambda gets the fill and the stroke, each null when the DC has no
  // brush or no pen.
  if (PageCanvas* page = PageFor(dc)) {
    if (dc.state.rop2 != R2_COPYPEN) {
      const int w = dc.HasPen() ? dc.state.pen->width : 0;
      SendPixels(dc, RECT{box.left - w, box.top - w, box.right + w, box.bottom + w});
      return;
    }
    const PageFill fill = dc.HasBrush() ? FillOf(dc, *dc.state.brush, dc.BrushColor()) : PageFill{};
    const PageStroke pen = dc.HasPen() ? StrokeOf(dc) : PageStroke{};
    vectors(*page, dc.HasBrush() ? &fill : nullptr, dc.HasPen() ? &pen : nullptr);
  }
}

struct Span {
  int y, x0, x1;  // logical, x1 exclusive
};

// Row spans of the ellipse inscribed in [l, r) x [t, b).
std::vector<Span> EllipseSpans(int l, int t, int r, int b) {
  std::vector<Span> spans;
  // The centre lies between the middle pixels, and each row's half-width comes from the ellipse
  // equation at that row, pulled in by half a pixel at each end. For [0,4) x [0,4): the centre is
  // 1.5 and both radii are 2; row 0 gives a half-width of 1.32 and the span [1,3), and row 1 gives
  // 1.94 and the span [0,4).
  const double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
  const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  // A zero width or height gives no spans at all.
  if (rx <= 0 || ry <= 0) return spans;
  for (int y = t; y < b; ++y) {
    const double fy = (y - cy) / ry;
    const double h = 1.0 - fy * fy;
    if (h < 0) continue;
    const double half = rx * std::sqrt(h);
    int x0 = static_cast<int>(std::lround(cx - half + 0.5));
    int x1 = static_cast<int>(std::lround(cx + half - 0.5)) + 1;
    // Clamped so that rounding never reaches outside [l, r).
    x0 = std::max(x0, l);
    x1 = std::min(x1, r);
    if (x0 < x1) spans.push_back(Span{y, x0, x1});
  }
  return spans;
}

// Row spans of [l, r) x [t, b) with its corners rounded by an ellipse of ew x eh.
std::vector<Span> RoundRectSpans(int l, int t, int r, int b, int ew, int eh) {
  // The corner ellipse is limited to the rectangle's size. Below 2 pixels in either direction the
  // corners are square, and every row spans the full width.
  ew = std::min(ew, r - l);
  eh = std::min(eh, b - t);
  if (ew < 2 || eh < 2) {
    std::vector<Span> spans;
    for (int y = t; y < b; ++y) spans.push_back(Span{y, l, r});
    return spans;
  }
  // The corner ellipse's rows give the insets of the first and last eh/2 rows.
  std::vector<int> inset(static_cast<std::size_t>(eh), ew / 2);
  // Each row of the corner ellipse gives its left start as that row's inset on both sides; rows
  // the ellipse leaves out keep ew/2. With ew = eh = 4 the insets are 1 for row 0 and 0 for row 1.
  for (const Span& e : EllipseSpans(0, 0, ew, eh)) inset[static_cast<std::size_t>(e.y)] = e.x0;
  std::vector<Span> spans;
  for (int y = t; y < b; ++y) {
    int in = 0;
    // The top eh/2 rows read the table from its start and the bottom eh/2 rows from its end, so
    // the last row uses the ellipse's last row. With eh = 4 and b = 10, row 9 reads index 3 and
    // row 8 reads index 2.
    if (y - t < eh / 2)
      in = inset[static_cast<std::size_t>(y - t)];
    else if (b - 1 - y < eh / 2)
      in = inset[static_cast<std::size_t>(eh - (b - y))];
    // A row whose two insets meet or cross is dropped.
    if (l + in < r - in) spans.push_back(Span{y, l + in, r - in});
  }
  return spans;
}

// A one-pixel outline of a convex shape given by its row spans: on each row the pixels from
// the span's ends to where the neighbouring rows end; the first and last rows whole.
void OutlineSpans(DeviceContext& dc, const std::vector<Span>& spans, std::uint32_t pen) {
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& s = spans[i];
    // Each row is outlined from its own ends inwards to where the neighbouring rows end, with at
    // least one pixel at each end. A row [0,4) between rows [1,3) and [0,4) gets innerL 0 and
    // innerR 4, so only pixels 0 and 3 are plotted.
    int innerL = s.x1, innerR = s.x0;
    // For i = 0, i - 1 wraps to the largest size_t. The first and the last row therefore fail the
    // bound check and keep innerL = x1 and innerR = x0, which plots the whole row.
    for (std::size_t j : {i - 1, i + 1}) {
      if (j >= spans.size()) {
        innerL = s.x1;
        innerR = s.x0;
        break;
      }
      innerL = std::min(innerL, spans[j].x0);
      innerR = std::max(innerR, spans[j].x1);
    }
    const int leftEnd = std::max(s.x0 + 1, std::min(innerL, s.x1));
    const int rightStart = std::min(s.x1 - 1, std::max(innerR, leftEnd));
    // The spans are logical; the offsets turn them into device pixels, and each plot goes through
    // the DC's mix mode.
    for (int x = s.x0; x < leftEnd; ++x) PlotRaster(dc, x + ox, s.y + oy, pen, dc.state.rop2);
    for (int x = rightStart; x < s.x1; ++x) PlotRaster(dc, x + ox, s.y + oy, pen, dc.state.rop2);
  }
}

// Fills the spans with the brush and outlines them with the pen (ellipses, rounded rectangles).
void FillAndOutlineSpans(DeviceContext& dc, const std::vector<Span>& spans) {
  // The fill goes first and the outline over it, both on the raster only; the callers make the
  // page copy through ShapeToPage.
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  if (dc.HasBrush())
    for (const auto& s : spans)
      FillSpanBrush(dc, s.y + oy, s.x0 + ox, s.x1 + ox, *dc.state.brush, dc.BrushColor(), dc.state.rop2);
  if (dc.HasPen()) OutlineSpans(dc, spans, ToPixel(dc.PenColor()));
}

}  // namespace

// Every brush style except hatched fills solid. A hatched brush sets the colour where its 8x8
// pattern is on, and sets the background colour elsewhere only in OPAQUE mode, each through the
// mix mode.
void FillSpanBrush(DeviceContext& dc, int ry, int x0, int x1, const BrushObject& brush, COLORREF color, int rop2) {
  const std::uint32_t pixel = ToPixel(color);
  if (brush.style != BS_HATCHED) {
    FillSpanSolid(dc, ry, x0, x1, pixel, rop2);
    return;
  }
  const std::uint32_t bk = ToPixel(dc.state.bkColor);
  const bool opaque = dc.state.bkMode == OPAQUE;
  // The pattern starts at the brush origin (SetBrushOrgEx), counted from the DC's origin.
  const int orgX = dc.deviceOrigin.x + dc.state.brushOrg.x, orgY = dc.deviceOrigin.y + dc.state.brushOrg.y;
  // The lambda receives the raster row and the part [a, b) of the span that is left after
  // clipping.
  ForClippedSpan(dc, ry, x0, x1, [&](std::uint32_t* row, int a, int b) {
    for (int x = a; x < b; ++x) {
      // & 7 gives the non-negative remainder by 8 even left of the origin: x - orgX = -1 gives u =
      // 7, so the pattern repeats without a seam.
      const int u = (x - orgX) & 7, v = (ry - orgY) & 7;
      const bool on = HatchPixelOn(brush.hatch, u, v);
      if (on)
        row[x] = MixRop2(rop2, pixel, row[x]);
      else if (opaque)
        row[x] = MixRop2(rop2, bk, row[x]);
    }
  });
}

// u and v are the column and row within the 8x8 cell. Each style turns on one line or two per
// cell, and any value not listed draws the diagonal cross.
bool HatchPixelOn(int hatch, int u, int v) {
  switch (hatch) {
    case HS_HORIZONTAL: return v == 0;
    case HS_VERTICAL: return u == 0;
    case HS_FDIAGONAL: return u == v;
    case HS_BDIAGONAL: return u == 7 - v;
    case HS_CROSS: return u == 0 || v == 0;
    default: return u == v || u == 7 - v;  // HS_DIAGCROSS
  }
}

}  // namespace wv::gdi

using namespace wv::gdi;

// Fills with the brush by the even-odd rule on the raster and on the page, then draws the outline
// through the line engine as a closed figure. The outline is drawn whether or not there is a
// brush, and fewer than two points fail.
BOOL Polygon(HDC h, const POINT* pts, int count) {
  DcDraw d(h);
  if (!d || !pts || count < 2) return FALSE;
  DeviceContext& dc = *d.dc;
  if (dc.HasBrush()) {
    // Alternate (even-odd) fill along the pixel centres.
    int top = pts[0].y, bottom = pts[0].y;
    for (int i = 0; i < count; ++i) {
      top = std::min<int>(top, pts[i].y);
      bottom = std::max<int>(bottom, pts[i].y);
    }
    std::vector<double> xs;
    for (int y = top; y < bottom; ++y) {
      xs.clear();
      // Each row is sampled at its pixel centres. The rows run from top to bottom - 1, so the
      // bottom edge row is left to the outline.
      const double cy = y + 0.5;
      for (int i = 0; i < count; ++i) {
        const POINT a = pts[i], b = pts[(i + 1) % count];
        // The centre line y + 0.5 never passes through an integer vertex, so each crossing edge
        // counts once and horizontal edges never count.
        if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy))
          xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      // The sorted crossings pair up into inside intervals; if one is left over it is ignored.
      for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        // ceil(x - 0.5) picks the first pixel whose centre lies at or right of the crossing.
        // Crossings at 2.3 and 5.7 fill pixels 2 to 5.
        const int x0 = static_cast<int>(std::ceil(xs[i] - 0.5)), x1 = static_cast<int>(std::ceil(xs[i + 1] - 0.5));
        FillSpanBrush(dc, y + dc.OffsetY(), x0 + dc.OffsetX(), x1 + dc.OffsetX(), *dc.state.brush, dc.BrushColor(),
                      dc.state.rop2);
      }
    }
    // The page gets the corners in device coordinates. The bounding box is used when the mix is
    // not a copy and pixels are sent instead.
    std::vector<POINT> corners;
    RECT box{pts[0].x, top, pts[0].x, bottom};
    for (int i = 0; i < count; ++i) {
      corners.push_back(POINT{pts[i].x + dc.OffsetX(), pts[i].y + dc.OffsetY()});
      box.left = std::min(box.left, pts[i].x);
      box.right = std::max(box.right, pts[i].x);
    }
    OffsetRect(&box, dc.OffsetX(), dc.OffsetY());
    ShapeToPage(dc, box, [&](PageCanvas& page, const PageFill* fill, const PageStroke*) {
      if (fill) page.FillPolygon(corners, *fill);
    });
  }
  DrawOutline(dc, pts, count, true);
  return TRUE;
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  DcDraw d(h);
  if (!d) return FALSE;
  DeviceContext& dc = *d.dc;
  // After swapping, right and bottom are exclusive edges.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  // For example, Rectangle(0,0,10,10) with the null pen fills only 9 x 9 pixels.
  if (!dc.HasPen()) {
    // Without a pen the filled area is one pixel smaller, as on Windows.
    if (dc.HasBrush())
      FillRectRaster(dc, RECT{l + ox, t + oy, r - 1 + ox, b - 1 + oy}, *dc.state.brush, dc.BrushColor(), dc.state.rop2);
    return TRUE;
  }
  // With a pen, the fill starts inside the outline at 1 + width/2 from each edge: a width of 3
  // gives an inset of 2 on every side.
  const int inset = dc.state.pen->width / 2;
  if (dc.HasBrush())
    FillRectRaster(dc, RECT{l + 1 + inset + ox, t + 1 + inset + oy, r - 1 - inset + ox, b - 1 - inset + oy},
                   *dc.state.brush, dc.BrushColor(), dc.state.rop2);
  // A box one pixel wide or high is drawn as a solid rectangle in the pen colour rather than
  // outlined. It is at least one pixel each way, so a zero-size box still sets one pixel.
  if (r - l <= 1 || b - t <= 1) {
    FillRectRaster(dc, RECT{l + ox, t + oy, std::max(r, l + 1) + ox, std::max(b, t + 1) + oy}, BrushObject{},
                   dc.PenColor(), dc.state.rop2);
    return TRUE;
  }
  // The corners are the inclusive last pixels, and the outline is closed.
  const POINT outline[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
  DrawOutline(dc, outline, 4, true);
  return TRUE;
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int width, int height) {
  DcDraw d(h);
  if (!d) return FALSE;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Negative corner sizes are taken as their absolute values. The raster is drawn first, then the
  // page copy.
  FillAndOutlineSpans(*d.dc, RoundRectSpans(l, t, r, b, std::abs(width), std::abs(height)));
  RECT box{l, t, r, b};
  OffsetRect(&box, d.dc->OffsetX(), d.dc->OffsetY());
  ShapeToPage(*d.dc, box, [&](PageCanvas& page, const PageFill* fill, const PageStroke* pen) {
    page.RoundRect(box, std::abs(width), std::abs(height), fill, pen);
  });
  return TRUE;
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  DcDraw d(h);
  if (!d) return FALSE;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // The same span routine drives both the fill and the one-pixel outline.
  FillAndOutlineSpans(*d.dc, EllipseSpans(l, t, r, b));
  RECT box{l, t, r, b};
  OffsetRect(&box, d.dc->OffsetX(), d.dc->OffsetY());
  ShapeToPage(*d.dc, box,
              [&](PageCanvas& page, const PageFill* fill, const PageStroke* pen) { page.Ellipse(box, fill, pen); });
  return TRUE;
}

namespace {
std::vector<POINT> ArcPoints(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  // y is negated so that angles grow counter-clockwise on screen. Equal start and end angles give
  // a full turn.
  double a0 = std::atan2(-(ys - cy), xs - cx), a1 = std::atan2(-(ye - cy), xe - cx);
  if (a1 <= a0) a1 += 2 * M_PI;  // counter-clockwise from start to end
  // About one step per pixel of arc along the larger radius, at least 8: a quarter turn with
  // radius 10 gives 15 steps and 16 points.
  const int steps = std::max(8, static_cast<int>((a1 - a0) * std::max(rx, ry)));
  std::vector<POINT> pts;
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + (a1 - a0) * i / steps;
    pts.push_back(POINT{static_cast<LONG>(std::lround(cx + rx * std::cos(a))),
                        static_cast<LONG>(std::lround(cy - ry * std::sin(a)))});
  }
  return pts;
}
}  // namespace

BOOL Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  auto pts = ArcPoints(l, t, r, b, xs, ys, xe, ye);
  // Drawn as an open polyline from the start angle to the end angle; nothing is filled.
  return Polyline(h, pts.data(), static_cast<int>(pts.size()));
}

BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  auto pts = ArcPoints(l, t, r, b, xs, ys, xe, ye);
  // The centre is appended, so the closing edge of the polygon runs through it and the wedge is
  // filled with the brush.
  pts.push_back(POINT{(l + r) / 2, (t + b) / 2});
  return Polygon(h, pts.data(), static_cast<int>(pts.size()));
}

// Fills in copy mode whatever the DC's mix is. An unknown brush returns 0; a null brush returns 1
// without drawing.
int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
  DcDraw d(h);
  if (!d || !rect) return 0;
  std::shared_ptr<BrushObject> b;
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  if (value > 0 && value <= 31) {
    // A system colour index + 1, as window classes give their background.
    b = Lookup<BrushObject>(GetSysColorBrush(static_cast<int>(value - 1)));
  } else {
    b = Lookup<BrushObject>(brush);
  }
  if (!b) return 0;
  if (b->style == BS_NULL) return 1;
  DeviceContext& dc = *d.dc;
  RECT r = *rect;
  OffsetRect(&r, dc.OffsetX(), dc.OffsetY());
  // A DC brush takes the DC's current brush colour rather than its own.
  FillRectRaster(dc, r, *b, b->dcBrush ? dc.state.dcBrushColor : b->color, R2_COPYPEN);
  return 1;
}

// Four one-pixel strips along the inside edges, each filled through FillRect with all its checks;
// an empty rectangle returns 0.
int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
  if (!rect || IsRectEmpty(rect)) return 0;
  const RECT edges[4] = {{rect->left, rect->top, rect->right, rect->top + 1},
                         {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                         {rect->left, rect->top, rect->left + 1, rect->bottom},
                         {rect->right - 1, rect->top, rect->right, rect->bottom}};
  for (const RECT& e : edges) FillRect(h, &e, brush);
  return 1;
}

BOOL InvertRect(HDC h, const RECT* rect) {
  DcDraw d(h);
  if (!d || !rect) return FALSE;
  DeviceContext& dc = *d.dc;
  RECT r = *rect;
  OffsetRect(&r, dc.OffsetX(), dc.OffsetY());
  // R2_NOT works only on the destination, so the colour argument is not used. The whole rectangle
  // is then sent to the page.
  for (int y = r.top; y < r.bottom; ++y) FillSpanSolid(dc, y, r.left, r.right, 0, R2_NOT);
  SendPixels(dc, r);
  return TRUE;
}

BOOL FillRgn(HDC h, HRGN region, HBRUSH brush) {
  auto rgn = Lookup<RegionObject>(region);
  if (!rgn) return FALSE;
  // Each rectangle of the region is filled separately.
  for (const RECT& r : rgn->region.Rects()) FillRect(h, &r, brush);
  return TRUE;
}

BOOL PaintRgn(HDC h, HRGN region) {
  auto dc = LookupDC(h);
  // Uses the brush selected into the DC, and fails when the DC is unknown.
  return dc ? FillRgn(h, region, static_cast<HBRUSH>(dc->state.brushHandle)) : FALSE;
}

BOOL FrameRgn(HDC h, HRGN region, HBRUSH brush, int width, int height) {
  auto rgn = Lookup<RegionObject>(region);
  if (!rgn || width < 0 || height < 0) return FALSE;
  // The frame is the part of the region within width x height of its outside: the region
  // less itself shrunk, i.e. less every point whose neighbourhood lies wholly inside.
  const Region& whole = rgn->region;
  // Shrinks the region vertically by AND-ing copies of it shifted up and down by 1 to height. For
  // a 10x10 square with width and height 1, inner becomes 8x8 and the frame is a one-pixel ring.
  // Sizes of zero leave inner equal to the whole and draw nothing.
  Region inner = whole;
  for (int k = 1; k <= height; ++k)
    for (int dy : {-k, k}) {
      Region moved = whole;
      moved.Offset(0, dy);
      inner = Region::Combine(inner, moved, RGN_AND);
    }
  // The horizontal shifts apply to the vertically shrunk region, so a point stays only when its
  // whole (2w+1) x (2h+1) block lies in the region.
  const Region rows = inner;
  for (int k = 1; k <= width; ++k)
    for (int dx : {-k, k}) {
      Region moved = rows;
      moved.Offset(dx, 0);
      inner = Region::Combine(inner, moved, RGN_AND);
    }
  const Region frame = Region::Combine(whole, inner, RGN_DIFF);
  for (const RECT& r : frame.Rects()) FillRect(h, &r, brush);
  return TRUE;
}

BOOL InvertRgn(HDC h, HRGN region) {
  auto rgn = Lookup<RegionObject>(region);
  if (!rgn) return FALSE;
  for (const RECT& r : rgn->region.Rects()) InvertRect(h, &r);
  return TRUE;
}

// Writes the colour directly, ignoring the mix mode and the brush. It returns the colour with its
// top byte cleared, or CLR_INVALID outside the visible area.
COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  DcDraw d(h);
  if (!d) return CLR_INVALID;
  DeviceContext& dc = *d.dc;
  const int rx = x + dc.OffsetX(), ry = y + dc.OffsetY();
  if (!dc.Visible(rx, ry)) return CLR_INVALID;
  dc.raster->At(rx, ry) = ToPixel(color);
  SendPixels(dc, RECT{rx, ry, rx + 1, ry + 1});
  return color & 0x00FFFFFF;
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF color) { return SetPixel(h, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC h, int x, int y) {
  auto dc = LookupDC(h);
  // A DC with no raster has no pixels to read.
  if (!dc || !dc->raster) return CLR_INVALID;
  const int rx = x + dc->OffsetX(), ry = y + dc->OffsetY();
  if (!dc->Visible(rx, ry)) return CLR_INVALID;
  return ToColorRef(dc->raster->At(rx, ry));
}
