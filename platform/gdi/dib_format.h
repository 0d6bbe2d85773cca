// Conversion between device-independent bitmap memory (1, 4, 8, 16, 24, 32 bits per pixel)
// and 32-bit rasters.
#pragma once

#include <cstdint>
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

}  // namespace wv::gdi
