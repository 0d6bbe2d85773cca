// Tracking a mouse press on a scroll bar: the codes sent while the button is held, the
// repeat timer and the dragged thumb. One press is tracked at a time (it holds the capture).
#include <mutex>

#include "platform/window/scroll_bar_parts.h"
#include "platform/window/window_state.h"

namespace wv::win {
namespace {

// Id of the repeat timer, set and killed on the tracked window.
constexpr UINT_PTR kRepeatTimer = 0xFFF5;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

// State of the one press being tracked, kept in `tracking`. Functions copy it under the mutex and
// work on the copy, so messages are sent and bars redrawn without the mutex held.
struct Tracking {
  bool active = false;
  HWND hwnd = nullptr;
  int bar = SB_VERT;
  bool vertical = true;
  ScrollPart part = ScrollPart::None;
  int dragOffset = 0;  // from the thumb's start to the point that holds it
  int trackPos = 0;
  POINT last{};                          // screen
  bool over = true;                      // the mouse is on the held part
  UINT controlArrows = ESB_ENABLE_BOTH;  // SB_CTL: the arrows the control disabled
};

std::mutex trackingMutex;
Tracking tracking;

// A snapshot; the shared state may change right after it is taken.
Tracking Current() {
  std::lock_guard lock(trackingMutex);
  return tracking;
}

// The bar as it is now, on the screen.
struct BarNow {
  RECT screen{};
  ScrollValues values;
  UINT disabled = ESB_ENABLE_BOTH;
};

// A window bar is queried from the window itself. For a control, its whole client area in screen
// coordinates is the bar and its values come from SBM_GETSCROLLINFO; a disabled control counts as
// having both arrows disabled.
bool QueryBar(HWND hwnd, int bar, UINT controlArrows, BarNow* out) {
  if (bar != SB_CTL) return WindowScrollBarNow(hwnd, bar, &out->screen, &out->values, &out->disabled);
  RECT r;
  if (!GetClientRect(hwnd, &r)) return false;
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  OffsetRect(&r, o.x, o.y);
  out->screen = r;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
  out->values = ScrollValues{si.nMin, si.nMax, si.nPage, si.nPos};
  out->disabled = IsWindowEnabled(hwnd) ? controlArrows : ESB_DISABLE_BOTH;
  return true;
}

void Send(const Tracking& t, UINT code, int pos = 0) {
  const UINT msg = t.vertical ? WM_VSCROLL : WM_HSCROLL;
  // The position travels in the high word, so only its low 16 bits reach the receiver.
  const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos));
  // A control with no parent sends nothing.
  if (t.bar == SB_CTL) {
    if (HWND parent = GetParent(t.hwnd)) SendMessage(parent, msg, wParam, reinterpret_cast<LPARAM>(t.hwnd));
  } else {
    SendMessage(t.hwnd, msg, wParam, 0);
  }
}

UINT CodeOf(ScrollPart part) {
  switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    // The thumb and None both map to SB_ENDSCROLL; CodeOf is only called for line and page
    // presses.
    default: return SB_ENDSCROLL;
  }
}

void Redraw(HWND hwnd, int bar) {
  if (bar == SB_CTL)
    InvalidateRect(hwnd, nullptr, FALSE);
  else
    RedrawWindowScrollBars(hwnd);
}

// The part under the mouse now, with the thumb where the position has moved it since.
ScrollPart PartUnderMouse(const Tracking& t) {
  // Values are read anew, so after paging has moved the position the thumb is measured where it
  // now stands.
  BarNow now;
  if (!QueryBar(t.hwnd, t.bar, t.controlArrows, &now)) return ScrollPart::None;
  return ScrollPartAt(MeasureScrollBar(now.screen, t.vertical, now.values, now.disabled), t.last);
}

// The steps are ordered: stop the timer, send the final position for a thumb drag, clear the
// state, then release the capture. A Finish reached again during the release then finds nothing
// active and returns at once.
void Finish(POINT screen) {
  Tracking t = Current();
  if (!t.active) return;
  KillTimer(t.hwnd, kRepeatTimer);
  {
    std::lock_guard lock(trackingMutex);
    tracking.last = screen;
  }
  if (t.part == ScrollPart::Thumb) Send(t, SB_THUMBPOSITION, t.trackPos);
  {
    std::lock_guard lock(trackingMutex);
    tracking = Tracking{};
  }
  if (GetCapture() == t.hwnd) ReleaseCapture();
  // The window may no longer exist after the messages above; SB_ENDSCROLL and the redraw go only
  // to a live window.
  if (IsWindow(t.hwnd)) {
    Send(t, SB_ENDSCROLL);
    Redraw(t.hwnd, t.bar);
  }
}

// For line and page presses only the pressed look changes. For the thumb, the bar is measured
// again and the position follows the point minus dragOffset, so the thumb keeps the same spot
// under the mouse.
void Move(POINT screen) {
  Tracking t;
  {
    std::lock_guard lock(trackingMutex);
    tracking.last = screen;
    t = tracking;
  }
  if (t.part != ScrollPart::Thumb) {
    // The held part looks pressed only while the mouse is on it.
    const bool over = PartUnderMouse(t) == t.part;
    {
      std::lock_guard lock(trackingMutex);
      tracking.over = over;
    }
    if (over != t.over) Redraw(t.hwnd, t.bar);
    return;
  }
  BarNow now;
  if (!QueryBar(t.hwnd, t.bar, t.controlArrows, &now)) return;
  const ScrollBarGeometry g = MeasureScrollBar(now.screen, t.vertical, now.values, now.disabled);
  const int pos = ScrollPosForThumb(g, now.values, g.Along(screen) - t.dragOffset);
  // SB_THUMBTRACK is sent only when the position changes, so movement within one position step
  // sends nothing.
  if (pos == t.trackPos) return;
  {
    std::lock_guard lock(trackingMutex);
    tracking.trackPos = pos;
  }
  t.trackPos = pos;
  Send(t, SB_THUMBTRACK, pos);
  Redraw(t.hwnd, t.bar);
}

// Each tick first checks that the press still belongs to this window and that it holds the
// capture; if not, it stops the timer and finishes the press.
void CALLBACK Repeat(HWND hwnd, UINT, UINT_PTR, DWORD) {
  const Tracking t = Current();
  if (!t.active || t.hwnd != hwnd || GetCapture() != hwnd) {
    KillTimer(hwnd, kRepeatTimer);
    if (t.active && t.hwnd == hwnd) Finish(t.last);
    return;
  }
  // Re-arming with the shorter interval turns the 400 ms first delay into 50 ms repeats from the
  // first tick on.
  SetTimer(hwnd, kRepeatTimer, kRepeatMs, Repeat);
  // Paging stops once the thumb has come under the mouse.
  const bool over = PartUnderMouse(t) == t.part;
  {
    std::lock_guard lock(trackingMutex);
    tracking.over = over;
  }
  // The timer keeps running while the mouse is off the part, so repeating resumes when it returns.
  if (over) Send(t, CodeOf(t.part));
  if (over != t.over) Redraw(t.hwnd, t.bar);
}

}  // namespace

bool BeginScrollTracking(HWND hwnd, int bar, bool vertical, POINT screen, UINT controlArrows) {
  // A press still being tracked is finished first, keeping to one press at a time.
  if (Current().active) Finish(Current().last);
  BarNow now;
  if (!QueryBar(hwnd, bar, controlArrows, &now)) return false;
  const ScrollBarGeometry g = MeasureScrollBar(now.screen, vertical, now.values, now.disabled);
  const ScrollPart part = ScrollPartAt(g, screen);
  if (part == ScrollPart::None) return false;
  // A press on a disabled arrow starts no tracking.
  if (part == ScrollPart::LineUp && (now.disabled & ESB_DISABLE_LTUP)) return false;
  if (part == ScrollPart::LineDown && (now.disabled & ESB_DISABLE_RTDN)) return false;
  Tracking t;
  t.active = true;
  t.hwnd = hwnd;
  t.bar = bar;
  t.vertical = vertical;
  t.part = part;
  t.last = screen;
  // trackPos starts at the current position, so a release without moving sends SB_THUMBPOSITION
  // with the unchanged position.
  t.trackPos = now.values.pos;
  t.controlArrows = controlArrows;
  // Example: a thumb starting at 40 pressed at 47 gives dragOffset 7.
  if (part == ScrollPart::Thumb) t.dragOffset = g.Along(screen) - g.thumbStart;
  {
    std::lock_guard lock(trackingMutex);
    tracking = t;
  }
  SetCapture(hwnd);
  // A thumb press sends nothing until the mouse moves; line and page presses send their code at
  // once and arm the first repeat.
  if (part != ScrollPart::Thumb) {
    Send(t, CodeOf(part));
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, Repeat);
  }
  Redraw(hwnd, bar);
  return true;
}

bool ScrollTrackingThumb(HWND hwnd, int bar, int* trackPos) {
  std::lock_guard lock(trackingMutex);
  if (!tracking.active || tracking.hwnd != hwnd || tracking.bar != bar || tracking.part != ScrollPart::Thumb)
    return false;
  if (trackPos) *trackPos = tracking.trackPos;
  return true;
}

ScrollPart ScrollTrackingPart(HWND hwnd, int bar) {
  std::lock_guard lock(trackingMutex);
  // Reports None while the mouse is off the held part, so the bar is then drawn unpressed.
  if (!tracking.active || tracking.hwnd != hwnd || tracking.bar != bar || !tracking.over) return ScrollPart::None;
  return tracking.part;
}

bool RouteScrollTrackingMessage(const MSG& msg) {
  const Tracking t = Current();
  // Only messages for the tracked window are considered; all others pass on.
  if (!t.active || msg.hwnd != t.hwnd) return false;
  POINT screen;
  switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // Client-area messages carry client coordinates and are converted; non-client ones already
      // carry screen coordinates.
      screen = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      ClientToScreen(msg.hwnd, &screen);
      break;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP: screen = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)}; break;
    default: return false;
  }
  if (GetCapture() != t.hwnd) {  // the capture went elsewhere: the press is over
    Finish(t.last);
    // The message is still left to normal handling.
    return false;
  }
  if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP)
    Finish(screen);
  else
    Move(screen);
  return true;
}

}  // namespace wv::win
