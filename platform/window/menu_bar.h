// Opening the menu bar from the keyboard, for the default window procedure.
#pragma once

#include "platform/window/winuser.h"

namespace wv::win {

// Opens popup `index` of hwnd's menu bar as Alt+letter or F10 do: the popup opens with its
// first item selected (a click opens it with none), and so does every popup reached with
// the Left and Right keys.
void TrackMenuBarFromKeyboard(HWND hwnd, int index);

}  // namespace wv::win
