// Building the templates of the common dialogs in code: the frame and the usual controls
// with the styles a resource script would give them. Coordinates are dialog units.
#pragma once

#include <string>

#include "platform/base/msgbox.h"
#include "platform/dialog/windlg.h"
#include "platform/window/window_system.h"

namespace wv::commdlg::layout {

inline res::DialogTemplate Frame(const std::string& caption, int cx, int cy) {
  res::DialogTemplate t;
  t.cx = cx;
  t.cy = cy;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.caption = caption;
  t.pointSize = 9;
  t.fontFace = "MS UI Gothic";
  return t;
}

inline res::DialogItemTemplate Item(const char* cls, const std::string& text, int id, int x, int y, int cx, int cy,
                                    DWORD style) {
  res::DialogItemTemplate item;
  item.className = cls;
  item.text = text;
  item.id = id;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.style = WS_CHILD | WS_VISIBLE | style;
  return item;
}

// A label; its mnemonic gives the focus to the control that follows it in the template.
inline res::DialogItemTemplate Label(const std::string& text, int x, int y, int cx, DWORD align = SS_LEFT) {
  return Item(WC_STATIC, text, IDC_STATIC, x, y, cx, 8, align);
}
inline res::DialogItemTemplate Button(const std::string& text, int id, int x, int y, int cx, bool isDefault = false) {
  return Item(WC_BUTTON, text, id, x, y, cx, 14, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
}
inline res::DialogItemTemplate Edit(int id, int x, int y, int cx, DWORD style = 0) {
  return Item(WC_EDIT, "", id, x, y, cx, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | style);
}
// A drop-down list; cy is the height with the list open.
inline res::DialogItemTemplate DropList(int id, int x, int y, int cx, int cy) {
  return Item(WC_COMBOBOX, "", id, x, y, cx, cy, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
}
// An up-down that takes the control before it as its buddy and keeps the number there; it
// places itself over the buddy's right end, keeping only its own width from here.
inline res::DialogItemTemplate UpDown(int id) {
  return Item(UPDOWN_CLASS, "", id, 0, 0, 10, 12,
              UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS);
}

// Places a dialog at the upper-left corner of its owner's client area, kept on the work area, so
// that the owner's caption and edges stay in sight behind it. Without a visible owner the dialog
// stays where its template put it.
inline void PlaceAtOwnersClientCorner(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (!owner || !IsWindowVisible(owner) || IsIconic(owner)) return;
  POINT corner{0, 0};
  ClientToScreen(owner, &corner);
  RECT box{};
  GetWindowRect(dialog, &box);
  const POINT at = win::KeptOnWorkArea(corner, SIZE{box.right - box.left, box.bottom - box.top});
  SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Runs a modal dialog of a template built in code, handled by an object: its Init(hwnd) on
// WM_INITDIALOG (TRUE: the kit places the focus) and its OnCommand(id, code) on WM_COMMAND.
// True when the dialog ended with IDOK.
template <typename Handler>
bool RunModalWith(const res::DialogTemplate& tmpl, HWND owner, Handler& handler) {
  dlg::CreateOptions options;
  options.parent = owner;
  options.param = reinterpret_cast<LPARAM>(&handler);
  options.proc = [](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtr(h, DWLP_USER, lParam);
      return reinterpret_cast<Handler*>(lParam)->Init(h);
    }
    auto* self = reinterpret_cast<Handler*>(GetWindowLongPtr(h, DWLP_USER));
    return self && msg == WM_COMMAND ? self->OnCommand(LOWORD(wParam), HIWORD(wParam)) : FALSE;
  };
  HWND h = dlg::CreateFromTemplate(tmpl, options);
  return h && dlg::RunModal(h) == IDOK;
}

}  // namespace wv::commdlg::layout
