// Filling a rectangle with one colour, for the parts the window layer draws itself.
#pragma once

#include "platform/window/winuser.h"

namespace wv::win {

inline void FillSolid(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

}  // namespace wv::win
