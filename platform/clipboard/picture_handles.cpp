/*
 * Converts pictures between rasters and the clipboard's two picture handles: a bitmap object, and
 * a global block holding a packed DIB. Bitmaps are read and written through a 32-bit top-down DIB
 * header whose row order matches the raster, so pixels move row for row with no flipping. The DIB
 * block side hands the byte layout to the gdi packing helpers and only copies bytes in or out of
 * the block.
 */
#include "platform/clipboard/picture_handles.h"

#include <cstring>
#include <vector>

#include "platform/clipboard/clipboard.h"
#include "platform/gdi/dib_format.h"

namespace wv::clip {
namespace {

// A 32-bit top-down DIB header: its rows are the raster's rows as they are.
BITMAPINFO RasterRows(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height marks the DIB as top-down, so its first row in memory is the raster's top
  // row, as Row(0) is.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

std::shared_ptr<gdi::Raster> RasterOfBitmap(HBITMAP bitmap) {
  BITMAP b{};
  // A handle that is no bitmap, a failed GetObject, or a zero or negative size all give nullptr
  // before any raster is made.
  if (GetObjectType(bitmap) != OBJ_BITMAP || !GetObject(bitmap, sizeof b, &b) || b.bmWidth <= 0 || b.bmHeight <= 0)
    return nullptr;
  auto raster = std::make_shared<gdi::Raster>(b.bmWidth, b.bmHeight, 0);
  BITMAPINFO info = RasterRows(b.bmWidth, b.bmHeight);
  // GetDIBits returns the number of rows copied; anything short of the full height is treated as
  // failure and the partly filled raster is dropped.
  if (GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(b.bmHeight), raster->Row(0), &info, DIB_RGB_COLORS) != b.bmHeight)
    return nullptr;
  return raster;
}

HBITMAP BitmapOfRaster(const gdi::Raster& raster) {
  // SetDIBits below reads every row from Row(0) as one block, so a raster with padding between
  // rows is first copied into a fresh raster whose rows touch, and the call recurses on that copy.
  if (raster.Stride() != raster.Width()) {  // rows with gaps between them: one block first
    gdi::Raster packed(raster.Width(), raster.Height(), 0);
    packed.CopyFrom(raster, 0, 0);
    return BitmapOfRaster(packed);
  }
  HBITMAP bitmap = CreateBitmap(raster.Width(), raster.Height(), 1, 32, nullptr);
  if (!bitmap) return nullptr;
  const BITMAPINFO info = RasterRows(raster.Width(), raster.Height());
  SetDIBits(nullptr, bitmap, 0, static_cast<UINT>(raster.Height()), raster.Row(0), &info, DIB_RGB_COLORS);
  return bitmap;
}

HGLOBAL DibBlockOfRaster(const gdi::Raster& raster) {
  // The block is sized exactly to the packed bytes, so GlobalSize on it later gives the DIB's
  // length.
  const std::vector<std::uint8_t> dib = gdi::PackedDib(raster);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib.size());
  std::memcpy(GlobalLock(block), dib.data(), dib.size());
  GlobalUnlock(block);
  return block;
}

std::shared_ptr<gdi::Raster> RasterOfDibBlock(HGLOBAL block) {
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
  if (!bytes) return nullptr;
  // GlobalSize bounds the parse, so a block too short for its header or pixels can be refused by
  // the parser rather than read past.
  auto raster = gdi::RasterOfPackedDib(bytes, GlobalSize(block));
  GlobalUnlock(block);
  return raster;
}

}  // namespace wv::clip
