// The combo box: drop-down list (a choice) and drop-down (an edit with a list), with the keys,
// the CB_ messages and the box's picture; its list drops in a popup window (combo_list.cpp).
#include <algorithm>
#include <cstring>

#include "platform/controls/combo_state.h"
#include "platform/controls/control_procs.h"

namespace wv::ctl::combo {
namespace {

constexpr int kEditId = 1001;
constexpr int kButtonWidth = 17;

bool IsDropList(HWND h) { return (StyleOf(h) & 0x3) == CBS_DROPDOWNLIST; }

void PaintBox(HWND hwnd, HDC dc) {
  ComboState* s = StateOf<ComboState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  const bool enabled = IsWindowEnabled(hwnd);
  HBRUSH bg = ParentColors(hwnd, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  FillRect(dc, &r, bg);
  RECT f = r;
  DrawEdge(dc, &f, EDGE_SUNKEN, BF_RECT);
  RECT button{r.right - 2 - kButtonWidth, r.top + 2, r.right - 2, r.bottom - 2};
  RaisedButtonFace(dc, button, s->popup != nullptr);
  DrawArrow(dc, button, Arrow::Down, enabled);
  if (!IsDropList(hwnd)) return;
  RECT field{r.left + 3, r.top + 3, button.left - 1, r.bottom - 3};
  const bool highlight = s->focused && !s->popup;
  if (highlight) FillRectColor(dc, field, GetSysColor(COLOR_HIGHLIGHT));
  if (s->list.Valid(s->list.current)) {
    HGDIOBJ old = SelectControlFont(hwnd, dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, !enabled    ? GetSysColor(COLOR_GRAYTEXT)
                     : highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                 : GetSysColor(COLOR_WINDOWTEXT));
    RECT tr = field;
    tr.left += 2;
    DrawText(dc, s->list.items[s->list.current].text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
  }
  if (highlight) DrawFocusRect(dc, &field);
}

void SyncEdit(ComboState& s) {
  if (s.edit && s.list.Valid(s.list.current)) {
    SetWindowText(s.edit, s.list.items[s.list.current].text.c_str());
    SendMessage(s.edit, EM_SETSEL, 0, -1);
  }
}

}  // namespace

void Pick(HWND hwnd, ComboState& s, int index) {
  if (!s.list.Valid(index)) return;
  Highlight(s, index);
  if (index == s.list.current) return;
  s.list.current = index;
  SyncEdit(s);
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyCommand(hwnd, CBN_SELCHANGE);
}

void Choose(HWND hwnd, ComboState& s) {
  Pick(hwnd, s, s.hot);
  CloseUp(hwnd, s, true);
}

namespace {

// Closes the dropped list bringing back the choice it opened on (Escape).
void Cancel(HWND hwnd, ComboState& s) {
  if (s.list.current != s.openedOn) {
    s.list.current = s.openedOn;
    if (s.edit) {
      SetWindowText(s.edit, s.openedText.c_str());
      SendMessage(s.edit, EM_SETSEL, 0, -1);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyCommand(hwnd, CBN_SELCHANGE);
  }
  CloseUp(hwnd, s, false);
}

void ToggleDrop(HWND hwnd, ComboState& s) { s.popup ? Choose(hwnd, s) : DropDown(hwnd, s); }

// Repaints the box and its dropped list after a change and hands back the message's answer.
LRESULT Changed(HWND hwnd, ComboState& s, LRESULT result) {
  InvalidateRect(hwnd, nullptr, FALSE);
  if (s.popup) InvalidateRect(s.popup, nullptr, FALSE);
  return result;
}

LRESULT OnKeyDown(HWND hwnd, ComboState& s, WPARAM wParam);

// A dropped list wants Enter and Escape from the dialog keyboard: they close it, keeping the item
// or bringing back the one it opened on. Tab still moves the focus on, and the list closes as the
// focus leaves, keeping the item moved to.
LRESULT DroppedListKeys(const ComboState& s, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  const bool closingKey = msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
  return s.popup && closingKey ? DLGC_WANTMESSAGE : 0;
}

// The drop-down box's edit keeps typing and caret keys, and hands the box the keys that work its list:
// Up and Down choose the neighbouring item, F4 and Alt+Down drop the list, Enter and Escape close a
// dropped list.
WNDPROC g_editProc = nullptr;
bool IsListKey(const ComboState& s, WPARAM key) {
  return key == VK_UP || key == VK_DOWN || key == VK_F4 || (s.popup && (key == VK_RETURN || key == VK_ESCAPE));
}
LRESULT CALLBACK ComboEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND box = GetParent(edit);
  ComboState* s = box ? StateOf<ComboState>(box) : nullptr;
  if (s && s->edit == edit) {
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && IsListKey(*s, wParam)) return OnKeyDown(box, *s, wParam);
    if (msg == WM_CHAR && s->popup && (wParam == '\r' || wParam == 0x1B)) return 0;
    if (msg == WM_GETDLGCODE)
      return CallWindowProc(g_editProc, edit, msg, wParam, lParam) | DroppedListKeys(*s, lParam);
  }
  return CallWindowProc(g_editProc, edit, msg, wParam, lParam);
}

LRESULT OnCreate(HWND hwnd, ComboState& s, const CREATESTRUCT& cs) {
  s.list.sorted = (StyleOf(hwnd) & CBS_SORT) != 0;
  s.droppedHeight = cs.cy;
  const int height = LineHeight(hwnd) + 8;
  // The scroll-bar styles are meant for the dropped list, not for the box itself.
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(StyleOf(hwnd) & ~(WS_VSCROLL | WS_HSCROLL)));
  SetWindowPos(hwnd, nullptr, 0, 0, cs.cx, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (!IsDropList(hwnd)) {
    s.edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 3, 3, cs.cx - kButtonWidth - 6,
                            height - 6, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
    const auto previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc)));
    if (!g_editProc) g_editProc = previous;  // every edit shares the class procedure
  }
  return 0;
}

LRESULT OnFocusChange(HWND hwnd, ComboState& s, UINT msg, WPARAM wParam) {
  if (msg == WM_SETFOCUS) {
    if (s.edit) {
      SetFocus(s.edit);
      return 0;
    }
    s.focused = true;
    NotifyCommand(hwnd, CBN_SETFOCUS);
    return Changed(hwnd, s, 0);
  }
  if (s.popup && reinterpret_cast<HWND>(wParam) == s.popup) return 0;  // a click in the list
  s.focused = false;
  if (s.popup) CloseUp(hwnd, s, false);
  NotifyCommand(hwnd, CBN_KILLFOCUS);
  return Changed(hwnd, s, 0);
}

// The edit's notifications, passed on as the box's own.
LRESULT OnEditNotify(HWND hwnd, ComboState& s, WPARAM wParam, LPARAM lParam) {
  if (!s.edit || reinterpret_cast<HWND>(lParam) != s.edit) return 0;
  switch (HIWORD(wParam)) {
    case EN_CHANGE: NotifyCommand(hwnd, CBN_EDITCHANGE); break;
    case EN_UPDATE: NotifyCommand(hwnd, CBN_EDITUPDATE); break;
    case EN_SETFOCUS:
      s.focused = true;
      NotifyCommand(hwnd, CBN_SETFOCUS);
      break;
    case EN_KILLFOCUS:
      s.focused = false;
      if (s.popup) CloseUp(hwnd, s, false);
      NotifyCommand(hwnd, CBN_KILLFOCUS);
      break;
  }
  return 0;
}

// The keys work from the highlighted item while the list is dropped, else from the choice.
LRESULT OnKeyDown(HWND hwnd, ComboState& s, WPARAM wParam) {
  const ListModel& list = s.list;
  const int from = s.popup ? s.hot : list.current;
  const bool alt = GetKeyState(VK_MENU) < 0;
  switch (wParam) {
    case VK_F4: ToggleDrop(hwnd, s); return 0;
    case VK_UP:
    case VK_DOWN:
      if (alt)
        ToggleDrop(hwnd, s);
      else
        Pick(hwnd, s, wParam == VK_UP ? std::max(0, from - 1) : std::min(list.Count() - 1, from + 1));
      return 0;
    case VK_HOME: Pick(hwnd, s, 0); return 0;
    case VK_END: Pick(hwnd, s, list.Count() - 1); return 0;
    case VK_RETURN:
      if (s.popup) Choose(hwnd, s);
      return 0;
    case VK_ESCAPE:
      if (s.popup) Cancel(hwnd, s);
      return 0;
    default: return 0;
  }
}

// A typed character picks the next item that begins with it.
LRESULT OnChar(HWND hwnd, ComboState& s, WPARAM wParam) {
  if (wParam < 0x20) return 0;
  const int i = s.list.Find(s.list.current, std::string(1, static_cast<char>(wParam)), false);
  if (i >= 0) Pick(hwnd, s, i);
  return 0;
}

// The window text is the edit's, or in a drop-down list the chosen item's.
LRESULT OnTextMessage(HWND hwnd, ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListModel& list = s.list;
  switch (msg) {
    case WM_SETTEXT: {
      DefWindowProc(hwnd, msg, wParam, lParam);
      if (s.edit) return SetWindowText(s.edit, reinterpret_cast<LPCSTR>(lParam));
      const int i = list.Find(-1, TextParam(lParam), true);
      if (i < 0) return CB_ERR;
      list.current = i;
      return Changed(hwnd, s, TRUE);
    }
    case WM_GETTEXT: {
      if (s.edit) return SendMessage(s.edit, WM_GETTEXT, wParam, lParam);
      if (wParam == 0) return 0;
      const std::string t = list.Valid(list.current) ? list.items[list.current].text : "";
      const size_t n = std::min(t.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), t.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      if (s.edit) return GetWindowTextLength(s.edit);
      return list.Valid(list.current) ? static_cast<LRESULT>(list.items[list.current].text.size()) : 0;
    default: return 0;
  }
}

// CB_ messages about the list's items and the current choice.
LRESULT OnListMessage(HWND hwnd, ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListModel& list = s.list;
  const int index = static_cast<int>(wParam);
  switch (msg) {
    case CB_ADDSTRING: return Changed(hwnd, s, list.Add(TextParam(lParam)));
    case CB_INSERTSTRING: return Changed(hwnd, s, list.Insert(index, TextParam(lParam)));
    case CB_DELETESTRING: return list.Delete(index) ? Changed(hwnd, s, list.Count()) : CB_ERR;
    case CB_RESETCONTENT:
      list.items.clear();
      list.current = -1;
      list.top = 0;
      if (s.edit) SetWindowText(s.edit, "");
      return Changed(hwnd, s, CB_OKAY);
    case CB_GETCOUNT: return list.Count();
    case CB_GETCURSEL: return list.current;
    case CB_SETCURSEL:
      list.current = list.Valid(index) ? index : -1;
      if (s.edit) {
        if (list.current < 0)
          SetWindowText(s.edit, "");
        else
          SyncEdit(s);
      }
      Changed(hwnd, s, 0);
      return list.Valid(index) ? index : CB_ERR;
    case CB_GETLBTEXT:
      if (!list.Valid(index)) return CB_ERR;
      std::strcpy(reinterpret_cast<char*>(lParam), list.items[wParam].text.c_str());
      return static_cast<LRESULT>(list.items[wParam].text.size());
    case CB_GETLBTEXTLEN: return list.Valid(index) ? static_cast<LRESULT>(list.items[wParam].text.size()) : CB_ERR;
    case CB_FINDSTRING: return list.Find(index, TextParam(lParam), false);
    case CB_FINDSTRINGEXACT: return list.Find(index, TextParam(lParam), true);
    case CB_SELECTSTRING: {
      const int i = list.Find(index, TextParam(lParam), false);
      if (i >= 0) {
        list.current = i;
        SyncEdit(s);
        Changed(hwnd, s, 0);
      }
      return i;
    }
    case CB_GETITEMDATA: return list.Valid(index) ? list.items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
      if (!list.Valid(index)) return CB_ERR;
      list.items[wParam].data = lParam;
      return CB_OKAY;
    default: return 0;
  }
}

// CB_ messages about the dropped list and the edit.
LRESULT OnBoxMessage(HWND hwnd, ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case CB_SHOWDROPDOWN:
      if (wParam)
        DropDown(hwnd, s);
      else
        CloseUp(hwnd, s, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s.popup != nullptr;
    case CB_LIMITTEXT:
      if (s.edit) SendMessage(s.edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL: return s.edit ? SendMessage(s.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      SendMessage(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                  static_cast<short>(HIWORD(lParam)));
      return TRUE;
    default: return 0;
  }
}

}  // namespace
}  // namespace wv::ctl::combo

namespace wv::ctl {

using namespace combo;

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (msg == WM_SETFONT) {
    if (ComboState* cs = StateOf<ComboState>(hwnd); cs && cs->edit) SendMessage(cs->edit, WM_SETFONT, wParam, lParam);
  }
  if (HandleCommon<ComboState>(hwnd, msg, wParam, lParam, &result)) return result;
  ComboState* s = StateOf<ComboState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd, *s, *reinterpret_cast<CREATESTRUCT*>(lParam));
    case WM_DESTROY:
      if (s->popup) DestroyWindow(s->popup);
      s->popup = nullptr;
      return 0;
    case WM_PAINT: PaintWith(hwnd, PaintBox); return 0;
    case WM_ENABLE:
      if (s->edit) EnableWindow(s->edit, static_cast<BOOL>(wParam));
      return Changed(hwnd, *s, 0);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | DroppedListKeys(*s, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocusChange(hwnd, *s, msg, wParam);
    case WM_COMMAND: return OnEditNotify(hwnd, *s, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd && (!s->edit || GetFocus() != s->edit)) SetFocus(hwnd);
      if (s->popup)
        CloseUp(hwnd, *s, false);
      else
        DropDown(hwnd, *s);
      return 0;
    case WM_MOUSEWHEEL:
      // The wheel turns at the focus, the box: a dropped list scrolls; a closed box keeps its
      // choice (turning the wheel over a form should not change settings by accident).
      if (s->popup) SendMessage(s->popup, msg, wParam, lParam);
      return 0;
    case WM_KEYDOWN: return OnKeyDown(hwnd, *s, wParam);
    case WM_SYSKEYDOWN:  // Alt+Up and Alt+Down open and close the list
      if (wParam == VK_UP || wParam == VK_DOWN) return OnKeyDown(hwnd, *s, wParam);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CHAR: return OnChar(hwnd, *s, wParam);
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return OnTextMessage(hwnd, *s, msg, wParam, lParam);
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_SETCURSEL:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING:
    case CB_GETITEMDATA:
    case CB_SETITEMDATA: return OnListMessage(hwnd, *s, msg, wParam, lParam);
    case CB_SHOWDROPDOWN:
    case CB_GETDROPPEDSTATE:
    case CB_LIMITTEXT:
    case CB_GETEDITSEL:
    case CB_SETEDITSEL: return OnBoxMessage(hwnd, *s, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
