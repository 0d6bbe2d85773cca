// The pixels of clipboard pictures (0x00RRGGBB, top row first), for tests that compare what
// the clipboard holds with what was put there.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clipboard/clipboard.h"
#include "platform/gdi/dib_format.h"

namespace wv::testing {

using Pixels = std::vector<std::uint32_t>;

inline Pixels PixelsOfRaster(const gdi::Raster& r) {
  Pixels p;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) p.push_back(r.At(x, y));
  return p;
}

// A bitmap (CF_BITMAP); empty when the handle is none.
inline Pixels PixelsOfBitmap(HANDLE bitmap) {
  BITMAP b{};
  if (!GetObject(bitmap, sizeof b, &b)) return {};
  Pixels p(static_cast<std::size_t>(b.bmWidth) * b.bmHeight);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), b.bmWidth, -b.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  GetDIBits(nullptr, static_cast<HBITMAP>(bitmap), 0, static_cast<UINT>(b.bmHeight), p.data(), &info, DIB_RGB_COLORS);
  return p;
}

// A block holding a packed DIB (CF_DIB); empty when it holds none.
inline Pixels PixelsOfDib(HANDLE block) {
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
  auto r = gdi::RasterOfPackedDib(bytes, GlobalSize(block));
  GlobalUnlock(block);
  return r ? PixelsOfRaster(*r) : Pixels{};
}

// A bitmap with these pixels.
inline HBITMAP BitmapOfPixels(int w, int h, const Pixels& pixels) { return CreateBitmap(w, h, 1, 32, pixels.data()); }

}  // namespace wv::testing
