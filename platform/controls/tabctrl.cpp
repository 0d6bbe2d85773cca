// The tab control: a row of tabs over a panel; a click or Ctrl+Tab asks TCN_SELCHANGING
// (which the parent may refuse) before it changes the tab and sends TCN_SELCHANGE.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"

namespace wv::ctl {
namespace {

// data holds the application value given with TCIF_PARAM.
struct Tab {
  std::string text;
  LPARAM data = 0;
};

// current is -1 when no tab is selected, as after TCM_DELETEALLITEMS; focused mirrors the focus so
// the current tab gets a focus rectangle.
struct TabState : ControlState {
  std::vector<Tab> tabs;
  int current = -1;
  bool focused = false;
};

int TabHeight(HWND hwnd) { return LineHeight(hwnd) + 8; }

// Lays the tabs out in one row from x = 2, each as wide as its text plus 16, with no wrapping: a
// 40-pixel text gives a first tab spanning x 2..58, and the next tab starts at 58.
std::vector<RECT> TabRects(HWND hwnd, HDC dc, const TabState& s) {
  std::vector<RECT> rects;
  int x = 2;
  const int h = TabHeight(hwnd);
  for (const auto& t : s.tabs) {
    SIZE ext{};
    GetTextExtentPoint32(dc, t.text.c_str(), static_cast<int>(t.text.size()), &ext);
    const int w = ext.cx + 16;
    rects.push_back(RECT{x, 2, x + w, h});
    x += w;
  }
  return rects;
}

// Measures on the window's own DC with the control font selected, so the rectangles match those
// used for painting.
std::vector<RECT> Measure(HWND hwnd, const TabState& s) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  auto rects = TabRects(hwnd, dc, s);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return rects;
}

void PaintTabs(HWND hwnd, HDC dc) {
  TabState* s = StateOf<TabState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRectColor(dc, r, GetSysColor(COLOR_BTNFACE));
  const int h = TabHeight(hwnd);
  RECT panel{r.left, h, r.right, r.bottom};
  if (panel.bottom > panel.top + 2) DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  SetBkMode(dc, TRANSPARENT);
  const auto rects = TabRects(hwnd, dc, *s);
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT t = rects[i];
    const bool cur = static_cast<int>(i) == s->current;
    // The current tab is grown by 2 pixels and reaches one pixel below the tab row, covering the
    // panel's top edge so that it looks joined to the panel.
    if (cur) InflateRect(&t, 2, 2);
    t.bottom = cur ? h + 1 : h;
    FillRectColor(dc, t, GetSysColor(COLOR_BTNFACE));
    DrawEdge(dc, &t, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawText(dc, s->tabs[i].text.c_str(), -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (cur && s->focused) {
      RECT f = t;
      InflateRect(&f, -3, -3);
      DrawFocusRect(dc, &f);
    }
  }
  SelectObject(dc, old);
}

// Changes the tab as the user does; the parent may refuse.
void UserSelect(HWND hwnd, TabState& s, int index) {
  // Indexes out of range and the current tab are ignored, so Left on the first tab or Right on the
  // last does nothing. A nonzero reply to TCN_SELCHANGING keeps the current tab.
  if (index < 0 || index >= static_cast<int>(s.tabs.size()) || index == s.current) return;
  NMHDR nm{};
  if (NotifyParent(hwnd, TCN_SELCHANGING, &nm)) return;
  s.current = index;
  InvalidateRect(hwnd, nullptr, FALSE);
  NMHDR done{};
  NotifyParent(hwnd, TCN_SELCHANGE, &done);
}

}  // namespace

LRESULT CALLBACK TabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleCommon<TabState>(hwnd, msg, wParam, lParam, &result)) return result;
  TabState* s = StateOf<TabState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  // count is taken before the switch, so insert and delete compare against the size before their
  // change.
  const int count = static_cast<int>(s->tabs.size());
  switch (msg) {
    case WM_PAINT: PaintWith(hwnd, PaintTabs); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const auto rects = Measure(hwnd, *s);
      for (size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], p)) {
          // The click takes the focus unless TCS_FOCUSNEVER is set.
          if (!(StyleOf(hwnd) & TCS_FOCUSNEVER)) SetFocus(hwnd);
          UserSelect(hwnd, *s, static_cast<int>(i));
        }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_LEFT)
        UserSelect(hwnd, *s, s->current - 1);
      else if (wParam == VK_RIGHT)
        UserSelect(hwnd, *s, s->current + 1);
      return 0;
    case WM_NCHITTEST: {
      // Only the tabs take the mouse; the panel lets clicks through to what lies on it.
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // WM_NCHITTEST gives screen coordinates, so the point is converted before it is compared
      // with the tab height.
      ScreenToClient(hwnd, &p);
      return p.y < TabHeight(hwnd) ? HTCLIENT : HTTRANSPARENT;
    }
    case TCM_INSERTITEM: {
      const auto* item = reinterpret_cast<const TCITEM*>(lParam);
      if (!item) return -1;
      Tab t;
      if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
      if (item->mask & TCIF_PARAM) t.data = item->lParam;
      // An index past the end appends; the index actually used is returned.
      const int at = std::clamp(static_cast<int>(wParam), 0, count);
      s->tabs.insert(s->tabs.begin() + at, t);
      // The first tab inserted becomes current, and an insert at or before the current tab moves
      // current up so the same tab stays selected: current 1 with an insert at 0 becomes 2.
      if (s->current < 0)
        s->current = 0;
      else if (s->current >= at && count > 0)
        ++s->current;
      InvalidateRect(hwnd, nullptr, FALSE);
      return at;
    }
    case TCM_DELETEITEM: {
      const int at = static_cast<int>(wParam);
      if (at < 0 || at >= count) return FALSE;
      s->tabs.erase(s->tabs.begin() + at);
      // Deleting moves current back only when it would fall past the end, and to -1 when no tabs
      // remain.
      if (s->current >= static_cast<int>(s->tabs.size())) s->current = static_cast<int>(s->tabs.size()) - 1;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->current = -1;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case TCM_GETITEMCOUNT: return count;
    case TCM_GETITEM: {
      auto* item = reinterpret_cast<TCITEM*>(lParam);
      const int at = static_cast<int>(wParam);
      if (!item || at < 0 || at >= count) return FALSE;
      if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // At most cchTextMax - 1 bytes are copied, then terminated: cchTextMax 4 turns "Settings"
        // into "Set".
        const size_t n = std::min(s->tabs[at].text.size(), static_cast<size_t>(item->cchTextMax - 1));
        std::memcpy(item->pszText, s->tabs[at].text.data(), n);
        item->pszText[n] = '\0';
      }
      if (item->mask & TCIF_PARAM) item->lParam = s->tabs[at].data;
      return TRUE;
    }
    case TCM_SETITEM: {
      const auto* item = reinterpret_cast<const TCITEM*>(lParam);
      const int at = static_cast<int>(wParam);
      if (!item || at < 0 || at >= count) return FALSE;
      if ((item->mask & TCIF_TEXT) && item->pszText) s->tabs[at].text = item->pszText;
      if (item->mask & TCIF_PARAM) s->tabs[at].data = item->lParam;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case TCM_GETCURSEL: return s->current;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
      // Unlike a click, this changes the tab without sending TCN_SELCHANGING or TCN_SELCHANGE, and
      // it returns the old index, or -1 when the index is out of range.
      const int old = s->current;
      const int at = static_cast<int>(wParam);
      if (at < 0 || at >= count) return -1;
      s->current = at;
      InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case TCM_GETITEMRECT: {
      const auto rects = Measure(hwnd, *s);
      const int at = static_cast<int>(wParam);
      if (at < 0 || at >= count || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = rects[at];
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      const int h = TabHeight(hwnd);
      if (wParam) {  // display rectangle -> window rectangle
        r->top -= h;
        InflateRect(r, 2, 2);
      } else {
        r->top += h;
        // Window to display: a window rectangle (0,0,200,150) with a tab height of 24 gives
        // (2,26,198,148).
        InflateRect(r, -2, -2);
      }
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace wv::ctl
