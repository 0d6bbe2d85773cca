// System metrics, the work area, frame arithmetic and the 3-D edges.
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

using namespace wv::win;

// Screen and work-area values are read on each call; all others are fixed. The virtual screen
// equals the one screen, and unknown indexes give 0.
int GetSystemMetrics(int index) {
  const SIZE s = ScreenSize();
  const RECT work = WorkArea();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return s.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return s.cy;
    case SM_CXFULLSCREEN: return work.right - work.left;
    // Subtracts the same 23 that SM_CYCAPTION reports. For example, a work area 1040 high gives
    // 1017.
    case SM_CYFULLSCREEN: return work.bottom - work.top - 23;
    // Exceeds the work area by 8, twice the SM_CXFRAME value of 4.
    case SM_CXMAXIMIZED: return work.right - work.left + 8;
    case SM_CYMAXIMIZED: return work.bottom - work.top + 8;
    case SM_CXMAXTRACK: return s.cx + 12;
    case SM_CYMAXTRACK: return s.cy + 12;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYSMCAPTION: return 17;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU:
    case SM_CYMENUSIZE: return 20;
    case SM_CXMENUSIZE: return 19;
    case SM_CXSIZE:
    case SM_CYSIZE: return 21;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_DBCSENABLED: return 1;
    case SM_CYKANJIWINDOW: return 0;
    case SM_CMONITORS: return 1;
    default: return 0;
  }
}

BOOL SystemParametersInfo(UINT action, UINT, PVOID param, UINT) {
  // Only the work area is supported; other actions return FALSE and leave param untouched.
  if (action == SPI_GETWORKAREA && param) {
    *static_cast<RECT*>(param) = WorkArea();
    return TRUE;
  }
  return FALSE;
}

// Lays out a 1000 by 1000 trial window with the same styles through ComputeClientRect. The rect is
// then grown by the trial's insets on each side, with 20 extra at the top for a menu bar on a
// non-child window.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL hasMenu, DWORD exStyle) {
  if (!rect) return FALSE;
  Window w;
  w.style = style;
  w.exStyle = exStyle;
  w.rect = RECT{0, 0, 1000, 1000};
  ComputeClientRect(w);
  int menu = hasMenu && !(style & WS_CHILD) ? 20 : 0;
  rect->left -= w.client.left;
  rect->top -= w.client.top + menu;
  rect->right += 1000 - w.client.right;
  rect->bottom += 1000 - w.client.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL hasMenu) { return AdjustWindowRectEx(rect, style, hasMenu, 0); }

namespace {
// A temporary pen is selected, used, then deselected and deleted, so the DC keeps its pen.
void EdgeLine(HDC dc, int x0, int y0, int x1, int y1, int color) {
  HPEN p = CreatePen(PS_SOLID, 1, GetSysColor(color));
  HGDIOBJ old = SelectObject(dc, p);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(p);
}
}  // namespace

// For example, EDGE_RAISED sets both rings raised: the outer ring draws COLOR_3DLIGHT top-left and
// COLOR_3DDKSHADOW bottom-right. Bottom and right lines go one pixel inside, since the rect
// excludes its right and bottom edges.
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  if (!rect) return FALSE;
  RECT r = *rect;
  // Outer ring, then inner ring: light on the top-left for raised, on the bottom-right for sunken.
  const UINT rings[2] = {edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER), edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)};
  for (int ring = 0; ring < 2; ++ring) {
    // A missing ring is skipped without shrinking r.
    if (!rings[ring]) continue;
    const bool raised = rings[ring] & (BDR_RAISEDOUTER | BDR_RAISEDINNER);
    const int tl =
        raised ? (ring == 0 ? COLOR_3DLIGHT : COLOR_3DHIGHLIGHT) : (ring == 0 ? COLOR_3DSHADOW : COLOR_3DDKSHADOW);
    const int br =
        raised ? (ring == 0 ? COLOR_3DDKSHADOW : COLOR_3DSHADOW) : (ring == 0 ? COLOR_3DHIGHLIGHT : COLOR_3DLIGHT);
    if (flags & BF_TOP) EdgeLine(dc, r.left, r.top, r.right, r.top, tl);
    if (flags & BF_LEFT) EdgeLine(dc, r.left, r.top, r.left, r.bottom, tl);
    if (flags & BF_BOTTOM) EdgeLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, br);
    if (flags & BF_RIGHT) EdgeLine(dc, r.right - 1, r.top, r.right - 1, r.bottom, br);
    InflateRect(&r, -1, -1);
  }
  if (flags & BF_MIDDLE) FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
  // With BF_ADJUST the caller gets the interior left inside the drawn rings.
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (!rect) return FALSE;
  // A dotted frame drawn by exclusive-or, so that drawing it twice removes it.
  HPEN p = CreatePen(PS_ALTERNATE, 1, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dc, p);
  // NULL_BRUSH leaves the inside of the frame untouched; every changed DC setting is restored in
  // reverse order.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int oldRop = SetROP2(dc, R2_XORPEN);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
  SetBkMode(dc, oldMode);
  SetROP2(dc, oldRop);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(p);
  return TRUE;
}
