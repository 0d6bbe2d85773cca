/*
 * Converts between device-independent bitmap rows and 32-bit rasters holding 0xRRGGBB pixels, and
 * reads and writes the packed DIB and bitmap-file forms. ReadDibToRaster and WriteRasterToDib do
 * the per-pixel work at each depth, and DibColorTable supplies the palette that the indexed depths
 * need. ReadPackedDib checks every header field and size against the buffer before it reads. It
 * then hands uncompressed or colour-masked rows to ReadMaskedRows or ReadDibToRaster. PackedDib
 * and BmpFile always write 24-bit bottom-up pictures with no colour table.
 */
#include "platform/gdi/dib_format.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/gdi_objects.h"

namespace wv::gdi {

std::vector<RGBQUAD> DibColorTable(const BITMAPINFO* info, UINT usage) {
  std::vector<RGBQUAD> table;
  const int bpp = info->bmiHeader.biBitCount;
  if (bpp > 8) return table;
  // A zero biClrUsed means a full table, and larger counts are clamped to 2^bpp. At 4 bpp with
  // biClrUsed 0 this gives 16 entries.
  std::size_t n = info->bmiHeader.biClrUsed ? info->bmiHeader.biClrUsed : (1u << bpp);
  if (n > (1u << bpp)) n = 1u << bpp;
  table.resize(n);
  if (usage == DIB_PAL_COLORS) {
    // With DIB_PAL_COLORS, bmiColors holds WORD indices, and only the low byte of each is used to
    // pick a system palette entry.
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
  // An index past the end of a short table reads as black rather than out of bounds.
  auto entry = [&](unsigned index) -> std::uint32_t {
    if (index >= table.size()) return 0;
    const RGBQUAD& q = table[index];
    return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
  };
  for (int y = 0; y < h; ++y) {
    // A bottom-up DIB stores the last raster row first, so for h = 10, raster row 0 reads stored
    // row 9.
    const std::uint8_t* src = bits + static_cast<std::ptrdiff_t>(topDown ? y : h - 1 - y) * stride;
    std::uint32_t* out = dst.Row(y);
    for (int x = 0; x < w; ++x) {
      switch (bpp) {
        // Pixels are packed most significant bit first, so x = 0 is bit 7 of byte 0.
        case 1: out[x] = entry((src[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: out[x] = entry((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF); break;
        case 8: out[x] = entry(src[x]); break;
        case 16: {
          const unsigned v = src[2 * x] | (src[2 * x + 1] << 8);
          const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
          // A 5-bit channel is widened by repeating its top bits, so 31 becomes 248|7 = 255 and 16
          // becomes 128|4 = 132.
          out[x] = ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
          break;
        }
        case 24: out[x] = (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x]; break;
        // Every other depth is read as 32-bit BGRX, and the fourth byte is ignored.
        default: out[x] = (src[4 * x + 2] << 16) | (src[4 * x + 1] << 8) | src[4 * x]; break;
      }
    }
  }
  // Touch runs after all rows are written.
  dst.Touch();
}

void WriteRasterToDib(const Raster& src, std::uint8_t* bits, int bpp, int stride, bool topDown,
                      const std::vector<RGBQUAD>& table) {
  const int w = src.Width(), h = src.Height();
  // Each distinct colour is matched against the table only once and the result is cached.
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
    // At 1 and 4 bpp pixels are ORed into shared bytes, so the whole row, padding included, is
    // cleared first.
    if (bpp <= 4) std::fill(dst, dst + stride, std::uint8_t{0});
    for (int x = 0; x < w; ++x) {
      // The top byte of the raster pixel is dropped, so it never reaches a channel or an index
      // lookup.
      const std::uint32_t p = in[x] & 0x00FFFFFF;
      switch (bpp) {
        case 1: dst[x >> 3] |= static_cast<std::uint8_t>((index(p) & 1) << (7 - (x & 7))); break;
        case 4: dst[x >> 1] |= static_cast<std::uint8_t>((index(p) & 0xF) << ((x & 1) ? 0 : 4)); break;
        case 8: dst[x] = static_cast<std::uint8_t>(index(p)); break;
        case 16: {
          // Each 8-bit channel keeps its top 5 bits in 5-5-5 order, so 0xFF8040 becomes r=31,
          // g=16, b=8.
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

namespace wv::gdi {
namespace {

constexpr std::size_t kFileHeaderSize = sizeof(BITMAPFILEHEADER);
constexpr std::size_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr int kLargestSide = 32767;  // as for any bitmap

std::uint32_t Le32(const std::uint8_t* p) {
  // The top byte is cast before the shift so that shifting by 24 happens in an unsigned type.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One colour of a pixel under its mask, widened or narrowed to 8 bits.
std::uint32_t MaskedChannel(std::uint32_t value, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int width = 0;
  while (shift + width < 32 && ((mask >> (shift + width)) & 1)) ++width;
  // A mask with gaps leaves bits above its lowest run: the result is held to 8 bits.
  const std::uint64_t c = (value & mask) >> shift;
  // Wide fields keep their top 8 bits, so a 10-bit value of 1023 gives 255. Narrow ones are
  // scaled, so a 5-bit value of 16 gives 16*255/31 = 131.
  const std::uint64_t v = width >= 8 ? c >> (width - 8) : c * 255 / ((1u << width) - 1);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, 255));
}

struct Masks {
  std::uint32_t red, green, blue;
};

void ReadMaskedRows(const std::uint8_t* bits, int bpp, std::size_t stride, bool topDown, const Masks& m, Raster& dst) {
  const int w = dst.Width(), h = dst.Height();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = bits + static_cast<std::size_t>(topDown ? y : h - 1 - y) * stride;
    std::uint32_t* out = dst.Row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v =
          bpp == 16 ? static_cast<std::uint32_t>(src[2 * x] | (src[2 * x + 1] << 8)) : Le32(src + 4 * x);
      out[x] = (MaskedChannel(v, m.red) << 16) | (MaskedChannel(v, m.green) << 8) | MaskedChannel(v, m.blue);
    }
  }
}

// The picture of a packed DIB whose pixels start at `pixelOffset` (0: right after the colour
// table), every size checked against the bytes there are.
std::shared_ptr<Raster> ReadPackedDib(const std::uint8_t* bytes, std::size_t size, std::size_t pixelOffset) {
  if (!bytes || size < kInfoHeaderSize) return nullptr;
  BITMAPINFOHEADER h;
  std::memcpy(&h, bytes, kInfoHeaderSize);
  const int bpp = h.biBitCount;
  const bool masked = h.biCompression == BI_BITFIELDS;
  // A negative height marks a top-down picture; its absolute value bounds the rows.
  if (h.biSize < kInfoHeaderSize || h.biSize > size || h.biWidth <= 0 || h.biWidth > kLargestSide || h.biHeight == 0 ||
      h.biHeight < -kLargestSide || h.biHeight > kLargestSide)
    return nullptr;
  if (!(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) return nullptr;
  if (!(h.biCompression == BI_RGB || (masked && (bpp == 16 || bpp == 32)))) return nullptr;
  std::size_t offset = h.biSize;
  Masks masks{0x00FF0000, 0x0000FF00, 0x000000FF};
  // An uncompressed 16-bit DIB uses the 5-5-5 masks, which is why it also goes through
  // ReadMaskedRows.
  if (bpp == 16) masks = Masks{0x7C00, 0x03E0, 0x001F};
  if (masked) {
    // A 40-byte header is followed by the three masks; longer headers hold them at that place.
    if (size < kInfoHeaderSize + 12) return nullptr;
    // The masks are read at byte 40 whatever biSize is, and the checks above guarantee those 12
    // bytes exist.
    masks = Masks{Le32(bytes + 40), Le32(bytes + 44), Le32(bytes + 48)};
    if (h.biSize == kInfoHeaderSize) offset += 12;
  }
  const std::size_t fullTable = bpp <= 8 ? (std::size_t{1} << bpp) : 0;
  const std::size_t entries = h.biClrUsed ? h.biClrUsed : fullTable;
  // Dividing instead of multiplying keeps entries * 4 from overflowing for a huge biClrUsed.
  if (entries > (size - offset) / 4) return nullptr;
  // Only up to 2^bpp entries are kept, and none at 16 bpp and above, but the offset still skips
  // every declared entry.
  std::vector<RGBQUAD> table(std::min(entries, fullTable));
  if (!table.empty()) std::memcpy(table.data(), bytes + offset, table.size() * sizeof(RGBQUAD));
  offset += entries * 4;
  // A nonzero pixelOffset replaces the computed position entirely.
  if (pixelOffset) offset = pixelOffset;
  const int width = h.biWidth, height = std::abs(h.biHeight);
  // The stride is at least 4 for any accepted width, so the division below never divides by zero.
  // For width 3 at 24 bpp it is 12.
  const std::size_t stride = static_cast<std::size_t>(DibStride(width, bpp));
  // The height is compared against the rows that fit, which avoids multiplying height by stride.
  if (offset > size || static_cast<std::size_t>(height) > (size - offset) / stride) return nullptr;
  auto raster = std::make_shared<Raster>(width, height, 0);
  if (masked || bpp == 16)
    ReadMaskedRows(bytes + offset, bpp, stride, h.biHeight < 0, masks, *raster);
  else
    ReadDibToRaster(bytes + offset, bpp, static_cast<int>(stride), h.biHeight < 0, table, *raster);
  return raster;
}

}  // namespace

std::vector<std::uint8_t> PackedDib(const Raster& raster) {
  const int stride = DibStride(raster.Width(), 24);
  // The buffer holds just the header and the rows, with no colour table between them.
  std::vector<std::uint8_t> out(kInfoHeaderSize + static_cast<std::size_t>(stride) * raster.Height());
  BITMAPINFOHEADER h{};
  h.biSize = kInfoHeaderSize;
  h.biWidth = raster.Width();
  h.biHeight = raster.Height();
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(out.size() - kInfoHeaderSize);
  std::memcpy(out.data(), &h, kInfoHeaderSize);
  // The rows are written bottom-up to match the positive biHeight, and the empty table is never
  // consulted at 24 bpp.
  WriteRasterToDib(raster, out.data() + kInfoHeaderSize, 24, stride, false, {});
  return out;
}

std::vector<std::uint8_t> BmpFile(const Raster& raster) {
  const std::vector<std::uint8_t> dib = PackedDib(raster);
  BITMAPFILEHEADER f{};
  f.bfType = 0x4D42;  // "BM"
  f.bfSize = static_cast<DWORD>(kFileHeaderSize + dib.size());
  // Pixels start at 14 + 40 = 54, right after the headers, because PackedDib writes no colour
  // table.
  f.bfOffBits = static_cast<DWORD>(kFileHeaderSize + kInfoHeaderSize);
  std::vector<std::uint8_t> out(kFileHeaderSize + dib.size());
  std::memcpy(out.data(), &f, kFileHeaderSize);
  std::copy(dib.begin(), dib.end(), out.begin() + kFileHeaderSize);
  return out;
}

std::shared_ptr<Raster> RasterOfPackedDib(const std::uint8_t* bytes, std::size_t size) {
  return ReadPackedDib(bytes, size, 0);
}

std::shared_ptr<Raster> RasterOfBmpFile(const std::uint8_t* bytes, std::size_t size) {
  if (!bytes || size < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
  // bfOffBits is read from byte 10 of the file header.
  const std::size_t pixels = Le32(bytes + 10);
  // The pixels lie where the file header says, after the DIB's header at the least.
  if (pixels < kFileHeaderSize + kInfoHeaderSize || pixels > size) return nullptr;
  // The check above makes pixels at least 54, so the pixel offset passed is at least 40 and always
  // nonzero. The file's own offset therefore always wins over the computed one.
  return ReadPackedDib(bytes + kFileHeaderSize, size - kFileHeaderSize, pixels - kFileHeaderSize);
}

}  // namespace wv::gdi
