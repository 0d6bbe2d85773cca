// The non-client area: frame, caption with its buttons, menu bar, scroll bars; hit testing;
// and the default window procedure.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/base/mbcs.h"
#include "platform/gdi/raster_dc.h"
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

namespace wv::win {
namespace {

constexpr int kCaptionButton = 21;

struct NcLayout {
  int frame = 0;
  RECT caption{};  // window coordinates, empty without a caption
  RECT close{}, maximize{}, minimize{};
  RECT menu{};
};

int Frame(const Window& w) {
  if (w.style & WS_THICKFRAME) return 4;
  if ((w.style & WS_CAPTION) == WS_DLGFRAME || (w.style & WS_CAPTION) == WS_CAPTION ||
      (w.exStyle & WS_EX_DLGMODALFRAME))
    return 3;
  if (w.style & WS_BORDER) return 1;
  return 0;
}

NcLayout Layout(const Window& w) {
  NcLayout l;
  const int width = w.rect.right - w.rect.left;
  l.frame = Frame(w);
  int y = l.frame;
  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    const int h = (w.exStyle & WS_EX_TOOLWINDOW) ? 17 : 23;
    l.caption = RECT{l.frame, y, width - l.frame, y + h};
    if (w.style & WS_SYSMENU) {
      int right = l.caption.right - 2;
      const int top = y + (h - (h - 4)) / 2, bottom = top + h - 4;
      l.close = RECT{right - kCaptionButton, top, right, bottom};
      right = l.close.left - 2;
      if (w.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        l.maximize = RECT{right - kCaptionButton, top, right, bottom};
        right = l.maximize.left;
        l.minimize = RECT{right - kCaptionButton, top, right, bottom};
      }
    }
    y += h;
  }
  const int mh = MenuBarHeight(w);
  if (mh) l.menu = RECT{l.frame, y, width - l.frame, y + mh};
  return l;
}

void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c, int width = 1) {
  HPEN p = CreatePen(PS_SOLID, width, c);
  HGDIOBJ old = SelectObject(dc, p);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(p);
}

void CaptionButton(HDC dc, const RECT& r, int kind, bool enabled) {
  Fill(dc, r, GetSysColor(COLOR_BTNFACE));
  RECT e = r;
  DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  const COLORREF ink = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (kind) {
    case 0:  // close
      Line(dc, cx - 4, cy - 4, cx + 5, cy + 5, ink, 2);
      Line(dc, cx + 4, cy - 4, cx - 5, cy + 5, ink, 2);
      break;
    case 1: {  // maximise
      HPEN p = CreatePen(PS_SOLID, 1, ink);
      HGDIOBJ old = SelectObject(dc, p);
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, cx - 5, cy - 5, cx + 5, cy + 4);
      Line(dc, cx - 5, cy - 4, cx + 5, cy - 4, ink);
      SelectObject(dc, old);
      DeleteObject(p);
      break;
    }
    default:  // minimise
      Line(dc, cx - 4, cy + 3, cx + 3, cy + 3, ink, 2);
      break;
  }
}

}  // namespace

void PaintNonClient(Window& w) {
  w.ncDirty = false;
  if (!w.picture) return;
  const int width = w.picture->Width(), height = w.picture->Height();
  HDC dc = gdi::CreateRasterDC(w.picture, POINT{0, 0}, gdi::Region(RECT{0, 0, width, height}), w.handle);
  // Everything outside the client area.
  HRGN outside = CreateRectRgn(0, 0, width, height);
  HRGN client = CreateRectRgnIndirect(&w.client);
  CombineRgn(outside, outside, client, RGN_DIFF);
  SelectClipRgn(dc, outside);
  const NcLayout l = Layout(w);
  Fill(dc, RECT{0, 0, width, height}, GetSysColor(COLOR_BTNFACE));
  if (l.frame >= 3) {
    RECT r{0, 0, width, height};
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  } else if (l.frame == 1) {
    RECT r{0, 0, width, height};
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  if (!IsRectEmpty(&l.caption)) {
    const bool active = w.active;
    Fill(dc, l.caption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "MS UI Gothic");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT tr = l.caption;
    tr.left += 6;
    tr.right = (l.minimize.left ? l.minimize.left : l.close.left ? l.close.left : tr.right) - 4;
    DrawText(dc, w.text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    if (!IsRectEmpty(&l.close)) CaptionButton(dc, l.close, 0, !(w.cls->style & CS_NOCLOSE));
    if (!IsRectEmpty(&l.maximize)) CaptionButton(dc, l.maximize, 1, (w.style & WS_MAXIMIZEBOX) != 0);
    if (!IsRectEmpty(&l.minimize)) CaptionButton(dc, l.minimize, 2, (w.style & WS_MINIMIZEBOX) != 0);
  }
  if (!IsRectEmpty(&l.menu)) {
    SelectClipRgn(dc, nullptr);
    DeleteDC(dc);
    dc = nullptr;
    DrawMenuBar(w, *w.picture, l.menu.left, l.menu.top, l.menu.right - l.menu.left);
    dc = gdi::CreateRasterDC(w.picture, POINT{0, 0}, gdi::Region(RECT{0, 0, width, height}), w.handle);
    SelectClipRgn(dc, outside);
  }
  // The client edge surrounds the client area together with the scroll bars.
  RECT inner = w.client, bar;
  if (WindowScrollBarRect(w, SB_VERT, &bar)) inner.right = bar.right;
  if (WindowScrollBarRect(w, SB_HORZ, &bar)) inner.bottom = bar.bottom;
  if (w.exStyle & WS_EX_CLIENTEDGE) {
    InflateRect(&inner, 2, 2);
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
  } else if (w.exStyle & WS_EX_STATICEDGE) {
    InflateRect(&inner, 1, 1);
    DrawEdge(dc, &inner, BDR_SUNKENOUTER, BF_RECT);
  }
  PaintWindowScrollBars(w, dc);
  DeleteDC(dc);
  DeleteObject(outside);
  DeleteObject(client);
  w.picture->Touch();
}

LRESULT HitTest(HWND hwnd, POINT screen) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) return HTNOWHERE;
  const RECT wr = WindowRectOnScreen(*w);
  if (!PtInRect(&wr, screen)) return HTNOWHERE;
  const POINT p{screen.x - wr.left, screen.y - wr.top};
  if (PtInRect(&w->client, p)) return HTCLIENT;
  const NcLayout l = Layout(*w);
  if (PtInRect(&l.close, p)) return HTCLOSE;
  if (PtInRect(&l.maximize, p)) return HTMAXBUTTON;
  if (PtInRect(&l.minimize, p)) return HTMINBUTTON;
  if (PtInRect(&l.caption, p)) return HTCAPTION;
  if (PtInRect(&l.menu, p)) return HTMENU;
  RECT bar;
  if (WindowScrollBarRect(*w, SB_VERT, &bar) && PtInRect(&bar, p)) return HTVSCROLL;
  if (WindowScrollBarRect(*w, SB_HORZ, &bar) && PtInRect(&bar, p)) return HTHSCROLL;
  return HTBORDER;
}

}  // namespace wv::win

using namespace wv::win;

namespace {

HWND TopLevelAncestor(HWND hwnd) {
  HWND h = hwnd;
  while (h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  return h;
}

// Alt+letter opens the menu-bar popup with that mnemonic.
bool OpenMenuByMnemonic(HWND hwnd, unsigned ch) {
  HWND top = TopLevelAncestor(hwnd);
  HMENU bar = GetMenu(top);
  if (!bar) return false;
  const int n = GetMenuItemCount(bar);
  for (int i = 0; i < n; ++i) {
    char text[256];
    GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const char* amp = std::strchr(text, '&');
    if (amp && amp[1] && std::toupper(static_cast<unsigned char>(amp[1])) == static_cast<int>(std::toupper(ch))) {
      TrackMenuBar(top, i);
      return true;
    }
  }
  return false;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: {
          auto w = FindWindowObject(hwnd);
          if (w && (w->cls->style & CS_NOCLOSE)) return 0;
          SendMessage(hwnd, WM_CLOSE, 0, 0);
          return 0;
        }
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_KEYMENU:
          if (lParam)
            OpenMenuByMnemonic(hwnd, static_cast<unsigned>(lParam));
          else if (GetMenu(hwnd))
            TrackMenuBar(hwnd, 0);
          return 0;
        default: return 0;
      }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      auto w = FindWindowObject(hwnd);
      if (!w || !w->cls->background) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, w->cls->background);
      return 1;
    }
    case WM_SETTEXT: {
      std::lock_guard lock(WindowLock());
      auto w = FindWindowObject(hwnd);
      if (!w) return FALSE;
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      w->ncDirty = true;
      BumpScreenVersion();
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard lock(WindowLock());
      auto w = FindWindowObject(hwnd);
      if (!w || !lParam || wParam == 0) return 0;
      return static_cast<LRESULT>(
          wv::mbcs::CopyToField(reinterpret_cast<char*>(lParam), static_cast<std::size_t>(wParam), w->text));
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard lock(WindowLock());
      auto w = FindWindowObject(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_NCHITTEST: return HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
      switch (static_cast<LRESULT>(wParam)) {
        case HTCLOSE: PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam); return 0;
        case HTMAXBUTTON: PostMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam); return 0;
        case HTMINBUTTON: PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); return 0;
        case HTVSCROLL:
        case HTHSCROLL:
          BeginScrollTracking(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, wParam == HTVSCROLL,
                              POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
          return 0;
        case HTMENU: {
          POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
          RECT wr;
          GetWindowRect(hwnd, &wr);
          const int item = MenuBarItemAt(hwnd, POINT{p.x - wr.left, p.y - wr.top});
          if (item >= 0) TrackMenuBar(hwnd, item);
          return 0;
        }
        default: return 0;
      }
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) return DefWindowProc(hwnd, WM_NCLBUTTONDOWN, wParam, lParam);
      if (wParam == HTCAPTION && (GetWindowLong(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
        PostMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000)) {
        PostMessage(TopLevelAncestor(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      return 0;
    case WM_SYSKEYUP:
      if (wParam == VK_F10 || wParam == VK_MENU) {
        HWND top = TopLevelAncestor(hwnd);
        if (GetMenu(top)) PostMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      if (wParam != ' ') OpenMenuByMnemonic(hwnd, static_cast<unsigned>(wParam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) {
        HWND f = GetFocus();
        if (!f || (f != hwnd && !IsChild(hwnd, f))) SetFocus(hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE: {
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        if (parent) {
          const LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
          if (r) return r;
        }
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: return FALSE;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      RECT client, wr;
      bool minimized = false, maximized = false;
      {
        std::lock_guard lock(WindowLock());
        auto w = FindWindowObject(hwnd);
        if (!w) return 0;
        client = w->client;
        wr = w->rect;
        minimized = (w->style & WS_MINIMIZE) != 0;
        maximized = (w->style & WS_MAXIMIZE) != 0;
      }
      if (!pos || !(pos->flags & SWP_NOMOVE))
        SendMessage(
            hwnd, WM_MOVE, 0,
            MAKELPARAM(static_cast<unsigned>(wr.left + client.left), static_cast<unsigned>(wr.top + client.top)));
      if (!pos || !(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) {
        const UINT type = minimized ? SIZE_MINIMIZED : maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, type,
                    minimized ? 0
                              : MAKELPARAM(static_cast<unsigned>(client.right - client.left),
                                           static_cast<unsigned>(client.bottom - client.top)));
      }
      return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
        if (HWND parent = GetParent(hwnd)) return SendMessage(parent, msg, wParam, lParam);
      }
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_NCACTIVATE: {
      std::lock_guard lock(WindowLock());
      if (auto w = FindWindowObject(hwnd)) {
        w->active = wParam != 0;
        w->ncDirty = true;
      }
      BumpScreenVersion();
      return TRUE;
    }
    default: return 0;
  }
}
