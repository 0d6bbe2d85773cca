// Pictures between the clipboard's handles (a bitmap, a global block holding a packed DIB) and
// rasters.
#pragma once

#include <memory>

#include "platform/base/wintypes.h"
#include "platform/gdi/raster.h"

namespace wv::clip {

// The pixels of a bitmap, or nullptr when the handle is no bitmap.
std::shared_ptr<gdi::Raster> RasterOfBitmap(HBITMAP bitmap);
HBITMAP BitmapOfRaster(const gdi::Raster& raster);
// A moveable block with the picture as a 24-bit packed DIB.
HGLOBAL DibBlockOfRaster(const gdi::Raster& raster);
// The picture of a block holding a packed DIB, or nullptr when it holds none.
std::shared_ptr<gdi::Raster> RasterOfDibBlock(HGLOBAL block);

}  // namespace wv::clip
