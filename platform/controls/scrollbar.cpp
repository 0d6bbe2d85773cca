// The scroll-bar control (horizontal or vertical). It looks and acts like the window scroll
// bars, whose geometry, picture and mouse tracking it shares: clicks on the arrows and the
// track, dragging the thumb and the arrow keys send WM_HSCROLL/WM_VSCROLL to the parent
// with the SB_ codes; the parent moves the position.
#include <algorithm>

#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"
#include "platform/window/scroll_bar_parts.h"

namespace wv::ctl {
namespace {

using win::ScrollValues;

// v holds the range and position that the shared scroll-bar code measures and draws;
// disabledArrows holds the ESB_ bits last set by SBM_ENABLE_ARROWS.
struct ScrollBarState : ControlState {
  ScrollValues v;
  UINT disabledArrows = ESB_ENABLE_BOTH;  // SBM_ENABLE_ARROWS
};

bool Vertical(HWND h) { return (StyleOf(h) & SBS_VERT) != 0; }

UINT DisabledArrows(HWND hwnd, const ScrollBarState& s) {
  // A disabled window or an empty range (max <= min) disables both arrows whatever
  // SBM_ENABLE_ARROWS set, which also stops mouse tracking in WM_LBUTTONDOWN.
  if (!IsWindowEnabled(hwnd) || s.v.max <= s.v.min) return ESB_DISABLE_BOTH;
  return s.disabledArrows;
}

void PaintScrollBar(HWND hwnd, HDC dc) {
  ScrollBarState* s = StateOf<ScrollBarState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  ScrollValues shown = s->v;
  win::ScrollTrackingThumb(hwnd, SB_CTL, &shown.pos);  // a dragged thumb follows the mouse
  const UINT disabled = DisabledArrows(hwnd, *s);
  win::DrawScrollBar(dc, win::MeasureScrollBar(r, Vertical(hwnd), shown, disabled), disabled,
                     win::ScrollTrackingPart(hwnd, SB_CTL));
}

// The control's handle goes in lParam, so the parent can tell this bar from its own window scroll
// bars. Without a parent nothing is sent.
void Send(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), 0),
              reinterpret_cast<LPARAM>(hwnd));
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommon<ScrollBarState>(hwnd, msg, wParam, lParam, &result)) return result;
  ScrollBarState* s = StateOf<ScrollBarState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: PaintWith(hwnd, PaintScrollBar); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Only a bar with WS_TABSTOP takes the focus when clicked.
      if (StyleOf(hwnd) & WS_TABSTOP) SetFocus(hwnd);
      if (DisabledArrows(hwnd, *s) == ESB_DISABLE_BOTH) return 0;
      // The tracking code is given screen coordinates, so the client point is converted first.
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &screen);
      // The tracking takes the mouse messages until the button is released.
      win::BeginScrollTracking(hwnd, SB_CTL, Vertical(hwnd), screen, DisabledArrows(hwnd, *s));
      return 0;
    }
    case WM_KEYDOWN: {
      UINT code;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      // Each key sends its code followed by SB_ENDSCROLL, as a released click does. The position
      // itself is left for the parent to set.
      Send(hwnd, code);
      Send(hwnd, SB_ENDSCROLL);
      return 0;
    }
    case SBM_SETPOS: {
      const int old = s->v.pos;
      // By member order (cbSize, fMask, nMin, nMax, nPage, nPos, nTrackPos), only nPos carries
      // wParam. The old position is returned, and a nonzero lParam redraws.
      SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
      win::ApplyScrollInfo(s->v, si);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case SBM_GETPOS: return s->v.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      // nMin takes wParam and nMax takes lParam; the position after the change is returned.
      SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
      win::ApplyScrollInfo(s->v, si);
      if (msg == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, FALSE);
      return s->v.pos;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->v.min;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->v.max;
      return 0;
    case SBM_ENABLE_ARROWS: {
      // Only the ESB_ bits are kept, and FALSE is returned when they match what is already set.
      const UINT arrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
      if (arrows == s->disabledArrows) return FALSE;
      s->disabledArrows = arrows;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case SBM_SETSCROLLINFO: {
      const int pos = win::ApplyScrollInfo(s->v, *reinterpret_cast<const SCROLLINFO*>(lParam));
      if (wParam) InvalidateRect(hwnd, nullptr, FALSE);
      return pos;
    }
    case SBM_GETSCROLLINFO: {
      // While the thumb is dragged, the track position reports where the mouse holds it; otherwise
      // it equals the position.
      int track = s->v.pos;
      win::ScrollTrackingThumb(hwnd, SB_CTL, &track);
      win::ReadScrollInfo(s->v, track, *reinterpret_cast<SCROLLINFO*>(lParam));
      return TRUE;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
