// The month calendar: one month as a grid of days under a title with the month and arrows
// to the months before and after. A click on a day selects it (MCN_SELCHANGE, MCN_SELECT).
// The date picker drops one below itself.
#include <algorithm>
#include <cstdio>

#include "platform/base/systime.h"
#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"
#include "platform/controls/date_math.h"

namespace wv::ctl {
namespace {

// Six rows of seven always hold a whole month: a 31-day month whose 1st falls in the last column
// needs 6 leading cells + 31 = 37 cells, more than five rows.
constexpr int kRows = 6;
constexpr int kColumns = 7;

// The shown month can differ from the selected day's month once the arrows are clicked; painting
// compares only the year, month and day of selected.
struct CalendarState : ControlState {
  SYSTEMTIME selected{};
  int year = 2000, month = 1;  // the month shown
};

struct Layout {
  RECT title, previous, next;
  int weekdaysTop = 0, daysTop = 0, cellWidth = 0, cellHeight = 0;
};

// Stacks a title band (line height + 8), a weekday row and a grid that splits the remaining height
// into six rows. Cell sizes are floored and kept at least 1, so HitTest never divides by zero; a
// client 200 wide gives cells 28 wide, and x from 196 to 199 falls in no column.
Layout LayoutOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  Layout l;
  const int line = LineHeight(hwnd);
  l.title = RECT{r.left, r.top, r.right, r.top + line + 8};
  const int arrow = line + 4;
  l.previous = RECT{l.title.left + 4, l.title.top + 2, l.title.left + 4 + arrow, l.title.bottom - 2};
  l.next = RECT{l.title.right - 4 - arrow, l.title.top + 2, l.title.right - 4, l.title.bottom - 2};
  l.weekdaysTop = l.title.bottom + 2;
  l.daysTop = l.weekdaysTop + line + 4;
  l.cellWidth = std::max(1, static_cast<int>(r.right - r.left) / kColumns);
  l.cellHeight = std::max(1, static_cast<int>(r.bottom - l.daysTop) / kRows);
  return l;
}

// The date in grid cell (row, column): the grid starts on the Sunday on or before the 1st.
SYSTEMTIME DateAt(const CalendarState& s, int row, int column) {
  // The offset of a cell from the 1st is its index minus the 1st's weekday: with first 3, cell
  // (0,3) is the 1st and cell (0,0) is three days before it.
  const int first = date::DayOfWeek(s.year, s.month, 1);
  return date::AddDays(s.year, s.month, 1, row * kColumns + column - first);
}

RECT CellRect(const Layout& l, int row, int column) {
  const int x = column * l.cellWidth, y = l.daysTop + row * l.cellHeight;
  return RECT{x, y, x + l.cellWidth, y + l.cellHeight};
}

void PaintMonthCalendar(HWND hwnd, HDC dc) {
  CalendarState* s = StateOf<CalendarState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRectColor(dc, r, GetSysColor(COLOR_WINDOW));
  const Layout l = LayoutOf(hwnd);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  SetBkMode(dc, TRANSPARENT);
  FillRectColor(dc, l.title, GetSysColor(COLOR_ACTIVECAPTION));
  RaisedButtonFace(dc, l.previous, false);
  RaisedButtonFace(dc, l.next, false);
  DrawArrow(dc, l.previous, Arrow::Left, true);
  DrawArrow(dc, l.next, Arrow::Right, true);
  char title[32];
  std::snprintf(title, sizeof title, "%d年%d月", s->year, s->month);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  RECT tr = l.title;
  DrawText(dc, title, -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  static const char* const kWeekdays[kColumns] = {"日", "月", "火", "水", "木", "金", "土"};
  SetTextColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
  for (int c = 0; c < kColumns; ++c) {
    RECT cell{c * l.cellWidth, l.weekdaysTop, (c + 1) * l.cellWidth, l.daysTop - 2};
    DrawText(dc, kWeekdays[c], -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  RECT rule{r.left + 4, l.daysTop - 2, r.right - 4, l.daysTop - 1};
  FillRectColor(dc, rule, GetSysColor(COLOR_BTNSHADOW));
  for (int row = 0; row < kRows; ++row)
    for (int c = 0; c < kColumns; ++c) {
      // Every one of the 42 cells gets a date, so days of the months before and after fill the
      // first and last rows and are drawn gray.
      const SYSTEMTIME d = DateAt(*s, row, c);
      RECT cell = CellRect(l, row, c);
      const bool inMonth = d.wMonth == s->month;
      const bool selected =
          d.wYear == s->selected.wYear && d.wMonth == s->selected.wMonth && d.wDay == s->selected.wDay;
      if (selected) FillRectColor(dc, cell, GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : inMonth ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      char text[8];  // room for any WORD
      std::snprintf(text, sizeof text, "%u", d.wDay);
      DrawText(dc, text, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  SelectObject(dc, old);
}

// MCM_HITTEST: what lies under a client point.
void HitTest(HWND hwnd, const CalendarState& s, MCHITTESTINFO& info) {
  // The arrow buttons lie inside the title rectangle, so they are tested before it; a click on an
  // arrow would otherwise report MCHT_TITLE. The weekday row reports MCHT_CALENDARDAY, and st
  // stays zeroed for every hit except a date.
  const Layout l = LayoutOf(hwnd);
  info.uHit = MCHT_NOWHERE;
  info.st = SYSTEMTIME{};
  if (PtInRect(&l.previous, info.pt)) {
    info.uHit = MCHT_TITLEBTNPREV;
  } else if (PtInRect(&l.next, info.pt)) {
    info.uHit = MCHT_TITLEBTNNEXT;
  } else if (PtInRect(&l.title, info.pt)) {
    info.uHit = MCHT_TITLE;
  } else if (info.pt.y >= l.weekdaysTop && info.pt.y < l.daysTop) {
    info.uHit = MCHT_CALENDARDAY;
  } else if (info.pt.y >= l.daysTop) {
    const int row = (info.pt.y - l.daysTop) / l.cellHeight, column = info.pt.x / l.cellWidth;
    if (row < kRows && column >= 0 && column < kColumns) {
      info.uHit = MCHT_CALENDARDATE;
      info.st = DateAt(s, row, column);
    }
  }
}

// Notifications go to the window that dropped the calendar, else to the parent.
void NotifySelection(HWND hwnd, const CalendarState& s, UINT code) {
  NMSELCHANGE nm{};
  nm.stSelStart = nm.stSelEnd = s.selected;
  // A nonzero GWLP_USERDATA is taken as the window to notify, so the NMHDR is filled here instead
  // of by NotifyParent. Start and end are both the one selected day.
  HWND to = reinterpret_cast<HWND>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!to) {
    NotifyParent(hwnd, code, &nm.nmhdr);
    return;
  }
  nm.nmhdr.hwndFrom = hwnd;
  nm.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  nm.nmhdr.code = code;
  SendMessage(to, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Wraps only one step, which is all that the callers' month - 1 and month + 1 need: year 2000,
// month 0 becomes December 1999. The shown year is kept within 1601..9999.
void ShowMonth(HWND hwnd, CalendarState& s, int year, int month) {
  if (month < 1) {
    month = 12;
    --year;
  } else if (month > 12) {
    month = 1;
    ++year;
  }
  s.year = std::clamp(year, 1601, 9999);
  s.month = month;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Copies only the date fields, so the time fields of selected keep their values. It then shows the
// day's month, so picking a gray day of the next month turns the page, and it sends MCN_SELCHANGE.
void Select(HWND hwnd, CalendarState& s, const SYSTEMTIME& day) {
  s.selected.wYear = day.wYear;
  s.selected.wMonth = day.wMonth;
  s.selected.wDay = day.wDay;
  s.selected.wDayOfWeek = day.wDayOfWeek;
  ShowMonth(hwnd, s, day.wYear, day.wMonth);
  NotifySelection(hwnd, s, MCN_SELCHANGE);
}

LRESULT OnButtonDown(HWND hwnd, CalendarState& s, LPARAM lParam) {
  MCHITTESTINFO hit{};
  // Casting through short keeps coordinates left of or above the client area negative.
  hit.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  HitTest(hwnd, s, hit);
  if (hit.uHit == MCHT_TITLEBTNPREV)
    ShowMonth(hwnd, s, s.year, s.month - 1);
  else if (hit.uHit == MCHT_TITLEBTNNEXT)
    ShowMonth(hwnd, s, s.year, s.month + 1);
  else if (hit.uHit == MCHT_CALENDARDATE) {
    // A click both changes the selection (MCN_SELCHANGE inside Select) and picks it (MCN_SELECT).
    Select(hwnd, s, hit.st);
    NotifySelection(hwnd, s, MCN_SELECT);
  }
  return 0;
}

// Arrow keys move the selection by a day or a week; Enter picks it.
LRESULT OnKeyDown(HWND hwnd, CalendarState& s, WPARAM key) {
  int days = 0;
  switch (key) {
    case VK_LEFT: days = -1; break;
    case VK_RIGHT: days = 1; break;
    case VK_UP: days = -kColumns; break;
    case VK_DOWN: days = kColumns; break;
    case VK_RETURN: NotifySelection(hwnd, s, MCN_SELECT); return 0;
    default: return 0;
  }
  // Up and down move by one grid row of seven days, and Select shows the month of the new day, so
  // the page turns when the move crosses a month's end.
  Select(hwnd, s, date::AddDays(s.selected.wYear, s.selected.wMonth, s.selected.wDay, days));
  return 0;
}

}  // namespace

LRESULT CALLBACK MonthCalendarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommon<CalendarState>(hwnd, msg, wParam, lParam, &result)) return result;
  CalendarState* s = StateOf<CalendarState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: {
      SYSTEMTIME today;
      GetLocalTime(&today);
      // The selection and the shown month both start at the local date, and the parent gets an
      // MCN_SELCHANGE during creation.
      Select(hwnd, *s, today);
      return 0;
    }
    case WM_PAINT: PaintWith(hwnd, PaintMonthCalendar); return 0;
    // A calendar dropped as a popup does not take activation, so the window that dropped it stays
    // active.
    case WM_MOUSEACTIVATE: return (StyleOf(hwnd) & WS_POPUP) ? MA_NOACTIVATE : MA_ACTIVATE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: return OnButtonDown(hwnd, *s, lParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, *s, wParam);
    case MCM_GETCURSEL:
      if (!lParam) return FALSE;
      *reinterpret_cast<SYSTEMTIME*>(lParam) = s->selected;
      return TRUE;
    case MCM_SETCURSEL: {
      const auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // Only the month and day are checked here; the year is not, though ShowMonth clamps the year
      // that is shown. Unlike Select, this stores the whole SYSTEMTIME, time included, and sends
      // no notification.
      if (!t || t->wMonth < 1 || t->wMonth > 12 || t->wDay < 1 || t->wDay > date::DaysIn(t->wYear, t->wMonth))
        return FALSE;
      s->selected = *t;
      ShowMonth(hwnd, *s, t->wYear, t->wMonth);
      return TRUE;
    }
    case MCM_HITTEST: {
      auto* info = reinterpret_cast<MCHITTESTINFO*>(lParam);
      if (!info) return MCHT_NOWHERE;
      HitTest(hwnd, *s, *info);
      return info->uHit;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
