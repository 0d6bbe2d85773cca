#include "platform/gdi/dib_format.h"

#include <unordered_map>

#include "platform/gdi/gdi_objects.h"

namespace wv::gdi {

std::vector<RGBQUAD> DibColorTable(const BITMAPINFO* info, UINT usage) {
  std::vector<RGBQUAD> table;
  const int bpp = info->bmiHeader.biBitCount;
  if (bpp > 8) return table;
  std::size_t n = info->bmiHeader.biClrUsed ? info->bmiHeader.biClrUsed : (1u << bpp);
  if (n > (1u << bpp)) n = 1u << bpp;
  table.resize(n);
  if (usage == DIB_PAL_COLORS) {
    const auto* indices = reinterpret_cast<const WORD*>(info->bmiColors);
    const auto& pal = SystemPalette();
    for (std::size_t i = 0; i < n; ++i) {
      const PALETTEENTRY& e = pal[indices[i] & 0xFF];
      table[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) table[i] = info->bmiColors[i];
  }
  return table;
}

void ReadDibToRaster(const std::uint8_t* bits, int bpp, int stride, bool topDown, const std::vector<RGBQUAD>& table,
                     Raster& dst) {
  const int w = dst.Width(), h = dst.Height();
  auto entry = [&](unsigned index) -> std::uint32_t {
    if (index >= table.size()) return 0;
    const RGBQUAD& q = table[index];
    return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
  };
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = bits + static_cast<std::ptrdiff_t>(topDown ? y : h - 1 - y) * stride;
    std::uint32_t* out = dst.Row(y);
    for (int x = 0; x < w; ++x) {
      switch (bpp) {
        case 1: out[x] = entry((src[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: out[x] = entry((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF); break;
        case 8: out[x] = entry(src[x]); break;
        case 16: {
          const unsigned v = src[2 * x] | (src[2 * x + 1] << 8);
          const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
          out[x] = ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
          break;
        }
        case 24: out[x] = (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x]; break;
        default: out[x] = (src[4 * x + 2] << 16) | (src[4 * x + 1] << 8) | src[4 * x]; break;
      }
    }
  }
  dst.Touch();
}

void WriteRasterToDib(const Raster& src, std::uint8_t* bits, int bpp, int stride, bool topDown,
                      const std::vector<RGBQUAD>& table) {
  const int w = src.Width(), h = src.Height();
  std::unordered_map<std::uint32_t, int> nearest;  // pictures hold few colours
  auto index = [&](std::uint32_t p) {
    auto it = nearest.find(p);
    if (it != nearest.end()) return it->second;
    const int i = NearestColorIndex(table, p);
    nearest.emplace(p, i);
    return i;
  };
  for (int y = 0; y < h; ++y) {
    std::uint8_t* dst = bits + static_cast<std::ptrdiff_t>(topDown ? y : h - 1 - y) * stride;
    const std::uint32_t* in = src.Row(y);
    if (bpp <= 4) std::fill(dst, dst + stride, std::uint8_t{0});
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = in[x] & 0x00FFFFFF;
      switch (bpp) {
        case 1: dst[x >> 3] |= static_cast<std::uint8_t>((index(p) & 1) << (7 - (x & 7))); break;
        case 4: dst[x >> 1] |= static_cast<std::uint8_t>((index(p) & 0xF) << ((x & 1) ? 0 : 4)); break;
        case 8: dst[x] = static_cast<std::uint8_t>(index(p)); break;
        case 16: {
          const unsigned v = (((p >> 19) & 31) << 10) | (((p >> 11) & 31) << 5) | ((p >> 3) & 31);
          dst[2 * x] = static_cast<std::uint8_t>(v);
          dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          break;
        }
        case 24:
          dst[3 * x] = static_cast<std::uint8_t>(p);
          dst[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
          dst[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
          break;
        default:
          dst[4 * x] = static_cast<std::uint8_t>(p);
          dst[4 * x + 1] = static_cast<std::uint8_t>(p >> 8);
          dst[4 * x + 2] = static_cast<std::uint8_t>(p >> 16);
          dst[4 * x + 3] = 0;
          break;
      }
    }
  }
}

}  // namespace wv::gdi
