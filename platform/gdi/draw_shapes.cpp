// Lines, shapes, fills and pixels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/pixel_ops.h"
#include "platform/gdi/user_drawing.h"

namespace wv::gdi {
namespace {

// Cosmetic pen styles, in pixels: on, off, on, off, ...
const std::vector<int>& StylePattern(int style) {
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3},
      alternate{1, 1}, solid{};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
    default: return solid;
  }
}

int PatternLength(const std::vector<int>& p) {
  int n = 0;
  for (int v : p) n += v;
  return n;
}

bool PatternOn(const std::vector<int>& p, int position) {
  int n = position % PatternLength(p);
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (n < p[i]) return (i % 2) == 0;
    n -= p[i];
  }
  return true;
}

// Draws from (x0,y0) to (x1,y1) in raster coordinates without the last point.
void DrawThinLine(DeviceContext& dc, int x0, int y0, int x1, int y1, std::uint32_t pen, int& stylePos) {
  const int rop = dc.state.rop2;
  const auto& pattern = StylePattern(dc.state.pen->width > 1 ? PS_SOLID : dc.state.pen->style);
  const bool styled = !pattern.empty();
  const std::uint32_t bk = ToPixel(dc.state.bkColor);
  const bool opaqueGaps = dc.state.bkMode == OPAQUE;
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0, y = y0;
  // The common case of the traces: a solid copy-pen segment wholly inside a simple clip.
  const RECT& cb = dc.clipBounds;
  if (!styled && rop == R2_COPYPEN && dc.clipIsRect && std::min(x0, x1) >= cb.left && std::max(x0, x1) < cb.right &&
      std::min(y0, y1) >= cb.top && std::max(y0, y1) < cb.bottom) {
    Raster& r = *dc.raster;
    while (x != x1 || y != y1) {
      r.At(x, y) = pen;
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
    stylePos += std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    return;
  }
  // The pattern unrolled to one flag per pixel, walked with a running index.
  std::vector<bool> on;
  if (styled) {
    on.resize(static_cast<std::size_t>(PatternLength(pattern)));
    for (std::size_t i = 0; i < on.size(); ++i) on[i] = PatternOn(pattern, static_cast<int>(i));
  }
  std::size_t index = styled ? static_cast<std::size_t>(stylePos) % on.size() : 0;
  const bool inside = dc.clipIsRect && std::min(x0, x1) >= cb.left && std::max(x0, x1) < cb.right &&
                      std::min(y0, y1) >= cb.top && std::max(y0, y1) < cb.bottom;
  while (x != x1 || y != y1) {
    const bool draw = !styled || on[index];
    if (draw || opaqueGaps) {
      const std::uint32_t colour = draw ? pen : bk;
      if (inside) {
        std::uint32_t& d = dc.raster->At(x, y);
        d = MixRop2(rop, colour, d);
      } else {
        PlotRaster(dc, x, y, colour, rop);
      }
    }
    ++stylePos;
    if (styled && ++index == on.size()) index = 0;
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

// Wide pens: the covered pixels are gathered in a mask first so that every pixel is mixed
// once (an exclusive-or line drawn twice then restores the picture).
void DrawWideLine(DeviceContext& dc, int x0, int y0, int x1, int y1, std::uint32_t pen) {
  const int w = dc.state.pen->width;
  const int r = w / 2;
  const int left = std::min(x0, x1) - r - 1, top = std::min(y0, y1) - r - 1;
  const int mw = std::abs(x1 - x0) + 2 * r + 3, mh = std::abs(y1 - y0) + 2 * r + 3;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(mw) * mh, 0);
  auto stamp = [&](int cx, int cy) {
    for (int oy = -r; oy < w - r; ++oy)
      for (int ox = -r; ox < w - r; ++ox) {
        // A round nib: keep the corners of the square out for widths above 2.
        if (w > 2) {
          const double fx = ox + 0.5 - (w % 2 ? 0.5 : 0.0), fy = oy + 0.5 - (w % 2 ? 0.5 : 0.0);
          if (fx * fx + fy * fy > (w / 2.0) * (w / 2.0) + 0.25) continue;
        }
        mask[static_cast<std::size_t>(cy + oy - top) * mw + (cx + ox - left)] = 1;
      }
  };
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy, x = x0, y = y0;
  for (;;) {
    stamp(x, y);
    if (x == x1 && y == y1) break;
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
  for (int my = 0; my < mh; ++my)
    for (int mx = 0; mx < mw; ++mx)
      if (mask[static_cast<std::size_t>(my) * mw + mx]) PlotRaster(dc, left + mx, top + my, pen, dc.state.rop2);
}

void DrawSegment(DeviceContext& dc, int x0, int y0, int x1, int y1, int& stylePos) {
  if (!dc.HasPen() || !dc.raster) return;
  const std::uint32_t pen = ToPixel(dc.PenColor());
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  if (dc.state.pen->width > 1)
    DrawWideLine(dc, x0 + ox, y0 + oy, x1 + ox, y1 + oy, pen);
  else
    DrawThinLine(dc, x0 + ox, y0 + oy, x1 + ox, y1 + oy, pen, stylePos);
}

void FillRectRaster(DeviceContext& dc, RECT r, const BrushObject& brush, COLORREF color, int rop2) {
  r.left = std::max(r.left, dc.clipBounds.left);
  r.right = std::min(r.right, dc.clipBounds.right);
  r.top = std::max(r.top, dc.clipBounds.top);
  r.bottom = std::min(r.bottom, dc.clipBounds.bottom);
  for (int y = r.top; y < r.bottom; ++y) FillSpanBrush(dc, y, r.left, r.right, brush, color, rop2);
}

struct Span {
  int y, x0, x1;  // logical, x1 exclusive
};

// Row spans of the ellipse inscribed in [l, r) x [t, b).
std::vector<Span> EllipseSpans(int l, int t, int r, int b) {
  std::vector<Span> spans;
  const double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
  const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  if (rx <= 0 || ry <= 0) return spans;
  for (int y = t; y < b; ++y) {
    const double fy = (y - cy) / ry;
    const double h = 1.0 - fy * fy;
    if (h < 0) continue;
    const double half = rx * std::sqrt(h);
    int x0 = static_cast<int>(std::lround(cx - half + 0.5));
    int x1 = static_cast<int>(std::lround(cx + half - 0.5)) + 1;
    x0 = std::max(x0, l);
    x1 = std::min(x1, r);
    if (x0 < x1) spans.push_back(Span{y, x0, x1});
  }
  return spans;
}

}  // namespace

void FillSpanBrush(DeviceContext& dc, int ry, int x0, int x1, const BrushObject& brush, COLORREF color, int rop2) {
  const std::uint32_t pixel = ToPixel(color);
  if (brush.style != BS_HATCHED) {
    FillSpanSolid(dc, ry, x0, x1, pixel, rop2);
    return;
  }
  const std::uint32_t bk = ToPixel(dc.state.bkColor);
  const bool opaque = dc.state.bkMode == OPAQUE;
  ForClippedSpan(dc, ry, x0, x1, [&](std::uint32_t* row, int a, int b) {
    for (int x = a; x < b; ++x) {
      const int u = x & 7, v = ry & 7;
      bool on = false;
      switch (brush.hatch) {
        case HS_HORIZONTAL: on = v == 0; break;
        case HS_VERTICAL: on = u == 0; break;
        case HS_FDIAGONAL: on = u == v; break;
        case HS_BDIAGONAL: on = u == 7 - v; break;
        case HS_CROSS: on = u == 0 || v == 0; break;
        default: on = u == v || u == 7 - v; break;
      }
      if (on)
        row[x] = MixRop2(rop2, pixel, row[x]);
      else if (opaque)
        row[x] = MixRop2(rop2, bk, row[x]);
    }
  });
}

}  // namespace wv::gdi

using namespace wv::gdi;

namespace {

struct DcDraw {
  std::shared_ptr<DeviceContext> dc;
  explicit DcDraw(HDC h) : dc(LookupDC(h)) {}
  explicit operator bool() const { return dc && dc->raster; }
  ~DcDraw() {
    if (dc) dc->Touched();
  }
};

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

// The traces' case: a long solid copy-pen polyline wholly inside a simple clip is drawn in
// one tight loop, without the per-segment and per-pixel checks.
bool FastPolyline(DeviceContext& dc, const POINT* pts, int count) {
  if (!dc.HasPen() || !dc.raster || dc.state.rop2 != R2_COPYPEN || dc.state.pen->width > 1 || !dc.clipIsRect)
    return false;
  const int style = dc.state.pen->style & PS_STYLE_MASK;
  if (style != PS_SOLID && style != PS_INSIDEFRAME) return false;
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  LONG minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, pts[i].x);
    maxX = std::max(maxX, pts[i].x);
    minY = std::min(minY, pts[i].y);
    maxY = std::max(maxY, pts[i].y);
  }
  const RECT& cb = dc.clipBounds;
  if (minX + ox < cb.left || maxX + ox >= cb.right || minY + oy < cb.top || maxY + oy >= cb.bottom) return false;
  const std::uint32_t pen = ToPixel(dc.PenColor());
  Raster& r = *dc.raster;
  for (int i = 1; i < count; ++i) {
    int x = pts[i - 1].x + ox, y = pts[i - 1].y + oy;
    const int x1 = pts[i].x + ox, y1 = pts[i].y + oy;
    const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    int err = dx + dy;
    while (x != x1 || y != y1) {
      r.At(x, y) = pen;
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
  return true;
}

void OutlinePolyline(DeviceContext& dc, const POINT* pts, int count, bool close) {
  if (!close && count > 2 && FastPolyline(dc, pts, count)) return;
  int& style = StyleFor(dc, true);
  for (int i = 1; i < count; ++i) DrawSegment(dc, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, style);
  if (close && count > 1) DrawSegment(dc, pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y, style);
}

}  // namespace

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
  DrawSegment(*d.dc, d.dc->state.position.x, d.dc->state.position.y, x, y, StyleFor(*d.dc, false));
  d.dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* pts, int count) {
  DcDraw d(h);
  if (!d || !pts || count < 2) return FALSE;
  OutlinePolyline(*d.dc, pts, count, false);
  return TRUE;
}

BOOL PolylineTo(HDC h, const POINT* pts, DWORD count) {
  DcDraw d(h);
  if (!d || !pts) return FALSE;
  int& style = StyleFor(*d.dc, false);
  for (DWORD i = 0; i < count; ++i) {
    DrawSegment(*d.dc, d.dc->state.position.x, d.dc->state.position.y, pts[i].x, pts[i].y, style);
    d.dc->state.position = pts[i];
  }
  return TRUE;
}

BOOL PolyPolyline(HDC h, const POINT* pts, const DWORD* counts, DWORD polylines) {
  if (!pts || !counts) return FALSE;
  for (DWORD i = 0; i < polylines; ++i) {
    Polyline(h, pts, static_cast<int>(counts[i]));
    pts += counts[i];
  }
  return TRUE;
}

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
      const double cy = y + 0.5;
      for (int i = 0; i < count; ++i) {
        const POINT a = pts[i], b = pts[(i + 1) % count];
        if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy))
          xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        const int x0 = static_cast<int>(std::ceil(xs[i] - 0.5)), x1 = static_cast<int>(std::ceil(xs[i + 1] - 0.5));
        FillSpanBrush(dc, y + dc.OffsetY(), x0 + dc.OffsetX(), x1 + dc.OffsetX(), *dc.state.brush, dc.BrushColor(),
                      dc.state.rop2);
      }
    }
  }
  OutlinePolyline(dc, pts, count, true);
  return TRUE;
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  DcDraw d(h);
  if (!d) return FALSE;
  DeviceContext& dc = *d.dc;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  if (!dc.HasPen()) {
    // Without a pen the filled area is one pixel smaller, as on Windows.
    if (dc.HasBrush())
      FillRectRaster(dc, RECT{l + ox, t + oy, r - 1 + ox, b - 1 + oy}, *dc.state.brush, dc.BrushColor(), dc.state.rop2);
    return TRUE;
  }
  const int inset = dc.state.pen->width / 2;
  if (dc.HasBrush())
    FillRectRaster(dc, RECT{l + 1 + inset + ox, t + 1 + inset + oy, r - 1 - inset + ox, b - 1 - inset + oy},
                   *dc.state.brush, dc.BrushColor(), dc.state.rop2);
  if (r - l <= 1 || b - t <= 1) {
    FillRectRaster(dc, RECT{l + ox, t + oy, std::max(r, l + 1) + ox, std::max(b, t + 1) + oy}, BrushObject{},
                   dc.PenColor(), dc.state.rop2);
    return TRUE;
  }
  const POINT outline[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
  OutlinePolyline(dc, outline, 4, true);
  return TRUE;
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int, int) { return Rectangle(h, l, t, r, b); }

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  DcDraw d(h);
  if (!d) return FALSE;
  DeviceContext& dc = *d.dc;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const auto spans = EllipseSpans(l, t, r, b);
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  if (dc.HasBrush())
    for (const auto& s : spans)
      FillSpanBrush(dc, s.y + oy, s.x0 + ox, s.x1 + ox, *dc.state.brush, dc.BrushColor(), dc.state.rop2);
  if (dc.HasPen()) {
    // The outline: on each row the pixels from the span's end to where the neighbouring rows end.
    const std::uint32_t pen = ToPixel(dc.PenColor());
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const Span& s = spans[i];
      int innerL = s.x1, innerR = s.x0;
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
      for (int x = s.x0; x < leftEnd; ++x) PlotRaster(dc, x + ox, s.y + oy, pen, dc.state.rop2);
      for (int x = rightStart; x < s.x1; ++x) PlotRaster(dc, x + ox, s.y + oy, pen, dc.state.rop2);
    }
  }
  return TRUE;
}

namespace {
std::vector<POINT> ArcPoints(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  double a0 = std::atan2(-(ys - cy), xs - cx), a1 = std::atan2(-(ye - cy), xe - cx);
  if (a1 <= a0) a1 += 2 * M_PI;  // counter-clockwise from start to end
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
  return Polyline(h, pts.data(), static_cast<int>(pts.size()));
}

BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  auto pts = ArcPoints(l, t, r, b, xs, ys, xe, ye);
  pts.push_back(POINT{(l + r) / 2, (t + b) / 2});
  return Polygon(h, pts.data(), static_cast<int>(pts.size()));
}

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
  FillRectRaster(dc, r, *b, b->dcBrush ? dc.state.dcBrushColor : b->color, R2_COPYPEN);
  return 1;
}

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
  for (int y = r.top; y < r.bottom; ++y) FillSpanSolid(dc, y, r.left, r.right, 0, R2_NOT);
  return TRUE;
}

BOOL FillRgn(HDC h, HRGN region, HBRUSH brush) {
  auto rgn = Lookup<RegionObject>(region);
  if (!rgn) return FALSE;
  for (const RECT& r : rgn->region.Rects()) FillRect(h, &r, brush);
  return TRUE;
}

BOOL PaintRgn(HDC h, HRGN region) {
  auto dc = LookupDC(h);
  return dc ? FillRgn(h, region, static_cast<HBRUSH>(dc->state.brushHandle)) : FALSE;
}

BOOL FrameRgn(HDC h, HRGN region, HBRUSH brush, int, int) {
  auto rgn = Lookup<RegionObject>(region);
  if (!rgn) return FALSE;
  for (const RECT& r : rgn->region.Rects()) FrameRect(h, &r, brush);
  return TRUE;
}

BOOL InvertRgn(HDC h, HRGN region) {
  auto rgn = Lookup<RegionObject>(region);
  if (!rgn) return FALSE;
  for (const RECT& r : rgn->region.Rects()) InvertRect(h, &r);
  return TRUE;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  DcDraw d(h);
  if (!d) return CLR_INVALID;
  DeviceContext& dc = *d.dc;
  const int rx = x + dc.OffsetX(), ry = y + dc.OffsetY();
  if (!dc.Visible(rx, ry)) return CLR_INVALID;
  dc.raster->At(rx, ry) = ToPixel(color);
  return color & 0x00FFFFFF;
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF color) { return SetPixel(h, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC h, int x, int y) {
  auto dc = LookupDC(h);
  if (!dc || !dc->raster) return CLR_INVALID;
  const int rx = x + dc->OffsetX(), ry = y + dc->OffsetY();
  if (!dc->Visible(rx, ry)) return CLR_INVALID;
  return ToColorRef(dc->raster->At(rx, ry));
}
