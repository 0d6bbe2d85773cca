// Per-pixel mixing and clipped span writing shared by the drawing calls.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi_objects.h"

namespace wv::gdi {

// The 16 binary mix modes: (mode - 1) is a truth table over pen and destination bits.
inline std::uint32_t MixRop2(int rop2, std::uint32_t p, std::uint32_t d) {
  switch (rop2) {
    case R2_COPYPEN: return p;
    case R2_XORPEN: return (p ^ d) & 0x00FFFFFF;
    case R2_NOTXORPEN: return ~(p ^ d) & 0x00FFFFFF;
    case R2_NOT: return ~d & 0x00FFFFFF;
    case R2_NOP: return d;
    default: {
      const unsigned t = static_cast<unsigned>(rop2 - 1);
      std::uint32_t r = 0;
      if (t & 8) r |= p & d;
      if (t & 4) r |= p & ~d;
      if (t & 2) r |= ~p & d;
      if (t & 1) r |= ~p & ~d;
      return r & 0x00FFFFFF;
    }
  }
}

// A glyph's coverage a (1 to 255) over pixel d: each channel moved toward the text colour c to
// the nearest, (c * a + d * (255 - a) + 127) / 255. Red and blue share one 32-bit product, and
// x / 255 for x up to 255 * 255 + 127 is (x + 1 + (x >> 8)) >> 8 exactly.
inline std::uint32_t BlendCoverage(std::uint32_t d, std::uint32_t c, unsigned a) {
  const unsigned na = 255 - a;
  std::uint32_t rb = (c & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na + 0x007F007Fu;
  std::uint32_t g = ((c >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * na + 127u;
  rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  g = (g + 1u + (g >> 8)) >> 8;
  return rb | (g << 8);
}

// The 256 ternary raster operations: bit (P<<2 | S<<1 | D) of the operation's index byte.
inline std::uint32_t MixRop3(std::uint32_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  const unsigned code = (rop >> 16) & 0xFF;
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r & 0x00FFFFFF;
}

inline void PlotRaster(DeviceContext& dc, int rx, int ry, std::uint32_t pixel, int rop2) {
  if (!dc.Visible(rx, ry)) return;
  std::uint32_t& d = dc.raster->At(rx, ry);
  d = MixRop2(rop2, pixel, d);
}

// Fills raster pixels [x0, x1) of row ry through the clip.
template <class PixelFn>
void ForClippedSpan(DeviceContext& dc, int ry, int x0, int x1, PixelFn&& fn) {
  if (ry < dc.clipBounds.top || ry >= dc.clipBounds.bottom) return;
  auto run = [&](int a, int b) {
    a = std::max(a, x0);
    b = std::min(b, x1);
    if (a < b) fn(dc.raster->Row(ry), a, b);
  };
  if (dc.clipIsRect) {
    run(dc.clipBounds.left, dc.clipBounds.right);
    return;
  }
  for (const RECT& r : dc.clip.Rects())
    if (ry >= r.top && ry < r.bottom) run(r.left, r.right);
}

inline void FillSpanSolid(DeviceContext& dc, int ry, int x0, int x1, std::uint32_t pixel, int rop2) {
  ForClippedSpan(dc, ry, x0, x1, [&](std::uint32_t* row, int a, int b) {
    if (rop2 == R2_COPYPEN) {
      FillPixels(row + a, static_cast<std::size_t>(b - a), pixel);
    } else {
      for (int x = a; x < b; ++x) row[x] = MixRop2(rop2, pixel, row[x]);
    }
  });
}

// A drawing call's hold on its DC: looked up once, marked as drawn on when the call ends.
struct DcDraw {
  std::shared_ptr<DeviceContext> dc;
  explicit DcDraw(HDC h) : dc(LookupDC(h)) {}
  explicit operator bool() const { return dc && dc->raster; }
  ~DcDraw() {
    if (dc) dc->Touched();
  }
};

// Brush fill of one span in raster coordinates (hatches are aligned to the raster).
void FillSpanBrush(DeviceContext& dc, int ry, int x0, int x1, const BrushObject& brush, COLORREF color, int rop2);

}  // namespace wv::gdi
