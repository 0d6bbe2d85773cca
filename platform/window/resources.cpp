// Menus, accelerator tables and icons by resource id, and the plain cursors and icons.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/gdi/raster_dc.h"
#include "platform/window/icon_resources.h"
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

namespace wv::win {
namespace {

// Guards the four resource maps. The loaders copy an entry under it and build their handles after
// releasing it.
std::mutex resourceMutex;
// Each map is a function-local static created on first use, so a registration made from another
// static initialiser still finds it ready.
std::map<UINT, std::vector<MenuTemplateItem>>& MenuResources() {
  static auto* m = new std::map<UINT, std::vector<MenuTemplateItem>>;
  return *m;
}
std::map<UINT, std::vector<ACCEL>>& AccelResources() {
  static auto* m = new std::map<UINT, std::vector<ACCEL>>;
  return *m;
}
std::map<UINT, std::shared_ptr<gdi::Raster>>& BitmapResources() {
  static auto* m = new std::map<UINT, std::shared_ptr<gdi::Raster>>;
  return *m;
}
std::map<UINT, std::shared_ptr<gdi::Raster>>& IconResources() {
  static auto* m = new std::map<UINT, std::shared_ptr<gdi::Raster>>;
  return *m;
}

// Icon handles: small numbers for the system icons, bitmap handles for resource icons.
HCURSOR currentCursor = nullptr;
// ShowCursor's counter starts at 0 and moves one step per call, with no floor or ceiling.
int cursorCount = 0;

}  // namespace

// Registering an id again replaces the earlier entry; the same holds for the other three
// registries.
void RegisterMenuResource(UINT id, std::vector<MenuTemplateItem> items) {
  std::lock_guard lock(resourceMutex);
  MenuResources()[id] = std::move(items);
}

void RegisterAcceleratorResource(UINT id, std::vector<ACCEL> entries) {
  std::lock_guard lock(resourceMutex);
  AccelResources()[id] = std::move(entries);
}

void RegisterIconResource(UINT id, std::shared_ptr<gdi::Raster> picture) {
  std::lock_guard lock(resourceMutex);
  IconResources()[id] = std::move(picture);
}

void RegisterBitmapResource(UINT id, std::shared_ptr<gdi::Raster> picture) {
  std::lock_guard lock(resourceMutex);
  BitmapResources()[id] = std::move(picture);
}

// Returns the registered picture, shared rather than copied, or null when nothing is registered
// under the id.
std::shared_ptr<gdi::Raster> IconPicture(UINT id) {
  std::lock_guard lock(resourceMutex);
  auto it = IconResources().find(id);
  return it == IconResources().end() ? nullptr : it->second;
}

}  // namespace wv::win

using namespace wv::win;
namespace gdi = wv::gdi;

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
  // Only numeric ids made with MAKEINTRESOURCE are looked up; a named resource yields null.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
  std::vector<MenuTemplateItem> items;
  {
    std::lock_guard lock(resourceMutex);
    auto it = MenuResources().find(id);
    if (it == MenuResources().end()) return nullptr;
    items = it->second;
  }
  // The template is copied out so that BuildMenu runs without holding the resource lock.
  return BuildMenu(items, false);
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
  std::vector<ACCEL> entries;
  {
    std::lock_guard lock(resourceMutex);
    auto it = AccelResources().find(id);
    if (it == AccelResources().end()) return nullptr;
    entries = it->second;
  }
  // Each load creates a new table from a copy of the registered entries.
  return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  std::shared_ptr<gdi::Raster> source;
  {
    std::lock_guard lock(resourceMutex);
    auto it = BitmapResources().find(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
    if (it == BitmapResources().end()) return nullptr;
    source = it->second;
  }
  // Each load returns a new raster filled from the registered one, so drawing into the bitmap
  // leaves the resource unchanged.
  auto copy = std::make_shared<gdi::Raster>(source->Width(), source->Height(), 0);
  copy->CopyFrom(*source, 0, 0);
  return gdi::CreateBitmapOver(std::move(copy));
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  // Cursors are identified by their resource number; the screen draws a plain arrow.
  return reinterpret_cast<HCURSOR>(reinterpret_cast<std::uintptr_t>(name) | 0x1000000);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = currentCursor;
  // Only records the handle; nothing on the screen changes here.
  currentCursor = cursor;
  return old;
}

HCURSOR GetCursor() { return currentCursor; }

// Returns the count after the change: starting from 0, ShowCursor(FALSE) gives -1 and a following
// ShowCursor(TRUE) gives 0.
int ShowCursor(BOOL show) { return show ? ++cursorCount : --cursorCount; }

HICON LoadIcon(HINSTANCE, LPCSTR name) {
  // As with LoadCursor, nothing is looked up. The added bit lies above the low 16 bits, so
  // DrawIconEx recovers the id by masking.
  return reinterpret_cast<HICON>(reinterpret_cast<std::uintptr_t>(name) | 0x2000000);
}

BOOL DestroyIcon(HICON) { return TRUE; }

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT) {
  // A zero or negative size falls back to 32.
  const int cx = width > 0 ? width : 32, cy = height > 0 ? height : 32;
  const auto value = reinterpret_cast<std::uintptr_t>(icon);
  // For example, LoadIcon with id 32513 yields a value whose low 16 bits are 32513 again.
  const UINT id = static_cast<UINT>(value & 0xFFFF);
  // A registered picture for the id wins over the built-in drawings and is stretched to cx by cy.
  if (auto pic = IconPicture(id)) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ h = gdi::CreateBitmapOver(pic);
    HGDIOBJ old = SelectObject(mem, h);
    StretchBlt(dc, x, y, cx, cy, mem, 0, 0, pic->Width(), pic->Height(), SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(h);
    return TRUE;
  }
  if (id == 32512) {
    // The application icon: a small window with its caption.
    RECT frame{x + cx / 8, y + cy / 8, x + cx - cx / 8, y + cy - cy / 8};
    FillRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT title{frame.left + 1, frame.top + 1, frame.right - 1, frame.top + std::max(2, cy / 5)};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 160));
    FillRect(dc, &title, blue);
    DeleteObject(blue);
    return TRUE;
  }
  // The system icons as simple drawings: a coloured disc with its sign.
  COLORREF fill = RGB(0, 90, 200);
  // Any id not matched below, including an unregistered one, draws the blue disc with "i".
  const char* sign = "i";
  switch (id) {
    case 32513:
      fill = RGB(210, 30, 30);
      sign = "x";
      break;  // error
    case 32514:
      fill = RGB(0, 90, 200);
      sign = "?";
      break;  // question
    case 32515:
      fill = RGB(240, 200, 0);
      sign = "!";
      break;  // warning
    default: break;
  }
  HBRUSH b = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, b);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, x, y, x + cx, y + cy);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(b);
  LOGFONT lf{};
  // The negative height requests character height: 22/32 of the icon, at least 6. That gives 22
  // for a 32-pixel icon and 11 for a 16-pixel one.
  lf.lfHeight = -std::max(6, 22 * cy / 32);
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(lf.lfFaceName, "MS UI Gothic");
  HFONT f = CreateFontIndirect(&lf);
  HGDIOBJ oldFont = SelectObject(dc, f);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // The yellow disc gets black text; every other disc gets white.
  const COLORREF oldColor = SetTextColor(dc, id == 32515 ? RGB(0, 0, 0) : RGB(255, 255, 255));
  RECT r{x, y, x + cx, y + cy};
  DrawText(dc, sign, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  DeleteObject(f);
  return TRUE;
}
