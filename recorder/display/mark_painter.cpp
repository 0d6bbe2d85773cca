#include "recorder/display/mark_painter.h"

WvMarkPainter::WvMarkPainter(HDC dc, HFONT font, COLORREF textColour, int penStyle, COLORREF penColour)
    : dc_(dc), saved_(::SaveDC(dc)), backgroundMode_(::GetBkMode(dc)) {
  ::SetMapMode(dc, MM_TEXT);
  ::SetROP2(dc, R2_COPYPEN);
  ::SelectObject(dc, font);
  ::SetTextColor(dc, textColour);
  // Centred by the text engine: the same left edge as x less half the text's extent.
  ::SetTextAlign(dc, TA_CENTER | TA_TOP);
  if (penStyle != kNoPen) {
    pen_ = ::CreatePen(penStyle, 1, penColour);
    ::SelectObject(dc, pen_);
  }
}

WvMarkPainter::~WvMarkPainter() {
  ::RestoreDC(dc_, saved_);
  if (pen_) ::DeleteObject(pen_);
}

void WvMarkPainter::CentredText(int x, int y, const std::string& text) {
  if (text.empty()) return;
  if (backgroundMode_ != TRANSPARENT) ::SetBkMode(dc_, TRANSPARENT);
  ::TextOut(dc_, x, y, text.c_str(), static_cast<int>(text.size()));
  if (backgroundMode_ != TRANSPARENT) ::SetBkMode(dc_, backgroundMode_);
}

void WvMarkPainter::VerticalLine(int x, int y0, int y1) {
  ::MoveToEx(dc_, x, y0, nullptr);
  ::LineTo(dc_, x, y1);
}
