// The drawing state of a run of marks (event letters or comments with their lines, index numbers
// with their dashed lines): the font, text colour and pen are chosen once for the whole run,
// not again for every mark, and the device context gets its state back when the run ends.
#pragma once

#include <string>
#include <vector>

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
  // The run's texts all start at row `textTop`: from here on each line is drawn at once only
  // down to two text heights below it, where texts can reach, and below that with all the
  // other lines together when the run ends. Down a tall picture every pixel of a line lies in
  // another cache line; lines drawn together go through the picture band by band. Each pixel
  // ends as drawing them one by one leaves it: no text lies between the lines down there.
  void DeferLinesBelowTexts(int textTop);

 private:
  HDC dc_;
  int saved_;
  HPEN pen_ = nullptr;
  int backgroundMode_;
  int deferredFrom_ = 0;  // the first row of the lines drawn when the run ends
  int beforeDeferring_ = 0;
  std::vector<POINT> deferred_;
  std::vector<DWORD> deferredCounts_;
};
