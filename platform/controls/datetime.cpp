// The date and time picker: shows a date ("yyyy/MM/dd") or a time ("HH:mm:ss"); the arrow
// keys choose a field and change it, digits type it; DTN_DATETIMECHANGE tells the parent.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/systime.h"
#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"

namespace wv::ctl {
namespace {

struct DateTimeState : ControlState {
  SYSTEMTIME time{};
  int field = 0;  // selected field: year, month, day (or hour, minute, second)
  int typed = 0;  // digits typed into the field so far
  bool focused = false;
};

bool IsTime(HWND h) { return (StyleOf(h) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[(m - 1 + 12) % 12];
}

void Normalize(SYSTEMTIME& t) {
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

void Paint(HWND hwnd, HDC dc) {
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
  // The spin arrows at the right.
  const int w = std::min<int>(16, r.bottom - 4);
  RECT up{r.right - 2 - w, r.top + 2, r.right - 2, (r.top + r.bottom) / 2};
  RECT down{up.left, up.bottom, up.right, r.bottom - 2};
  RaisedButtonFace(dc, up, false);
  RaisedButtonFace(dc, down, false);
  DrawArrow(dc, up, Arrow::Up, enabled);
  DrawArrow(dc, down, Arrow::Down, enabled);
}

void Notify(HWND hwnd, DateTimeState& s) {
  NMDATETIMECHANGE nm{};
  nm.dwFlags = GDT_VALID;
  nm.st = s.time;
  NotifyParent(hwnd, DTN_DATETIMECHANGE, &nm.nmhdr);
}

void Change(HWND hwnd, DateTimeState& s, int delta) {
  SYSTEMTIME& t = s.time;
  const bool time = IsTime(hwnd);
  auto wrap = [](int v, int lo, int hi) { return lo + ((v - lo) % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1); };
  switch (s.field) {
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
    default:
      if (time)
        t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59));
      else
        t.wDay = static_cast<WORD>(wrap(t.wDay + delta, 1, DaysIn(t.wYear, t.wMonth)));
      break;
  }
  Normalize(t);
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, s);
}

void TypeDigit(HWND hwnd, DateTimeState& s, int digit) {
  SYSTEMTIME& t = s.time;
  const bool time = IsTime(hwnd);
  WORD* target = s.field == 0   ? (time ? &t.wHour : &t.wYear)
                 : s.field == 1 ? (time ? &t.wMinute : &t.wMonth)
                                : (time ? &t.wSecond : &t.wDay);
  const int width = (!time && s.field == 0) ? 4 : 2;
  const int value = s.typed == 0 ? digit : *target * 10 + digit;
  *target = static_cast<WORD>(value);
  if (++s.typed >= width) {
    s.typed = 0;
    Normalize(t);
    s.field = std::min(2, s.field + 1);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  if (s.typed == 0) Notify(hwnd, s);
}

}  // namespace

LRESULT CALLBACK DateTimeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommon<DateTimeState>(hwnd, msg, wParam, lParam, &result)) return result;
  DateTimeState* s = StateOf<DateTimeState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      GetLocalTime(&s->time);
      s->time.wMilliseconds = 0;
      return 0;
    case WM_PAINT: PaintWith(hwnd, Paint); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = msg == WM_SETFOCUS;
      if (s->typed) {
        s->typed = 0;
        Normalize(s->time);
        Notify(hwnd, *s);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      RECT r;
      GetClientRect(hwnd, &r);
      const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
      const int w = std::min<int>(16, r.bottom - 4);
      if (x >= r.right - 2 - w)
        Change(hwnd, *s, y < (r.top + r.bottom) / 2 ? 1 : -1);
      else
        s->field = std::clamp(3 * (x - 4) / std::max(1, static_cast<int>(r.right - w - 8)), 0, 2);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
          s->field = std::max(0, s->field - 1);
          s->typed = 0;
          break;
        case VK_RIGHT:
          s->field = std::min(2, s->field + 1);
          s->typed = 0;
          break;
        case VK_UP: Change(hwnd, *s, 1); break;
        case VK_DOWN: Change(hwnd, *s, -1); break;
        default: return 0;
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_CHAR:
      if (wParam >= '0' && wParam <= '9') TypeDigit(hwnd, *s, static_cast<int>(wParam - '0'));
      return 0;
    case DTM_GETSYSTEMTIME:
      if (!lParam) return GDT_ERROR;
      *reinterpret_cast<SYSTEMTIME*>(lParam) = s->time;
      return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
      if (wParam != GDT_VALID || !lParam) return FALSE;
      SYSTEMTIME t = *reinterpret_cast<const SYSTEMTIME*>(lParam);
      if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > DaysIn(t.wYear, t.wMonth) || t.wHour > 23 ||
          t.wMinute > 59 || t.wSecond > 59)
        return FALSE;
      s->time = t;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
