// Scroll-bar values, geometry and picture, for the window bars and the scroll-bar control.
#include "platform/window/scroll_bar_parts.h"
#include "platform/window/solid_fill.h"

#include <algorithm>

namespace wv::win {
namespace {

// The smallest thumb length; a track shorter than this shows no thumb at all.
constexpr int kMinThumb = 8;

// Both ends count: min 0 and max 100 give 101.
int RangeLength(const ScrollValues& v) { return v.max - v.min + 1; }

// Order matters. max is fixed first, then page is capped by the fixed range, and only then is pos
// clamped against ScrollMaxPos, which depends on both. Example: 0..99 with page 10 and pos 95 ends
// with pos 90.
void Clamp(ScrollValues& v) {
  if (v.max < v.min) v.max = v.min;
  v.page = std::min<UINT>(v.page, static_cast<UINT>(RangeLength(v)));
  v.pos = std::clamp(v.pos, v.min, ScrollMaxPos(v));
}

void DrawPressableArrow(HDC dc, RECT r, ArrowDirection d, bool enabled, bool pressed) {
  // The glyph of a pressed arrow shifts one pixel right and down.
  if (pressed) OffsetRect(&r, 1, 1);
  DrawArrowGlyph(dc, r, d, enabled);
}

// A pressed button gets a flat shadow frame instead of the raised edge.
void DrawButton(HDC dc, const RECT& r, bool pressed) {
  FillSolid(dc, r, GetSysColor(COLOR_BTNFACE));
  RECT e = r;
  if (pressed) {
    HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, &e, shadow);
    DeleteObject(shadow);
  } else {
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  }
}

}  // namespace

void DrawArrowGlyph(HDC dc, const RECT& r, ArrowDirection d, bool enabled) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // The glyph's half-width is a quarter of the shorter side, at least 2. In a 16x16 box, size is
  // 4, so the up arrow's base runs from (cx-4,cy+2) to (cx+4,cy+2) with its tip at (cx,cy-3).
  const int size = std::max(2, std::min<int>(r.right - r.left, r.bottom - r.top) / 4);
  POINT p[3];
  switch (d) {
    case ArrowDirection::Up:
      p[0] = {cx - size, cy + size / 2};
      p[1] = {cx + size, cy + size / 2};
      p[2] = {cx, cy - size / 2 - 1};
      break;
    case ArrowDirection::Down:
      p[0] = {cx - size, cy - size / 2};
      p[1] = {cx + size, cy - size / 2};
      p[2] = {cx, cy + size / 2 + 1};
      break;
    case ArrowDirection::Left:
      p[0] = {cx + size / 2, cy - size};
      p[1] = {cx + size / 2, cy + size};
      p[2] = {cx - size / 2 - 1, cy};
      break;
    case ArrowDirection::Right:
      p[0] = {cx - size / 2, cy - size};
      p[1] = {cx - size / 2, cy + size};
      p[2] = {cx + size / 2 + 1, cy};
      break;
  }
  const COLORREF color = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  HBRUSH b = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  // The brush and pen share one colour, so the polygon is filled and outlined alike; both are
  // deselected before deletion.
  HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, pen);
  Polygon(dc, p, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(b);
  DeleteObject(pen);
}

// A page of 0 or 1 leaves max as the largest position, and the result never falls below min.
// Example: 0..99 with page 10 gives 90.
int ScrollMaxPos(const ScrollValues& v) { return std::max(v.min, v.max - std::max(0, static_cast<int>(v.page) - 1)); }

bool ScrollHasRange(const ScrollValues& v) {
  // The comparison is widened to long long because page is unsigned; an int compared against it
  // would be converted to unsigned.
  return v.max > v.min && static_cast<long long>(v.page) < static_cast<long long>(RangeLength(v));
}

int ApplyScrollInfo(ScrollValues& v, const SCROLLINFO& info) {
  // Only fields whose bits are set in fMask are read; the others keep their values, and all are
  // clamped afterwards.
  if (info.fMask & SIF_RANGE) {
    v.min = info.nMin;
    v.max = info.nMax;
  }
  if (info.fMask & SIF_PAGE) v.page = info.nPage;
  if (info.fMask & SIF_POS) v.pos = info.nPos;
  Clamp(v);
  return v.pos;
}

// Fields not requested in fMask are left as the caller set them.
void ReadScrollInfo(const ScrollValues& v, int trackPos, SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    info.nMin = v.min;
    info.nMax = v.max;
  }
  if (info.fMask & SIF_PAGE) info.nPage = v.page;
  if (info.fMask & SIF_POS) info.nPos = v.pos;
  if (info.fMask & SIF_TRACKPOS) info.nTrackPos = trackPos;
}

RECT ScrollBarGeometry::PartRect(ScrollPart part) const {
  int from = 0, to = 0;
  switch (part) {
    // Offsets are measured along the bar. The line parts are the arrow buttons at its ends. With
    // no thumb, PageUp is the empty span arrow..arrow and PageDown is length-arrow..length-arrow.
    case ScrollPart::LineUp: to = arrow; break;
    case ScrollPart::LineDown:
      from = length - arrow;
      to = length;
      break;
    case ScrollPart::PageUp:
      from = arrow;
      to = thumbSize ? thumbStart : arrow;
      break;
    case ScrollPart::PageDown:
      from = thumbSize ? thumbStart + thumbSize : length - arrow;
      to = length - arrow;
      break;
    case ScrollPart::Thumb:
      from = thumbStart;
      to = thumbStart + thumbSize;
      break;
    case ScrollPart::None: return RECT{};
  }
  if (vertical) return RECT{bar.left, bar.top + from, bar.right, bar.top + to};
  return RECT{bar.left + from, bar.top, bar.left + to, bar.bottom};
}

ScrollBarGeometry MeasureScrollBar(const RECT& bar, bool vertical, const ScrollValues& v, UINT disabledArrows) {
  ScrollBarGeometry g;
  g.bar = bar;
  g.vertical = vertical;
  const int width = bar.right - bar.left, height = bar.bottom - bar.top;
  // A reversed rectangle counts as length 0 rather than negative.
  g.length = std::max(0, vertical ? height : width);
  const int across = std::max(0, vertical ? width : height);
  // Arrows are as long as the bar is thick but at most half its length, so in a short bar they
  // meet and the track is 0.
  g.arrow = std::min(across, g.length / 2);
  const int track = std::max(0, g.length - 2 * g.arrow);
  // Any of these cases returns with thumbSize 0, meaning no thumb.
  if ((disabledArrows & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH || !ScrollHasRange(v) || track < kMinThumb) return g;
  // The thumb is the page's share of the track, and with no page it is as long as the bar is
  // thick. Example: track 100, page 10, range 101 gives 9, which is then clamped to at least 8 and
  // at most the track.
  int size = v.page ? static_cast<int>(static_cast<long long>(track) * v.page / RangeLength(v)) : across;
  g.thumbSize = std::clamp(size, kMinThumb, track);
  const int span = ScrollMaxPos(v) - v.min;
  const int pos = std::clamp(v.pos, v.min, ScrollMaxPos(v));
  // The start scales pos within span onto the free track. Example: track 100, thumb 9, pos 45 of
  // span 90 gives arrow + 91*45/90 = arrow + 45.
  g.thumbStart =
      g.arrow + (span > 0 ? static_cast<int>(static_cast<long long>(track - g.thumbSize) * (pos - v.min) / span) : 0);
  return g;
}

ScrollPart ScrollPartAt(const ScrollBarGeometry& g, POINT p) {
  if (!PtInRect(&g.bar, p)) return ScrollPart::None;
  const int at = g.Along(p);
  // Arrows are tested before the thumb, so they still hit when there is no thumb; between them,
  // with no thumb, nothing hits.
  if (at < g.arrow) return ScrollPart::LineUp;
  if (at >= g.length - g.arrow) return ScrollPart::LineDown;
  if (!g.thumbSize) return ScrollPart::None;
  if (at < g.thumbStart) return ScrollPart::PageUp;
  if (at >= g.thumbStart + g.thumbSize) return ScrollPart::PageDown;
  return ScrollPart::Thumb;
}

int ScrollPosForThumb(const ScrollBarGeometry& g, const ScrollValues& v, int thumbStart) {
  // Inverts MeasureScrollBar, rounding to the nearest position by adding free/2. Example: free 91,
  // span 90, offset 45 gives (4050+45)/91 = 45.
  const int free = g.length - 2 * g.arrow - g.thumbSize;
  if (free <= 0) return v.min;
  const long long span = ScrollMaxPos(v) - v.min;
  const long long offset = std::clamp(thumbStart - g.arrow, 0, free);
  return v.min + static_cast<int>((offset * span + free / 2) / free);
}

void DrawScrollBar(HDC dc, const ScrollBarGeometry& g, UINT disabledArrows, ScrollPart pressed) {
  // Drawn in layers: the track, then the darkened pressed page area, then the arrows, then the
  // thumb on top.
  FillSolid(dc, g.bar, GetSysColor(COLOR_SCROLLBAR));
  if (pressed == ScrollPart::PageUp || pressed == ScrollPart::PageDown)
    FillSolid(dc, g.PartRect(pressed), GetSysColor(COLOR_3DDKSHADOW));
  const RECT up = g.PartRect(ScrollPart::LineUp), down = g.PartRect(ScrollPart::LineDown);
  DrawButton(dc, up, pressed == ScrollPart::LineUp);
  DrawButton(dc, down, pressed == ScrollPart::LineDown);
  DrawPressableArrow(dc, up, g.vertical ? ArrowDirection::Up : ArrowDirection::Left,
                     !(disabledArrows & ESB_DISABLE_LTUP), pressed == ScrollPart::LineUp);
  DrawPressableArrow(dc, down, g.vertical ? ArrowDirection::Down : ArrowDirection::Right,
                     !(disabledArrows & ESB_DISABLE_RTDN), pressed == ScrollPart::LineDown);
  if (g.thumbSize) DrawButton(dc, g.PartRect(ScrollPart::Thumb), false);
}

}  // namespace wv::win
