// The drawing state of a run of marks (event letters or comments with their lines, index numbers
// with their dashed lines): the font, text colour and pen are chosen once for the whole run,
// not again for every mark, and the device context gets its state back when the run ends.
#pragma once

#include <string>

#include "platform/gdi/wingdi.h"

class WvMarkPainter {
 public:
  // No pen is made when `penStyle` is kNoPen (a run of texts only).
  static constexpr int kNoPen = -1;
  WvMarkPainter(HDC dc, HFONT font, COLORREF textColour, int penStyle = kNoPen, COLORREF penColour = 0);
  ~WvMarkPainter();
  WvMarkPainter(const WvMarkPainter&) = delete;
  WvMarkPainter& operator=(const WvMarkPainter&) = delete;

  // `text` centred on x with its top at y, on a transparent background.
  void CentredText(int x, int y, const std::string& text);
  // A line of the pen from (x, y0) up or down to (x, y1), without its last point; its gaps
  // (dashed pens) on the background mode the context had.
  void VerticalLine(int x, int y0, int y1);

 private:
  HDC dc_;
  int saved_;
  HPEN pen_ = nullptr;
  int backgroundMode_;
};
