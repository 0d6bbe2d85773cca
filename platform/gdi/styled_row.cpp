/*
 * Paints a row with a dash pattern: whole eight-pixel blocks take their masks in one load from the
 * tile, and the remaining pixels follow the per-pixel flags. StyleRow runs an AVX2-compiled copy
 * of the same body when the CPU reports it, and the default build otherwise.
 */
#include "platform/gdi/styled_row.h"

#include <cstring>

#include "platform/base/cpu_features.h"

namespace wv::gdi {

namespace {

constexpr std::size_t kLanes = StyleTables::kLanes;

// The masks of any eight pixels from any place of the pattern are one load from `tile`.
__attribute__((always_inline)) inline void StyleRowBody(std::uint32_t* row, int n, const std::uint8_t* on,
                                                        std::size_t period, const std::uint32_t* tile,
                                                        std::size_t index, std::uint32_t pen,
                                                        const std::uint32_t* gap) {
  using Lanes = std::uint32_t __attribute__((vector_size(kLanes * sizeof(std::uint32_t))));
  const Lanes dash = Lanes{} + pen;
  const Lanes space = Lanes{} + (gap ? *gap : 0u);
  // After each block the pattern moves on by 8 mod period: with period 6, advance is 2, so index 5
  // becomes 7 and wraps to 1.
  const std::size_t advance = kLanes % period;
  const std::size_t whole = static_cast<std::size_t>(n) / kLanes * kLanes;
  for (std::size_t i = 0; i < whole; i += kLanes) {
    Lanes mask, out;
    // This load relies on index being below period, because tile holds only period + kLanes masks.
    std::memcpy(&mask, tile + index, sizeof mask);
    // With opaque gaps the block starts as the gap colour; otherwise the current pixels are loaded
    // so that lanes the mask leaves off keep them.
    if (gap)
      out = space;
    else
      std::memcpy(&out, row + i, sizeof out);
    out = (dash & mask) | (out & ~mask);
    std::memcpy(row + i, &out, sizeof out);
    index += advance;
    if (index >= period) index -= period;
  }
  // The tail continues from the index the blocks left off at, so the pattern carries on without a
  // break.
  for (std::size_t i = whole; i < static_cast<std::size_t>(n); ++i) {
    if (on[index])
      row[i] = pen;
    else if (gap)
      row[i] = *gap;
    if (++index == period) index = 0;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void StyleRowAvx2(std::uint32_t* row, int n, const std::uint8_t* on, std::size_t period,
                                                  const std::uint32_t* tile, std::size_t index, std::uint32_t pen,
                                                  const std::uint32_t* gap) {
  StyleRowBody(row, n, on, period, tile, index, pen, gap);
}
#endif

}  // namespace

// Does nothing for n <= 0 or an empty pattern (a solid pen). The index must be below
// style.on.size().
void StyleRow(std::uint32_t* row, int n, const StyleTables& style, std::size_t index, std::uint32_t pen,
              const std::uint32_t* gap) {
  if (n <= 0 || style.on.empty()) return;
  const std::size_t period = style.on.size();
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasAvx2()) {
    StyleRowAvx2(row, n, style.on.data(), period, style.tile.data(), index, pen, gap);
    return;
  }
#endif
  StyleRowBody(row, n, style.on.data(), period, style.tile.data(), index, pen, gap);
}

}  // namespace wv::gdi
