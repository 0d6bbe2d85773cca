// The dialog item calls: items by id, their texts, numbers and check states, and the walk
// over groups and tab stops that the dialog keyboard and the radio buttons use.
#pragma once

#include "platform/window/winuser.h"

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Reads a decimal number (leading and trailing blanks allowed); *translated tells success.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears every other button with an id in [first, last].
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The next (or previous) enabled, visible control of the control's WS_GROUP group, wrapping.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) enabled, visible WS_TABSTOP control, wrapping; searches the
// children of WS_EX_CONTROLPARENT children too.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
