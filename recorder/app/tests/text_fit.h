// Whether the texts of a window fit: the captions of its buttons and one-line labels within their
// controls, its controls within the frames of their group boxes and within the window, and the
// texts a program draws on a picture clear of one another and of what covers them: what a user
// would see cut off or on top of each other. Include only from tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/control_styles.h"
#include "platform/gdi/text_journal.h"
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

// A control's text in its own font: the height of a line and the width of the widest line.
struct CaptionSize {
  int lineHeight;
  int widest;
};
inline CaptionSize MeasureCaption(HWND c, const std::string& text) {
  HDC dc = ::GetDC(c);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(c, WM_GETFONT, 0, 0)));
  TEXTMETRIC metrics{};
  ::GetTextMetrics(dc, &metrics);
  const CaptionSize size{static_cast<int>(metrics.tmHeight), WidestLine(dc, text)};
  ::SelectObject(dc, old);
  ::ReleaseDC(c, dc);
  return size;
}

inline bool IsGroupBox(HWND c) {
  char name[32] = {};
  ::GetClassName(c, name, sizeof name);
  return std::strcmp(name, "Button") == 0 &&
         (static_cast<DWORD>(::GetWindowLong(c, GWL_STYLE)) & BS_TYPEMASK) == static_cast<DWORD>(BS_GROUPBOX);
}

// A child's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND c) {
  RECT r{};
  ::GetWindowRect(c, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::ScreenToClient(::GetParent(c), &corners[0]);
  ::ScreenToClient(::GetParent(c), &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

inline bool Meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool Holds(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Where a group box's frame leaves room for its controls: inside its etched lines (two pixels,
// the top one through the middle of its caption) with a pixel's air.
inline RECT GroupInterior(HWND group) {
  const RECT r = RectInParent(group);
  return RECT{r.left + 3, r.top + MeasureCaption(group, "").lineHeight / 2 + 3, r.right - 3, r.bottom - 3};
}

// What a control covers in its parent's client coordinates: a label only its text (the rest of
// its rectangle shows the window's face), any other control its whole rectangle.
inline RECT CoveredRect(HWND c) {
  RECT r = RectInParent(c);
  char name[32] = {};
  ::GetClassName(c, name, sizeof name);
  if (std::strcmp(name, "Static") != 0) return r;
  const auto style = static_cast<DWORD>(::GetWindowLong(c, GWL_STYLE));
  const DWORD kind = style & SS_TYPEMASK;
  if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_LEFTNOWORDWRAP) return r;
  char text[512] = {};
  ::GetWindowText(c, text, sizeof text);
  const CaptionSize size = MeasureCaption(c, text);
  const int width = std::min<int>(size.widest, r.right - r.left);
  const int lines = 1 + static_cast<int>(std::count(text, text + std::strlen(text), '\n'));
  const int left = kind == SS_CENTER ? (r.left + r.right - width) / 2 : (kind == SS_RIGHT ? r.right - width : r.left);
  return RECT{left, r.top, left + width, std::min<LONG>(r.bottom, r.top + lines * size.lineHeight)};
}

// The visible controls of `parent` (group boxes aside) that run into the frame of a group box
// they stand in, or past the parent's client area.
inline std::vector<int> ControlsOverFrames(HWND parent) {
  std::vector<HWND> shown;
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (::IsWindowVisible(c)) shown.push_back(c);
  RECT client{};
  ::GetClientRect(parent, &client);
  std::vector<int> over;
  for (HWND c : shown) {
    if (IsGroupBox(c)) continue;
    const RECT r = CoveredRect(c);
    bool crossing = !Holds(client, r);
    for (HWND g : shown)
      if (IsGroupBox(g) && Meet(RectInParent(g), r) && !Holds(GroupInterior(g), r)) crossing = true;
    if (crossing) over.push_back(::GetDlgCtrlID(c));
  }
  return over;
}
}  // namespace detail

// The ids of the visible controls inside `parent` (pages of a sheet included) whose caption is
// wider than the control leaves room for: push buttons (a 3-pixel edge each side), check boxes and
// option buttons (their box), and labels one line high; and of those that run into the frame of
// a group box they stand in (a label by its text) or past their window's client area.
inline std::vector<int> ClippedCaptions(HWND parent) {
  std::vector<int> clipped = detail::ControlsOverFrames(parent);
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
    const detail::CaptionSize size = detail::MeasureCaption(c, text);
    const int width = size.widest;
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
      if (!textKind || std::strchr(text, '\n') || r.bottom >= 2 * size.lineHeight) continue;
      room = r.right;
    } else {
      continue;
    }
    if (width > room) clipped.push_back(::GetDlgCtrlID(c));
  }
  return clipped;
}

// The texts drawn on `dc`, the picture of `window`'s client area, among `drawn` (what a text
// journal noted while the picture was drawn) that a user cannot read whole: cut by the picture's
// clip or its edge, under a window shown above `window`, or with glyphs among another text's.
// A text drawn again at the same place counts once.
inline std::vector<std::string> UnreadableTexts(HWND window, HDC dc, const std::vector<wv::gdi::DrawnText>& drawn) {
  std::vector<wv::gdi::DrawnText> texts;
  std::set<std::pair<std::string, std::vector<LONG>>> seen;
  for (const auto& t : drawn) {
    if (t.dc != dc || ::IsRectEmpty(&t.ink)) continue;
    if (seen.insert({t.text, {t.ink.left, t.ink.top, t.ink.right, t.ink.bottom}}).second) texts.push_back(t);
  }
  // What lies over the window: windows shown above its top-level window, and its own children.
  std::vector<RECT> covers;
  const HWND root = ::GetAncestor(window, GA_ROOT);
  for (HWND w = ::GetTopWindow(nullptr); w && w != root; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(w)) continue;
    RECT r{};
    ::GetWindowRect(w, &r);
    covers.push_back(r);
  }
  for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(c)) continue;
    RECT r{};
    ::GetWindowRect(c, &r);
    covers.push_back(r);
  }
  RECT client{};
  ::GetClientRect(window, &client);
  std::vector<std::string> unreadable;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& t = texts[i];
    RECT onScreen = t.ink;
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&onScreen), 2);
    bool cut = t.clipped || !detail::Holds(client, t.ink);
    for (const RECT& r : covers) cut = cut || detail::Meet(r, onScreen);
    for (std::size_t j = 0; j < texts.size() && !cut; ++j) cut = j != i && detail::Meet(t.ink, texts[j].ink);
    if (cut) unreadable.push_back(t.text);
  }
  return unreadable;
}

// The texts among `drawn` on `dc` that stand left of one of `graphs` (the device rectangles of
// graphs stacked on a picture), their right end within `reach` pixels of its left edge and their
// middle within its height, but that reach above its top or below its bottom: value labels a
// user would take for a neighbouring graph's.
inline std::vector<std::string> LabelsPastTheirGraphs(HDC dc, const std::vector<wv::gdi::DrawnText>& drawn,
                                                      const std::vector<RECT>& graphs, int reach = 40) {
  std::vector<std::string> past;
  for (const auto& t : drawn) {
    if (t.dc != dc) continue;
    const int middle = (t.cell.top + t.cell.bottom) / 2;
    for (const RECT& g : graphs) {
      const bool beside = t.cell.right <= g.left && t.cell.right > g.left - reach;
      if (!beside || middle < g.top || middle > g.bottom) continue;
      if (t.cell.top < g.top || t.cell.bottom > g.bottom + 1) past.push_back(t.text);
      break;
    }
  }
  return past;
}

}  // namespace wv::apptest
