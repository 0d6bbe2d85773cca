// The dialog keyboard: Tab and Shift+Tab over the tab stops in template order, arrows inside
// a group (checking automatic radio buttons), Enter to the focused or default push button,
// Escape to Cancel, and mnemonics.
#include <cctype>

#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "platform/dialog/dialog_state.h"
#include "platform/dialog/windlg.h"

namespace wv::dlg {
namespace {

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

// The dialog's own control that holds `focus` (the focus may sit in a control's child, like
// the edit of a combo box).
HWND DialogControlOf(HWND dialog, HWND focus) {
  HWND h = focus;
  while (h && GetParent(h) != dialog) {
    if (!(StyleOf(h) & WS_CHILD)) return nullptr;
    HWND parent = GetParent(h);
    // The controls of a control parent (a property page) belong to the dialog's own walk.
    if (GetWindowLong(parent, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) return h;
    h = parent;
  }
  return h;
}

bool IsPushButton(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// The default frame follows the focus: a focused push button shows it; with the focus
// anywhere else the dialog's default button (DM_GETDEFID) does.
void FollowFocusWithDefault(HWND dialog) {
  auto d = DataOf(dialog);
  if (!d) return;
  HWND focus = GetFocus();
  if (focus == d->defaultFocus) return;
  d->defaultFocus = focus;
  HWND control = focus && IsChild(dialog, focus) ? DialogControlOf(dialog, focus) : nullptr;
  if (!control) return;  // the focus left the dialog: the frame stays where it was
  const bool onButton = GetParent(control) == dialog && IsPushButton(SendMessage(control, WM_GETDLGCODE, 0, 0));
  HWND wanted = onButton ? control : GetDlgItem(dialog, d->defId);
  for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    const LRESULT code = SendMessage(h, WM_GETDLGCODE, 0, 0);
    if (!IsPushButton(code)) continue;
    const bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
    if (isDefault != (h == wanted)) SetPushButtonLook(h, h == wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  }
}

// A radio button reached by Tab gives way to the checked one of its group.
HWND CheckedRadioOfGroup(HWND dialog, HWND control) {
  if (!(SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) return control;
  HWND h = control;
  do {
    if ((SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) && SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
      return h;
    h = GetNextDlgGroupItem(dialog, h, FALSE);
  } while (h && h != control);
  return control;
}

void PressButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  if (button && (SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
    SendMessage(button, BM_CLICK, 0, 0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The control whose text has "&c" for the character c (case-insensitive), or nullptr.
HWND MnemonicTarget(HWND dialog, char c) {
  const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h)) continue;
    char text[256] = {};
    GetWindowText(h, text, sizeof text);
    const std::string_view t(text);
    for (size_t i = 0; i + 1 < t.size(); i += std::max<size_t>(1, mbcs::CharLength(t, i))) {
      if (t[i] != '&') continue;
      if (t[i + 1] == '&') {
        ++i;
        continue;
      }
      if (std::toupper(static_cast<unsigned char>(t[i + 1])) == wanted) return h;
    }
  }
  return nullptr;
}

bool HandleMnemonic(HWND dialog, char c) {
  HWND target = MnemonicTarget(dialog, c);
  if (!target) return false;
  const LRESULT code = SendMessage(target, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_STATIC) {
    // A label gives the focus to the control after it.
    for (HWND h = GetWindow(target, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (IsWindowVisible(h) && IsWindowEnabled(h) && (StyleOf(h) & WS_TABSTOP)) {
        FocusControl(dialog, h, true);
        return true;
      }
    }
    return true;
  }
  if (!IsWindowEnabled(target)) return true;
  FocusControl(dialog, target, true);
  if (code & DLGC_BUTTON) SendMessage(target, BM_CLICK, 0, 0);
  return true;
}

}  // namespace

void FocusControl(HWND dialog, HWND control, bool selectText) {
  if (!control) return;
  SetFocus(control);
  HWND focus = GetFocus();
  if (selectText && focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
    SendMessage(focus, EM_SETSEL, 0, -1);
  // Remembered even while the dialog is still hidden (and the focus could not move yet).
  if (auto d = DataOf(dialog)) d->focusSave = (focus && IsChild(dialog, focus)) ? focus : control;
  FollowFocusWithDefault(dialog);
}

}  // namespace wv::dlg

using namespace wv::dlg;

namespace {

BOOL TakeDialogMessage(HWND dialog, LPMSG msg) {
  HWND focus = GetFocus();
  const LRESULT code = (focus && IsChild(dialog, focus))
                           ? SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))
                           : 0;
  const auto dispatch = [&] {
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
  };
  if (msg->message == WM_KEYDOWN) {
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return dispatch();
    HWND current = DialogControlOf(dialog, focus);
    switch (msg->wParam) {
      case VK_TAB: {
        if (code & DLGC_WANTTAB) return dispatch();
        const bool back = GetKeyState(VK_SHIFT) < 0;
        HWND next = GetNextDlgTabItem(dialog, current, back);
        if (next) FocusControl(dialog, CheckedRadioOfGroup(dialog, next), true);
        return TRUE;
      }
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return dispatch();
        if (!current) return TRUE;
        const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog, current, back);
        if (next && next != current) {
          FocusControl(dialog, next, true);
          const LRESULT nextCode = SendMessage(next, WM_GETDLGCODE, 0, 0);
          const DWORD type = StyleOf(next) & BS_TYPEMASK;
          if ((nextCode & DLGC_RADIOBUTTON) && type == BS_AUTORADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      case VK_RETURN: {
        if (focus && IsPushButton(code) && IsWindowEnabled(focus)) {
          SendMessage(focus, BM_CLICK, 0, 0);
          return TRUE;
        }
        const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        PressButton(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
        return TRUE;
      }
      case VK_ESCAPE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
          MessageBeep(0);
          return TRUE;
        }
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return TRUE;
      }
      default: return dispatch();
    }
  }
  if (msg->message == WM_SYSCHAR) {
    if (HandleMnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
    return dispatch();
  }
  if (msg->message == WM_CHAR) {
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTCHARS)) return dispatch();
    if (msg->wParam > ' ' && msg->wParam < 0x7F && HandleMnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
    return dispatch();
  }
  return dispatch();
}

}  // namespace

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
  if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  const BOOL taken = TakeDialogMessage(dialog, msg);
  // A click or a key may have moved the focus onto or off a push button.
  if (IsWindow(dialog)) FollowFocusWithDefault(dialog);
  return taken;
}
