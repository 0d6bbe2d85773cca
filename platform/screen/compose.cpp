/*
 * Builds pictures of the screen and of single windows as rasters, and saves them as PNG.
 * ComposeScreen fills the desktop colour, draws a task bar, then copies each picture from
 * VisiblePictures in the order given, cut to its clip rectangle. ComposeWindow starts from the
 * window's own raster and adds only its visible descendants, shifted from screen coordinates into
 * window coordinates. Blit does the copying in both cases, 4 bytes per pixel.
 */
#include <algorithm>
#include <cstring>

#include "platform/gdi/png_writer.h"
#include "platform/gdi/raster_dc.h"
#include "platform/screen/screen.h"
#include "platform/window/window_system.h"

namespace wv::screen {
namespace {

// Copies only where the target rectangle, the clip and the destination bounds overlap. For
// example, with at.left = -5, a source 10 wide and a full clip, x0 = 0 and x1 = 5, so source
// columns 5 to 9 land at 0 to 4.
void Blit(gdi::Raster& dst, const gdi::Raster& src, const RECT& at, RECT clip) {
  RECT r;
  IntersectRect(&r, &at, &clip);
  RECT bounds{0, 0, dst.Width(), dst.Height()};
  IntersectRect(&r, &r, &bounds);
  for (int y = r.top; y < r.bottom; ++y) {
    const int sy = y - at.top;
    if (sy < 0 || sy >= src.Height()) continue;
    const int x0 = std::max<int>(r.left, at.left), x1 = std::min<int>(r.right, at.left + src.Width());
    if (x0 >= x1) continue;
    std::memcpy(dst.Row(y) + x0, src.Row(sy) + (x0 - at.left), static_cast<std::size_t>(x1 - x0) * 4);
  }
}

void DrawTaskBar(gdi::Raster& screen) {
  // The aliasing shared_ptr has an empty owner, so the DC draws into screen without owning it. The
  // DC is deleted before this function returns.
  auto shared = std::shared_ptr<gdi::Raster>(std::shared_ptr<gdi::Raster>{}, &screen);
  const RECT bar{0, screen.Height() - win::kTaskBarHeight, screen.Width(), screen.Height()};
  HDC dc = gdi::CreateRasterDC(shared, POINT{0, 0}, gdi::Region(bar), nullptr);
  FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
  RECT top = bar;
  top.bottom = top.top + 2;
  DrawEdge(dc, &top, EDGE_RAISED, BF_TOP);
  LOGFONT lf{};
  lf.lfHeight = -12;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(lf.lfFaceName, "MS UI Gothic");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  int x = 4;
  HWND active = GetActiveWindow();
  // Each button is 180 pixels wide with a 4-pixel gap, so x advances by 184. Buttons stop once
  // fewer than 100 pixels remain.
  for (HWND h = GetTopWindow(nullptr); h && x < screen.Width() - 100; h = GetWindow(h, GW_HWNDNEXT)) {
    const LONG style = GetWindowLong(h, GWL_STYLE);
    // Minimized windows still get a button. Owned windows and tool windows get none.
    if (!(style & WS_VISIBLE) && !(style & WS_MINIMIZE)) continue;
    if (GetWindow(h, GW_OWNER) || (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) continue;
    char text[256];
    GetWindowText(h, text, sizeof text);
    RECT b{x, bar.top + 5, x + 180, bar.bottom - 5};
    RECT e = b;
    DrawEdge(dc, &e, h == active ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT t = b;
    InflateRect(&t, -6, 0);
    DrawText(dc, text, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    x += 184;
  }
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}

}  // namespace

std::shared_ptr<gdi::Raster> ComposeScreen() {
  const SIZE s = win::ScreenSize();
  auto screen = std::make_shared<gdi::Raster>(s.cx, s.cy, gdi::ToPixel(GetSysColor(COLOR_DESKTOP)));
  DrawTaskBar(*screen);
  for (const auto& p : win::VisiblePictures()) Blit(*screen, *p.raster, p.screenRect, p.clipRect);
  return screen;
}

std::shared_ptr<gdi::Raster> ComposeWindow(HWND hwnd) {
  RECT wr;
  if (!IsWindow(hwnd) || !GetWindowRect(hwnd, &wr)) return nullptr;
  auto own = win::WindowRaster(hwnd);
  if (!own) return nullptr;
  // The raster is cleared to 0 and then receives the window's own picture at its origin.
  auto out = std::make_shared<gdi::Raster>(wr.right - wr.left, wr.bottom - wr.top, 0);
  out->CopyFrom(*own, 0, 0);
  // Its visible descendants, in the order the screen draws them.
  for (const auto& p : win::VisiblePictures()) {
    // The window itself was already copied above, so only its descendants are drawn here.
    if (p.hwnd == hwnd || !IsChild(hwnd, p.hwnd)) continue;
    RECT at = p.screenRect, clip = p.clipRect;
    OffsetRect(&at, -wr.left, -wr.top);
    OffsetRect(&clip, -wr.left, -wr.top);
    Blit(*out, *p.raster, at, clip);
  }
  return out;
}

bool SaveScreenshot(const std::string& path) { return gdi::WritePng(*ComposeScreen(), path); }

bool SaveWindowScreenshot(HWND hwnd, const std::string& path) {
  auto r = ComposeWindow(hwnd);
  // Returns false without writing when the window is gone or has no raster.
  return r && gdi::WritePng(*r, path);
}

}  // namespace wv::screen
