// Texts placed relative to a slot by position codes: channel captions, axis captions, report
// lines and the elapsed time on its white box.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/window/winuser.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/dc_state.h"
#include "recorder/display/wave_graph.h"

using namespace wv::graph;

namespace {
// The font is selected only to take the measure, and the object selected before is put back.
SIZE Extent(HDC dc, HFONT font, const std::string& text) {
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  return size;
}

// Adding 0.5 and truncating rounds correctly only for values of zero or more; -2.7 becomes -2.
int Round(double v) { return static_cast<int>(v + 0.5); }
}  // namespace

// The wide label is a string of nines as long as GetLabelDigits gives, 10 for class 4; the other
// label is 1.0 printed with 12 decimals; both are measured in the tick font.
SIZE CWvWaveGraphFunc::MeasureReferenceLabel(HDC dc, int wide) {
  std::string text;
  if (wide == 1) {
    text = std::string("99999999999999999999").substr(0, static_cast<std::size_t>(GetLabelDigits(labelWidthClass)));
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0.12f", 1.0);
    text = buffer;
  }
  return Extent(dc, tickFont, text);
}

// The result is the text's top-left corner: codes 0 to 4 go above the rectangle, clear of the tick
// and an 8-pixel gap, and 5 to 9 go below, clear of a tick label; 0/5 end at L, 1/6 start at L,
// 2/7 are centred, 3/8 end at R and 4/9 start at R.
POINT CWvWaveGraphFunc::PlaceTextByCode(HDC dc, int code, int w, int h, int dx, int dy, RECT r) {
  const int t = static_cast<int>(tickLength * ratioX);
  const int g8 = Round(8 * ratioY);
  const int g3 = Round(3 * ratioY);
  const int hr = MeasureReferenceLabel(dc, 0).cy;
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  const int above = T - t - g8;
  const int below = B + t + hr + g8;
  POINT p{};
  switch (code) {
    case 0: p = {L - w, above}; break;
    case 1: p = {L, above}; break;
    // With L = 100, R = 500, T = 50, tickLength 4, ratios of 1 and w = 60, code 2 gives x = (600 -
    // 60) / 2 = 270 and y = 50 - 4 - 8 = 38.
    case 2: p = {(L + R - w) / 2, above}; break;
    case 3: p = {R - w, above}; break;
    case 4: p = {R, above}; break;
    case 5: p = {L - w, below}; break;
    case 6: p = {L, below}; break;
    case 7: p = {(L + R - w) / 2, below}; break;
    case 8: p = {R - w, below}; break;
    case 9: p = {R, below}; break;
    // Codes 10 to 15 sit beside the bottom corners, left or right of the rectangle with an 8-pixel
    // gap; any other code is right-aligned below by the text's own height.
    case 10: p = {L - g8 - w, B + t + g3}; break;
    case 11: p = {R + g8, B + t + g3}; break;
    case 12: p = {L - g8 - w, B + t - hr}; break;
    case 13: p = {R + g8, B + t - hr}; break;
    case 14: p = {R + g8, B + t - hr / 2}; break;
    case 15: p = {L - g8 - w, B + t - hr / 2}; break;
    default: p = {R - w, B + t + h + g8}; break;
  }
  // dx moves the text right and dy moves it up, both scaled by the print ratios.
  p.x += Round(dx * ratioX);
  p.y -= Round(dy * ratioY);
  return p;
}

// The x position leaves room beside the rectangle for the tick, an 8-pixel gap and, by code, the
// reference label width wr and a caption height hc; codes 14 and 15 sit right at the tick.
POINT CWvWaveGraphFunc::PlaceSideTextByCode(HDC dc, int code, int orientation, int w, int h, int dx, int dy, RECT r) {
  const int t = static_cast<int>(tickLength * ratioY);
  const int g8 = Round(8 * ratioX);
  const int hc = Round(12 * ratioY);
  const int wr = MeasureReferenceLabel(dc, 1).cx;
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  int x = 0;
  switch (code) {
    case 1:
    case 7: x = L - t - g8 - wr; break;
    case 6: x = L - t - g8 - hc; break;
    case 8: x = L - t - g8 - wr - hc; break;
    case 2:
    case 9:
    case 10: x = R + t + g8; break;
    case 3:
    case 12: x = R + t + g8 + wr; break;
    case 11: x = R + t + g8 + hc; break;
    case 13: x = R + t + g8 + wr + hc; break;
    case 14: x = L - t; break;
    case 15: x = R + t; break;
    default: x = L - t - g8; break;  // 0, 4, 5 and codes above 15
  }
  int y = 0;
  if (orientation == 0) {
    // Horizontal text is centred vertically: with T = 0, B = 200 and h = 20, y = 200 - 110 = 90;
    // some codes instead set it above T or centred on T.
    y = T + B - (T + B + h) / 2;
    switch (code) {
      case 0:
      case 1: x -= w; break;
      case 4:
        x -= w;
        y = T - h;
        break;
      case 5:
      case 7:
        x -= w;
        y = T - h / 2;
        break;
      case 9: y = T - h; break;
      case 10:
      case 12:
      case 14:
      case 15: y = T - h / 2; break;
      default: break;
    }
  } else {
    // Rotated text uses its width w as its height on the screen; only orientation 1 shifts x by
    // the height and moves some codes onto the top edge.
    y = T + B - (T + B - w) / 2;
    if (orientation == 1) {
      if (code == 0 || code == 1) {
        x -= h;
      } else if (code >= 4 && code <= 8) {
        x -= h;
        y = T + w;
      } else if (code >= 9 && code <= 13) {
        y = T + w;
      }
    }
  }
  // x is floored at 0 before dx is added, so a caption that would start left of the window starts
  // at its edge.
  x = std::max(x, 0) + Round(dx * ratioX);
  y -= Round(dy * ratioY);
  return POINT{x, y};
}

void CWvWaveGraphFunc::DrawSlotText(HDC dc, int slot, int code, const std::string& text, int dx, int dy) {
  if (text.empty()) return;
  const RECT l = Slot(slot).LogicalRect();
  // The text slot takes the target slot's outline as a scratch slot, and at the end the target
  // slot is made current again.
  SetScratchSlot(textSlot, l.left, l.top, l.right, l.bottom);
  WvDcState keep(dc);
  const SIZE size = Extent(dc, textFont, text);
  const POINT p = PlaceTextByCode(dc, code, size.cx, size.cy, dx, dy, Slot(textSlot).DeviceRect());
  ::SelectObject(dc, textFont);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, textBase.colour);
  ::TextOut(dc, p.x, p.y, text.c_str(), static_cast<int>(text.size()));
  SelectSlot(slot);
}

void CWvWaveGraphFunc::DrawChannelValueText(HDC dc, int slot, int code, int orientation, const std::string& text,
                                            int maxChars, int dx, int dy, COLORREF colour) {
  // A maxChars of zero or less draws the text uncut.
  const std::string shown = maxChars > 0 ? wv::CutText(text, static_cast<std::size_t>(maxChars)) : text;
  if (shown.empty()) return;
  const RECT l = Slot(slot).LogicalRect();
  SetScratchSlot(textSlot, l.left, l.top, l.right, l.bottom);
  WvDcState keep(dc);
  // Only orientation 1 uses the vertical font; any other value draws with the horizontal font,
  // although the placement treats every nonzero value as rotated.
  const HFONT font = orientation == 1 ? verticalFont : textFont;
  const SIZE size = Extent(dc, font, shown);
  const POINT p = PlaceSideTextByCode(dc, code, orientation, size.cx, size.cy, dx, dy, Slot(textSlot).DeviceRect());
  ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, colour);
  ::TextOut(dc, p.x, p.y, shown.c_str(), static_cast<int>(shown.size()));
  SelectSlot(slot);
}

void CWvWaveGraphFunc::DrawStackedCaption(HDC dc, int k, int slot, const std::string& text, int maxChars,
                                          COLORREF colour) {
  const std::string shown = maxChars > 0 ? wv::CutText(text, static_cast<std::size_t>(maxChars)) : text;
  if (shown.empty()) return;
  const RECT l = Slot(slot).LogicalRect();
  SetScratchSlot(textSlot, l.left, l.top, l.right, l.bottom);
  const CWvDrawSlot& r = Slot(textSlot);
  WvDcState keep(dc);
  const SIZE size = Extent(dc, textFont, shown);
  const int t = static_cast<int>(tickLength * ratioY);
  const int g8 = Round(8 * ratioX);
  const int wr = MeasureReferenceLabel(dc, 1).cx;
  const int n = displayOrder.count;
  // The slot height is split into n + 1 parts, with at least 2; with a height of 300 and n = 2, s
  // = 100, and caption k = 0 sits at top + 100 + cy / 2.
  const int s = std::abs(r.deviceBottom - r.deviceTop) / std::max(n + 1, 2);
  // The caption goes left of the tick labels with 8 more pixels and is kept at x = 0 or more.
  const int x = std::max(r.deviceLeft - t - g8 - wr - 8, 0);
  const int y = r.deviceTop + (k + 1) * s + size.cy / 2;
  ::SelectObject(dc, textFont);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, colour);
  ::TextOut(dc, x, y, shown.c_str(), static_cast<int>(shown.size()));
  SelectSlot(slot);
}

void CWvWaveGraphFunc::DrawBoxedText(HDC dc, const std::string& text) {
  if (text.empty()) return;
  const RECT l = Slot(kFrameSlot).LogicalRect();
  SetScratchSlot(textSlot, l.left, l.top, l.right, l.bottom);
  WvDcState keep(dc);
  const SIZE size = Extent(dc, textFont, text);
  // Code 5 puts the text below the frame, ending at its left edge, and the 40 moves it right by 40
  // scaled pixels; the white box behind it covers exactly the text's extent.
  const POINT p = PlaceTextByCode(dc, 5, size.cx, size.cy, 40, 0, Slot(textSlot).DeviceRect());
  const RECT box{p.x, p.y, p.x + size.cx, p.y + size.cy};
  ::FillRect(dc, &box, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SelectObject(dc, textFont);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, textBase.colour);
  ::TextOut(dc, p.x, p.y, text.c_str(), static_cast<int>(text.size()));
  SelectSlot(kFrameSlot);
}

void CWvWaveGraphFunc::DrawTextTo(int target, HDC dc, int slot, int column, int row, int gap, const std::string& text) {
  // Target 1 hands column, row and text to the peer's print callback; target 0 draws on the DC;
  // any other target does nothing.
  if (target == 1) {
    if (GetGraphPeerLink().printText) GetGraphPeerLink().printText(column, row, text.c_str());
    return;
  }
  if (target != 0 || text.empty()) return;
  const RECT l = Slot(slot).LogicalRect();
  SetScratchSlot(textSlot, l.left, l.top, l.right, l.bottom);
  const CWvDrawSlot& r = Slot(textSlot);
  WvDcState keep(dc);
  const SIZE size = Extent(dc, textFont, text);
  const int t = static_cast<int>(tickLength * ratioY);
  const int x = r.deviceRight + t + Round(6 * column * ratioX);
  // Columns step by 6 and rows by 12 + gap, both scaled, and row 0 is centred on the slot's top
  // edge; row 2 with gap 3 at ratio 1 is top - cy/2 + 30.
  const int y = r.deviceTop - size.cy / 2 + Round((12 + gap) * row * ratioY);
  ::SelectObject(dc, textFont);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, 0x000000);
  ::TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  SelectSlot(slot);
}
