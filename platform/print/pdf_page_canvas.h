// A page of a PDF document drawn as vectors, text and images through cairo: what the printer
// DC's drawing calls hand over (platform/gdi/page_canvas.h) in page pixels, scaled to points.
#pragma once

#include <cairo/cairo.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdi/page_canvas.h"

namespace wv::print {

class PdfPageCanvas : public gdi::PageCanvas {
 public:
  // `cr` draws on the document; page pixels map to points by the two scales. Colours become
  // greys unless `color`.
  PdfPageCanvas(cairo_t* cr, double pointsPerPixelX, double pointsPerPixelY, bool color);
  ~PdfPageCanvas() override;
  PdfPageCanvas(const PdfPageCanvas&) = delete;
  PdfPageCanvas& operator=(const PdfPageCanvas&) = delete;

  // Called around each page: the page's transform and clip are set up and dropped.
  void BeginPage();
  void EndPage();

  void Clip(const std::vector<RECT>& rects) override;
  void Stroke(const std::vector<POINT>& pixels, bool closed, const gdi::PageStroke& pen) override;
  void FillPolygon(const std::vector<POINT>& corners, const gdi::PageFill& fill) override;
  void FillRect(const RECT& rect, const gdi::PageFill& fill) override;
  void Ellipse(const RECT& box, const gdi::PageFill* fill, const gdi::PageStroke* pen) override;
  void RoundRect(const RECT& box, int cornerWidth, int cornerHeight, const gdi::PageFill* fill,
                 const gdi::PageStroke* pen) override;
  void Text(const gdi::PageText& text) override;
  void Image(const gdi::Raster& pixels, int x, int y) override;

 private:
  void SetColor(COLORREF color);
  // Fills the current path with the fill (keeps the path).
  void FillPath(const gdi::PageFill& fill);
  void StrokePath(const gdi::PageStroke& pen);
  struct Face {
    cairo_font_face_t* cairo = nullptr;
    void* ftFace = nullptr;  // the FT_Face behind it, released with the cairo face
  };
  const Face* FaceFor(const std::string& file, bool bold, bool italic);

  cairo_t* cr_;
  double scaleX_, scaleY_;
  bool color_;
  bool inPage_ = false;
  std::vector<RECT> clip_;
  std::map<std::tuple<std::string, bool, bool>, Face> faces_;
};

}  // namespace wv::print
