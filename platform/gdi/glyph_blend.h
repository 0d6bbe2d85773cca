// An upright glyph's coverage blended into the picture at once, eight pixels at a time where the
// processor has 256-bit integer vectors: each pixel as BlendCoverage mixes it, pixels of no
// coverage left as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wv::gdi {

// The glyph of `width` x `height` coverage bytes (row after row) over the pixels from `topLeft`,
// rows `stride` pixels apart; every one of them inside the picture.
void BlendGlyph(std::uint32_t* topLeft, std::ptrdiff_t stride, const std::uint8_t* coverage, int width, int height,
                std::uint32_t colour);

}  // namespace wv::gdi
