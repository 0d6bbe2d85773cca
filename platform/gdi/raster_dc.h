// What the window manager and the screen need of the drawing library's rasters, and no
// more: device contexts over a raster (a window's picture, a screen), bitmaps over a
// picture, the region behind a region handle and the display size.
#pragma once

#include <memory>
#include <optional>

#include "platform/base/wintypes.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/region.h"

namespace wv::gdi {

// A DC over a raster: `area` is the drawable part in raster coordinates, `origin` is where
// the DC's (0,0) lies. Window DCs and paint DCs draw on the window's picture this way.
HDC CreateRasterDC(std::shared_ptr<Raster> raster, POINT origin, const Region& area, HWND window);
// The window a DC of CreateRasterDC was made for (WindowFromDC).
HWND DcWindow(HDC dc);
// A bitmap handle whose pixels are `picture` itself (drawing on it changes the picture).
HBITMAP CreateBitmapOver(std::shared_ptr<Raster> picture);
// The region a region handle stands for; nothing for a bad handle.
std::optional<Region> RegionOf(HRGN region);
// Makes a region handle stand for `region`; false for a bad handle.
bool SetRegionOf(HRGN handle, const Region& region);
// The display size reported by GetDeviceCaps for display DCs (set by the window manager).
void SetDisplaySize(int width, int height);
SIZE DisplaySize();

}  // namespace wv::gdi
