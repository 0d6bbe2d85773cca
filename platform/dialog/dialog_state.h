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
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
};

void AttachData(HWND dialog, std::shared_ptr<DialogData> data);
std::shared_ptr<DialogData> DataOf(HWND dialog);
void DetachData(HWND dialog);

}  // namespace wv::dlg
