// The list box: single or multiple selection, item data, keyboard and mouse. With
// WS_VSCROLL its window scroll bar shows when the items do not fit (always, disabled, with
// LBS_DISABLENOSCROLL).
#include <algorithm>
#include <cstring>

#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"
#include "platform/controls/list_model.h"

namespace wv::ctl {
namespace {

struct ListBoxState : ControlState {
  ListModel list;
  bool focused = false;
  int anchor = -1;
  // Read once at WM_CREATE, so SyncScrollBar keeps to the style the window was created with, even
  // if the style changes later.
  bool vscrollBar = false;  // created with WS_VSCROLL
};

// Either multi-selection style puts the list in multi mode. There each item's own selected flag
// drives painting and LB_GETSEL, and current acts only as the caret. In single mode, current alone
// is the selection.
bool MultiSel(HWND h) { return (StyleOf(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// Rows are the font's line height plus two pixels. Painting, hit testing and the height cut all
// use the same figure, so they stay in agreement.
int ItemHeight(HWND h) { return LineHeight(h) + 2; }

// Counts only whole rows, never fewer than one, so paging always moves. For example, a 100-pixel
// client area with 18-pixel rows gives 5, and the partly shown sixth row is left out.
int VisibleCount(HWND hwnd) {
  const RECT r = ClientArea(hwnd);
  return std::max(1, static_cast<int>(r.bottom - r.top) / ItemHeight(hwnd));
}

// The largest top index that leaves no blank rows under the last item. With 12 items and 5 visible
// rows it is 7; when all items fit it is 0.
int MaxTop(HWND hwnd, const ListBoxState& s) { return std::max(0, s.list.Count() - VisibleCount(hwnd)); }

// The window scroll bar follows the items: range the items, page the visible rows,
// position the top item.
void SyncScrollBar(HWND hwnd, ListBoxState& s) {
  if (!s.vscrollBar) return;
  // With LBS_DISABLENOSCROLL, the bar is kept but disabled when the items fit, instead of being
  // hidden.
  const UINT keep = (StyleOf(hwnd) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
  // An empty list gives a range maximum of -1. The page is the number of whole visible rows and
  // the position is the top item.
  SCROLLINFO si{sizeof(SCROLLINFO),
                SIF_RANGE | SIF_PAGE | SIF_POS | keep,
                0,
                s.list.Count() - 1,
                static_cast<UINT>(VisibleCount(hwnd)),
                s.list.top,
                0};
  SCROLLINFO now{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, SB_VERT, &now);
  // The empty list's -1 maximum is compared as 0. Skipping the set avoids a redundant scroll bar
  // redraw on every refresh.
  if (now.nMax == std::max(0, si.nMax) && now.nPage == si.nPage && now.nPos == si.nPos) return;  // in step already
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Repaints after a change of the items, the selection or the top item.
void Refresh(HWND hwnd, ListBoxState& s) {
  // Clamping here lets callers pass any top, such as -1 from a line-up at the top or Count from
  // SB_BOTTOM. The clamp runs before the bar sync so the bar gets the final position.
  s.list.top = std::clamp(s.list.top, 0, MaxTop(hwnd, s));
  SyncScrollBar(hwnd, s);
  // FALSE skips erasing the background because PaintListBox fills the whole client rectangle
  // itself.
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The top is stored unchecked; Refresh brings it into range.
void ScrollTo(HWND hwnd, ListBoxState& s, int top) {
  s.list.top = top;
  Refresh(hwnd, s);
}

void PaintListBox(HWND hwnd, HDC dc) {
  ListBoxState* s = StateOf<ListBoxState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH bg = ParentColors(hwnd, dc, WM_CTLCOLORLISTBOX);
  // The text colour is read after ParentColors, so any colour that call set on the DC is used
  // while the list is enabled. A disabled list uses gray text.
  const COLORREF ink = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &r, bg);
  const RECT area = ClientArea(hwnd);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  SetBkMode(dc, TRANSPARENT);
  const int ih = ItemHeight(hwnd);
  // Rows are drawn from the top item down until a row would start below the area. The last row is
  // cut to the area's bottom edge.
  for (int i = s->list.top; i < s->list.Count(); ++i) {
    const int y = area.top + (i - s->list.top) * ih;
    if (y >= area.bottom) break;
    RECT row{area.left, y, area.right, std::min<LONG>(y + ih, area.bottom)};
    const bool sel = MultiSel(hwnd) ? s->list.items[i].selected : i == s->list.current;
    if (sel) FillRectColor(dc, row, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    RECT tr = row;
    tr.left += 2;
    DrawText(dc, s->list.items[i].text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
    // The focus rectangle marks the current item only while the list has focus. In multi mode this
    // shows the caret apart from the selection.
    if (s->focused && i == s->list.current) DrawFocusRect(dc, &row);
  }
  SelectObject(dc, old);
}

// A negative index (no current item) leaves the top alone. Otherwise the list scrolls as little as
// needed: with top 0, 5 visible rows and index 7, the top becomes 3. Nothing here clamps or
// repaints, so callers follow with Refresh or Changed.
void EnsureVisible(HWND hwnd, ListBoxState& s, int index) {
  if (index < 0) return;
  const int visible = VisibleCount(hwnd);
  if (index < s.list.top)
    s.list.top = index;
  else if (index >= s.list.top + visible)
    s.list.top = index - visible + 1;
}

// Moves the current item as the user does; notifies LBN_SELCHANGE when it changed.
void UserSelect(HWND hwnd, ListBoxState& s, int index, bool toggle) {
  // ItemAt's -1 for blank space makes this a no-op, so a click below the last item changes
  // nothing.
  if (!s.list.Valid(index)) return;
  bool changed = false;
  if (MultiSel(hwnd)) {
    // Under LBS_MULTIPLESEL every click or key toggles the item. The extended style toggles only
    // with Ctrl, and a plain click selects that item alone.
    if (toggle || (StyleOf(hwnd) & LBS_MULTIPLESEL)) {
      s.list.items[index].selected = !s.list.items[index].selected;
    } else {
      for (auto& it : s.list.items) it.selected = false;
      s.list.items[index].selected = true;
    }
    // In multi mode every call counts as a change, even re-selecting the single item that is
    // already selected.
    changed = true;
  } else {
    changed = s.list.current != index;
  }
  // The current item moves in both modes. In multi mode it is the caret used by Space and the
  // focus rectangle.
  s.list.current = index;
  EnsureVisible(hwnd, s, index);
  Refresh(hwnd, s);
  if (changed && (StyleOf(hwnd) & LBS_NOTIFY)) NotifyCommand(hwnd, LBN_SELCHANGE);
}

// Rows are counted from the top item by integer division. For example, with the area top at 0,
// 18-pixel rows, top item 3 and y 40, the result is 3 + 2 = 5. Points above the area, or past the
// last item, give -1.
int ItemAt(HWND hwnd, const ListBoxState& s, POINT p) {
  const RECT area = ClientArea(hwnd);
  if (p.y < area.top) return -1;
  const int i = s.list.top + (p.y - area.top) / ItemHeight(hwnd);
  return s.list.Valid(i) ? i : -1;
}

// Repaints after a change and hands back the message's answer.
LRESULT Changed(HWND hwnd, ListBoxState& s, LRESULT result) {
  Refresh(hwnd, s);
  return result;
}

// Without LBS_NOINTEGRALHEIGHT the list shows whole items only: its height is cut to them.
void CutToWholeItems(HWND hwnd) {
  if (StyleOf(hwnd) & LBS_NOINTEGRALHEIGHT) return;
  RECT client, window;
  GetClientRect(hwnd, &client);
  // For example, a 100-pixel client area with 18-pixel rows leaves 10 extra pixels, so the window
  // shrinks by 10 to show exactly 5 rows. A list no taller than one row is never cut.
  const int extra = client.bottom % ItemHeight(hwnd);
  if (extra == 0 || client.bottom <= ItemHeight(hwnd)) return;
  GetWindowRect(hwnd, &window);
  // If this resize arrives as WM_SIZE, the client height is then a whole number of rows and the
  // early return ends the cycle.
  SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - extra,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT OnCreate(HWND hwnd, ListBoxState& s) {
  // LBS_SORT is copied onto the model once, at creation.
  s.list.sorted = (StyleOf(hwnd) & LBS_SORT) != 0;
  s.vscrollBar = (StyleOf(hwnd) & WS_VSCROLL) != 0;
  // The height is cut before the bar is synced so the bar's page matches the final height.
  CutToWholeItems(hwnd);
  SyncScrollBar(hwnd, s);
  return 0;
}

// Each case only picks a target; Refresh clamps it. SB_BOTTOM passes Count, which is clamped to
// MaxTop.
LRESULT OnVScroll(HWND hwnd, ListBoxState& s, WPARAM wParam) {
  const int visible = VisibleCount(hwnd);
  const int top = s.list.top;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: ScrollTo(hwnd, s, top - 1); break;
    case SB_LINEDOWN: ScrollTo(hwnd, s, top + 1); break;
    case SB_PAGEUP: ScrollTo(hwnd, s, top - visible); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, s, top + visible); break;
    case SB_TOP: ScrollTo(hwnd, s, 0); break;
    case SB_BOTTOM: ScrollTo(hwnd, s, s.list.Count()); break;
    case SB_THUMBTRACK:
    // The thumb position comes from the 16-bit high word of wParam.
    case SB_THUMBPOSITION: ScrollTo(hwnd, s, HIWORD(wParam)); break;
    default: break;
  }
  return 0;
}

LRESULT OnFocusChange(HWND hwnd, ListBoxState& s, UINT msg) {
  s.focused = msg == WM_SETFOCUS;
  if (StyleOf(hwnd) & LBS_NOTIFY) NotifyCommand(hwnd, s.focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
  return Changed(hwnd, s, 0);
}

LRESULT OnMouse(HWND hwnd, ListBoxState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Casting to short keeps the sign of coordinates left of or above the client area.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (msg) {
    case WM_LBUTTONDOWN:
      // Focus is taken before selecting, so the repaint already draws the focus rectangle.
      SetFocus(hwnd);
      UserSelect(hwnd, s, ItemAt(hwnd, s, p), (wParam & MK_CONTROL) != 0);
      return 0;
    case WM_LBUTTONDBLCLK:
      // The selection was already handled by the button-down that comes before a double-click;
      // this only reports LBN_DBLCLK, and only over an item.
      if (ItemAt(hwnd, s, p) >= 0 && (StyleOf(hwnd) & LBS_NOTIFY)) NotifyCommand(hwnd, LBN_DBLCLK);
      return 0;
    // One notch of 120 moves 3 rows, and turning the wheel up moves toward the first item. For
    // example, a delta of -240 moves the top down by 6. Deltas under 40 round to no movement.
    case WM_MOUSEWHEEL: ScrollTo(hwnd, s, s.list.top - static_cast<short>(HIWORD(wParam)) * 3 / WHEEL_DELTA); return 0;
    default: return 0;
  }
}

LRESULT OnKeyDown(HWND hwnd, ListBoxState& s, WPARAM wParam) {
  const ListModel& list = s.list;
  const int visible = VisibleCount(hwnd);
  int to = list.current;
  switch (wParam) {
    // With no current item (-1), both Up and Down give 0, so the first key press selects the first
    // item.
    case VK_UP: to = std::max(0, list.current - 1); break;
    case VK_DOWN: to = std::min(list.Count() - 1, list.current + 1); break;
    case VK_PRIOR: to = std::max(0, list.current - visible); break;
    case VK_NEXT: to = std::min(list.Count() - 1, list.current + visible); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = list.Count() - 1; break;
    case VK_SPACE:
      // Space toggles the caret item in multi mode. With no current item, UserSelect ignores the
      // -1.
      if (MultiSel(hwnd)) UserSelect(hwnd, s, list.current, true);
      return 0;
    default: return 0;
  }
  // An empty list gives -1 for End and Down, and then nothing happens. Otherwise the list moves
  // only if the target differs or nothing was current. Under LBS_MULTIPLESEL, arrow keys toggle
  // the item they reach.
  if (to >= 0 && (to != list.current || list.current < 0)) UserSelect(hwnd, s, std::max(0, to), false);
  return 0;
}

// A typed character selects the next item that begins with it.
LRESULT OnChar(HWND hwnd, ListBoxState& s, WPARAM wParam) {
  // Control characters below space, such as Backspace, Tab and Enter, do not search.
  if (wParam < 0x20) return 0;
  // Only the low byte of wParam is used. The search starts from the current index and does not
  // require an exact match.
  const int i = s.list.Find(s.list.current, std::string(1, static_cast<char>(wParam)), false);
  if (i >= 0) UserSelect(hwnd, s, i, false);
  return 0;
}

// LB_ messages that add, read, find and remove items.
LRESULT OnItemMessage(HWND hwnd, ListBoxState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListModel& list = s.list;
  const int index = static_cast<int>(wParam);
  switch (msg) {
    // The model's answer for the add or insert is returned after the repaint.
    case LB_ADDSTRING: return Changed(hwnd, s, list.Add(TextParam(lParam)));
    case LB_INSERTSTRING: return Changed(hwnd, s, list.Insert(index, TextParam(lParam)));
    // A successful delete answers with the remaining item count.
    case LB_DELETESTRING: return list.Delete(index) ? Changed(hwnd, s, list.Count()) : LB_ERR;
    case LB_RESETCONTENT:
      // The current item and top are reset with the items so no stale index is left behind.
      list.items.clear();
      list.current = -1;
      list.top = 0;
      return Changed(hwnd, s, 0);
    case LB_GETCOUNT: return list.Count();
    case LB_GETTEXT:
      if (!list.Valid(index)) return LB_ERR;
      // wParam indexes items directly once Valid has passed. The text and its terminator go into
      // the caller's buffer, which the caller can size first with LB_GETTEXTLEN.
      std::strcpy(reinterpret_cast<char*>(lParam), list.items[wParam].text.c_str());
      return static_cast<LRESULT>(list.items[wParam].text.size());
    case LB_GETTEXTLEN: return list.Valid(index) ? static_cast<LRESULT>(list.items[wParam].text.size()) : LB_ERR;
    case LB_FINDSTRING: return list.Find(index, TextParam(lParam), false);
    case LB_FINDSTRINGEXACT: return list.Find(index, TextParam(lParam), true);
    case LB_GETITEMDATA: return list.Valid(index) ? list.items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!list.Valid(index)) return LB_ERR;
      list.items[wParam].data = lParam;
      return LB_OKAY;
    default: return 0;
  }
}

// LB_ messages about the selection and the top item.
LRESULT OnSelectionMessage(HWND hwnd, ListBoxState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListModel& list = s.list;
  switch (msg) {
    case LB_GETCURSEL: return list.current;
    case LB_SETCURSEL: {
      const int i = static_cast<int>(wParam);
      if (MultiSel(hwnd)) return LB_ERR;
      // Any out-of-range index, -1 included, clears the current item; the answer is then LB_ERR.
      list.current = list.Valid(i) ? i : -1;
      EnsureVisible(hwnd, s, list.current);
      Changed(hwnd, s, 0);
      return list.Valid(i) ? i : LB_ERR;
    }
    case LB_SELECTSTRING: {
      // The search starts after wParam. Only the current item moves and no LBN_SELCHANGE is sent;
      // in multi mode the selected flags stay as they were.
      const int i = list.Find(static_cast<int>(wParam), TextParam(lParam), false);
      if (i >= 0) {
        list.current = i;
        EnsureVisible(hwnd, s, i);
        Changed(hwnd, s, 0);
      }
      return i;
    }
    case LB_GETTOPINDEX: return list.top;
    case LB_SETTOPINDEX:
      if (!list.Valid(static_cast<int>(wParam))) return LB_ERR;
      // The index must name an item, but ScrollTo clamps it. With 12 items and 5 visible rows,
      // asking for 11 gives a top of 7.
      ScrollTo(hwnd, s, static_cast<int>(wParam));
      return LB_OKAY;
    case LB_SETSEL: {
      if (!MultiSel(hwnd)) return LB_ERR;
      const int i = static_cast<int>(lParam);
      // An lParam of -1 sets or clears every item at once.
      if (i == -1) {
        for (auto& it : list.items) it.selected = wParam != 0;
      } else if (list.Valid(i)) {
        list.items[i].selected = wParam != 0;
      } else {
        return LB_ERR;
      }
      return Changed(hwnd, s, LB_OKAY);
    }
    case LB_GETSEL: {
      const int i = static_cast<int>(wParam);
      if (!list.Valid(i)) return LB_ERR;
      // In multi mode this answers with the item's flag; in single mode it answers whether the
      // item is current.
      return MultiSel(hwnd) ? list.items[i].selected : i == list.current;
    }
    case LB_GETSELCOUNT:
      if (!MultiSel(hwnd)) return LB_ERR;
      return std::count_if(list.items.begin(), list.items.end(), [](const ListItem& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!MultiSel(hwnd)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // At most wParam indices are written into the caller's array, in ascending order. The answer
      // is how many were written.
      for (int i = 0; i < list.Count() && n < static_cast<int>(wParam); ++i)
        if (list.items[i].selected) out[n++] = i;
      return n;
    }
    default: return 0;
  }
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Messages that HandleCommon answers never reach the switch below.
  if (HandleCommon<ListBoxState>(hwnd, msg, wParam, lParam, &result)) return result;
  ListBoxState* s = StateOf<ListBoxState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd, *s);
    case WM_SIZE:
      CutToWholeItems(hwnd);
      // Scrolling to the same top re-clamps it and resyncs the bar for the new number of visible
      // rows.
      ScrollTo(hwnd, *s, s->list.top);
      return 0;
    case LB_GETITEMHEIGHT: return ItemHeight(hwnd);
    case WM_VSCROLL: return OnVScroll(hwnd, *s, wParam);
    case WM_PAINT: PaintWith(hwnd, PaintListBox); return 0;
    case WM_ENABLE: return Changed(hwnd, *s, 0);
    // Asking for arrows and characters keeps the dialog manager from using those keys for
    // navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocusChange(hwnd, *s, msg);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEWHEEL: return OnMouse(hwnd, *s, msg, wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, *s, wParam);
    case WM_CHAR: return OnChar(hwnd, *s, wParam);
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_GETCOUNT:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_GETITEMDATA:
    case LB_SETITEMDATA: return OnItemMessage(hwnd, *s, msg, wParam, lParam);
    case LB_GETCURSEL:
    case LB_SETCURSEL:
    case LB_SELECTSTRING:
    case LB_GETTOPINDEX:
    case LB_SETTOPINDEX:
    case LB_SETSEL:
    case LB_GETSEL:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS: return OnSelectionMessage(hwnd, *s, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
