/*
 * Keeps each control's state object as a window property, answers the messages every control
 * treats alike, and supplies helpers for parent notifications, fonts, colours, window text and
 * frame drawing. A control's window procedure hands each message to HandleCommonState first.
 * WM_NCCREATE attaches the state that HandleCommon created, and WM_NCDESTROY deletes it; between
 * the two, RawState, StateOf and FontOf find it. RepaintNow and PaintWith take the same paint
 * function: one paints outside WM_PAINT, the other inside it.
 */
#include "platform/controls/control_base.h"

#include <vector>

namespace wv::ctl {
namespace {
constexpr char kStateProp[] = "WvControlState";
}

ControlState* RawState(HWND hwnd) { return static_cast<ControlState*>(GetProp(hwnd, kStateProp)); }
void SetRawState(HWND hwnd, ControlState* state) { SetProp(hwnd, kStateProp, state); }

// created is non-null only for WM_NCCREATE, where the window takes ownership of it.
bool HandleCommonState(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, ControlState* created, LRESULT* result) {
  switch (msg) {
    case WM_NCCREATE:
      SetRawState(hwnd, created);
      *result = DefWindowProc(hwnd, msg, wParam, lParam);
      return true;
    case WM_NCDESTROY:
      // The property is removed after delete so that RawState cannot return the freed pointer.
      delete RawState(hwnd);
      RemoveProp(hwnd, kStateProp);
      *result = DefWindowProc(hwnd, msg, wParam, lParam);
      return true;
    case WM_SETFONT:
      // A null font is stored too, which sends FontOf back to the default GUI font. A non-zero
      // LOWORD(lParam) requests a redraw.
      if (ControlState* s = RawState(hwnd)) s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      *result = 0;
      return true;
    case WM_GETFONT: {
      ControlState* s = RawState(hwnd);
      *result = reinterpret_cast<LRESULT>(s ? s->font : nullptr);
      return true;
    }
    case WM_ERASEBKGND:
      *result = 1;  // each control paints its whole area
      return true;
    default: return false;
  }
}

// Puts the id in the low word and the code in the high word, e.g. id 1001 with EN_CHANGE gives
// wParam 0x030003E9. Both are cut to 16 bits.
void NotifyCommand(HWND control, UINT code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  const int id = GetDlgCtrlID(control);
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
              reinterpret_cast<LPARAM>(control));
}

// Overwrites hwndFrom, idFrom and code whatever the caller set; without a parent nothing is filled
// and 0 comes back.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

HFONT FontOf(HWND hwnd) {
  ControlState* s = RawState(hwnd);
  return s && s->font ? s->font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

HGDIOBJ SelectControlFont(HWND hwnd, HDC dc) { return SelectObject(dc, FontOf(hwnd)); }

HBRUSH ParentColors(HWND control, HDC dc, UINT ctlColorMessage) {
  HWND parent = GetParent(control);
  HBRUSH brush = nullptr;
  if (parent)
    brush = reinterpret_cast<HBRUSH>(
        SendMessage(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  // When the parent supplies no brush, edit and list-box messages fall back to the window colour
  // and all others to the button face, with window-text colour.
  if (!brush) {
    const bool window = ctlColorMessage == WM_CTLCOLOREDIT || ctlColorMessage == WM_CTLCOLORLISTBOX;
    brush = GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  }
  return brush;
}

std::string TextOf(HWND hwnd) {
  const int n = GetWindowTextLength(hwnd);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  const int got = GetWindowText(hwnd, s.data(), n + 1);
  // GetWindowText's count, not n, sets the length, so a shorter copy or a failure (0) leaves no
  // trailing NULs.
  s.resize(static_cast<size_t>(got > 0 ? got : 0));
  return s;
}

std::string TextParam(LPARAM l) { return std::string(l ? reinterpret_cast<LPCSTR>(l) : ""); }

int LineHeight(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // tmHeight stays 0 from the zeroed record if GetTextMetrics fails, and 12 is returned instead.
  return tm.tmHeight > 0 ? tm.tmHeight : 12;
}

RECT ClientArea(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

void RepaintNow(HWND hwnd, void (*paint)(HWND, HDC)) {
  if (!IsWindowVisible(hwnd)) return;
  HDC dc = GetDC(hwnd);
  paint(hwnd, dc);
  ReleaseDC(hwnd, dc);
  // Validating afterwards stops a pending WM_PAINT from drawing the same picture again.
  ValidateRect(hwnd, nullptr);
}

void PaintWith(HWND hwnd, void (*paint)(HWND, HDC)) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  paint(hwnd, dc);
  EndPaint(hwnd, &ps);
}

void FillRectColor(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void SunkenFrame(HDC dc, RECT& r) {
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  // Shrinks by 2 pixels a side, e.g. (0,0,100,20) becomes (2,2,98,18).
  InflateRect(&r, -2, -2);
}

void RaisedButtonFace(HDC dc, const RECT& r, bool pressed) {
  RECT face = r;
  FillRectColor(dc, face, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void DrawArrow(HDC dc, const RECT& r, Arrow direction, bool enabled) { win::DrawArrowGlyph(dc, r, direction, enabled); }

}  // namespace wv::ctl

void InitCommonControls() {
  wv::ctl::RegisterStandardControls();
  wv::ctl::RegisterCommonControls();
}

// Registers the same classes as InitCommonControls whatever the record asks for, and returns TRUE.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) {
  InitCommonControls();
  return TRUE;
}
