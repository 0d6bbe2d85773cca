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

namespace {
// Beyond any picture: a clip rectangle that limits one side only.
constexpr int kFar = 1 << 20;
}  // namespace

WvMarkPainter::~WvMarkPainter() {
  if (beforeDeferring_) {
    ::RestoreDC(dc_, beforeDeferring_);
    if (!deferredCounts_.empty()) {
      ::IntersectClipRect(dc_, -kFar, deferredFrom_, kFar, kFar);
      ::PolyPolyline(dc_, deferred_.data(), deferredCounts_.data(), static_cast<DWORD>(deferredCounts_.size()));
    }
  }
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
  if (!beforeDeferring_) {
    ::MoveToEx(dc_, x, y0, nullptr);
    ::LineTo(dc_, x, y1);
    return;
  }
  // The part above the deferred rows now, under the clip that keeps it there.
  const POINT line[2] = {{x, y0}, {x, y1}};
  const DWORD two = 2;
  ::PolyPolyline(dc_, line, &two, 1);
  deferred_.insert(deferred_.end(), line, line + 2);
  deferredCounts_.push_back(two);
}

void WvMarkPainter::DeferLinesBelowTexts(int textTop) {
  if (beforeDeferring_) return;
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc_, &tm);
  deferredFrom_ = textTop + 2 * tm.tmHeight;
  beforeDeferring_ = ::SaveDC(dc_);
  ::IntersectClipRect(dc_, -kFar, -kFar, kFar, deferredFrom_);
}
