// The non-client area's hit test, for the default window procedure.
#pragma once

#include "platform/window/winuser.h"

namespace wv::win {

// Which part of hwnd's window (HTCLIENT, HTCAPTION, HTCLOSE ...) lies under a screen point.
LRESULT NonClientHitTest(HWND hwnd, POINT screen);

}  // namespace wv::win
