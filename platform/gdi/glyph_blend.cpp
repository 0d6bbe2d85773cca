/*
 * Blends a glyph's 8-bit coverage into 32-bit pixels, mixing the colour with each pixel by
 * coverage over 255. BlendGlyph chooses at run time between a scalar loop and an AVX2 path, which
 * exists only in x86-64 GCC-compatible builds. Both walk the glyph row by row: coverage rows lie
 * `width` bytes apart and pixel rows `stride` pixels apart.
 */
#include "platform/gdi/glyph_blend.h"

#include "platform/base/cpu_features.h"
#include "platform/gdi/pixel_ops.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace wv::gdi {

namespace {

void BlendGlyphPlain(std::uint32_t* topLeft, std::ptrdiff_t stride, const std::uint8_t* coverage, int width, int height,
                     std::uint32_t colour) {
  // Pixels of zero coverage are skipped, so they are neither read nor written.
  for (int y = 0; y < height; ++y, topLeft += stride, coverage += width)
    for (int x = 0; x < width; ++x)
      if (coverage[x]) topLeft[x] = BlendCoverage(topLeft[x], colour, coverage[x]);
}

#if defined(__x86_64__) && defined(__GNUC__)
// BlendCoverage on eight lanes. A row's last pixels are loaded and stored under a lane mask, and
// their coverage gathered byte by byte: nothing past the row or the glyph is read or written.
__attribute__((target("avx2"))) void BlendGlyphAvx2(std::uint32_t* topLeft, std::ptrdiff_t stride,
                                                    const std::uint8_t* coverage, int width, int height,
                                                    std::uint32_t colour) {
  // Red and blue share one lane, each in its own 16-bit half. A product plus rounding is at most
  // 255*255+127 = 65152, which stays inside its half, so one multiply mixes both channels. The
  // colour's top byte is dropped.
  const __m256i rbColour = _mm256_set1_epi32(static_cast<int>(colour & 0x00FF00FFu));
  const __m256i gColour = _mm256_set1_epi32(static_cast<int>((colour >> 8) & 0xFFu));
  const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF), byte = _mm256_set1_epi32(0xFF);
  const __m256i rbRound = _mm256_set1_epi32(0x007F007F), gRound = _mm256_set1_epi32(127);
  const __m256i rbOne = _mm256_set1_epi32(0x00010001), one = _mm256_set1_epi32(1);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int y = 0; y < height; ++y, topLeft += stride, coverage += width) {
    for (int x = 0; x < width; x += 8) {
      const int n = width - x < 8 ? width - x : 8;
      std::uint64_t bytes = 0;
      // A full eight bytes are read in one copy; a short tail is put together byte by byte, so no
      // coverage past the row is read.
      if (n == 8) {
        __builtin_memcpy(&bytes, coverage + x, 8);
      } else {
        for (int k = 0; k < n; ++k) bytes |= static_cast<std::uint64_t>(coverage[x + k]) << (8 * k);
      }
      // Eight pixels of zero coverage are skipped without even loading the pixels.
      if (bytes == 0) continue;
      // Lane k is on when k < n: for n = 3, lanes 0 to 2.
      const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lanes);
      int* const out = reinterpret_cast<int*>(topLeft + x);
      const __m256i d =
          n == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out)) : _mm256_maskload_epi32(out, mask);
      const __m256i a = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(bytes)));
      const __m256i na = _mm256_sub_epi32(byte, a);
      __m256i rb = _mm256_add_epi32(
          _mm256_add_epi32(_mm256_mullo_epi32(rbColour, a), _mm256_mullo_epi32(_mm256_and_si256(d, lowBytes), na)),
          rbRound);
      __m256i g =
          _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(gColour, a),
                                            _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(d, 8), byte), na)),
                           gRound);
      // (v + 1 + (v >> 8)) >> 8 divides by 255. For colour 200, pixel 10 and coverage 255, v =
      // 51127 and the result is 200.
      rb = _mm256_and_si256(
          _mm256_srli_epi32(
              _mm256_add_epi32(_mm256_add_epi32(rb, rbOne), _mm256_and_si256(_mm256_srli_epi32(rb, 8), lowBytes)), 8),
          lowBytes);
      g = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(g, one), _mm256_srli_epi32(g, 8)), 8);
      const __m256i mixed = _mm256_or_si256(rb, _mm256_slli_epi32(g, 8));
      // Lanes of zero coverage keep their pixel whole, top byte included, which the mixed value
      // clears.
      const __m256i none = _mm256_cmpeq_epi32(a, _mm256_setzero_si256());
      const __m256i result = _mm256_blendv_epi8(mixed, d, none);
      if (n == 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
      else
        _mm256_maskstore_epi32(out, mask, result);
    }
  }
}
#endif

}  // namespace

void BlendGlyph(std::uint32_t* topLeft, std::ptrdiff_t stride, const std::uint8_t* coverage, int width, int height,
                std::uint32_t colour) {
#if defined(__x86_64__) && defined(__GNUC__)
  // HasAvx2 is checked on each call; without it the scalar loop runs.
  if (HasAvx2()) {
    BlendGlyphAvx2(topLeft, stride, coverage, width, height, colour);
    return;
  }
#endif
  BlendGlyphPlain(topLeft, stride, coverage, width, height, colour);
}

}  // namespace wv::gdi
