// PNG files of rasters, for screenshots and tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/raster.h"

namespace wv::gdi {

// Writes the raster as an 8-bit RGB PNG. `path` is a Linux path in UTF-8.
bool WritePng(const Raster& raster, const std::string& path);
// The PNG bytes of the raster.
std::vector<std::uint8_t> EncodePng(const Raster& raster);
// Reads an RGB or RGBA PNG back (tests compare what was written); nullptr on failure.
std::shared_ptr<Raster> ReadPng(const std::string& path);

}  // namespace wv::gdi
