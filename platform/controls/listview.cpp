// The list view in report mode: a header of columns, rows of items with sub-items, single
// or multiple selection, and the LVN_/NM_ notifications.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"

namespace wv::ctl {
namespace {

// Columns are 60 pixels wide unless set otherwise. TextFormat reads the alignment from the low
// bits of format.
struct Column {
  std::string text;
  int width = 60;
  int format = LVCFMT_LEFT;
};

// state holds LVIS_ bits. data is the caller's value, returned by LVM_GETITEM and in
// LVN_ITEMCHANGED.
struct Row {
  std::vector<std::string> texts;  // [0] the item, then the sub-items
  UINT state = 0;
  LPARAM data = 0;
};

struct ListViewState : ControlState {
  std::vector<Column> columns;
  std::vector<Row> rows;
  // LVS_EX_ bits set through LVM_SETEXTENDEDLISTVIEWSTYLE; only full-row select and grid lines are
  // read here.
  DWORD exStyle = 0;
  // Index of the first row shown. SyncScrollBar keeps it in range after each message.
  int top = 0;
  // Index of the row that holds LVIS_FOCUSED, or -1. It is shifted when rows are inserted or
  // deleted before it.
  int focus = -1;
  // Selection mark: the last row chosen by a click or key, answered by LVM_GETSELECTIONMARK.
  int mark = -1;
  // True while the window has keyboard focus. It decides the highlight colours and the focus
  // rectangle.
  bool focused = false;
};

int RowHeight(HWND h) { return LineHeight(h) + 4; }
// With LVS_NOCOLUMNHEADER the header band is zero pixels high, so paging, hit tests and item
// rectangles all start at the area top.
int HeaderHeight(HWND h) { return (StyleOf(h) & LVS_NOCOLUMNHEADER) ? 0 : LineHeight(h) + 6; }

// Counts whole rows under the header, at least one. For example, a 200-pixel area with a 22-pixel
// header and 20-pixel rows fits 8.
int PerPage(HWND hwnd) {
  const RECT r = ClientArea(hwnd);
  return std::max(1, static_cast<int>(r.bottom - r.top - HeaderHeight(hwnd)) / RowHeight(hwnd));
}

UINT TextFormat(int fmt) {
  const UINT base = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  // Only the two alignment bits are looked at; anything other than right or center is drawn left.
  // Long text ends in an ellipsis.
  return base | ((fmt & 3) == LVCFMT_RIGHT ? DT_RIGHT : (fmt & 3) == LVCFMT_CENTER ? DT_CENTER : DT_LEFT);
}

void PaintListView(HWND hwnd, HDC dc) {
  ListViewState* s = StateOf<ListViewState>(hwnd);
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRectColor(dc, r, GetSysColor(COLOR_WINDOW));
  const RECT area = ClientArea(hwnd);
  // Clipping to the client area keeps columns wider than the window from drawing outside it. The
  // region is deselected and deleted at the end.
  HRGN clip = CreateRectRgnIndirect(&area);
  SelectClipRgn(dc, clip);
  HGDIOBJ old = SelectControlFont(hwnd, dc);
  SetBkMode(dc, TRANSPARENT);
  const int hh = HeaderHeight(hwnd);
  if (hh) {
    int x = area.left;
    for (const auto& c : s->columns) {
      RECT cell{x, area.top, x + c.width, area.top + hh};
      RaisedButtonFace(dc, cell, false);
      RECT tr = cell;
      InflateRect(&tr, -4, 0);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      DrawText(dc, c.text.c_str(), -1, &tr, TextFormat(c.format));
      x += c.width;
    }
    // Header space past the last column is filled with a blank button face.
    if (x < area.right) {
      RECT rest{x, area.top, area.right, area.top + hh};
      RaisedButtonFace(dc, rest, false);
    }
  }
  const int rh = RowHeight(hwnd);
  const bool fullRow = (s->exStyle & LVS_EX_FULLROWSELECT) != 0;
  // Selection is shown only while focused or with LVS_SHOWSELALWAYS. When unfocused it uses the
  // button face colour with normal text.
  const bool showSel = s->focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS);
  for (int i = s->top; i < static_cast<int>(s->rows.size()); ++i) {
    const int y = area.top + hh + (i - s->top) * rh;
    if (y >= area.bottom) break;
    const Row& row = s->rows[i];
    const bool sel = showSel && (row.state & LVIS_SELECTED);
    int x = area.left;
    for (size_t c = 0; c < s->columns.size(); ++c) {
      RECT cell{x, y, x + s->columns[c].width, y + rh};
      // Without full-row select, only the first column of a selected row is highlighted.
      const bool hl = sel && (fullRow || c == 0);
      if (hl) FillRectColor(dc, cell, GetSysColor(s->focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      SetTextColor(dc, hl && s->focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
      RECT tr = cell;
      InflateRect(&tr, -4, 0);
      // A row with fewer texts than columns leaves the extra cells blank. Texts beyond the column
      // count are not drawn.
      if (c < row.texts.size()) DrawText(dc, row.texts[c].c_str(), -1, &tr, TextFormat(s->columns[c].format));
      if (s->exStyle & LVS_EX_GRIDLINES) {
        RECT line{cell.right - 1, cell.top, cell.right, cell.bottom};
        FillRectColor(dc, line, GetSysColor(COLOR_BTNFACE));
      }
      x += s->columns[c].width;
    }
    if (s->exStyle & LVS_EX_GRIDLINES) {
      // The horizontal grid line spans only the columns' total width, not the whole area.
      RECT line{area.left, y + rh - 1, std::max<LONG>(x, area.left), y + rh};
      FillRectColor(dc, line, GetSysColor(COLOR_BTNFACE));
    }
    if (s->focused && i == s->focus) {
      // The focus rectangle covers the whole row with full-row select, otherwise just the first
      // column.
      RECT f{area.left, y, fullRow ? x : area.left + (s->columns.empty() ? 0 : s->columns[0].width), y + rh};
      DrawFocusRect(dc, &f);
    }
  }
  SelectObject(dc, old);
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

// The window's vertical bar follows the rows: range the rows, page the rows that fit, position
// the top row. With every row in view it hides.
void SyncScrollBar(HWND hwnd, ListViewState& s) {
  const int count = static_cast<int>(s.rows.size());
  // The top is clamped here, so any top set elsewhere is brought into range. For example, 30 rows
  // with 8 per page allow a top from 0 to 22.
  s.top = std::clamp(s.top, 0, std::max(0, count - PerPage(hwnd)));
  SCROLLINFO si{sizeof(SCROLLINFO),
                SIF_RANGE | SIF_PAGE | SIF_POS,
                0,
                std::max(0, count - 1),
                static_cast<UINT>(PerPage(hwnd)),
                s.top,
                0};
  SCROLLINFO now{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, SB_VERT, &now);
  const bool shown = (StyleOf(hwnd) & WS_VSCROLL) != 0;
  // The bar is set only when its range, page or position differ, or when its shown state
  // (WS_VSCROLL) disagrees with whether the rows overflow. Setting it lets the bar appear or hide.
  if (now.nMax == si.nMax && now.nPage == si.nPage && now.nPos == si.nPos && shown == (count > PerPage(hwnd))) return;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void ScrollTo(HWND hwnd, ListViewState& s, int top) {
  s.top = top;
  SyncScrollBar(hwnd, s);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The caller must update the row's state before calling, since the new state is read from the row.
void NotifyChanged(HWND hwnd, ListViewState& s, int item, UINT oldState) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.uChanged = LVIF_STATE;
  nm.uOldState = oldState;
  nm.uNewState = s.rows[item].state;
  nm.lParam = s.rows[item].data;
  NotifyParent(hwnd, LVN_ITEMCHANGED, &nm.hdr);
}

// Sets the state bits in mask of one item, notifying when they change.
void SetState(HWND hwnd, ListViewState& s, int item, UINT state, UINT mask) {
  if (item < 0 || item >= static_cast<int>(s.rows.size())) return;
  // With LVS_SINGLESEL, selecting a row first clears every other selected row. Each one goes
  // through SetState so each sends its own LVN_ITEMCHANGED, and the recursion stops there because
  // clearing selects nothing.
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL)) {
    for (int i = 0; i < static_cast<int>(s.rows.size()); ++i)
      if (i != item && (s.rows[i].state & LVIS_SELECTED)) SetState(hwnd, s, i, 0, LVIS_SELECTED);
  }
  // Moving focus clears the bit on the previous row quietly, with no notification, and records the
  // new focus index.
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
    if (s.focus >= 0 && s.focus != item && s.focus < static_cast<int>(s.rows.size()))
      s.rows[s.focus].state &= ~LVIS_FOCUSED;
    s.focus = item;
  }
  const UINT old = s.rows[item].state;
  // Bits outside mask are kept. For example, old SELECTED|FOCUSED with state 0 and mask SELECTED
  // leaves FOCUSED.
  s.rows[item].state = (old & ~mask) | (state & mask);
  // Notifying only on a real change keeps repeated calls quiet.
  if (s.rows[item].state != old) {
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyChanged(hwnd, s, item, old);
  }
}

// The list scrolls as little as needed to bring the item into view. The top is not clamped here;
// SyncScrollBar does that after the message.
void EnsureVisible(HWND hwnd, ListViewState& s, int item) {
  const int page = PerPage(hwnd);
  if (item < s.top)
    s.top = item;
  else if (item >= s.top + page)
    s.top = item - page + 1;
}

// Click or arrow key on an item: selects it alone (or toggles it with Ctrl).
void UserSelect(HWND hwnd, ListViewState& s, int item, bool toggle) {
  if (item < 0 || item >= static_cast<int>(s.rows.size())) return;
  if (toggle && !(StyleOf(hwnd) & LVS_SINGLESEL)) {
    // Ctrl in a multi-selection list toggles the row's selection and always gives it focus. A row
    // that was selected gets state FOCUSED under both mask bits, so it is deselected.
    SetState(hwnd, s, item, (s.rows[item].state & LVIS_SELECTED) ? LVIS_FOCUSED : LVIS_SELECTED | LVIS_FOCUSED,
             LVIS_SELECTED | LVIS_FOCUSED);
  } else {
    // Otherwise every other row is deselected (each notifying if it changes) before the row is
    // selected and focused.
    for (int i = 0; i < static_cast<int>(s.rows.size()); ++i)
      if (i != item) SetState(hwnd, s, i, 0, LVIS_SELECTED);
    SetState(hwnd, s, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  s.mark = item;
  EnsureVisible(hwnd, s, item);
  InvalidateRect(hwnd, nullptr, FALSE);
}

int HitItem(HWND hwnd, const ListViewState& s, POINT p, int* column) {
  const RECT area = ClientArea(hwnd);
  // y is measured from below the header, so clicks on the header or above give -1.
  const int y = p.y - area.top - HeaderHeight(hwnd);
  if (y < 0) return -1;
  // For example, with top 5, 20-pixel rows and a point 43 pixels below the header, the row is 5 +
  // 2 = 7.
  const int item = s.top + y / RowHeight(hwnd);
  if (item >= static_cast<int>(s.rows.size())) return -1;
  int x = area.left;
  *column = -1;
  for (size_t c = 0; c < s.columns.size(); ++c) {
    if (p.x >= x && p.x < x + s.columns[c].width) *column = static_cast<int>(c);
    x += s.columns[c].width;
  }
  return item;
}

// A null buffer or a size of 0 or less writes nothing. Otherwise the text is cut to size - 1 and
// terminated: "Hello" into a size of 4 gives "Hel".
void CopyText(const std::string& text, LPSTR out, int size) {
  if (!out || size <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

LRESULT OnFocusChange(HWND hwnd, ListViewState& s, UINT msg) {
  s.focused = msg == WM_SETFOCUS;
  NMHDR nm{};
  NotifyParent(hwnd, s.focused ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

// A click on a column header reports LVN_COLUMNCLICK; on the rows it selects and notifies.
LRESULT OnButtonDown(HWND hwnd, ListViewState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Any click takes focus, including one on the header.
  SetFocus(hwnd);
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  const RECT area = ClientArea(hwnd);
  // In the header band, only a left button-down reports LVN_COLUMNCLICK, for the column under the
  // point. The click then returns without a selection change or an NM_ notification.
  if (p.y < area.top + HeaderHeight(hwnd)) {
    int x = area.left;
    for (size_t c = 0; c < s.columns.size(); ++c) {
      if (p.x >= x && p.x < x + s.columns[c].width && msg == WM_LBUTTONDOWN) {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        nm.iSubItem = static_cast<int>(c);
        NotifyParent(hwnd, LVN_COLUMNCLICK, &nm.hdr);
      }
      x += s.columns[c].width;
    }
    return 0;
  }
  int column = -1;
  const int item = HitItem(hwnd, s, p, &column);
  // A double-click leaves the selection as the preceding button-down set it. Clicking empty space
  // without Ctrl clears every selection but keeps focus.
  if (msg != WM_LBUTTONDBLCLK) {
    if (item >= 0)
      UserSelect(hwnd, s, item, (wParam & MK_CONTROL) != 0);
    else if (!(wParam & MK_CONTROL))
      for (int i = 0; i < static_cast<int>(s.rows.size()); ++i) SetState(hwnd, s, i, 0, LVIS_SELECTED);
  }
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.iSubItem = column;
  nm.ptAction = p;
  // Every click in the row area, right clicks included, ends with NM_CLICK, NM_RCLICK or
  // NM_DBLCLK. It carries the row (-1 over blank space), the column and the point.
  NotifyParent(hwnd, msg == WM_LBUTTONDBLCLK ? NM_DBLCLK : msg == WM_RBUTTONDOWN ? NM_RCLICK : NM_CLICK, &nm.hdr);
  return 0;
}

LRESULT OnMouseWheel(HWND hwnd, ListViewState& s, WPARAM wParam) {
  const int delta = static_cast<short>(HIWORD(wParam));
  // One wheel notch of 120 moves 3 rows. Division truncates toward zero, so deltas under 40 do not
  // scroll.
  ScrollTo(hwnd, s, s.top - delta / 40);
  return 0;
}

LRESULT OnVScroll(HWND hwnd, ListViewState& s, WPARAM wParam) {
  const int page = PerPage(hwnd), top = s.top;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: ScrollTo(hwnd, s, top - 1); break;
    case SB_LINEDOWN: ScrollTo(hwnd, s, top + 1); break;
    case SB_PAGEUP: ScrollTo(hwnd, s, top - page); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, s, top + page); break;
    case SB_TOP: ScrollTo(hwnd, s, 0); break;
    // The row count is past any valid top; SyncScrollBar clamps it to the last full page.
    case SB_BOTTOM: ScrollTo(hwnd, s, static_cast<int>(s.rows.size())); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(hwnd, s, HIWORD(wParam)); break;
    default: break;
  }
  return 0;
}

LRESULT OnKeyDown(HWND hwnd, ListViewState& s, WPARAM wParam) {
  NMLVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(wParam);
  // LVN_KEYDOWN goes to the parent for every key before the control acts on it, and the parent's
  // answer is ignored.
  NotifyParent(hwnd, LVN_KEYDOWN, &kd.hdr);
  const int count = static_cast<int>(s.rows.size());
  int to = s.focus;
  switch (wParam) {
    // With no focused row (-1), both Up and Down reach row 0.
    case VK_UP: to = std::max(0, s.focus - 1); break;
    case VK_DOWN: to = std::min(count - 1, s.focus + 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    case VK_PRIOR: to = std::max(0, s.focus - PerPage(hwnd)); break;
    case VK_NEXT: to = std::min(count - 1, s.focus + PerPage(hwnd)); break;
    case VK_RETURN: {
      NMHDR nm{};
      NotifyParent(hwnd, NM_RETURN, &nm);
      return 0;
    }
    default: return 0;
  }
  // The target is always selected alone, even when unchanged. Pressing Up on row 0 therefore still
  // deselects all other rows.
  if (count > 0) UserSelect(hwnd, s, std::max(0, to), false);
  return 0;
}

LRESULT OnExtendedStyle(HWND hwnd, ListViewState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == LVM_GETEXTENDEDLISTVIEWSTYLE) return s.exStyle;
  const DWORD old = s.exStyle;
  // A zero wParam means every bit. For example, mask LVS_EX_FULLROWSELECT with lParam 0 clears
  // only that bit. The previous style is returned.
  const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
  s.exStyle = (s.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
  InvalidateRect(hwnd, nullptr, FALSE);
  return old;
}

// LVM_ messages about the columns.
LRESULT OnColumnMessage(HWND hwnd, ListViewState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int at = static_cast<int>(wParam);
  const bool valid = at >= 0 && at < static_cast<int>(s.columns.size());
  switch (msg) {
    case LVM_INSERTCOLUMN: {
      const auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
      if (!c) return -1;
      Column col;
      if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
      if (c->mask & LVCF_WIDTH) col.width = c->cx;
      if (c->mask & LVCF_FMT) col.format = c->fmt;
      // The index is clamped, so an index past the end appends the column. The index actually used
      // is returned.
      const int to = std::clamp(at, 0, static_cast<int>(s.columns.size()));
      s.columns.insert(s.columns.begin() + to, col);
      // Rows with text at or past the insert point get an empty cell, so existing sub-item texts
      // stay under their columns.
      for (auto& row : s.rows)
        if (static_cast<int>(row.texts.size()) > to) row.texts.insert(row.texts.begin() + to, std::string());
      InvalidateRect(hwnd, nullptr, FALSE);
      return to;
    }
    case LVM_DELETECOLUMN:
      if (!valid) return FALSE;
      s.columns.erase(s.columns.begin() + at);
      // Texts in the deleted column are removed so later sub-items shift left with their columns.
      for (auto& row : s.rows)
        if (static_cast<int>(row.texts.size()) > at) row.texts.erase(row.texts.begin() + at);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case LVM_GETCOLUMN: {
      auto* c = reinterpret_cast<LVCOLUMN*>(lParam);
      if (!c || !valid) return FALSE;
      if (c->mask & LVCF_WIDTH) c->cx = s.columns[at].width;
      if (c->mask & LVCF_FMT) c->fmt = s.columns[at].format;
      if (c->mask & LVCF_TEXT) CopyText(s.columns[at].text, c->pszText, c->cchTextMax);
      return TRUE;
    }
    case LVM_SETCOLUMN: {
      const auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
      if (!c || !valid) return FALSE;
      if (c->mask & LVCF_WIDTH) s.columns[at].width = c->cx;
      if (c->mask & LVCF_FMT) s.columns[at].format = c->fmt;
      if ((c->mask & LVCF_TEXT) && c->pszText) s.columns[at].text = c->pszText;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: return wParam < s.columns.size() ? s.columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (wParam >= s.columns.size()) return FALSE;
      // The width is the low word read as a signed short; negative widths become 0.
      s.columns[wParam].width = std::max(0, static_cast<int>(static_cast<short>(LOWORD(lParam))));
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    default: return 0;
  }
}

// LVM_ messages that add, change, read and remove items.
LRESULT OnItemMessage(HWND hwnd, ListViewState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int count = static_cast<int>(s.rows.size());
  // Checks against the row count taken on entry, before any insert or delete.
  const auto valid = [&](int i) { return i >= 0 && i < count; };
  switch (msg) {
    case LVM_GETITEMCOUNT: return count;
    case LVM_INSERTITEM: {
      const auto* it = reinterpret_cast<const LVITEM*>(lParam);
      if (!it) return -1;
      Row row;
      // Each new row gets one text per column, but always at least one, for the item itself.
      row.texts.resize(std::max<size_t>(1, s.columns.size()));
      if ((it->mask & LVIF_TEXT) && it->pszText) row.texts[0] = it->pszText;
      if (it->mask & LVIF_PARAM) row.data = it->lParam;
      // The position is clamped into [0, count]. For example, iItem 99 with 5 rows appends at 5.
      const int at = std::clamp(it->iItem, 0, count);
      s.rows.insert(s.rows.begin() + at, row);
      // The focus index shifts when a row is inserted at or before it, so it still names the same
      // row.
      if (s.focus >= at) ++s.focus;
      // The state is applied after insertion, so single-selection clearing and LVN_ITEMCHANGED
      // apply to the new row.
      if ((it->mask & LVIF_STATE)) SetState(hwnd, s, at, it->state, it->stateMask);
      InvalidateRect(hwnd, nullptr, FALSE);
      return at;
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT: {
      const auto* it = reinterpret_cast<const LVITEM*>(lParam);
      // LVM_SETITEM takes the row from the struct; LVM_SETITEMTEXT takes it from wParam.
      const int item = msg == LVM_SETITEM ? (it ? it->iItem : -1) : static_cast<int>(wParam);
      if (!it || !valid(item) || it->iSubItem < 0) return FALSE;
      Row& row = s.rows[item];
      if ((msg == LVM_SETITEMTEXT || (it->mask & LVIF_TEXT))) {
        // The texts grow to reach the sub-item. A null pszText stores an empty string.
        if (static_cast<int>(row.texts.size()) <= it->iSubItem) row.texts.resize(it->iSubItem + 1);
        row.texts[it->iSubItem] = it->pszText ? it->pszText : "";
      }
      if (msg == LVM_SETITEM && (it->mask & LVIF_PARAM)) row.data = it->lParam;
      if (msg == LVM_SETITEM && (it->mask & LVIF_STATE)) SetState(hwnd, s, item, it->state, it->stateMask);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case LVM_GETITEM: {
      auto* it = reinterpret_cast<LVITEM*>(lParam);
      if (!it || !valid(it->iItem)) return FALSE;
      const Row& row = s.rows[it->iItem];
      if (it->mask & LVIF_TEXT)
        CopyText(it->iSubItem < static_cast<int>(row.texts.size()) ? row.texts[it->iSubItem] : "", it->pszText,
                 it->cchTextMax);
      if (it->mask & LVIF_PARAM) it->lParam = row.data;
      // Only the bits the caller asked for in stateMask are returned.
      if (it->mask & LVIF_STATE) it->state = row.state & it->stateMask;
      return TRUE;
    }
    case LVM_GETITEMTEXT: {
      auto* it = reinterpret_cast<LVITEM*>(lParam);
      const int item = static_cast<int>(wParam);
      if (!it || !valid(item)) return 0;
      const Row& row = s.rows[item];
      const std::string text = it->iSubItem < static_cast<int>(row.texts.size()) ? row.texts[it->iSubItem] : "";
      CopyText(text, it->pszText, it->cchTextMax);
      // The answer is the number of characters copied: "Hello" with cchTextMax 4 gives 3.
      return static_cast<LRESULT>(std::min(text.size(), static_cast<size_t>(std::max(0, it->cchTextMax - 1))));
    }
    case LVM_DELETEITEM: {
      const int item = static_cast<int>(wParam);
      if (!valid(item)) return FALSE;
      s.rows.erase(s.rows.begin() + item);
      if (s.focus == item)
        s.focus = -1;
      else if (s.focus > item)
        --s.focus;
      // count was taken before the erase, so count - 1 is the new row count, and the top is
      // clamped to the new last full page.
      s.top = std::clamp(s.top, 0, std::max(0, count - 1 - PerPage(hwnd)));
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS:
      s.rows.clear();
      s.top = 0;
      // Focus and the selection mark are cleared with the rows so no stale index remains.
      s.focus = s.mark = -1;
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    default: return 0;
  }
}

// LVM_ messages about the items' states: selection, focus, the selection mark.
LRESULT OnStateMessage(HWND hwnd, ListViewState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int count = static_cast<int>(s.rows.size());
  const int item = static_cast<int>(wParam);
  const bool valid = item >= 0 && item < count;
  switch (msg) {
    case LVM_SETITEMSTATE: {
      const auto* it = reinterpret_cast<const LVITEM*>(lParam);
      if (!it) return FALSE;
      // A wParam of -1 applies the state to every row, each through SetState. Under LVS_SINGLESEL,
      // selecting them all leaves only the last row selected.
      if (item == -1) {
        for (int i = 0; i < count; ++i) SetState(hwnd, s, i, it->state, it->stateMask);
      } else if (valid) {
        SetState(hwnd, s, item, it->state, it->stateMask);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    // Only the bits in lParam are returned; an invalid row gives 0.
    case LVM_GETITEMSTATE: return valid ? s.rows[wParam].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETNEXTITEM: {
      const UINT flags = static_cast<UINT>(LOWORD(lParam));
      // The search starts after wParam, so -1 starts at row 0. A row must carry every requested
      // flag; with no flags, the next row matches.
      for (int i = item + 1; i < count; ++i) {
        const UINT st = s.rows[i].state;
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s.rows.begin(), s.rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK: return s.mark;
    default: return 0;
  }
}

// LVM_ messages about where the items show: scrolling, rectangles, hit tests.
LRESULT OnLayoutMessage(HWND hwnd, ListViewState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int item = static_cast<int>(wParam);
  const bool valid = item >= 0 && item < static_cast<int>(s.rows.size());
  switch (msg) {
    case LVM_ENSUREVISIBLE:
      if (!valid) return FALSE;
      // The top is not clamped here; SyncScrollBar does that once the message returns.
      EnsureVisible(hwnd, s, item);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case LVM_GETTOPINDEX: return s.top;
    case LVM_GETCOUNTPERPAGE: return PerPage(hwnd);
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !valid) return FALSE;
      const RECT area = ClientArea(hwnd);
      int width = 0;
      for (const auto& c : s.columns) width += c.width;
      // The rectangle is computed even for rows scrolled out of view, so y can lie above or below
      // the area. Its width is the total of all column widths.
      const int y = area.top + HeaderHeight(hwnd) + (item - s.top) * RowHeight(hwnd);
      *r = RECT{area.left, y, area.left + width, y + RowHeight(hwnd)};
      return TRUE;
    }
    case LVM_HITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      int column = -1;
      info->iItem = HitItem(hwnd, s, info->pt, &column);
      info->iSubItem = column;
      // The answer matches HitItem: a row or -1, with the column under the point.
      info->flags = info->iItem >= 0 ? LVHT_ONITEM : LVHT_NOWHERE;
      return info->iItem;
    }
    default: return 0;
  }
}

// The caller guarantees s is not null.
LRESULT Dispatch(HWND hwnd, ListViewState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: PaintWith(hwnd, PaintListView); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocusChange(hwnd, *s, msg);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: return OnButtonDown(hwnd, *s, msg, wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(hwnd, *s, wParam);
    case WM_VSCROLL: return OnVScroll(hwnd, *s, wParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, *s, wParam);
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return OnExtendedStyle(hwnd, *s, msg, wParam, lParam);
    case LVM_INSERTCOLUMN:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH: return OnColumnMessage(hwnd, *s, msg, wParam, lParam);
    case LVM_GETITEMCOUNT:
    case LVM_INSERTITEM:
    case LVM_SETITEM:
    case LVM_SETITEMTEXT:
    case LVM_GETITEM:
    case LVM_GETITEMTEXT:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS: return OnItemMessage(hwnd, *s, msg, wParam, lParam);
    case LVM_SETITEMSTATE:
    case LVM_GETITEMSTATE:
    case LVM_GETNEXTITEM:
    case LVM_GETSELECTEDCOUNT:
    case LVM_GETSELECTIONMARK: return OnStateMessage(hwnd, *s, msg, wParam, lParam);
    case LVM_ENSUREVISIBLE:
    case LVM_GETTOPINDEX:
    case LVM_GETCOUNTPERPAGE:
    case LVM_GETITEMRECT:
    case LVM_HITTEST: return OnLayoutMessage(hwnd, *s, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Messages that HandleCommon answers never reach Dispatch or the scroll bar sync.
  if (HandleCommon<ListViewState>(hwnd, msg, wParam, lParam, &result)) return result;
  ListViewState* s = StateOf<ListViewState>(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  // s is used after dispatch only if StateOf still finds state for the window.
  result = Dispatch(hwnd, s, msg, wParam, lParam);
  // Rows, sizes and the top row may have changed: the scroll bar follows.
  if (msg != WM_PAINT && msg != WM_NCDESTROY && msg != WM_GETDLGCODE && StateOf<ListViewState>(hwnd))
    SyncScrollBar(hwnd, *s);
  return result;
}

}  // namespace wv::ctl
