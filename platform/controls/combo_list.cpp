// The combo box's dropped list: a popup window below the box that holds the mouse capture while
// it is open. It lights the item under the pointer (also while the press that dropped it is still
// held), a release on an item chooses it, a press outside it closes it without choosing.
#include <algorithm>

#include "platform/controls/combo_state.h"
#include "platform/controls/control_procs.h"

namespace wv::ctl::combo {
namespace {

ComboState* ComboOf(HWND popup) {
  return StateOf<ComboState>(reinterpret_cast<HWND>(GetWindowLongPtr(popup, GWLP_USERDATA)));
}

int PopupItemHeight(HWND combo) { return LineHeight(combo) + 2; }

void PaintPopup(HWND popup, HDC dc) {
  HWND combo = reinterpret_cast<HWND>(GetWindowLongPtr(popup, GWLP_USERDATA));
  ComboState* s = ComboOf(popup);
  if (!s) return;
  RECT r;
  GetClientRect(popup, &r);
  FillRectColor(dc, r, GetSysColor(COLOR_WINDOW));
  HGDIOBJ old = SelectObject(dc, FontOf(combo));
  SetBkMode(dc, TRANSPARENT);
  const int ih = PopupItemHeight(combo);
  for (int i = s->list.top; i < s->list.Count(); ++i) {
    const int y = (i - s->list.top) * ih;
    if (y >= r.bottom) break;
    RECT row{0, y, r.right, y + ih};
    const bool sel = i == s->hot;
    if (sel) FillRectColor(dc, row, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    row.left += 3;
    DrawText(dc, s->list.items[i].text.c_str(), -1, &row, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(dc, old);
}

// Scrolls the dropped list to `top` (clamped), moving its scroll bar along.
void ScrollPopupTo(ComboState& s, int top) {
  if (!s.popup) return;
  const int last = std::max(0, s.list.Count() - s.popupRows);
  const int clamped = std::clamp(top, 0, last);
  if (clamped == s.list.top) return;
  s.list.top = clamped;
  SetScrollPos(s.popup, SB_VERT, clamped, TRUE);
  InvalidateRect(s.popup, nullptr, FALSE);
}

// Keeps the highlighted item in view while the list is dropped.
void ShowHotInPopup(ComboState& s) {
  if (!s.popup || !s.list.Valid(s.hot)) return;
  if (s.hot < s.list.top)
    ScrollPopupTo(s, s.hot);
  else if (s.hot >= s.list.top + s.popupRows)
    ScrollPopupTo(s, s.hot - s.popupRows + 1);
}

// Lights an item of the dropped list without choosing it (the pointer moving over it).
void SetHot(ComboState& s, int index) {
  if (!s.popup || !s.list.Valid(index) || index == s.hot) return;
  s.hot = index;
  InvalidateRect(s.popup, nullptr, FALSE);
}

// The item of the dropped list under a point of its client area; -1 outside the items.
int ItemAt(HWND popup, HWND combo, const ComboState& s, POINT p) {
  RECT r;
  GetClientRect(popup, &r);
  if (!PtInRect(&r, p)) return -1;
  const int i = s.list.top + p.y / PopupItemHeight(combo);
  return s.list.Valid(i) ? i : -1;
}

// The mouse while the list is dropped (it holds the capture, so every move, press and release
// comes here): the item under the pointer lights up; a release on an item chooses it; a press on
// the list's scroll bar scrolls it; a press anywhere else closes the list without choosing (the
// box's own button included, so it opens and closes the list in turn).
LRESULT OnDroppedMouse(HWND popup, HWND combo, ComboState& s, UINT msg, LPARAM lParam) {
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  const int item = ItemAt(popup, combo, s, p);
  if (item >= 0) {
    SetHot(s, item);
    if (msg == WM_LBUTTONUP) {
      Choose(combo, s);
      SetFocus(s.edit ? s.edit : combo);
    }
    return 0;
  }
  if (msg != WM_LBUTTONDOWN) return 0;  // a release outside the items leaves the list open
  POINT screen = p;
  ClientToScreen(popup, &screen);
  RECT frame;
  GetWindowRect(popup, &frame);
  if (PtInRect(&frame, screen)) {
    const LPARAM at = MAKELPARAM(static_cast<unsigned>(screen.x), static_cast<unsigned>(screen.y));
    return DefWindowProc(popup, WM_NCLBUTTONDOWN, static_cast<WPARAM>(SendMessage(popup, WM_NCHITTEST, 0, at)), at);
  }
  CloseUp(combo, s, false);
  return 0;
}

}  // namespace

void CloseUp(HWND hwnd, ComboState& s, bool accept) {
  if (!s.popup) return;
  HWND popup = s.popup;
  s.popup = nullptr;
  if (GetCapture() == popup) ReleaseCapture();
  DestroyWindow(popup);
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyCommand(hwnd, CBN_CLOSEUP);
  NotifyCommand(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
}

void DropDown(HWND hwnd, ComboState& s) {
  if (s.popup) return;
  NotifyCommand(hwnd, CBN_DROPDOWN);
  // A drop-down's list opens on the item its edit shows.
  if (s.edit) {
    const int match = s.list.Find(-1, TextOf(s.edit), true);
    if (match >= 0) s.list.current = match;
    s.openedText = TextOf(s.edit);
  }
  s.hot = s.openedOn = s.list.current;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  const int ih = PopupItemHeight(hwnd);
  const int rows = std::clamp(s.list.Count(), 1, std::max(1, (s.droppedHeight - (wr.bottom - wr.top)) / ih));
  const int height = rows * ih + 2;
  // The chosen item shows at the top, or on the last page.
  s.list.top = std::clamp(s.list.current, 0, std::max(0, s.list.Count() - rows));
  s.popupRows = rows;
  // More items than rows: the list gets a vertical bar, inside its border.
  const bool scrolls = s.list.Count() > rows;
  s.popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WC_COMBOLBOX, "",
                           WS_POPUP | WS_BORDER | (scrolls ? WS_VSCROLL : 0), wr.left, wr.bottom, wr.right - wr.left,
                           height, hwnd, nullptr, nullptr, nullptr);
  SetWindowLongPtr(s.popup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hwnd));
  if (scrolls) {
    SCROLLINFO si{sizeof(SCROLLINFO),
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  s.list.Count() - 1,
                  static_cast<UINT>(rows),
                  s.list.top,
                  0};
    SetScrollInfo(s.popup, SB_VERT, &si, TRUE);
  }
  ShowWindow(s.popup, SW_SHOWNOACTIVATE);
  SetCapture(s.popup);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Highlight(ComboState& s, int index) {
  SetHot(s, index);
  ShowHotInPopup(s);
}

}  // namespace wv::ctl::combo

namespace wv::ctl {

using namespace combo;

LRESULT CALLBACK ComboListProc(HWND popup, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND combo = reinterpret_cast<HWND>(GetWindowLongPtr(popup, GWLP_USERDATA));
  ComboState* s = combo ? StateOf<ComboState>(combo) : nullptr;
  switch (msg) {
    case WM_PAINT: PaintWith(popup, PaintPopup); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return s && s->popup == popup ? OnDroppedMouse(popup, combo, *s, msg, lParam) : 0;
    case WM_CAPTURECHANGED:
      // The list's scroll bar gives the capture back when its press ends; the list takes it again.
      // Taken by another window, the capture ends the list.
      if (s && s->popup == popup) {
        if (lParam == 0)
          SetCapture(popup);
        else if (reinterpret_cast<HWND>(lParam) != popup)
          CloseUp(combo, *s, false);
      }
      return 0;
    case WM_CANCELMODE:
      if (s && s->popup == popup) CloseUp(combo, *s, false);
      return 0;
    case LB_GETCURSEL: return s ? s->hot : LB_ERR;
    case LB_GETTOPINDEX: return s ? s->list.top : 0;
    case LB_GETITEMHEIGHT: return PopupItemHeight(combo);
    case WM_VSCROLL: {
      if (!s) return 0;
      const int top = s->list.top, page = std::max(1, s->popupRows - 1);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollPopupTo(*s, top - 1); break;
        case SB_LINEDOWN: ScrollPopupTo(*s, top + 1); break;
        case SB_PAGEUP: ScrollPopupTo(*s, top - page); break;
        case SB_PAGEDOWN: ScrollPopupTo(*s, top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollPopupTo(*s, static_cast<short>(HIWORD(wParam))); break;
        case SB_TOP: ScrollPopupTo(*s, 0); break;
        case SB_BOTTOM: ScrollPopupTo(*s, s->list.Count()); break;
        default: break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (s) ScrollPopupTo(*s, s->list.top - 3 * static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA);
      return 0;
    default: return DefWindowProc(popup, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
