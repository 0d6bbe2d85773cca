// The scroll-bar control (horizontal or vertical) and the scroll-bar calls. Clicks on the
// arrows and the track, dragging the thumb and the arrow keys send WM_HSCROLL/WM_VSCROLL
// to the parent with the SB_ codes; the parent moves the position.
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"

namespace wv::ctl {
namespace {

struct ScrollValues {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
};

struct ScrollBarState : ControlState {
  ScrollValues v;
  bool dragging = false;
  int dragOffset = 0;
};

bool Vertical(HWND h) { return (StyleOf(h) & SBS_VERT) != 0; }
int MaxPos(const ScrollValues& v) { return std::max(v.min, v.max - std::max(0, static_cast<int>(v.page) - 1)); }

void Clamp(ScrollValues& v) {
  if (v.max < v.min) v.max = v.min;
  v.pos = std::clamp(v.pos, v.min, MaxPos(v));
}

struct Geometry {
  int length;     // along the bar
  int arrow;      // size of each arrow button
  int thumbStart, thumbSize;
};

Geometry Measure(HWND hwnd, const ScrollValues& v) {
  RECT r;
  GetClientRect(hwnd, &r);
  Geometry g{};
  const bool vert = Vertical(hwnd);
  g.length = vert ? r.bottom : r.right;
  const int across = vert ? r.right : r.bottom;
  g.arrow = std::min(across, g.length / 2);
  const int track = std::max(0, g.length - 2 * g.arrow);
  const int range = v.max - v.min + 1;
  g.thumbSize = v.page ? std::max(8, static_cast<int>(track * static_cast<long long>(v.page) / std::max(1, range))) : std::min(track, across);
  g.thumbSize = std::min(g.thumbSize, track);
  const int span = MaxPos(v) - v.min;
  const int pos = v.pos;
  g.thumbStart = g.arrow + (span > 0 ? static_cast<int>(static_cast<long long>(track - g.thumbSize) * (pos - v.min) / span) : 0);
  return g;
}

RECT Along(HWND hwnd, int from, int to) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (Vertical(hwnd)) return RECT{0, from, r.right, to};
  return RECT{from, 0, to, r.bottom};
}

void Paint(HWND hwnd, HDC dc) {
  ScrollBarState* s = StateOf<ScrollBarState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRectColor(dc, r, GetSysColor(COLOR_SCROLLBAR));
  const Geometry g = Measure(hwnd, s->v);
  const bool vert = Vertical(hwnd);
  const bool enabled = IsWindowEnabled(hwnd) && s->v.max > s->v.min;
  RECT a1 = Along(hwnd, 0, g.arrow), a2 = Along(hwnd, g.length - g.arrow, g.length);
  RaisedButtonFace(dc, a1, false);
  RaisedButtonFace(dc, a2, false);
  DrawArrow(dc, a1, vert ? Arrow::Up : Arrow::Left, enabled);
  DrawArrow(dc, a2, vert ? Arrow::Down : Arrow::Right, enabled);
  if (enabled && g.thumbSize > 0) {
    RECT thumb = Along(hwnd, g.thumbStart, g.thumbStart + g.thumbSize);
    RaisedButtonFace(dc, thumb, false);
  }
}

void Send(HWND hwnd, UINT code, int pos = 0) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
              reinterpret_cast<LPARAM>(hwnd));
}

int PosFromThumb(HWND hwnd, const ScrollValues& v, int thumbStart) {
  const Geometry g = Measure(hwnd, v);
  const int track = g.length - 2 * g.arrow - g.thumbSize;
  if (track <= 0) return v.min;
  const int span = MaxPos(v) - v.min;
  return std::clamp(v.min + static_cast<int>(static_cast<long long>(thumbStart - g.arrow) * span / track + (span ? 0 : 0)), v.min, MaxPos(v));
}

int SetInfo(ScrollValues& v, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    v.min = info.nMin;
    v.max = info.nMax;
  }
  if (info.fMask & SIF_PAGE) v.page = info.nPage;
  if (info.fMask & SIF_POS) v.pos = info.nPos;
  Clamp(v);
  return v.pos;
}

void GetInfo(const ScrollValues& v, SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    info.nMin = v.min;
    info.nMax = v.max;
  }
  if (info.fMask & SIF_PAGE) info.nPage = v.page;
  if (info.fMask & SIF_POS) info.nPos = v.pos;
  if (info.fMask & SIF_TRACKPOS) info.nTrackPos = v.trackPos;
}

// Window scroll bars (WS_HSCROLL/WS_VSCROLL) keep their values here.
std::mutex windowBarsMutex;
std::map<std::pair<HWND, int>, ScrollValues>& WindowBars() {
  static auto* m = new std::map<std::pair<HWND, int>, ScrollValues>;
  return *m;
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommon<ScrollBarState>(hwnd, msg, wParam, lParam, &result)) return result;
  ScrollBarState* s = StateOf<ScrollBarState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  const bool vert = Vertical(hwnd);
  switch (msg) {
    case WM_PAINT:
      PaintWith(hwnd, Paint);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (StyleOf(hwnd) & WS_TABSTOP) SetFocus(hwnd);
      const int at = vert ? static_cast<short>(HIWORD(lParam)) : static_cast<short>(LOWORD(lParam));
      const Geometry g = Measure(hwnd, s->v);
      if (at < g.arrow) Send(hwnd, SB_LINEUP);
      else if (at >= g.length - g.arrow) Send(hwnd, SB_LINEDOWN);
      else if (at < g.thumbStart) Send(hwnd, SB_PAGEUP);
      else if (at >= g.thumbStart + g.thumbSize) Send(hwnd, SB_PAGEDOWN);
      else {
        s->dragging = true;
        s->dragOffset = at - g.thumbStart;
        s->v.trackPos = s->v.pos;
        SetCapture(hwnd);
        return 0;
      }
      Send(hwnd, SB_ENDSCROLL);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragging) {
        const int at = vert ? static_cast<short>(HIWORD(lParam)) : static_cast<short>(LOWORD(lParam));
        s->v.trackPos = PosFromThumb(hwnd, s->v, at - s->dragOffset);
        Send(hwnd, SB_THUMBTRACK, s->v.trackPos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging) {
        s->dragging = false;
        ReleaseCapture();
        Send(hwnd, SB_THUMBPOSITION, s->v.trackPos);
        Send(hwnd, SB_ENDSCROLL);
      }
      return 0;
    case WM_KEYDOWN: {
      UINT code;
      switch (wParam) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      Send(hwnd, code);
      Send(hwnd, SB_ENDSCROLL);
      return 0;
    }
    case SBM_SETPOS: {
      const int old = s->v.pos;
      s->v.pos = static_cast<int>(wParam);
      Clamp(s->v);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case SBM_GETPOS:
      return s->v.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      s->v.min = static_cast<int>(wParam);
      s->v.max = static_cast<int>(lParam);
      Clamp(s->v);
      if (msg == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, FALSE);
      return s->v.pos;
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->v.min;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->v.max;
      return 0;
    case SBM_SETSCROLLINFO: {
      const int pos = SetInfo(s->v, *reinterpret_cast<const SCROLLINFO*>(lParam));
      if (wParam) InvalidateRect(hwnd, nullptr, FALSE);
      return pos;
    }
    case SBM_GETSCROLLINFO:
      GetInfo(s->v, *reinterpret_cast<SCROLLINFO*>(lParam));
      return TRUE;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl

using wv::ctl::ScrollValues;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!info || !IsWindow(hwnd)) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  std::lock_guard lock(wv::ctl::windowBarsMutex);
  return wv::ctl::SetInfo(wv::ctl::WindowBars()[{hwnd, bar}], *info);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info || !IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  std::lock_guard lock(wv::ctl::windowBarsMutex);
  wv::ctl::GetInfo(wv::ctl::WindowBars()[{hwnd, bar}], *info);
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &old);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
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
