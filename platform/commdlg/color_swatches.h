// The swatch grid of the colour dialog: a control that paints a grid of colours itself,
// frames the selected one, and lets the user pick with a click or the arrow keys.
#pragma once

#include "platform/window/winuser.h"

namespace wv::commdlg {

inline constexpr char kSwatchClass[] = "WvColorSwatches";

// Messages of the control.
constexpr UINT SWM_SETCOLORS = WM_USER + 1;   // wParam: count, lParam: const COLORREF* (copied)
constexpr UINT SWM_SETCOLUMNS = WM_USER + 2;  // wParam: columns
constexpr UINT SWM_GETSEL = WM_USER + 3;      // -> selected index or -1
constexpr UINT SWM_SETSEL = WM_USER + 4;      // wParam: index or -1 (no notification)
constexpr UINT SWM_GETCOLOR = WM_USER + 5;    // wParam: index -> COLORREF
constexpr UINT SWM_SETCOLOR = WM_USER + 6;    // wParam: index, lParam: COLORREF
constexpr UINT SWM_FINDCOLOR = WM_USER + 7;   // lParam: COLORREF -> first index of it or -1
// Sent to the parent as WM_COMMAND when the user picked another swatch.
constexpr UINT SWN_SELCHANGE = 1;

// Registers the window class (once).
void RegisterSwatchClass();

}  // namespace wv::commdlg
