// The drawing calls' side of page canvases (page_canvas.h): what a printer DC's operation
// becomes on the page, in page pixels.
#pragma once

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/page_canvas.h"

namespace wv::gdi {

// The canvas a drawing call on `dc` also feeds, its clip set to the DC's; null for every DC
// but a printer's with a page open whose device takes operations.
PageCanvas* PageFor(DeviceContext& dc);
// The DC's pen and a brush as the page draws them.
PageStroke StrokeOf(const DeviceContext& dc);
PageFill FillOf(const DeviceContext& dc, const BrushObject& brush, COLORREF color);
PageFill SolidFill(COLORREF color);
// What only pixels express (mixes other than copying, blits): the finished raster area,
// within the clip, as an image.
void SendPixels(DeviceContext& dc, RECT area);

}  // namespace wv::gdi
