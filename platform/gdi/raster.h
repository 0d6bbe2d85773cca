// The pixel store under every device context: a 32-bit raster with pixels 0x00RRGGBB.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/base/zeroed_memory.h"

namespace wv::gdi {

inline std::uint32_t ToPixel(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
inline COLORREF ToColorRef(std::uint32_t p) { return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu); }

// Writes `count` copies of `pixel` from `out` with the widest stores the machine has (a plain
// loop of 32-bit stores takes several times as long as a copy of the same pixels).
void FillPixels(std::uint32_t* out, std::size_t count, std::uint32_t pixel);

// Rows run top-down through `origin` and `stride` (in pixels; negative for the bottom-up
// memory of a DIB section). A raster either owns its pixels or lies over a DIB's memory.
class Raster {
 public:
  Raster(int width, int height, std::uint32_t fill = 0x00FFFFFF);
  // A raster over foreign memory (the caller keeps it alive as long as the raster).
  Raster(int width, int height, std::uint32_t* origin, std::ptrdiff_t stride);
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::ptrdiff_t Stride() const { return stride_; }  // pixels from one row to the next
  std::uint32_t* Row(int y) { return origin_ + y * stride_; }
  const std::uint32_t* Row(int y) const { return origin_ + y * stride_; }
  std::uint32_t& At(int x, int y) { return Row(y)[x]; }
  std::uint32_t At(int x, int y) const { return Row(y)[x]; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  void Fill(std::uint32_t pixel);
  // Copies the overlapping part of another raster to (x, y).
  void CopyFrom(const Raster& src, int x, int y);

  // Bumped by every drawing call, so a compositor knows when to look again.
  void Touch() { version_.fetch_add(1, std::memory_order_relaxed); }
  std::uint64_t Version() const { return version_.load(std::memory_order_relaxed); }

 private:
  int width_;
  int height_;
  ZeroedArray<std::uint32_t> storage_;  // null over foreign memory
  std::uint32_t* origin_;
  std::ptrdiff_t stride_;
  std::atomic<std::uint64_t> version_{0};
};

}  // namespace wv::gdi
