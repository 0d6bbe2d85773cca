// The date and time picker: shows a date ("yyyy/MM/dd") or a time ("HH:mm:ss"); the arrow
// keys choose a field and change it, digits type it; DTN_DATETIMECHANGE tells the parent.
// With DTS_UPDOWN (time formats have it) spin arrows change the field; otherwise a button
// drops a month calendar below the picker (also F4 and Alt+Down). While it is open the picker
// holds the mouse capture: what happens over the calendar goes to it, a press elsewhere closes it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/systime.h"
#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"
#include "platform/controls/date_math.h"

namespace wv::ctl {
namespace {

// Per-window state that StateOf fetches. The time field is the one value shown, edited and
// reported.
struct DateTimeState : ControlState {
  SYSTEMTIME time{};
  // A field is 0 to 2 in display order, so 0 is the year in a date format and the hour in a time
  // format; every change clamps it into that range.
  int field = 0;  // selected field: year, month, day (or hour, minute, second)
  // When this is 0 the next digit starts a new value. Reaching the field's width (4 for a year, 2
  // otherwise) resets it and moves to the next field.
  int typed = 0;  // digits typed into the field so far
  bool focused = false;
  // Non-null only while the drop-down is open; it is also what makes the button paint pressed and
  // the mouse go to OnDroppedMouse.
  HWND calendar = nullptr;  // the dropped month calendar
};

// Both bits of DTS_TIMEFORMAT must be set; DTS_UPDOWN alone (1) still leaves a date picker.
bool IsTime(HWND h) { return (StyleOf(h) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }

bool Spins(HWND h) { return (StyleOf(h) & DTS_UPDOWN) != 0; }
using date::DaysIn;

// The spin arrows or the drop-down button at the right of the client area.
RECT ButtonArea(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  // Spin arrows are at most 16 pixels wide and 4 narrower than the client height; the drop-down
  // button is at most 17 wide and no wider than the height. For a 20-pixel-high client both reach
  // their caps, 16 and 17, placed 2 pixels in from the right edge.
  const int w = Spins(hwnd) ? std::min<int>(16, r.bottom - 4) : std::min<int>(17, r.bottom);
  return RECT{r.right - 2 - w, r.top + 2, r.right - 2, r.bottom - 2};
}

void Normalize(SYSTEMTIME& t) {
  // Clamps instead of wrapping. The day is clamped last against the month it ends up in, so
  // 2023/02/31 becomes 2023/02/28. The time fields are unsigned, so only their upper bounds can be
  // exceeded.
  t.wYear = static_cast<WORD>(std::clamp<int>(t.wYear, 1601, 9999));
  t.wMonth = static_cast<WORD>(std::clamp<int>(t.wMonth, 1, 12));
  t.wDay = static_cast<WORD>(std::clamp<int>(t.wDay, 1, DaysIn(t.wYear, t.wMonth)));
  t.wHour = static_cast<WORD>(std::min<int>(t.wHour, 23));
  t.wMinute = static_cast<WORD>(std::min<int>(t.wMinute, 59));
  t.wSecond = static_cast<WORD>(std::min<int>(t.wSecond, 59));
}

// The fields as texts, in display order.
std::vector<std::string> Fields(HWND hwnd, const SYSTEMTIME& t) {
  char a[8], b[8], c[8];
  if (IsTime(hwnd)) {
    std::snprintf(a, sizeof a, "%02u", t.wHour);
    std::snprintf(b, sizeof b, "%02u", t.wMinute);
    std::snprintf(c, sizeof c, "%02u", t.wSecond);
  } else {
    std::snprintf(a, sizeof a, "%04u", t.wYear);
    std::snprintf(b, sizeof b, "%02u", t.wMonth);
    std::snprintf(c, sizeof c, "%02u", t.wDay);
  }
  return {a, b, c};
}

void PaintDateTime(HWND hwnd, HDC dc) {
  DateTimeState* s = StateOf<DateTimeState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  const bool enabled = IsWindowEnabled(hwnd);
  FillRectColor(dc, r, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  RECT f = r;
  DrawEdge(dc, &f, EDGE_SUNKEN, BF_RECT);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  SetBkMode(dc, TRANSPARENT);
  const auto fields = Fields(hwnd, s->time);
  const char* sep = IsTime(hwnd) ? ":" : "/";
  int x = r.left + 4;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int y = (r.bottom - tm.tmHeight) / 2;
  for (int i = 0; i < 3; ++i) {
    SIZE ext{};
    GetTextExtentPoint32(dc, fields[i].c_str(), static_cast<int>(fields[i].size()), &ext);
    // Only a focused picker highlights its selected field; without focus all three fields look
    // alike.
    const bool sel = s->focused && i == s->field;
    if (sel) {
      RECT hl{x, y, x + ext.cx, y + ext.cy};
      FillRectColor(dc, hl, GetSysColor(COLOR_HIGHLIGHT));
    }
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    TextOut(dc, x, y, fields[i].c_str(), static_cast<int>(fields[i].size()));
    x += ext.cx;
    if (i < 2) {
      SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      TextOut(dc, x, y, sep, 1);
      GetTextExtentPoint32(dc, sep, 1, &ext);
      x += ext.cx;
    }
  }
  SelectObject(dc, old);
  const RECT button = ButtonArea(hwnd);
  if (!Spins(hwnd)) {
    // The drop-down button is drawn pressed while the calendar is open.
    RaisedButtonFace(dc, button, s->calendar != nullptr);
    DrawArrow(dc, button, Arrow::Down, enabled);
    return;
  }
  // The spin area splits at the client's vertical middle, the same line OnButtonDown uses to
  // choose up or down.
  RECT up{button.left, button.top, button.right, (r.top + r.bottom) / 2};
  RECT down{up.left, up.bottom, up.right, button.bottom};
  RaisedButtonFace(dc, up, false);
  RaisedButtonFace(dc, down, false);
  DrawArrow(dc, up, Arrow::Up, enabled);
  DrawArrow(dc, down, Arrow::Down, enabled);
}

// Every report carries the whole time with GDT_VALID; this picker never reports an empty value.
void Notify(HWND hwnd, DateTimeState& s) {
  NMDATETIMECHANGE nm{};
  nm.dwFlags = GDT_VALID;
  nm.st = s.time;
  NotifyParent(hwnd, DTN_DATETIMECHANGE, &nm.nmhdr);
}

void Change(HWND hwnd, DateTimeState& s, int delta) {
  SYSTEMTIME& t = s.time;
  const bool time = IsTime(hwnd);
  // Wraps v into [lo, hi] even when v is below lo: adding the span again undoes C++'s negative
  // remainder. So wrap(0, 1, 12) gives 12, and wrap(-1, 0, 59) gives 59.
  auto wrap = [](int v, int lo, int hi) { return lo + ((v - lo) % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1); };
  switch (s.field) {
    // Years stop at 1601 and 9999, while the other fields wrap round.
    case 0:
      if (time)
        t.wHour = static_cast<WORD>(wrap(t.wHour + delta, 0, 23));
      else
        t.wYear = static_cast<WORD>(std::clamp(t.wYear + delta, 1601, 9999));
      break;
    case 1:
      if (time)
        t.wMinute = static_cast<WORD>(wrap(t.wMinute + delta, 0, 59));
      else
        t.wMonth = static_cast<WORD>(wrap(t.wMonth + delta, 1, 12));
      break;
    // The day wraps within the current month's length, so one step down from 2024/02/01 gives the
    // 29th.
    default:
      if (time)
        t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59));
      else
        t.wDay = static_cast<WORD>(wrap(t.wDay + delta, 1, DaysIn(t.wYear, t.wMonth)));
      break;
  }
  // Runs after any field changes. Stepping the month of 2024/01/31 to February leaves day 31,
  // which this clamps to 29.
  Normalize(t);
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, s);
}

void TypeDigit(HWND hwnd, DateTimeState& s, int digit) {
  SYSTEMTIME& t = s.time;
  const bool time = IsTime(hwnd);
  // A pointer to the field's WORD, so one path serves both formats.
  WORD* target = s.field == 0   ? (time ? &t.wHour : &t.wYear)
                 : s.field == 1 ? (time ? &t.wMinute : &t.wMonth)
                                : (time ? &t.wSecond : &t.wDay);
  const int width = (!time && s.field == 0) ? 4 : 2;
  // The first digit replaces the field and later ones append. Typing 2 then 5 into the month shows
  // 2, then 25, which Normalize clamps to 12 once the second digit completes the field.
  const int value = s.typed == 0 ? digit : *target * 10 + digit;
  *target = static_cast<WORD>(value);
  if (++s.typed >= width) {
    s.typed = 0;
    Normalize(t);
    // After the last field the selection stays there, so further digits start that field over.
    s.field = std::min(2, s.field + 1);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  // Only a completed field is reported here; a field left half typed is completed and reported on
  // the next focus change.
  if (s.typed == 0) Notify(hwnd, s);
}

void CloseUp(HWND hwnd, DateTimeState& s) {
  if (!s.calendar) return;
  HWND calendar = s.calendar;
  // Cleared before ReleaseCapture. Releasing the capture sends WM_CAPTURECHANGED here, and that
  // handler then finds no calendar and does not close it a second time.
  s.calendar = nullptr;
  if (GetCapture() == hwnd) ReleaseCapture();
  DestroyWindow(calendar);
  InvalidateRect(hwnd, nullptr, FALSE);
  NMHDR nm{};
  // Sent for every close of an open calendar: a pick, Escape, F4, a press elsewhere, focus loss,
  // capture loss or destruction.
  NotifyParent(hwnd, DTN_CLOSEUP, &nm);
}

void DropDown(HWND hwnd, DateTimeState& s) {
  // A spinning picker never drops a calendar, and a second drop-down while one is open does
  // nothing.
  if (s.calendar || Spins(hwnd)) return;
  NMHDR nm{};
  // Sent before the calendar window exists.
  NotifyParent(hwnd, DTN_DROPDOWN, &nm);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  const int line = LineHeight(hwnd);
  // The size comes from the line height: seven day columns of 2*line+2, plus a header, a day-name
  // row, six week rows and a margin. With a 16-pixel line that is 7*34 = 238 wide and 24+22+120+4
  // = 170 high.
  const int width = 7 * (2 * line + 2), height = (line + 8) + (line + 6) + 6 * (line + 4) + 4;
  // A top-most tool pop-up placed just below the picker's window rectangle and shown without
  // activation, so the focus stays with the picker.
  s.calendar = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MONTHCAL_CLASS, "", WS_POPUP | WS_BORDER, wr.left,
                              wr.bottom, width, height, hwnd, nullptr, nullptr, nullptr);
  if (!s.calendar) return;
  SetWindowLongPtr(s.calendar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hwnd));
  SendMessage(s.calendar, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(hwnd)), FALSE);
  // The calendar opens on the picker's current date.
  SendMessage(s.calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&s.time));
  ShowWindow(s.calendar, SW_SHOWNOACTIVATE);
  // With the capture held, every mouse message comes to the picker. It forwards those over the
  // calendar and treats a press anywhere else as a close.
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The calendar's pick: the date changes (the time of day stays) and the calendar closes.
LRESULT OnCalendarNotify(HWND hwnd, DateTimeState& s, const NMHDR& header) {
  // Only MCN_SELECT from this picker's own calendar counts; any other notification returns 0
  // untouched.
  if (header.hwndFrom != s.calendar || header.code != MCN_SELECT) return 0;
  const auto& pick = reinterpret_cast<const NMSELCHANGE&>(header);
  s.time.wYear = pick.stSelStart.wYear;
  s.time.wMonth = pick.stSelStart.wMonth;
  s.time.wDay = pick.stSelStart.wDay;
  s.time.wDayOfWeek = pick.stSelStart.wDayOfWeek;
  CloseUp(hwnd, s);
  // Focus comes back to the picker before the parent hears of the change.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  Notify(hwnd, s);
  return 0;
}

// A press on the closed picker: the spin arrows change the field, the button drops the calendar,
// elsewhere the press chooses a field.
LRESULT OnButtonDown(HWND hwnd, DateTimeState& s, LPARAM lParam) {
  SetFocus(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  // Client coordinates are signed 16-bit values; casting through short keeps negative ones
  // negative.
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  const RECT button = ButtonArea(hwnd);
  // With spins, the top half steps the field up and the bottom half steps it down. Left of the
  // button, the width up to button.left - 6 is split into three equal thirds: with button.left at
  // 106, x = 40 gives 3*36/100 = 1, the middle field.
  if (x >= button.left && Spins(hwnd))
    Change(hwnd, s, y < (r.top + r.bottom) / 2 ? 1 : -1);
  else if (x >= button.left)
    DropDown(hwnd, s);
  else
    s.field = std::clamp(3 * (x - 4) / std::max(1, static_cast<int>(button.left - 6)), 0, 2);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

// The mouse while the calendar is open: over the calendar it is the calendar's; a press anywhere
// else (the picker's own button included) closes the calendar without picking.
LRESULT OnDroppedMouse(HWND hwnd, DateTimeState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  // The point is mapped into the calendar's client coordinates and sent on directly, because the
  // capture keeps the calendar from getting it on its own.
  MapWindowPoints(hwnd, s.calendar, &p, 1);
  RECT r;
  GetClientRect(s.calendar, &r);
  // Moves and releases outside the calendar are dropped; only a press outside closes it, and that
  // includes a press on the drop-down button.
  if (PtInRect(&r, p))
    SendMessage(s.calendar, msg, wParam, MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)));
  else if (msg == WM_LBUTTONDOWN)
    CloseUp(hwnd, s);
  return 0;
}

}  // namespace

LRESULT CALLBACK DateTimeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Messages that HandleCommon takes never reach the switch below.
  if (HandleCommon<DateTimeState>(hwnd, msg, wParam, lParam, &result)) return result;
  DateTimeState* s = StateOf<DateTimeState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      // A new picker shows the local date and time, with milliseconds zeroed.
      GetLocalTime(&s->time);
      s->time.wMilliseconds = 0;
      return 0;
    case WM_PAINT: PaintWith(hwnd, PaintDateTime); return 0;
    // While the calendar is open the picker claims all keys, so a dialog leaves Enter and Escape
    // to it.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->calendar ? DLGC_WANTALLKEYS : 0);
    case WM_DESTROY: CloseUp(hwnd, *s); return 0;
    case WM_CAPTURECHANGED:  // another window took the mouse: the calendar closes
      // The capture moving to this same window is not a loss; any other window taking it closes
      // the calendar.
      if (s->calendar && reinterpret_cast<HWND>(lParam) != hwnd) CloseUp(hwnd, *s);
      return 0;
    // A null lParam is ignored.
    case WM_NOTIFY: return lParam ? OnCalendarNotify(hwnd, *s, *reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus passing to the calendar itself is not a loss: the calendar stays open and the
      // focused flag keeps its value.
      if (msg == WM_KILLFOCUS && s->calendar && reinterpret_cast<HWND>(wParam) == s->calendar)
        return 0;  // a click in it
      s->focused = msg == WM_SETFOCUS;
      if (!s->focused) CloseUp(hwnd, *s);
      // Digits still pending in a field are completed on any focus change: they are clamped and
      // then reported.
      if (s->typed) {
        s->typed = 0;
        Normalize(s->time);
        Notify(hwnd, *s);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDOWN:
      // Mouse input goes to OnDroppedMouse only while the calendar is open and the picker still
      // holds the capture.
      if (s->calendar && GetCapture() == hwnd) return OnDroppedMouse(hwnd, *s, msg, wParam, lParam);
      return msg == WM_LBUTTONDOWN ? OnButtonDown(hwnd, *s, lParam) : 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
          // Moving between fields drops the count of typed digits, so the next digit starts a new
          // value.
          s->field = std::max(0, s->field - 1);
          s->typed = 0;
          break;
        case VK_RIGHT:
          s->field = std::min(2, s->field + 1);
          s->typed = 0;
          break;
        // F4 toggles the calendar.
        case VK_F4: s->calendar ? CloseUp(hwnd, *s) : DropDown(hwnd, *s); return 0;
        case VK_ESCAPE: CloseUp(hwnd, *s); return 0;
        case VK_RETURN:
          // Enter goes to an open calendar as a key press; with the calendar closed, Enter does
          // nothing here.
          if (s->calendar) SendMessage(s->calendar, WM_KEYDOWN, VK_RETURN, 0);
          return 0;
        case VK_UP: Change(hwnd, *s, 1); break;
        case VK_DOWN:
          // Alt+Down drops the calendar (a negative key state means the key is down); plain Down
          // steps the field down.
          if (GetKeyState(VK_MENU) < 0) {
            DropDown(hwnd, *s);
            return 0;
          }
          Change(hwnd, *s, -1);
          break;
        default: return 0;
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_CHAR:
      // Only ASCII digits are typed; other characters are ignored.
      if (wParam >= '0' && wParam <= '9') TypeDigit(hwnd, *s, static_cast<int>(wParam - '0'));
      return 0;
    case DTM_GETSYSTEMTIME:
      // A null pointer gets GDT_ERROR; otherwise the time is always reported as valid.
      if (!lParam) return GDT_ERROR;
      *reinterpret_cast<SYSTEMTIME*>(lParam) = s->time;
      return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
      // Only GDT_VALID is accepted, so the picker cannot be cleared. A month outside 1 to 12, a
      // day past the month's length, or a time past 23:59:59 is refused with FALSE and nothing
      // changes.
      if (wParam != GDT_VALID || !lParam) return FALSE;
      SYSTEMTIME t = *reinterpret_cast<const SYSTEMTIME*>(lParam);
      if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > DaysIn(t.wYear, t.wMonth) || t.wHour > 23 ||
          t.wMinute > 59 || t.wSecond > 59)
        return FALSE;
      // Setting the time this way sends no DTN_DATETIMECHANGE.
      s->time = t;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
