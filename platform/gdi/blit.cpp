// Block transfers between device contexts, and DIB pixels drawn onto a device context.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/dib_format.h"
#include "platform/gdi/page_output.h"
#include "platform/gdi/pixel_ops.h"

using namespace wv::gdi;

namespace {

// The rop3 code sits in bits 16 to 23, one result bit per combination of pattern, source and
// destination, with the source as bit 1 of the index. The source matters when shifting out that
// bit changes the result: code 0xCC gives 0x33 against 0x00, so it uses the source; 0xF0 gives
// 0x30 on both sides, so it does not.
bool UsesSource(DWORD rop) {
  const unsigned code = (rop >> 16) & 0xFF;
  return ((code >> 2) & 0x33) != (code & 0x33);
}

// The pattern is the top bit of the index, so the upper nibble holds the results with the pattern
// set and the lower nibble those without; they differ only when the pattern matters. For 0xCC both
// nibbles are 0xC, so no brush is needed.
bool UsesPattern(DWORD rop) {
  const unsigned code = (rop >> 16) & 0xFF;
  return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// Applies `rop` over the destination rectangle [dx, dx+w) x [dy, dy+h) (raster coordinates of
// dst), taking source pixels from `srcAt(x, y)` for destination pixel (x, y).
template <class SourceFn>
void Transfer(DeviceContext& dst, int dx, int dy, int w, int h, DWORD rop, std::uint32_t pattern, SourceFn&& srcAt,
              bool rowCopy) {
  // ForClippedSpan hands over only the parts [a, b) of row y inside the clip, so pixels outside
  // the clip are never written.
  for (int y = dy; y < dy + h; ++y) {
    ForClippedSpan(dst, y, dx, dx + w, [&](std::uint32_t* row, int a, int b) {
      if (rowCopy) {
        srcAt.CopyRow(row, a, b, y);
        return;
      }
      for (int x = a; x < b; ++x) {
        const std::uint32_t s = srcAt(x, y);
        switch (rop) {
          case SRCCOPY: row[x] = s; break;
          // Results keep the top byte zero; pixels are 0x00RRGGBB.
          case SRCINVERT: row[x] = (row[x] ^ s) & 0x00FFFFFF; break;
          case SRCAND: row[x] &= s; break;
          case SRCPAINT: row[x] = (row[x] | s) & 0x00FFFFFF; break;
          case NOTSRCCOPY: row[x] = ~s & 0x00FFFFFF; break;
          // Any other ROP is computed bit by bit from the pattern, source and destination.
          default: row[x] = MixRop3(rop, pattern, s, row[x]); break;
        }
      }
    });
  }
  // Marks the raster changed before the rectangle is sent, after every row is written.
  dst.Touched();
  SendPixels(dst, RECT{dx, dy, dx + w, dy + h});
}

// Source for PatBlt: Transfer is called with rowCopy false, so only the zero pixel is ever read.
struct NoSource {
  std::uint32_t operator()(int, int) const { return 0; }
  void CopyRow(std::uint32_t*, int, int, int) const {}
};

// Source pixels from a raster, offset so that destination (x, y) reads (x + ox, y + oy).
struct RasterSource {
  const Raster* raster;
  int ox, oy;
  // A source pixel outside the raster reads as black.
  std::uint32_t operator()(int x, int y) const {
    const int sx = x + ox, sy = y + oy;
    return raster->Contains(sx, sy) ? raster->At(sx, sy) & 0x00FFFFFF : 0;
  }
  // Clamps the span to the columns the source has and leaves the rest of the row, and every row
  // with no source, as it was. Example: ox -10, source width 50, span [0, 100): s0 is 10, s1 is
  // 60, so 50 pixels from source column 0 land at columns 10 to 59.
  void CopyRow(std::uint32_t* row, int a, int b, int y) const {
    const int sy = y + oy;
    if (sy < 0 || sy >= raster->Height()) return;
    const int s0 = std::max(a, -ox), s1 = std::min(b, raster->Width() - ox);
    if (s0 < s1) std::memmove(row + s0, raster->Row(sy) + s0 + ox, static_cast<std::size_t>(s1 - s0) * 4);
  }
};

// With no brush selected the pattern pixel is black.
std::uint32_t BrushPixel(const DeviceContext& dc) { return dc.HasBrush() ? ToPixel(dc.BrushColor()) : 0; }

}  // namespace

// A negative size is turned around its start: x 10 with width -4 covers columns 6 to 9.
BOOL PatBlt(HDC h, int x, int y, int width, int height, DWORD rop) {
  auto dc = LookupDC(h);
  if (!dc || !dc->raster) return FALSE;
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  // OffsetX and OffsetY turn logical coordinates into raster coordinates.
  Transfer(*dc, x + dc->OffsetX(), y + dc->OffsetY(), width, height, rop, BrushPixel(*dc), NoSource{}, false);
  return TRUE;
}

BOOL BitBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY, DWORD rop) {
  auto dst = LookupDC(dstHandle);
  if (!dst || !dst->raster) return FALSE;
  // A ROP that ignores the source is a pattern blit, so the source DC is not looked up at all.
  if (!UsesSource(rop)) return PatBlt(dstHandle, x, y, width, height, rop);
  auto src = LookupDC(srcHandle);
  if (!src || !src->raster || width <= 0 || height <= 0) return FALSE;
  // Reloads the pixels from the DIB memory the program may have written, unless the working copy
  // has changes of its own not yet written back.
  if (src->bitmap && !src->bitmap->DrawsInPlace() && !src->bitmap->dirty) src->bitmap->LoadFromDib();
  const int dx = x + dst->OffsetX(), dy = y + dst->OffsetY();
  const int sx = srcX + src->OffsetX(), sy = srcY + src->OffsetY();
  // A copy within one raster goes through a snapshot of the source part.
  std::shared_ptr<Raster> source = src->raster;
  int ox = sx - dx, oy = sy - dy;
  // Source and destination on one raster can overlap; the snapshot keeps the reads on the pixels
  // as they were before the copy. Destination (dx, dy) then reads snapshot (0, 0), hence the
  // offsets -dx and -dy.
  if (source == dst->raster) {
    auto snap = std::make_shared<Raster>(width, height, 0);
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col)
        if (source->Contains(sx + col, sy + row)) snap->At(col, row) = source->At(sx + col, sy + row);
    source = snap;
    ox = -dx;
    oy = -dy;
  }
  RasterSource rs{source.get(), ox, oy};
  // Only SRCCOPY copies whole spans; every other ROP mixes pixel by pixel.
  const bool rowCopy = rop == SRCCOPY;
  Transfer(*dst, dx, dy, width, height, rop, UsesPattern(rop) ? BrushPixel(*dst) : 0, rs, rowCopy);
  return TRUE;
}

BOOL StretchBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
  // Equal positive sizes need no scaling.
  if (width == srcWidth && height == srcHeight && width > 0 && height > 0)
    return BitBlt(dstHandle, x, y, width, height, srcHandle, srcX, srcY, rop);
  auto dst = LookupDC(dstHandle);
  auto src = LookupDC(srcHandle);
  if (!dst || !src || !dst->raster || !src->raster || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
    return FALSE;
  // Nearest-neighbour scaling through a temporary raster of the destination size.
  const int w = std::abs(width), h = std::abs(height);
  // Each destination pixel takes the source pixel at the scaled position, rounded down: with
  // srcHeight 100 and h 50, row 10 reads source row 20.
  auto scaled = std::make_shared<Raster>(w, h, 0);
  const Raster& s = *src->raster;
  for (int row = 0; row < h; ++row) {
    // A negative destination size mirrors the picture: the last row of the temporary raster reads
    // the first source row.
    const int ry = height < 0 ? h - 1 - row : row;
    const int syy = srcY + src->OffsetY() + static_cast<int>((static_cast<long long>(ry) * srcHeight) / h);
    for (int col = 0; col < w; ++col) {
      const int rx = width < 0 ? w - 1 - col : col;
      const int sxx = srcX + src->OffsetX() + static_cast<int>((static_cast<long long>(rx) * srcWidth) / w);
      scaled->At(col, row) = s.Contains(sxx, syy) ? s.At(sxx, syy) : 0;
    }
  }
  // The destination rectangle is turned to positive size the same way PatBlt does it.
  const int dx = (width < 0 ? x + width : x) + dst->OffsetX(), dy = (height < 0 ? y + height : y) + dst->OffsetY();
  RasterSource rs{scaled.get(), -dx, -dy};
  Transfer(*dst, dx, dy, w, h, rop, BrushPixel(*dst), rs, rop == SRCCOPY);
  return TRUE;
}

// Decodes the whole DIB into a temporary bitmap, selects it into a memory DC and stretches from
// there; the DC and the bitmap are released before returning.
int StretchDIBits(HDC h, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!bits || !info || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0) return 0;
  const BITMAPINFOHEADER& hd = info->bmiHeader;
  const int bw = hd.biWidth, bh = std::abs(hd.biHeight);
  HDC mem = CreateCompatibleDC(h);
  auto bmp = std::make_shared<BitmapObject>();
  bmp->raster = std::make_shared<Raster>(bw, bh, 0);
  ReadDibToRaster(static_cast<const std::uint8_t*>(bits), hd.biBitCount, DibStride(bw, hd.biBitCount), hd.biHeight < 0,
                  DibColorTable(info, usage), *bmp->raster);
  HGDIOBJ handle = RegisterObject(bmp);
  HGDIOBJ old = SelectObject(mem, handle);
  // DIB source rectangles count rows from the bottom for bottom-up bitmaps.
  const int top = hd.biHeight < 0 ? srcY : bh - srcY - srcHeight;
  // For a bottom-up DIB srcY counts from the bottom: bh 100, srcY 10 and srcHeight 20 give raster
  // rows 70 to 89.
  StretchBlt(h, x, y, width, height, mem, srcX, top, srcWidth, srcHeight, rop);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(handle);
  return srcHeight;
}

int SetDIBitsToDevice(HDC h, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
  if (!bits || !info || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0 || scanLines == 0) return 0;
  const BITMAPINFOHEADER& hd = info->bmiHeader;
  const bool topDown = hd.biHeight < 0;
  // `bits` holds the scan lines [startScan, startScan + scanLines) of the whole DIB (counted
  // from the bottom for a bottom-up DIB); only the part of the source rectangle they cover is
  // drawn, so a DIB can be sent in bands.
  const long long a = std::max<long long>(srcY, startScan);
  // [a, b) are the rows in both the source rectangle and the band. Example: srcY 0, height 100,
  // startScan 40, scanLines 30 give a 40 and b 70, 30 rows; bottom-up, they are drawn 30 rows
  // below y, and they start at row 0 of the band.
  const long long b =
      std::min<long long>(static_cast<long long>(srcY) + height, static_cast<long long>(startScan) + scanLines);
  // No overlap draws nothing, but the band still counts as handled.
  if (a >= b) return static_cast<int>(scanLines);
  // The band as a DIB of its own: the same header and colour table, scanLines high.
  std::size_t colours = hd.biClrUsed;
  // With biClrUsed 0 a table of up to 8 bits has 2^bits entries; BI_BITFIELDS carries three masks
  // instead.
  if (hd.biBitCount <= 8 && colours == 0) colours = std::size_t{1} << hd.biBitCount;
  if (hd.biCompression == BI_BITFIELDS) colours = 3;
  // DIB_PAL_COLORS tables hold 2-byte palette indices instead of RGBQUADs.
  const std::size_t tableBytes = colours * (usage == DIB_PAL_COLORS && hd.biBitCount <= 8 ? 2 : 4);
  // Room for at least one RGBQUAD so the buffer holds a whole BITMAPINFO even without a table.
  std::vector<std::uint8_t> band(sizeof(BITMAPINFOHEADER) + std::max<std::size_t>(tableBytes, sizeof(RGBQUAD)), 0);
  std::memcpy(band.data(), info, sizeof(BITMAPINFOHEADER) + tableBytes);
  auto* bandInfo = reinterpret_cast<BITMAPINFO*>(band.data());
  // The band is its own DIB, scanLines high, in the same direction as the whole.
  bandInfo->bmiHeader.biHeight = topDown ? -static_cast<LONG>(scanLines) : static_cast<LONG>(scanLines);
  bandInfo->bmiHeader.biSizeImage = 0;
  const int rows = static_cast<int>(b - a);
  const int destTop = topDown ? y + static_cast<int>(a - srcY) : y + static_cast<int>(srcY + height - b);
  StretchDIBits(h, x, destTop, static_cast<int>(width), rows, srcX, static_cast<int>(a - startScan),
                static_cast<int>(width), rows, bits, bandInfo, usage, SRCCOPY);
  return static_cast<int>(scanLines);
}
