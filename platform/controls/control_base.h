// What every control of the kit shares: its state kept with the window, notifications to
// the parent, the font, the colours the parent chooses and the drawing of 3-D frames.
#pragma once

#include <string>

#include "platform/controls/commctrl.h"
#include "platform/gdi/wingdi.h"
#include "platform/window/scroll_bar_parts.h"
#include "platform/window/winuser.h"

namespace wv::ctl {

// The part of every control's state the kit handles alike.
struct ControlState {
  virtual ~ControlState() = default;
  HFONT font = nullptr;  // WM_SETFONT; nullptr draws with the default GUI font
};

// The state object of a control window (created at WM_NCCREATE, deleted at WM_NCDESTROY).
ControlState* RawState(HWND hwnd);
void SetRawState(HWND hwnd, ControlState* state);
template <typename T>
T* StateOf(HWND hwnd) {
  return dynamic_cast<T*>(RawState(hwnd));
}

// Runs the messages every control treats alike (creation and destruction of the state,
// WM_SETFONT/WM_GETFONT). Returns true when the message was handled.
template <typename T>
bool HandleCommon(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleCommonState(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, ControlState* created, LRESULT* result);

// WM_COMMAND with the control's id and `code` to the parent.
void NotifyCommand(HWND control, UINT code);
// WM_NOTIFY with the header filled in; returns the parent's answer.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header);

DWORD StyleOf(HWND hwnd);
HFONT FontOf(HWND hwnd);
// Selects the control's font into dc and returns the previous one.
HGDIOBJ SelectControlFont(HWND hwnd, HDC dc);
// Asks the parent for the background brush and text colour (WM_CTLCOLOR...).
HBRUSH ParentColors(HWND control, HDC dc, UINT ctlColorMessage);
// The window text as CP932 bytes.
std::string TextOf(HWND hwnd);
// The text a message's lParam points at, empty for none.
std::string TextParam(LPARAM l);
// Height of a text line of the control's font, in pixels.
int LineHeight(HWND hwnd);
// The client rectangle: where a control whose frame and scroll bars lie in the non-client
// area draws its items.
RECT ClientArea(HWND hwnd);

// Repaints the control now, on its own picture, whether or not its thread pumps messages.
void RepaintNow(HWND hwnd, void (*paint)(HWND, HDC));
// Paints inside WM_PAINT.
void PaintWith(HWND hwnd, void (*paint)(HWND, HDC));

// Frames and glyphs.
void FillRectColor(HDC dc, const RECT& r, COLORREF color);
void SunkenFrame(HDC dc, RECT& r);  // draws the client-edge frame and shrinks r inside it
void RaisedButtonFace(HDC dc, const RECT& r, bool pressed);
using Arrow = win::ArrowDirection;
void DrawArrow(HDC dc, const RECT& r, Arrow direction, bool enabled);

void RegisterStandardControls();
void RegisterCommonControls();

// ---- Implementation of HandleCommon ----
template <typename T>
bool HandleCommon(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return HandleCommonState(hwnd, msg, wParam, lParam, msg == WM_NCCREATE ? new T : nullptr, result);
}

}  // namespace wv::ctl
