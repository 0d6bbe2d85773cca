// PNG files of rasters, for screenshots, tests and pictures exchanged with other programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
// The picture of PNG bytes from outside, any colour type and depth; transparent parts are laid
// on white, as a picture without transparency shows them. nullptr when the bytes are no PNG
// or the picture is larger than a bitmap may be.
std::shared_ptr<Raster> DecodePng(const std::uint8_t* bytes, std::size_t size);

}  // namespace wv::gdi
