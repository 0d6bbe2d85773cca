// Printers that take a page as drawing operations rather than pixels.
//
// When a printer's device offers a PageCanvas, the drawing calls on its DC hand each operation
// to it as well as drawing it on the page raster: lines, rectangles, polygons, ellipses and
// fills as vectors, text as text with its font, bitmaps (and what only pixels can express,
// such as exclusive-or mixes) as images. Coordinates are page pixels (the DC's raster
// coordinates at the printer's resolution).
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/raster.h"

namespace wv::gdi {

struct PageStroke {
  COLORREF color = 0;
  int width = 1;            // pixels; wide pens have round ends and joins
  std::vector<int> dashes;  // on, off, ... in pixels; empty for a solid line
  bool opaqueGaps = false;  // gaps of a styled line in the background colour
  COLORREF background = 0;
};

struct PageFill {
  COLORREF color = 0;
  int hatch = -1;  // an HS_ pattern, or -1 for a solid fill
  bool opaqueBackground = false;
  COLORREF background = 0;
  POINT patternOrigin{0, 0};  // page pixel where the hatch pattern starts
};

struct PageText {
  std::u32string text;
  std::vector<int> advances;  // pixels from one character to the next
  double x = 0, y = 0;        // pen position of the first character on the baseline
  int quarterTurns = 0;       // counter-clockwise turns of the baseline
  std::string fontFile;       // the file the screen's glyphs come from
  int emX = 12, emY = 12;     // em size in pixels
  bool bold = false, italic = false;
  COLORREF color = 0;
};

// Whether pixel (u, v) of a hatch brush's 8 x 8 pattern is drawn (HS_ patterns), as the
// screen and the page both draw them.
bool HatchPixelOn(int hatch, int u, int v);

class PageCanvas {
 public:
  virtual ~PageCanvas() = default;
  // The clip of the operations that follow, as rectangles.
  virtual void Clip(const std::vector<RECT>& rects) = 0;
  // A polyline through the centres of the given pixels.
  virtual void Stroke(const std::vector<POINT>& pixels, bool closed, const PageStroke& pen) = 0;
  // A polygon with vertices at pixel corners, filled alternate (even-odd).
  virtual void FillPolygon(const std::vector<POINT>& corners, const PageFill& fill) = 0;
  virtual void FillRect(const RECT& rect, const PageFill& fill) = 0;
  // The ellipse inscribed in `box`, or a rectangle with corners rounded by an ellipse of
  // cornerWidth x cornerHeight; either part may be absent.
  virtual void Ellipse(const RECT& box, const PageFill* fill, const PageStroke* pen) = 0;
  virtual void RoundRect(const RECT& box, int cornerWidth, int cornerHeight, const PageFill* fill,
                         const PageStroke* pen) = 0;
  virtual void Text(const PageText& text) = 0;
  // Pixels placed one to one at (x, y).
  virtual void Image(const Raster& pixels, int x, int y) = 0;
};

}  // namespace wv::gdi
