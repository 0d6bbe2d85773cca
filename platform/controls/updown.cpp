// The up-down control: 16- and 32-bit ranges, an integer buddy, UDN_DELTAPOS that the
// parent may refuse (by returning non-zero) or change, then WM_VSCROLL/WM_HSCROLL.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"

namespace wv::ctl {
namespace {

// Window properties on the buddy: the up-down that owns it and the procedure it had before, both
// removed when the buddy is destroyed.
constexpr char kBuddyProp[] = "WvUpDownOf";
constexpr char kBuddyProcProp[] = "WvUpDownBuddyProc";

struct UpDownState : ControlState {
  // Low and High give the ordered bounds whichever way the range runs.
  int lower = 100, upper = 0;  // the default range runs backwards, as it always has
  int pos = 0;
  HWND buddy = nullptr;
  // Zero when no half is held; it only lasts for one click's repaint.
  int pressed = 0;  // +1 upper half, -1 lower half
};

bool Horizontal(HWND h) { return (StyleOf(h) & UDS_HORZ) != 0; }

void PaintUpDown(HWND hwnd, HDC dc) {
  UpDownState* s = StateOf<UpDownState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  RECT first = r, second = r;
  if (Horizontal(hwnd)) {
    first.right = second.left = (r.left + r.right) / 2;
  } else {
    first.bottom = second.top = (r.top + r.bottom) / 2;
  }
  const bool enabled = IsWindowEnabled(hwnd);
  // +1 lights the top half of a vertical control but the right half of a horizontal one, matching
  // the direction chosen on a click.
  RaisedButtonFace(dc, first, s->pressed == (Horizontal(hwnd) ? -1 : 1));
  RaisedButtonFace(dc, second, s->pressed == (Horizontal(hwnd) ? 1 : -1));
  DrawArrow(dc, first, Horizontal(hwnd) ? Arrow::Left : Arrow::Up, enabled);
  DrawArrow(dc, second, Horizontal(hwnd) ? Arrow::Right : Arrow::Down, enabled);
}

int Low(const UpDownState& s) { return std::min(s.lower, s.upper); }
int High(const UpDownState& s) { return std::max(s.lower, s.upper); }

void WriteBuddy(HWND hwnd, UpDownState& s) {
  // Only with UDS_SETBUDDYINT does the buddy's text follow the position.
  if (!s.buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d", s.pos);
  SetWindowText(s.buddy, text);
}

// Takes the buddy's number as the position (as the control does before each step).
bool ReadBuddy(HWND hwnd, UpDownState& s) {
  if (!s.buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return true;
  char text[64] = {};
  GetWindowText(s.buddy, text, sizeof text);
  std::string digits;
  for (const char* p = text; *p; ++p)
    if (*p != ',') digits += *p;
  char* end = nullptr;
  const long v = std::strtol(digits.c_str(), &end, 10);
  if (digits.empty() || *end) return false;
  s.pos = std::clamp(static_cast<int>(v), Low(s), High(s));
  return true;
}

// One step as the user asks for it; the parent may refuse it.
void Step(HWND hwnd, UpDownState& s, int direction) {
  // A buddy text that does not parse leaves the current position in place.
  ReadBuddy(hwnd, s);
  NMUPDOWN nm{};
  nm.iPos = s.pos;
  // A backwards range flips the step: with the default lower 100 and upper 0, pressing up gives a
  // delta of -1.
  nm.iDelta = s.lower > s.upper ? -direction : direction;
  // The parent sees nm and may change iDelta; the code below uses whatever iDelta it leaves.
  if (NotifyParent(hwnd, UDN_DELTAPOS, &nm.hdr) != 0) return;  // refused
  long next = static_cast<long>(s.pos) + nm.iDelta;
  // Past an end, UDS_WRAP jumps to the other end, otherwise the end holds: 10 + 1 in 0 to 10 gives
  // 0 with wrapping, else 10.
  if (next > High(s)) next = (StyleOf(hwnd) & UDS_WRAP) ? Low(s) : High(s);
  if (next < Low(s)) next = (StyleOf(hwnd) & UDS_WRAP) ? High(s) : Low(s);
  s.pos = static_cast<int>(next);
  WriteBuddy(hwnd, s);
  if (HWND parent = GetParent(hwnd)) {
    const UINT msg = Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL;
    // The position travels in the high word, cut to its low 16 bits.
    SendMessage(parent, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.pos)), reinterpret_cast<LPARAM>(hwnd));
    SendMessage(parent, msg, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s.pos)), reinterpret_cast<LPARAM>(hwnd));
  }
}

LRESULT CALLBACK BuddyProc(HWND buddy, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto old = reinterpret_cast<WNDPROC>(GetProp(buddy, kBuddyProcProp));
  HWND updown = static_cast<HWND>(GetProp(buddy, kBuddyProp));
  // Up and down keys on the buddy step the control and are not passed on to the buddy.
  if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(updown) && IsWindowEnabled(updown)) {
    if (UpDownState* s = StateOf<UpDownState>(updown)) Step(updown, *s, wParam == VK_UP ? 1 : -1);
    return 0;
  }
  // The buddy's procedure is put back and its properties dropped before its last message goes on.
  if (msg == WM_NCDESTROY) {
    RemoveProp(buddy, kBuddyProp);
    RemoveProp(buddy, kBuddyProcProp);
    if (old) SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return old ? CallWindowProc(old, buddy, msg, wParam, lParam) : DefWindowProc(buddy, msg, wParam, lParam);
}

// Sets the new buddy, optionally sizes both windows side by side, hooks the buddy's arrow keys and
// shows the current position in it.
void SetBuddy(HWND hwnd, UpDownState& s, HWND buddy) {
  s.buddy = buddy;
  if (!buddy) return;
  const DWORD style = StyleOf(hwnd);
  if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    // Sit beside the buddy, taking our width from it.
    HWND parent = GetParent(hwnd);
    RECT br, mine;
    GetWindowRect(buddy, &br);
    GetWindowRect(hwnd, &mine);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&br), 2);
    const int w = mine.right - mine.left;
    // The buddy gives up the control's width less a 2-pixel overlap: a 100-pixel buddy and a
    // 16-pixel control leave 86, and with right alignment the control starts at 84, ending where
    // the buddy used to end.
    const int bw = std::max<int>(0, br.right - br.left - w + 2);
    if (style & UDS_ALIGNRIGHT) {
      MoveWindow(buddy, br.left, br.top, bw, br.bottom - br.top, TRUE);
      MoveWindow(hwnd, br.left + bw - 2, br.top, w, br.bottom - br.top, TRUE);
    } else {
      MoveWindow(hwnd, br.left, br.top, w, br.bottom - br.top, TRUE);
      MoveWindow(buddy, br.left + w - 2, br.top, bw, br.bottom - br.top, TRUE);
    }
  }
  // The property check stops a second hook, which would store BuddyProc as the buddy's old
  // procedure.
  if ((style & UDS_ARROWKEYS) && !GetProp(buddy, kBuddyProp)) {
    SetProp(buddy, kBuddyProp, hwnd);
    SetProp(buddy, kBuddyProcProp, reinterpret_cast<HANDLE>(GetWindowLongPtr(buddy, GWLP_WNDPROC)));
    SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
  }
  WriteBuddy(hwnd, s);
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommon<UpDownState>(hwnd, msg, wParam, lParam, &result)) return result;
  UpDownState* s = StateOf<UpDownState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      // Takes the sibling just before this control in the z-order.
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) SetBuddy(hwnd, *s, GetWindow(hwnd, GW_HWNDPREV));
      return 0;
    case WM_PAINT: PaintWith(hwnd, PaintUpDown); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      RECT r;
      GetClientRect(hwnd, &r);
      const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
      // Horizontal: right half steps +1; vertical: upper half steps +1.
      const int direction = Horizontal(hwnd) ? (x >= r.right / 2 ? 1 : -1) : (y < r.bottom / 2 ? 1 : -1);
      s->pressed = direction;
      // Paints the held half before the step, so it shows while the parent is notified.
      RepaintNow(hwnd, PaintUpDown);
      Step(hwnd, *s, direction);
      if (s->buddy && IsWindow(s->buddy)) SetFocus(s->buddy);
      s->pressed = 0;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case UDM_SETRANGE:
      // Both 16-bit halves are sign-extended, so negative bounds keep their sign.
      s->upper = static_cast<short>(LOWORD(lParam));
      s->lower = static_cast<short>(HIWORD(lParam));
      s->pos = std::clamp(s->pos, Low(*s), High(*s));
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETRANGE32:
      s->lower = static_cast<int>(wParam);
      s->upper = static_cast<int>(lParam);
      s->pos = std::clamp(s->pos, Low(*s), High(*s));
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int old = s->pos;
      // UDM_SETPOS takes the sign-extended low word, UDM_SETPOS32 the whole lParam; both clamp
      // into the range and return the old position.
      s->pos = std::clamp(
          msg == UDM_SETPOS ? static_cast<int>(static_cast<short>(LOWORD(lParam))) : static_cast<int>(lParam), Low(*s),
          High(*s));
      WriteBuddy(hwnd, *s);
      return old;
    }
    case UDM_GETPOS: {
      const bool ok = ReadBuddy(hwnd, *s);
      // The high word is 1 when the buddy's text did not parse; the position is then the last good
      // value.
      return MAKELONG(static_cast<WORD>(s->pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      const bool ok = ReadBuddy(hwnd, *s);
      // The flag is TRUE for failure, FALSE for success.
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
      return s->pos;
    }
    case UDM_SETBUDDY: {
      HWND old = s->buddy;
      SetBuddy(hwnd, *s, reinterpret_cast<HWND>(wParam));
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
