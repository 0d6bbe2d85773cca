// Whether the captions of a window's buttons and one-line labels fit their controls: what a user
// would see cut off. Include only from tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/controls/control_styles.h"
#include "platform/window/window_system.h"

namespace wv::apptest {

namespace detail {
inline int WidestLine(HDC dc, const std::string& text) {
  int widest = 0;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line.erase(std::remove(line.begin(), line.end(), '&'), line.end());
    SIZE size{};
    ::GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
    widest = std::max<int>(widest, size.cx);
  }
  return widest;
}
}  // namespace detail

// The ids of the visible controls inside `parent` (pages of a sheet included) whose caption is
// wider than the control leaves room for: push buttons (a 3-pixel edge each side), check boxes and
// option buttons (their box), and labels one line high. Group boxes, pictures, edits and lists
// are not looked at.
inline std::vector<int> ClippedCaptions(HWND parent) {
  std::vector<int> clipped;
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(c)) continue;
    for (int inner : ClippedCaptions(c)) clipped.push_back(inner);
    char name[32] = {};
    ::GetClassName(c, name, sizeof name);
    const auto style = static_cast<DWORD>(::GetWindowLong(c, GWL_STYLE));
    char text[512] = {};
    ::GetWindowText(c, text, sizeof text);
    if (!text[0]) continue;
    RECT r{};
    ::GetClientRect(c, &r);
    HDC dc = ::GetDC(c);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(c, WM_GETFONT, 0, 0)));
    TEXTMETRIC metrics{};
    ::GetTextMetrics(dc, &metrics);
    const int width = detail::WidestLine(dc, text);
    ::SelectObject(dc, old);
    ::ReleaseDC(c, dc);
    int room = -1;
    if (std::strcmp(name, "Button") == 0) {
      const DWORD kind = style & BS_TYPEMASK;
      if (kind == BS_GROUPBOX) continue;
      const bool box = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
                       kind == BS_AUTORADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE;
      room = r.right - (box && !(style & BS_PUSHLIKE) ? 16 : 6);
    } else if (std::strcmp(name, "Static") == 0) {
      const DWORD kind = style & SS_TYPEMASK;
      const bool textKind = kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_LEFTNOWORDWRAP;
      if (!textKind || std::strchr(text, '\n') || r.bottom >= 2 * metrics.tmHeight) continue;
      room = r.right;
    } else {
      continue;
    }
    if (width > room) clipped.push_back(::GetDlgCtrlID(c));
  }
  return clipped;
}

}  // namespace wv::apptest
