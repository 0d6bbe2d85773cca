// The swatch grid control.
#include "platform/commdlg/color_swatches.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/controls/commctrl.h"

namespace wv::commdlg {
namespace {

// The per-window state, attached to the control through GWLP_USERDATA for the window's life.
struct Swatches {
  std::vector<COLORREF> colors;
  int columns = 8;
  int selected = -1;
  bool focused = false;
};

Swatches* StateOf(HWND h) { return reinterpret_cast<Swatches*>(GetWindowLongPtr(h, GWLP_USERDATA)); }

// Rounds up and never gives fewer than one row: 48 colours in 8 columns make 6 rows, 16 make 2,
// and no colours still make 1.
int Rows(const Swatches& s) { return std::max(1, (static_cast<int>(s.colors.size()) + s.columns - 1) / s.columns); }

RECT CellRect(HWND h, const Swatches& s, int index) {
  RECT c;
  GetClientRect(h, &c);
  const int rows = Rows(s);
  const int col = index % s.columns, row = index / s.columns;
  // Edges are found by proportional division so the cells cover the client area exactly: with a
  // width of 100 and 8 columns, column 1 spans 12 to 25.
  return RECT{c.right * col / s.columns, c.bottom * row / rows, c.right * (col + 1) / s.columns,
              c.bottom * (row + 1) / rows};
}

int CellAt(HWND h, const Swatches& s, POINT p) {
  for (int i = 0; i < static_cast<int>(s.colors.size()); ++i) {
    const RECT r = CellRect(h, s, i);
    if (PtInRect(&r, p)) return i;
  }
  // -1 means the point is on no swatch; Pick ignores it.
  return -1;
}

void FillColor(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Paint(HWND h, HDC dc, const Swatches& s) {
  RECT client;
  GetClientRect(h, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  for (int i = 0; i < static_cast<int>(s.colors.size()); ++i) {
    const RECT cell = CellRect(h, s, i);
    RECT swatch = cell;
    // Each swatch sits 3 pixels inside its cell, and its colour 2 more pixels inside the sunken
    // edge.
    InflateRect(&swatch, -3, -3);
    DrawEdge(dc, &swatch, EDGE_SUNKEN, BF_RECT);
    RECT inner = swatch;
    InflateRect(&inner, -2, -2);
    FillColor(dc, inner, s.colors[i]);
    if (i == s.selected) {
      // Two dark frames around the chosen swatch, one over its edge and one outside it.
      RECT frame = cell;
      InflateRect(&frame, -1, -1);
      HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
      FrameRect(dc, &frame, black);
      InflateRect(&frame, -1, -1);
      FrameRect(dc, &frame, black);
      DeleteObject(black);
    }
  }
  if (s.focused) {
    // With nothing selected the focus rectangle goes round the first cell, where the first arrow
    // key will land.
    RECT f = CellRect(h, s, std::max(0, s.selected));
    DrawFocusRect(dc, &f);
  }
}

void Notify(HWND h) {
  // The parent gets a WM_COMMAND with the control's id and SWN_SELCHANGE, the form
  // ColorDialog::OnCommand looks for.
  SendMessage(GetParent(h), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(h)), SWN_SELCHANGE),
              reinterpret_cast<LPARAM>(h));
}

// The user picked a swatch. A click on the chosen one tells the parent too: after the
// colour was typed over, it means "that colour again".
void Pick(HWND h, Swatches& s, int index) {
  // Out-of-range indexes, such as -1 from a click between swatches, change nothing and send no
  // notice.
  if (index < 0 || index >= static_cast<int>(s.colors.size())) return;
  s.selected = index;
  InvalidateRect(h, nullptr, FALSE);
  Notify(h);
}

LRESULT CALLBACK SwatchProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Swatches* s = StateOf(h);
  switch (msg) {
    case WM_NCCREATE:
      // The state is created here and deleted at WM_NCDESTROY.
      SetWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Swatches));
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_NCDESTROY:
      delete s;
      SetWindowLongPtr(h, GWLP_USERDATA, 0);
      return DefWindowProc(h, msg, wParam, lParam);
    default: break;
  }
  // Messages that arrive with no state attached go to the default procedure.
  if (!s) return DefWindowProc(h, msg, wParam, lParam);
  switch (msg) {
    // Painting covers the whole client area, so erasing first is skipped.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paint(h, dc, *s);
      EndPaint(h, &ps);
      return 0;
    }
    // Arrow keys are kept by the control instead of moving the dialog's focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN: {
      // Only grids with WS_TABSTOP take focus on a click, so the preview, made without it, never
      // does.
      if (GetWindowLong(h, GWL_STYLE) & WS_TABSTOP) SetFocus(h);
      Pick(h, *s, CellAt(h, *s, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}));
      return 0;
    }
    case WM_KEYDOWN: {
      const int count = static_cast<int>(s->colors.size());
      if (count == 0) return 0;
      const int at = std::max(0, s->selected);
      int to = at;
      switch (wParam) {
        case VK_LEFT: to = at - 1; break;
        case VK_RIGHT: to = at + 1; break;
        // Moves go by linear index, so left from the first cell of a row reaches the last cell of
        // the row above (index 8 to 7 with 8 columns), and moves past either end are ignored.
        case VK_UP: to = at - s->columns; break;
        case VK_DOWN: to = at + s->columns; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = count - 1; break;
        default: return 0;
      }
      if (s->selected < 0) to = 0;  // the first arrow picks the first swatch
      if (to >= 0 && to < count) Pick(h, *s, to);
      return 0;
    }
    case SWM_SETCOLORS: {
      const auto* colors = reinterpret_cast<const COLORREF*>(lParam);
      // wParam is the number of colours; setting them clears the selection.
      s->colors.assign(colors, colors + wParam);
      s->selected = -1;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case SWM_SETCOLUMNS:
      // At least one column, so Rows and CellRect never divide by zero.
      s->columns = std::max(1, static_cast<int>(wParam));
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case SWM_GETSEL: return s->selected;
    case SWM_SETSEL: {
      const int i = static_cast<int>(wParam);
      s->selected = i >= 0 && i < static_cast<int>(s->colors.size()) ? i : -1;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    // An index out of range gives 0, which cannot be told apart from black.
    case SWM_GETCOLOR: return wParam < s->colors.size() ? s->colors[wParam] : 0;
    case SWM_SETCOLOR:
      if (wParam < s->colors.size()) s->colors[wParam] = static_cast<COLORREF>(lParam);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case SWM_FINDCOLOR: {
      const auto it = std::find(s->colors.begin(), s->colors.end(), static_cast<COLORREF>(lParam));
      // Returns the first swatch holding that exact colour, or -1.
      return it == s->colors.end() ? -1 : it - s->colors.begin();
    }
    default: return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterSwatchClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = SwatchProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kSwatchClass;
    // Registered once per process as a global class, so dialogs can create the control by its
    // class name.
    wc.style = CS_GLOBALCLASS;
    RegisterClass(&wc);
  });
}

}  // namespace wv::commdlg
