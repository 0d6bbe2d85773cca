// Bitmaps: compatible bitmaps, DIB sections and the DIB transfer calls.
#include <algorithm>
#include <cstring>

#include "platform/gdi/dib_format.h"
#include "platform/gdi/gdi_objects.h"

using namespace wv::gdi;

namespace {

bool ValidDibHeader(const BITMAPINFOHEADER& h) {
  const int bpp = h.biBitCount;
  return h.biWidth > 0 && h.biHeight != 0 && h.biWidth <= 32767 && std::abs(h.biHeight) <= 32767 &&
         (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) &&
         (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS);
}

std::shared_ptr<BitmapObject> NewBitmap(int w, int h, std::uint32_t fill) {
  auto b = std::make_shared<BitmapObject>();
  b->raster = std::make_shared<Raster>(std::max(w, 1), std::max(h, 1), fill);
  return b;
}

}  // namespace

// Every DC draws 32-bit pixels, so a compatible bitmap needs nothing of the DC.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width < 0 || height < 0 || width > 32767 || height > 32767) return nullptr;
  return static_cast<HBITMAP>(RegisterObject(NewBitmap(width, height, 0)));
}

// Planes: bitmaps are single-plane here, as every Windows device bitmap is today.
HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  auto b = NewBitmap(width, height, 0);
  b->bitsPerPixel = bitsPerPixel == 1 ? 1 : 32;
  if (bits) {
    // Device-dependent rows are WORD aligned and top-down.
    const int stride = ((width * static_cast<int>(b->bitsPerPixel) + 15) / 16) * 2;
    std::vector<RGBQUAD> mono{{0, 0, 0, 0}, {255, 255, 255, 0}};
    if (b->bitsPerPixel == 1) {
      for (int y = 0; y < height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(bits) + y * stride;
        for (int x = 0; x < width; ++x) b->raster->At(x, y) = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFF : 0;
      }
    } else {
      ReadDibToRaster(static_cast<const std::uint8_t*>(bits), 32, width * 4, true, mono, *b->raster);
    }
  }
  return static_cast<HBITMAP>(RegisterObject(b));
}

// The DC only serves DIB_PAL_COLORS tables, which read the system palette here; a file
// mapping section is not supported: the memory is always the bitmap's own.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || !ValidDibHeader(info->bmiHeader)) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  auto b = std::make_shared<BitmapObject>();
  b->isDib = true;
  b->bitsPerPixel = h.biBitCount;
  b->dibTopDown = h.biHeight < 0;
  const int width = h.biWidth, height = std::abs(h.biHeight);
  b->dibStride = DibStride(width, b->bitsPerPixel);
  b->dibStorage.assign(static_cast<std::size_t>(b->dibStride) * height, 0);
  b->dibBits = b->dibStorage.data();
  b->colorTable = DibColorTable(info, usage);
  if (b->bitsPerPixel == 32) {
    auto* base = reinterpret_cast<std::uint32_t*>(b->dibBits);
    const std::ptrdiff_t rowPixels = b->dibStride / 4;
    if (b->dibTopDown)
      b->raster = std::make_shared<Raster>(width, height, base, rowPixels);
    else
      b->raster = std::make_shared<Raster>(width, height, base + (height - 1) * rowPixels, -rowPixels);
  } else {
    b->raster = std::make_shared<Raster>(width, height, 0);
    b->LoadFromDib();
  }
  if (bits) *bits = b->dibBits;
  return static_cast<HBITMAP>(RegisterObject(b));
}

// The DC only serves DIB_PAL_COLORS tables, which read the system palette here.
int SetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  auto b = Lookup<BitmapObject>(bitmap);
  if (!b || !bits || !info || !ValidDibHeader(info->bmiHeader)) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int width = h.biWidth, height = std::abs(h.biHeight);
  Raster tmp(width, height, 0);
  ReadDibToRaster(static_cast<const std::uint8_t*>(bits), h.biBitCount, DibStride(width, h.biBitCount), h.biHeight < 0,
                  DibColorTable(info, usage), tmp);
  // Scan lines count from the bottom of a bottom-up DIB.
  const int first = static_cast<int>(startScan), count = static_cast<int>(scanLines);
  for (int s = first; s < first + count && s < height; ++s) {
    const int y = h.biHeight < 0 ? s : height - 1 - s;
    if (y >= b->raster->Height()) continue;
    const int n = std::min(width, b->raster->Width());
    std::memcpy(b->raster->Row(y), tmp.Row(y), static_cast<std::size_t>(n) * 4);
  }
  b->raster->Touch();
  if (!b->DrawsInPlace()) b->dirty = true;
  b->FlushToDib();
  return count;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header) return nullptr;
  HBITMAP bmp = CreateCompatibleBitmap(dc, header->biWidth, std::abs(header->biHeight));
  if (bmp && (init & CBM_INIT) && bits && info)
    SetDIBits(dc, bmp, 0, static_cast<UINT>(std::abs(header->biHeight)), bits, info, usage);
  return bmp;
}

// Colours are returned as RGB values whatever the usage: no palette stands behind the bitmaps.
int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanLines, LPVOID bits, LPBITMAPINFO info, UINT) {
  auto b = Lookup<BitmapObject>(bitmap);
  if (!b || !info) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  const int width = b->raster->Width(), height = b->raster->Height();
  if (!bits) {
    if (h.biBitCount == 0) {
      h.biWidth = width;
      h.biHeight = height;
      h.biPlanes = 1;
      h.biBitCount = static_cast<WORD>(b->bitsPerPixel);
      h.biCompression = BI_RGB;
      h.biSizeImage = static_cast<DWORD>(DibStride(width, h.biBitCount) * height);
    }
    return height;
  }
  if (!(h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 16 || h.biBitCount == 24 ||
        h.biBitCount == 32))
    return 0;
  std::vector<RGBQUAD> table;
  if (h.biBitCount <= 8) {
    const auto& pal = SystemPalette();
    const std::size_t n = 1u << h.biBitCount;
    table.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      // Small tables take evenly spread greys; 8 bits the system palette.
      if (n == 256) {
        table[i] = RGBQUAD{pal[i].peBlue, pal[i].peGreen, pal[i].peRed, 0};
      } else {
        const BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
        table[i] = RGBQUAD{v, v, v, 0};
      }
      info->bmiColors[i] = table[i];
    }
  }
  const bool topDown = h.biHeight < 0;
  const int stride = DibStride(width, h.biBitCount);
  std::vector<std::uint8_t> all(static_cast<std::size_t>(stride) * height);
  WriteRasterToDib(*b->raster, all.data(), h.biBitCount, stride, topDown, table);
  const int first = static_cast<int>(startScan);
  const int count = std::max(0, std::min(static_cast<int>(scanLines), height - first));
  std::memcpy(bits, all.data() + static_cast<std::size_t>(first) * stride, static_cast<std::size_t>(count) * stride);
  return count;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  auto b = Lookup<BitmapObject>(bitmap);
  if (!b || !bits) return 0;
  const LONG n = std::min<LONG>(size, b->raster->Width() * b->raster->Height() * 4);
  LONG done = 0;
  for (int y = 0; y < b->raster->Height() && done < n; ++y) {
    const LONG row = std::min<LONG>(b->raster->Width() * 4, n - done);
    std::memcpy(static_cast<std::uint8_t*>(bits) + done, b->raster->Row(y), static_cast<std::size_t>(row));
    done += row;
  }
  return done;
}

BOOL GdiFlush() {
  // Working copies of DIB sections are written back when their DC lets go or on GetObject;
  // flushing here covers the programs that read the DIB memory while it is still selected.
  FlushDirtyDibs();
  return TRUE;
}
