// The scroll-bar calls. A window's own bars (SB_HORZ, SB_VERT) keep their values with the
// window and show while WS_HSCROLL/WS_VSCROLL is set; SB_CTL goes to a scroll-bar control
// through its SBM_ messages.
#include "platform/window/scroll_bar_parts.h"
#include "platform/window/window_state.h"

namespace wv::win {
namespace {

DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }
bool WindowBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }

// Adds both arrows to those disabled through EnableScrollBar when the bar is kept only by
// SIF_DISABLENOSCROLL or the whole window is disabled.
UINT DisabledArrows(const Window& w, int bar) {
  const WindowScrollBar& sb = w.scrollBars[bar];
  UINT d = sb.disabledArrows;
  if (sb.disabledNoScroll || (w.style & WS_DISABLED)) d |= ESB_DISABLE_BOTH;
  return d;
}

// The client area grows or shrinks by the bar: the window hears of it as of a frame change.
void FrameChanged(HWND hwnd) {
  // With zero size and SWP_NOMOVE|SWP_NOSIZE, only the frame change is announced, so the window
  // recomputes its client area and hears the new size.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shows or hides bars by their style bits; true when anything changed.
bool SetShown(HWND hwnd, DWORD bits, bool show) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  // Returns false for an unknown window or an unchanged style, so the caller skips the frame
  // change.
  if (!w) return false;
  const DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  if (style == w->style) return false;
  w->style = style;
  w->ncDirty = true;
  return true;
}

}  // namespace

// The bar sits against the client rect: the vertical bar to its right, SM_CXVSCROLL wide, the
// horizontal bar below it. WindowScrollBarNow shifts the result by the window's screen rect.
bool WindowScrollBarRect(const Window& w, int bar, RECT* rect) {
  if (!WindowBar(bar) || !(w.style & StyleBit(bar))) return false;
  const RECT& c = w.client;
  if (bar == SB_VERT)
    *rect = RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
  else
    *rect = RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  return true;
}

void PaintWindowScrollBars(const Window& w, HDC dc) {
  for (int bar : {SB_HORZ, SB_VERT}) {
    RECT r;
    if (!WindowScrollBarRect(w, bar, &r)) continue;
    ScrollValues v = w.scrollBars[bar].values;
    // During a thumb drag the thumb is drawn at the tracked position, not the stored one.
    ScrollTrackingThumb(w.handle, bar, &v.pos);  // a dragged thumb follows the mouse
    const UINT disabled = DisabledArrows(w, bar);
    DrawScrollBar(dc, MeasureScrollBar(r, bar == SB_VERT, v, disabled), disabled, ScrollTrackingPart(w.handle, bar));
  }
  RECT v, h;
  // The square where both bars meet belongs to neither bar and is filled with the button face.
  if (WindowScrollBarRect(w, SB_VERT, &v) && WindowScrollBarRect(w, SB_HORZ, &h)) {
    const RECT corner{v.left, h.top, v.right, h.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

// Takes a snapshot for the mouse code under one lock: the screen rect, the values and the disabled
// arrows. It returns false when the window is gone or the bar is hidden.
bool WindowScrollBarNow(HWND hwnd, int bar, RECT* screen, ScrollValues* values, UINT* disabledArrows) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  RECT r;
  if (!w || !WindowScrollBarRect(*w, bar, &r)) return false;
  const RECT wr = WindowRectOnScreen(*w);
  OffsetRect(&r, wr.left, wr.top);
  *screen = r;
  *values = w->scrollBars[bar].values;
  *disabledArrows = DisabledArrows(*w, bar);
  return true;
}

// Only marks the non-client area stale and bumps the screen version; the bars are drawn later.
void RedrawWindowScrollBars(HWND hwnd) {
  std::lock_guard lock(WindowLock());
  if (auto w = FindWindowObject(hwnd)) w->ncDirty = true;
  BumpScreenVersion();
}

}  // namespace wv::win

using namespace wv::win;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!info) return 0;
  if (bar == SB_CTL)
    return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  if (!WindowBar(bar)) return 0;
  int pos;
  bool frameChanged = false;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return 0;
    WindowScrollBar& sb = w->scrollBars[bar];
    pos = ApplyScrollInfo(sb.values, *info);
    // Only range or page changes decide visibility; SIF_POS alone leaves the bar as it is.
    // Example: min 0, max 9, page 10 has nothing to scroll, so the bar hides, or with
    // SIF_DISABLENOSCROLL stays with both arrows disabled.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
      // Nothing to scroll hides the bar, unless SIF_DISABLENOSCROLL keeps it (disabled).
      const bool range = ScrollHasRange(sb.values);
      const bool keep = (info->fMask & SIF_DISABLENOSCROLL) != 0;
      sb.disabledNoScroll = keep && !range;
      const bool show = range || keep;
      const DWORD style = show ? (w->style | StyleBit(bar)) : (w->style & ~StyleBit(bar));
      frameChanged = style != w->style;
      w->style = style;
    }
    if (redraw || frameChanged) {
      w->ncDirty = true;
      BumpScreenVersion();
    }
  }
  // Called after the lock is released, because SetWindowPos reaches the window procedure, which
  // may call back into these functions.
  if (frameChanged) FrameChanged(hwnd);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  if (!WindowBar(bar)) return FALSE;
  ScrollValues v;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return FALSE;
    v = w->scrollBars[bar].values;
  }
  // Starts at the stored position and is replaced by the dragged position while a thumb drag is
  // under way.
  int track = v.pos;
  ScrollTrackingThumb(hwnd, bar, &track);
  ReadScrollInfo(v, track, *info);
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  // The old position is read first, both to return it and to return 0 for an unknown window or
  // bar.
  if (!GetScrollInfo(hwnd, bar, &old)) return 0;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

// Setting only SIF_RANGE still decides visibility, so an empty range such as 0..0 hides the bar.
// The result is TRUE for any live window.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (!IsWindow(hwnd)) return FALSE;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) {
    // For SB_CTL the handle is the control itself, so the whole window is shown or hidden.
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  // SB_BOTH takes both style bits; an unrecognised bar gives 0 and fails.
  const DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : WindowBar(bar) ? StyleBit(bar) : 0;
  if (!bits) return FALSE;
  if (SetShown(hwnd, bits, show != FALSE)) FrameChanged(hwnd);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == static_cast<UINT>(SB_CTL)) return static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
  bool changed = false;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return FALSE;
    for (int b : {SB_HORZ, SB_VERT}) {
      // SB_BOTH sets the same arrows on both bars. Only the ESB_DISABLE_BOTH bits are kept.
      if (bar != static_cast<UINT>(b) && bar != static_cast<UINT>(SB_BOTH)) continue;
      UINT& d = w->scrollBars[b].disabledArrows;
      changed = changed || d != (arrows & ESB_DISABLE_BOTH);
      d = arrows & ESB_DISABLE_BOTH;
    }
    if (changed) {
      w->ncDirty = true;
      BumpScreenVersion();
    }
  }
  // FALSE when nothing changed, so disabling an already disabled arrow a second time reports
  // FALSE.
  return changed ? TRUE : FALSE;
}
