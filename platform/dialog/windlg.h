// Dialog boxes: windows built from a dialog template (laid out in dialog units of the
// template's font), modal with their own message loop or modeless, and the dialog keyboard
// (Tab, Shift+Tab, arrows in groups, Enter, Escape, mnemonics).
#pragma once

#include <functional>

#include "platform/controls/commctrl.h"
#include "platform/controls/dialog_items.h"
#include "platform/resource/resource_tables.h"
#include "platform/window/winuser.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// The class of every dialog window.
inline constexpr char kDialogClass[] = "#32770";

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc);
// Ends a modal dialog with `result` once its handler returns (a modeless one is hidden).
BOOL EndDialog(HWND dialog, INT_PTR result);
// Handles msg when it belongs to the dialog: the dialog keyboard, then dispatch. TRUE when
// the message was taken (the caller must not dispatch it again).
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
// Converts dialog units of the dialog's font into pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

namespace wv::dlg {

struct CreateOptions {
  HWND parent = nullptr;
  DLGPROC proc = nullptr;
  LPARAM param = 0;
  // Runs once the dialog window exists, before its controls and WM_INITDIALOG (the class
  // framework binds its object here).
  std::function<void(HWND)> onWindowCreated;
};

// Builds the dialog of a template: the window, its controls, then WM_INITDIALOG (focus goes
// to the first tab stop unless the handler returned FALSE). nullptr when something failed.
HWND CreateFromTemplate(const res::DialogTemplate& tmpl, const CreateOptions& options);
// Runs a modal dialog already created (hidden): disables the owner, shows the dialog, runs
// its message loop until EndDialog, then enables the owner and destroys the dialog.
INT_PTR RunModal(HWND dialog);
// True while the dialog is in RunModal.
bool IsModalRunning(HWND dialog);
// Moves the focus to a dialog control as the dialog keyboard does (selecting an edit's text).
void FocusControl(HWND dialog, HWND control, bool selectText);
// The dialog's font (the template's).
HFONT DialogFont(HWND dialog);

}  // namespace wv::dlg
