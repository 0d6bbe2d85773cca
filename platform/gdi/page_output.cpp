/*
 * Turns a printer DC's pen, brushes and finished pixels into page canvas terms, so a drawing call
 * can also hand its operation to the printer. PageFor decides whether there is a canvas at all;
 * the other helpers build its pens and fills, with colours' top byte cleared, and SendPixels ships
 * raster pixels for what has no vector form.
 */
#include "platform/gdi/page_output.h"

#include <algorithm>

#include "platform/gdi/line_engine.h"
#include "platform/gdi/printer_hook.h"

namespace wv::gdi {

PageCanvas* PageFor(DeviceContext& dc) {
  // Each call re-sends the DC's clip, so the canvas clip matches the DC at the moment of the
  // operation that follows.
  if (dc.kind != DcKind::Printer || !dc.pageOpen || !dc.printer) return nullptr;
  PageCanvas* page = dc.printer->Canvas();
  if (page) page->Clip(dc.clip.Rects());
  return page;
}

PageStroke StrokeOf(const DeviceContext& dc) {
  PageStroke s;
  s.color = dc.PenColor() & 0x00FFFFFF;
  // The width is at least 1: a pen of width 0 or less goes to the page as 1 pixel wide.
  s.width = std::max(1, dc.state.pen->width);
  s.dashes = StylePattern(*dc.state.pen);
  s.opaqueGaps = dc.state.bkMode == OPAQUE;
  s.background = dc.state.bkColor & 0x00FFFFFF;
  return s;
}

PageFill FillOf(const DeviceContext& dc, const BrushObject& brush, COLORREF color) {
  PageFill f = SolidFill(color);
  if (brush.style == BS_HATCHED) {
    f.hatch = brush.hatch;
    f.opaqueBackground = dc.state.bkMode == OPAQUE;
    f.background = dc.state.bkColor & 0x00FFFFFF;
    // The hatch starts at the brush origin moved into page pixels; for example, device origin
    // (100, 50) and brush origin (3, 4) give (103, 54).
    f.patternOrigin = POINT{dc.deviceOrigin.x + dc.state.brushOrg.x, dc.deviceOrigin.y + dc.state.brushOrg.y};
  }
  return f;
}

PageFill SolidFill(COLORREF color) {
  PageFill f;
  f.color = color & 0x00FFFFFF;
  return f;
}

void SendPixels(DeviceContext& dc, RECT area) {
  PageCanvas* page = PageFor(dc);
  if (!page || !dc.raster) return;
  // The area is cut to the clip bounds and to the raster, so an area wholly outside either sends
  // nothing.
  area.left = std::max({area.left, dc.clipBounds.left, LONG{0}});
  area.top = std::max({area.top, dc.clipBounds.top, LONG{0}});
  area.right = std::min({area.right, dc.clipBounds.right, static_cast<LONG>(dc.raster->Width())});
  area.bottom = std::min({area.bottom, dc.clipBounds.bottom, static_cast<LONG>(dc.raster->Height())});
  if (area.left >= area.right || area.top >= area.bottom) return;
  Raster part(area.right - area.left, area.bottom - area.top);
  for (int y = area.top; y < area.bottom; ++y)
    std::copy(dc.raster->Row(y) + area.left, dc.raster->Row(y) + area.right, part.Row(y - area.top));
  page->Image(part, area.left, area.top);
}

}  // namespace wv::gdi
