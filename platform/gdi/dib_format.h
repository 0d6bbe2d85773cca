// Conversion between device-independent bitmap memory (1, 4, 8, 16, 24, 32 bits per pixel)
// and 32-bit rasters, and the packed forms a picture travels in: a packed DIB (the header,
// colour table and pixels in one block, as the clipboard carries it) and a bitmap file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/raster.h"
#include "platform/gdi/wingdi.h"

namespace wv::gdi {

inline int DibStride(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

// Colour table of a BITMAPINFO (DIB_PAL_COLORS entries index the system palette).
std::vector<RGBQUAD> DibColorTable(const BITMAPINFO* info, UINT usage);

void ReadDibToRaster(const std::uint8_t* bits, int bitsPerPixel, int stride, bool topDown,
                     const std::vector<RGBQUAD>& table, Raster& dst);
void WriteRasterToDib(const Raster& src, std::uint8_t* bits, int bitsPerPixel, int stride, bool topDown,
                      const std::vector<RGBQUAD>& table);

// A packed DIB of the raster: a 40-byte header, then 24-bit rows bottom-up.
std::vector<std::uint8_t> PackedDib(const Raster& raster);
// The same picture as a bitmap file (a 14-byte file header before the packed DIB).
std::vector<std::uint8_t> BmpFile(const Raster& raster);
// The picture of a packed DIB or of a bitmap file from outside: any header of 40 bytes or more,
// 1 to 32 bits per pixel, uncompressed or with colour masks. nullptr when the bytes are not
// such a picture or are too short for it.
std::shared_ptr<Raster> RasterOfPackedDib(const std::uint8_t* bytes, std::size_t size);
std::shared_ptr<Raster> RasterOfBmpFile(const std::uint8_t* bytes, std::size_t size);

}  // namespace wv::gdi
