// A trace drawn by its column strokes shows the same pixels as the polyline through its points.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/window/winuser.h"
#include "recorder/display/trace_strokes.h"

namespace {
constexpr int kWidth = 400;
constexpr int kHeight = 120;

// Draws the points in black on a fresh white 400 x 120 32-bit bitmap, by Polyline or through
// BuildTraceStrokes and PolyPolyline. Returns the pixels row by row, each masked to its 24 colour
// bits.
std::vector<std::uint32_t> Draw(const std::vector<POINT>& points, bool strokes) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, so y = 0 is the top row, as in the points.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  if (strokes) {
    WvTraceStrokes s;
    BuildTraceStrokes(points.data(), static_cast<int>(points.size()), s);
    PolyPolyline(dc, s.points.data(), s.counts.data(), static_cast<DWORD>(s.counts.size()));
  } else {
    Polyline(dc, points.data(), static_cast<int>(points.size()));
  }
  auto raster = wv::gdi::DcRaster(dc);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < kHeight; ++y) {
    // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is masked off before pixels
    // are compared.
    for (int x = 0; x < kWidth; ++x) pixels.push_back(raster->At(x, y) & 0xFFFFFF);
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

// Pixels that differ, the last point's column left out (the polyline leaves its end point out).
int Differences(const std::vector<POINT>& points) {
  // a is the plain polyline and b the strokes; both are drawn from the same points.
  const std::vector<std::uint32_t> a = Draw(points, false), b = Draw(points, true);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (x == points.back().x) continue;
      differing += a[y * kWidth + x] != b[y * kWidth + x] ? 1 : 0;
    }
  }
  return differing;
}
}  // namespace

TEST(TraceStrokes, SamePixelsAsThePolylineForDenseSparseAndFlatTraces) {
  // The fixed seed makes the random traces the same on every run.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> y(5, kHeight - 5);
  std::vector<POINT> dense, sparse, flat, steps;
  // Integer division packs 1000 points into columns 10..359, about three to a column.
  for (int k = 0; k < 1000; ++k) dense.push_back(POINT{10 + k * 350 / 1000, y(random)});  // ~3 points a column
  for (int k = 0; k < 60; ++k) sparse.push_back(POINT{10 + k * 6, y(random)});            // 6 columns apart
  for (int k = 0; k < 300; ++k) flat.push_back(POINT{10 + k, 60});
  // Steps: y jumps between values of (k mod 7) x (k mod 3), giving sudden one-column changes.
  for (int k = 0; k < 300; ++k) steps.push_back(POINT{10 + k, 20 + (k % 7) * (k % 3)});
  std::vector<POINT> smooth;
  // Smooth: y moves by one every 7 points in a sawtooth between 50 and 70, so each column changes
  // little.
  for (int k = 0; k < 1000; ++k) smooth.push_back(POINT{10 + k * 350 / 1000, 60 + (k / 7) % 21 - 10});
  for (const auto* trace : {&dense, &sparse, &flat, &steps, &smooth}) EXPECT_EQ(Differences(*trace), 0);
  // Tall noisy columns are drawn as one stroke a column, smooth traces as one polyline.
  WvTraceStrokes s;
  BuildTraceStrokes(dense.data(), static_cast<int>(dense.size()), s);
  // More than 300 strokes means the dense trace's columns were drawn one stroke each.
  EXPECT_GT(s.counts.size(), 300u);
  // Clearing s makes the count below belong to the smooth trace alone.
  s.Clear();
  BuildTraceStrokes(smooth.data(), static_cast<int>(smooth.size()), s);
  EXPECT_EQ(s.counts.size(), 1u);
}
