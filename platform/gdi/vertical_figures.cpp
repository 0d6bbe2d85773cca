#include "platform/gdi/vertical_figures.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/base/cpu_features.h"

namespace wv::gdi {

namespace {

// Rows of one band: 64 rows of a full-HD picture are half a megabyte, which the cache keeps
// while every figure of the band is drawn.
constexpr int kBandRows = 32;

// Filled row by row when the bounding box is at most this many times the pixels drawn.
constexpr long kDenseBox = 4;

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  long pixels = 0;
};

Box BoxOf(std::span<const VerticalSpan> spans) {
  Box b;
  for (const VerticalSpan& s : spans) {
    b.left = std::min(b.left, s.x);
    b.right = std::max(b.right, s.x + 1);
    b.top = std::min(b.top, s.top);
    b.bottom = std::max(b.bottom, s.bottom);
    b.pixels += s.bottom - s.top;
  }
  return b;
}

// Calls visit(span, first row, end row) for each span's part in each band, band by band.
template <class Visit>
void ByBands(std::span<const VerticalSpan> spans, const Box& box, Visit&& visit) {
  for (int band = box.top; band < box.bottom; band += kBandRows) {
    const int bandEnd = std::min(band + kBandRows, box.bottom);
    for (const VerticalSpan& s : spans) {
      const int top = std::max(s.top, band), bottom = std::min(s.bottom, bandEnd);
      if (top < bottom) visit(s, top, bottom);
    }
  }
}

// True when every span covers the same rows from the same origin in the same direction (the
// lower parts of a run of marks' lines).
bool SameRows(std::span<const VerticalSpan> spans) {
  const VerticalSpan& f = spans.front();
  for (const VerticalSpan& s : spans)
    if (s.top != f.top || s.bottom != f.bottom || s.origin != f.origin || s.step != f.step) return false;
  return true;
}

// Spans over the same rows drawn row by row: the stores go along each row in turn instead of
// down the columns. `colourOf(y)` gives the row's colour, or null to leave the row alone. Every
// span takes the row's colour, so their order does not matter: the columns are sorted, repeats
// dropped, and two neighbours (the two-pixel lines of index marks) stored together.
template <class RowColour>
void ByRows(Raster& raster, std::span<const VerticalSpan> spans, RowColour&& colourOf) {
  thread_local std::vector<int> columnsRoom, pairsRoom, singlesRoom;
  std::vector<int>& columns = columnsRoom;
  std::vector<int>& pairs = pairsRoom;
  std::vector<int>& singles = singlesRoom;
  columns.clear();
  for (const VerticalSpan& s : spans) columns.push_back(s.x);
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  pairs.clear();
  singles.clear();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i + 1 < columns.size() && columns[i + 1] == columns[i] + 1) {
      pairs.push_back(columns[i]);
      ++i;
    } else {
      singles.push_back(columns[i]);
    }
  }
  for (int y = spans.front().top; y < spans.front().bottom; ++y) {
    const std::uint32_t* colour = colourOf(y);
    if (!colour) continue;
    const std::uint32_t pixel = *colour;
    const std::uint32_t two[2] = {pixel, pixel};
    std::uint32_t* const row = raster.Row(y);
    for (const int x : pairs) std::memcpy(row + x, two, sizeof two);
    for (const int x : singles) row[x] = pixel;
  }
}

void FillColumn(Raster& raster, int x, int top, int bottom, std::uint32_t pixel) {
  std::uint32_t* p = &raster.At(x, top);
  const std::ptrdiff_t stride = raster.Stride();
  for (int y = top; y < bottom; ++y, p += stride) *p = pixel;
}

// Rows [top, bottom) of the columns from `left` on, each pixel set to `pixel` where
// `first[i] <= y < end[i]`: a select over eight pixels at a time, in one register where the
// processor has 256-bit integer vectors.
__attribute__((always_inline)) inline void FillMaskedRowsBody(Raster& raster, int left, int top, int bottom,
                                                              const std::vector<int>& first,
                                                              const std::vector<int>& end, std::uint32_t pixel) {
  using Lanes = std::int32_t __attribute__((vector_size(32)));
  constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::int32_t);
  const std::size_t n = first.size(), whole = n / kLanes * kLanes;
  const int* const f = first.data();
  const int* const e = end.data();
  const Lanes pen = Lanes{} + static_cast<std::int32_t>(pixel);
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = raster.Row(y) + left;
    const Lanes rowY = Lanes{} + y;
    for (std::size_t i = 0; i < whole; i += kLanes) {
      Lanes from, to, out;
      std::memcpy(&from, f + i, sizeof from);
      std::memcpy(&to, e + i, sizeof to);
      std::memcpy(&out, row + i, sizeof out);
      const Lanes inside = (from <= rowY) & (rowY < to);
      out = (out & ~inside) | (pen & inside);
      std::memcpy(row + i, &out, sizeof out);
    }
    for (std::size_t i = whole; i < n; ++i)
      if (f[i] <= y && y < e[i]) row[i] = pixel;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void FillMaskedRowsAvx2(Raster& raster, int left, int top, int bottom,
                                                        const std::vector<int>& first, const std::vector<int>& end,
                                                        std::uint32_t pixel) {
  FillMaskedRowsBody(raster, left, top, bottom, first, end, pixel);
}
#endif

void FillMaskedRows(Raster& raster, int left, int top, int bottom, const std::vector<int>& first,
                    const std::vector<int>& end, std::uint32_t pixel) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasAvx2()) {
    FillMaskedRowsAvx2(raster, left, top, bottom, first, end, pixel);
    return;
  }
#endif
  FillMaskedRowsBody(raster, left, top, bottom, first, end, pixel);
}

}  // namespace

void FillVerticalSpans(Raster& raster, std::span<const VerticalSpan> spans, std::uint32_t pixel) {
  if (spans.empty()) return;
  const Box box = BoxOf(spans);
  const long area = static_cast<long>(box.right - box.left) * (box.bottom - box.top);
  if (area > kDenseBox * box.pixels) {
    if (SameRows(spans)) {
      ByRows(raster, spans, [&](int) { return &pixel; });
      return;
    }
    ByBands(spans, box,
            [&](const VerticalSpan& s, int top, int bottom) { FillColumn(raster, s.x, top, bottom, pixel); });
    return;
  }
  // One range per column; a second range of a column that does not touch the first is drawn
  // on its own. The thread's buffers are looked up once, not at every span.
  thread_local std::vector<int> firstRoom, endRoom;
  thread_local std::vector<VerticalSpan> apartRoom;
  std::vector<int>& first = firstRoom;
  std::vector<int>& end = endRoom;
  std::vector<VerticalSpan>& apart = apartRoom;
  const std::size_t n = static_cast<std::size_t>(box.right - box.left);
  first.assign(n, INT_MAX);
  end.assign(n, INT_MIN);
  apart.clear();
  int* const f = first.data();
  int* const e = end.data();
  for (const VerticalSpan& s : spans) {
    const std::size_t i = static_cast<std::size_t>(s.x - box.left);
    if (f[i] == INT_MAX) {
      f[i] = s.top;
      e[i] = s.bottom;
    } else if (s.top <= e[i] && s.bottom >= f[i]) {
      f[i] = std::min(f[i], s.top);
      e[i] = std::max(e[i], s.bottom);
    } else {
      apart.push_back(s);
    }
  }
  FillMaskedRows(raster, box.left, box.top, box.bottom, first, end, pixel);
  for (const VerticalSpan& s : apart) FillColumn(raster, s.x, s.top, s.bottom, pixel);
}

void StyleVerticalSpans(Raster& raster, std::span<const VerticalSpan> spans, const StyleTables& style,
                        std::uint32_t pen, const std::uint32_t* gap) {
  if (spans.empty() || style.on.empty()) return;
  const int length = static_cast<int>(style.on.size());
  // From each place of the pattern, how many places on (down) or back (up) keep its flag.
  const int* const forward = style.ahead.data();
  const int* const backward = style.back.data();
  const std::uint8_t* const flags = style.on.data();
  if (SameRows(spans)) {
    // One place of the pattern for the whole row: one on (down) or back (up) per row.
    const VerticalSpan& f = spans.front();
    int index = ((f.top - f.origin) * f.step) % length;
    ByRows(raster, spans, [&](int) {
      const std::uint32_t* colour = flags[index] ? &pen : gap;
      index += f.step;
      if (index == length) index = 0;
      if (index < 0) index = length - 1;
      return colour;
    });
    return;
  }
  const std::ptrdiff_t stride = raster.Stride();
  ByBands(spans, BoxOf(spans), [&](const VerticalSpan& s, int top, int bottom) {
    // The pattern's place at `top`, then one place on (down) or back (up) per row, a run of
    // one flag at a time.
    int index = ((top - s.origin) * s.step) % length;
    std::uint32_t* p = &raster.At(s.x, top);
    for (int y = top; y < bottom;) {
      const int n = std::min(s.step > 0 ? forward[index] : backward[index], bottom - y);
      if (flags[index] || gap) {
        const std::uint32_t colour = flags[index] ? pen : *gap;
        for (int k = 0; k < n; ++k, p += stride) *p = colour;
      } else {
        p += n * stride;
      }
      y += n;
      // A run ends at the pattern's end at most: one wrap either way.
      index += s.step * n;
      if (index == length) index = 0;
      if (index < 0) index = length - 1;
    }
  });
}

}  // namespace wv::gdi
