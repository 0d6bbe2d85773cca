// The keyboard of the dialogs whose typed values are checked as the user moves through them:
// Escape never closes such a dialog (only its buttons and the close box do), and the keys that
// leave a field first check what was typed there.
#pragma once

#include "platform/afx/afxwin.h"

namespace wv::bars {

// Which keys check the fields. Return is always used up by the check: it never presses the
// default button. Tab checks and then moves on as usual.
enum class CheckKeys : int { kReturn, kTabAndReturn };

// For a dialog's PreTranslateMessage: true when `msg` is used up (Escape, or Return after
// `check` has run); Tab under kTabAndReturn runs `check` and is left to the dialog.
template <class Check>
bool SwallowEscapeCheckFields(const MSG* msg, CheckKeys keys, Check&& check) {
  if (msg->message != WM_KEYDOWN) return false;
  switch (msg->wParam) {
    case VK_ESCAPE: return true;
    case VK_RETURN: check(); return true;
    case VK_TAB:
      if (keys == CheckKeys::kTabAndReturn) check();
      return false;
    default: return false;
  }
}

}  // namespace wv::bars
