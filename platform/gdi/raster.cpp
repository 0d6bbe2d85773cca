#include "platform/gdi/raster.h"

#include <algorithm>
#include <cstring>

namespace wv::gdi {

void FillPixels(std::uint32_t* out, std::size_t count, std::uint32_t pixel) {
  // A run of the pixel kept per thread, copied out in pieces: the copy moves whole vector
  // registers.
  constexpr std::size_t kRun = 1024;
  thread_local std::uint32_t run[kRun];
  thread_local std::uint32_t runPixel = 0;
  thread_local bool made = false;
  if (count < 16) {
    for (std::size_t i = 0; i < count; ++i) out[i] = pixel;
    return;
  }
  if (!made || runPixel != pixel) {
    for (std::uint32_t& p : run) p = pixel;
    runPixel = pixel;
    made = true;
  }
  while (count > 0) {
    const std::size_t n = std::min(count, kRun);
    std::memcpy(out, run, n * sizeof(std::uint32_t));
    out += n;
    count -= n;
  }
}

Raster::Raster(int width, int height, std::uint32_t fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), origin_(nullptr), stride_(width_) {
  // At least one pixel, so an empty raster still has an address.
  const std::size_t count =
      std::max<std::size_t>(1, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  // Black pixels are the fresh memory itself: only the pages drawn on are touched.
  storage_ = MakeZeroedArray<std::uint32_t>(count);
  origin_ = storage_.get();
  if (fill != 0) FillPixels(origin_, count, fill);
}

Raster::Raster(int width, int height, std::uint32_t* origin, std::ptrdiff_t stride)
    : width_(width), height_(height), origin_(origin), stride_(stride) {}

void Raster::Fill(std::uint32_t pixel) {
  for (int y = 0; y < height_; ++y) FillPixels(Row(y), static_cast<std::size_t>(width_), pixel);
  Touch();
}

void Raster::CopyFrom(const Raster& src, int x, int y) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + src.Width()), y1 = std::min(height_, y + src.Height());
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row)
    std::memcpy(Row(row) + x0, src.Row(row - y) + (x0 - x), static_cast<std::size_t>(x1 - x0) * 4);
  Touch();
}

}  // namespace wv::gdi
