// The dialog manager's record of each dialog window.
#pragma once

#include <memory>

#include "platform/base/mbcs.h"
#include "platform/dialog/windlg.h"

namespace wv::dlg {

struct DialogData {
  ~DialogData();
  DLGPROC proc = nullptr;
  HFONT font = nullptr;
  bool ownsFont = false;
  bool deleteFontOnRelease = false;
  SIZE base{8, 16};  // dialog base units of the font
  int defId = 0;     // DM_SETDEFID
  HWND focusSave = nullptr;
  bool initialFocusOwed = false;  // WM_INITDIALOG asked for the focus while nothing could take it
  HWND defaultFocus = nullptr;    // the focus the default frame was last placed for
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
};

void AttachData(HWND dialog, std::shared_ptr<DialogData> data);
std::shared_ptr<DialogData> DataOf(HWND dialog);
void DetachData(HWND dialog);

// Makes message boxes dialogs ("#32770" with "Button" children).
void InstallDialogMessageBox();

// Gives a push button the default or the plain look (BS_DEFPUSHBUTTON or BS_PUSHBUTTON) and
// keeps its other button styles (a multi-line button stays multi-line).
void SetPushButtonLook(HWND button, DWORD type);

// Dialog base units of a font (nullptr: the default GUI font): average width and height.
SIZE BaseUnitsOf(HFONT font);

}  // namespace wv::dlg
