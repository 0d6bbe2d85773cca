// The non-client area: frame, caption with its buttons, menu bar, scroll bars; hit testing.
#include <algorithm>
#include <cstring>

#include "platform/gdi/raster_dc.h"
#include "platform/window/nonclient.h"
#include "platform/window/solid_fill.h"
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

namespace wv::win {
namespace {

// Width of each caption button.
constexpr int kCaptionButton = 21;
constexpr int kSmallIcon = 16;

enum class CaptionGlyph { Close, Maximize, Restore, Minimize };

// All rects are in window coordinates, and an empty rect means the element is absent. Painting and
// hit testing use the same layout, so they agree.
struct NcLayout {
  int frame = 0;
  RECT caption{};  // window coordinates, empty without a caption
  RECT icon{};     // the small icon that opens the system menu
  RECT close{}, maximize{}, minimize{};
  RECT menu{};
};

// 4 for a sizing frame; 3 for a dialog frame, full caption or modal frame; 1 for a thin border.
int Frame(const Window& w) {
  if (w.style & WS_THICKFRAME) return 4;
  if ((w.style & WS_CAPTION) == WS_DLGFRAME || (w.style & WS_CAPTION) == WS_CAPTION ||
      (w.exStyle & WS_EX_DLGMODALFRAME))
    return 3;
  if (w.style & WS_BORDER) return 1;
  return 0;
}

// Caption height is 17 for tool windows, otherwise 23. Close sits 2 pixels in from the caption's
// right edge, then a 2-pixel gap, then maximize and minimize side by side. Both of these appear if
// either box style is set.
NcLayout Layout(const Window& w) {
  NcLayout l;
  const int width = w.rect.right - w.rect.left;
  l.frame = Frame(w);
  int y = l.frame;
  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    const int h = (w.exStyle & WS_EX_TOOLWINDOW) ? 17 : 23;
    l.caption = RECT{l.frame, y, width - l.frame, y + h};
    if (w.style & WS_SYSMENU) {
      // Frames show their icon at the left; dialogs with the modal frame and tool windows do not.
      if (!(w.exStyle & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW))) {
        const int top = y + (h - kSmallIcon) / 2;
        l.icon = RECT{l.caption.left + 2, top, l.caption.left + 2 + kSmallIcon, top + kSmallIcon};
      }
      int right = l.caption.right - 2;
      // top works out to y + 2. For h 23 the buttons are 19 high, and close spans caption.right -
      // 23 to caption.right - 2.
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
  // The menu bar goes directly below the caption, or below the frame without one.
  const int mh = MenuBarHeight(w);
  if (mh) l.menu = RECT{l.frame, y, width - l.frame, y + mh};
  return l;
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c, int width = 1) {
  HPEN p = CreatePen(PS_SOLID, width, c);
  HGDIOBJ old = SelectObject(dc, p);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(p);
}

// A box outline with the thick top line of a window's caption.
void WindowOutline(HDC dc, int left, int top, int right, int bottom, COLORREF ink) {
  HPEN p = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ old = SelectObject(dc, p);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, left, top, right, bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, old);
  DeleteObject(p);
  Line(dc, left, top + 1, right, top + 1, ink);
}

// The glyph is centred in the button; a disabled button draws it in COLOR_GRAYTEXT.
void CaptionButton(HDC dc, const RECT& r, CaptionGlyph kind, bool enabled) {
  FillSolid(dc, r, GetSysColor(COLOR_BTNFACE));
  RECT e = r;
  DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  const COLORREF ink = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (kind) {
    case CaptionGlyph::Close:
      Line(dc, cx - 4, cy - 4, cx + 5, cy + 5, ink, 2);
      Line(dc, cx + 4, cy - 4, cx - 5, cy + 5, ink, 2);
      break;
    case CaptionGlyph::Maximize: WindowOutline(dc, cx - 5, cy - 5, cx + 5, cy + 4, ink); break;
    case CaptionGlyph::Restore:
      // Two windows, the front one lower left.
      WindowOutline(dc, cx - 2, cy - 6, cx + 6, cy + 1, ink);
      FillSolid(dc, RECT{cx - 5, cy - 3, cx + 3, cy + 4}, GetSysColor(COLOR_BTNFACE));
      WindowOutline(dc, cx - 5, cy - 3, cx + 3, cy + 4, ink);
      break;
    case CaptionGlyph::Minimize: Line(dc, cx - 4, cy + 3, cx + 3, cy + 3, ink, 2); break;
  }
}

}  // namespace

// Paints into the window's picture with a clip that excludes the client area, so client pixels
// survive. Order: background, frame, caption, menu bar, client edge, scroll bars.
void PaintNonClient(Window& w) {
  w.ncDirty = false;
  const std::shared_ptr<gdi::Raster> picture = w.picture.Get();
  const int width = picture->Width(), height = picture->Height();
  HDC dc = gdi::CreateRasterDC(picture, POINT{0, 0}, gdi::Region(RECT{0, 0, width, height}), w.handle);
  // Everything outside the client area.
  HRGN outside = CreateRectRgn(0, 0, width, height);
  HRGN client = CreateRectRgnIndirect(&w.client);
  CombineRgn(outside, outside, client, RGN_DIFF);
  SelectClipRgn(dc, outside);
  const NcLayout l = Layout(w);
  FillSolid(dc, RECT{0, 0, width, height}, GetSysColor(COLOR_BTNFACE));
  if (l.frame >= 3) {
    RECT r{0, 0, width, height};
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  } else if (l.frame == 1) {
    RECT r{0, 0, width, height};
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  if (!IsRectEmpty(&l.caption)) {
    // A flashed caption shows the opposite of the window's state. For example, an inactive window
    // with captionFlashed set draws in active colours.
    const bool active = w.active != w.captionFlashed;
    FillSolid(dc, l.caption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "MS UI Gothic");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    if (!IsRectEmpty(&l.icon)) {
      // Falls back from the window's icon to its class icon, then to the stock application icon.
      HICON icon = w.icon ? w.icon : w.cls->icon ? w.cls->icon : LoadIcon(nullptr, IDI_APPLICATION);
      DrawIconEx(dc, l.icon.left, l.icon.top, icon, kSmallIcon, kSmallIcon, 0, nullptr, DI_NORMAL);
    }
    RECT tr = l.caption;
    tr.left = (IsRectEmpty(&l.icon) ? tr.left : l.icon.right) + 4;
    // Text stops 4 pixels before the leftmost caption button present.
    tr.right = (l.minimize.left ? l.minimize.left : l.close.left ? l.close.left : tr.right) - 4;
    DrawText(dc, w.text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    // Close is shown disabled when the class has CS_NOCLOSE.
    if (!IsRectEmpty(&l.close)) CaptionButton(dc, l.close, CaptionGlyph::Close, !(w.cls->style & CS_NOCLOSE));
    if (!IsRectEmpty(&l.maximize))
      CaptionButton(dc, l.maximize, (w.style & WS_MAXIMIZE) ? CaptionGlyph::Restore : CaptionGlyph::Maximize,
                    (w.style & WS_MAXIMIZEBOX) != 0);
    if (!IsRectEmpty(&l.minimize))
      CaptionButton(dc, l.minimize, CaptionGlyph::Minimize, (w.style & WS_MINIMIZEBOX) != 0);
  }
  if (!IsRectEmpty(&l.menu)) {
    // DrawMenuBar draws on the raster directly, so the DC is deleted around it. It is then
    // recreated with the clip selected again.
    SelectClipRgn(dc, nullptr);
    DeleteDC(dc);
    dc = nullptr;
    DrawMenuBar(w, *picture, l.menu.left, l.menu.top, l.menu.right - l.menu.left);
    dc = gdi::CreateRasterDC(picture, POINT{0, 0}, gdi::Region(RECT{0, 0, width, height}), w.handle);
    SelectClipRgn(dc, outside);
  }
  // The client edge surrounds the client area together with the scroll bars.
  RECT inner = w.client, bar;
  // The client edge encloses the scroll bars as well as the client area.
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
  picture->Touch();
}

// Works in window coordinates under WindowLock. The client area is tested first, then icon and
// buttons before the caption they lie in, then menu and scroll bars. Any other point inside the
// window is HTBORDER, so no sizing edges are told apart.
LRESULT NonClientHitTest(HWND hwnd, POINT screen) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) return HTNOWHERE;
  const RECT wr = WindowRectOnScreen(*w);
  if (!PtInRect(&wr, screen)) return HTNOWHERE;
  const POINT p{screen.x - wr.left, screen.y - wr.top};
  if (PtInRect(&w->client, p)) return HTCLIENT;
  const NcLayout l = Layout(*w);
  if (PtInRect(&l.icon, p)) return HTSYSMENU;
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
