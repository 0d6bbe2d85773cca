// What every scroll bar shares, whether it is a window's own bar (WS_HSCROLL/WS_VSCROLL,
// in the non-client area) or a scroll-bar control: its values, the geometry of its arrows,
// track and thumb, its picture, and the tracking of a mouse press on it.
#pragma once

#include "platform/window/winuser.h"

namespace wv::win {

struct ScrollValues {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0;
};

// The largest position: the one that shows the last page.
int ScrollMaxPos(const ScrollValues& v);
// True when there is something to scroll (the range is longer than a page).
bool ScrollHasRange(const ScrollValues& v);
// Applies the SIF_RANGE, SIF_PAGE and SIF_POS parts of `info`, keeping the page within the
// range and the position within [min, ScrollMaxPos]. Returns the position.
int ApplyScrollInfo(ScrollValues& v, const SCROLLINFO& info);
// Fills the parts `info.fMask` asks for; SIF_TRACKPOS gives `trackPos`.
void ReadScrollInfo(const ScrollValues& v, int trackPos, SCROLLINFO& info);

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollBarGeometry {
  RECT bar{};
  bool vertical = true;
  int length = 0;      // along the bar
  int arrow = 0;       // length of each arrow button
  int thumbStart = 0;  // offset of the thumb from the bar's start
  int thumbSize = 0;   // 0: no thumb (nothing to scroll, disabled or no room)
  RECT PartRect(ScrollPart part) const;
  // The offset of a point along the bar.
  int Along(POINT p) const { return vertical ? p.y - bar.top : p.x - bar.left; }
};

// `disabledArrows` takes ESB_ flags; a bar with both arrows disabled has no thumb.
ScrollBarGeometry MeasureScrollBar(const RECT& bar, bool vertical, const ScrollValues& v, UINT disabledArrows);
ScrollPart ScrollPartAt(const ScrollBarGeometry& g, POINT p);
// The position a thumb starting at `thumbStart` (offset along the bar) stands for.
int ScrollPosForThumb(const ScrollBarGeometry& g, const ScrollValues& v, int thumbStart);

// The arrow glyph of scroll bars, up-downs and drop-down buttons, centred in `r`.
enum class ArrowDirection { Up, Down, Left, Right };
void DrawArrowGlyph(HDC dc, const RECT& r, ArrowDirection d, bool enabled);

// Draws arrows, track and thumb; `pressed` is drawn pushed in.
void DrawScrollBar(HDC dc, const ScrollBarGeometry& g, UINT disabledArrows, ScrollPart pressed);

// ---- Tracking a press ----
// A press on a bar sends its code at once (SB_LINEUP ... SB_PAGEDOWN) and again while the
// button is held over the same part (after 400 ms, then every 50 ms); a press on the thumb
// drags it (SB_THUMBTRACK with each new position, SB_THUMBPOSITION at the release). Every
// press ends with SB_ENDSCROLL. Window bars send WM_HSCROLL/WM_VSCROLL to the window itself
// with lParam 0; a control (SB_CTL) sends them to its parent with its own handle.
// The owner of the bar moves the position.
//
// Starts tracking a press at a screen point; false when the point is on no usable part.
// A control tells the arrows it disabled (ESB_ flags); a window's own bars know theirs.
bool BeginScrollTracking(HWND hwnd, int bar, bool vertical, POINT screen, UINT controlArrows = ESB_ENABLE_BOTH);
// While the thumb of this bar is dragged: the position it is dragged to.
bool ScrollTrackingThumb(HWND hwnd, int bar, int* trackPos);
// The part of this bar held down now (None when not tracked or the mouse is off the part).
ScrollPart ScrollTrackingPart(HWND hwnd, int bar);
// The mouse messages of a window whose bar is tracked go to the tracking, as the system's
// modal tracking loop would take them. True when `msg` was taken (DispatchMessage asks).
bool RouteScrollTrackingMessage(const MSG& msg);

}  // namespace wv::win
