// The keyboard of the dialogs whose typed values are checked as the user moves through them:
// Escape never closes such a dialog (only its buttons and the close box do), and the keys that
// leave a field first check what was typed there.
#pragma once

#include <type_traits>

#include "platform/afx/afxwin.h"

namespace wv::bars {

// Which keys check the fields. Return is always used up by the check: it never presses the
// default button. Tab checks and then moves on as usual.
enum class CheckKeys : int { kReturn, kTabAndReturn };

// For a dialog's PreTranslateMessage: true when `msg` is used up (Escape, or Return after
// `check` has run); Tab under kTabAndReturn runs `check` and is left to the dialog. A check
// that answers false has refused a field and put the focus on it: the Tab is used up then, so
// the focus stays where the user must correct the value.
template <class Check>
bool SwallowEscapeCheckFields(const MSG* msg, CheckKeys keys, Check&& check) {
  if (msg->message != WM_KEYDOWN) return false;
  const auto passed = [&check] {
    if constexpr (std::is_same_v<std::invoke_result_t<Check&>, bool>)
      return check();
    else
      return check(), true;
  };
  switch (msg->wParam) {
    case VK_ESCAPE: return true;
    case VK_RETURN: passed(); return true;
    case VK_TAB: return keys == CheckKeys::kTabAndReturn && !passed();
    default: return false;
  }
}

}  // namespace wv::bars
