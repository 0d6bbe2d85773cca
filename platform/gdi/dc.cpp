// Device contexts: creation, attributes, saved states, coordinates, clipping and regions,
// device capabilities and the printer DC.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/printer_hook.h"

namespace wv::gdi {
namespace {

// Size every DC made later reports as its horizontal and vertical resolution; DCs that already
// exist keep the size they were made with.
std::atomic<int> displayWidth{1920};
std::atomic<int> displayHeight{1080};

// Guards printerFactory; CreateDC copies the factory under the lock and calls the copy without
// holding it.
std::mutex printerMutex;
PrinterFactory printerFactory;

// Stands for "no clip" when a user clip is first combined with something: 2^28 pixels each way
// from the origin.
constexpr RECT kEverything{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};

}  // namespace

// The visible pixels are the DC's area, cut to the raster's bounds and then to the user clip. Must
// run after any change to area, raster or state.userClip, since drawing reads only clip,
// clipBounds and clipIsRect. Without a raster nothing is visible.
void DeviceContext::UpdateClip() {
  Region r = area;
  if (raster)
    r = r.Intersect(RECT{0, 0, raster->Width(), raster->Height()});
  else
    r.Clear();
  if (state.userClip) {
    Region user = *state.userClip;
    // The user clip is kept relative to the DC; the device origin moves it into raster
    // coordinates.
    user.Offset(deviceOrigin.x, deviceOrigin.y);
    r = Region::Combine(r, user, RGN_AND);
  }
  clip = std::move(r);
  clipBounds = clip.Bounds();
  // A region of zero or one rectangle lets the spans be cut against clipBounds alone.
  clipIsRect = clip.Rects().size() <= 1;
}

void SetDisplaySize(int width, int height) {
  displayWidth = width;
  displayHeight = height;
}

SIZE DisplaySize() { return SIZE{displayWidth.load(), displayHeight.load()}; }

// ResetDcState runs before UpdateClip because UpdateClip reads the user clip out of the state.
HDC CreateRasterDC(std::shared_ptr<Raster> raster, POINT origin, const Region& area, HWND window, DcKind kind) {
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = kind;
  dc->raster = std::move(raster);
  dc->deviceOrigin = origin;
  dc->area = area;
  dc->window = window;
  dc->caps.horzRes = displayWidth;
  dc->caps.vertRes = displayHeight;
  ResetDcState(*dc);
  dc->UpdateClip();
  return static_cast<HDC>(RegisterObject(dc));
}

HDC CreateRasterDC(std::shared_ptr<Raster> raster, POINT origin, const Region& area, HWND window) {
  return CreateRasterDC(std::move(raster), origin, area, window, DcKind::Window);
}

HWND DcWindow(HDC handle) {
  auto dc = LookupDC(handle);
  return dc ? dc->window : nullptr;
}

// The bitmap shares the raster rather than copying it, so drawing into a DC holding this bitmap
// changes the picture.
HBITMAP CreateBitmapOver(std::shared_ptr<Raster> picture) {
  if (!picture) return nullptr;
  auto bmp = std::make_shared<BitmapObject>();
  bmp->raster = std::move(picture);
  return static_cast<HBITMAP>(RegisterObject(bmp));
}

// Returns the region by value; later changes to the handle do not reach the result.
std::optional<Region> RegionOf(HRGN handle) {
  auto r = Lookup<RegionObject>(handle);
  if (!r) return std::nullopt;
  return r->region;
}

bool SetRegionOf(HRGN handle, const Region& region) {
  auto r = Lookup<RegionObject>(handle);
  if (!r) return false;
  r->region = region;
  return true;
}

// Changing the area moves the visible pixels, so the clip is recomputed at once.
void SetDcArea(HDC handle, const Region& area) {
  if (auto dc = LookupDC(handle)) {
    dc->area = area;
    dc->UpdateClip();
  }
}

std::shared_ptr<Raster> DcRaster(HDC handle) {
  auto dc = LookupDC(handle);
  return dc ? dc->raster : nullptr;
}

void SetPrinterFactory(PrinterFactory factory) {
  std::lock_guard lock(printerMutex);
  printerFactory = std::move(factory);
}

// The page starts white; a physical size of 0 falls back to the page size, and a colour printer
// reports 24 bits per pixel, otherwise 1.
HDC CreatePrinterDC(const PrinterSpec& spec) {
  if (spec.pageWidth <= 0 || spec.pageHeight <= 0 || !spec.device) return nullptr;
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DcKind::Printer;
  dc->raster = std::make_shared<Raster>(spec.pageWidth, spec.pageHeight, 0x00FFFFFF);
  dc->area = Region(RECT{0, 0, spec.pageWidth, spec.pageHeight});
  dc->printer = spec.device;
  dc->caps.technology = DT_RASPRINTER;
  dc->caps.horzRes = spec.pageWidth;
  dc->caps.vertRes = spec.pageHeight;
  dc->caps.logPixelsX = spec.dpiX;
  dc->caps.logPixelsY = spec.dpiY;
  dc->caps.bitsPerPixel = spec.color ? 24 : 1;
  dc->caps.physicalWidth = spec.physicalWidth ? spec.physicalWidth : spec.pageWidth;
  dc->caps.physicalHeight = spec.physicalHeight ? spec.physicalHeight : spec.pageHeight;
  dc->caps.physicalOffsetX = spec.offsetX;
  dc->caps.physicalOffsetY = spec.offsetY;
  ResetDcState(*dc);
  dc->UpdateClip();
  return static_cast<HDC>(RegisterObject(dc));
}

}  // namespace wv::gdi

using namespace wv::gdi;

// ---- Rectangles ----
BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
  // Like every rectangle call here, a null pointer fails and writes nothing.
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
// A null rectangle counts as empty, as does one whose right or bottom does not exceed its left or
// top.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// Disjoint rectangles give the empty rectangle {0, 0, 0, 0} and FALSE.
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  RECT i{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&i)) {
    *d = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *d = i;
  return TRUE;
}
// An empty rectangle adds nothing: the union is the other one as it stands.
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  if (IsRectEmpty(a))
    *d = *b;
  else if (IsRectEmpty(b))
    *d = *a;
  else
    *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return !IsRectEmpty(d);
}
// Only shrinks a when b covers its whole height or whole width from one edge: a {0, 0, 10, 10}
// minus b {0, 0, 4, 10} gives {4, 0, 10, 10}, but a b in the middle of a leaves a unchanged.
BOOL SubtractRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  *d = *a;
  RECT i;
  if (!IntersectRect(&i, a, b)) return !IsRectEmpty(d);
  if (i.top == a->top && i.bottom == a->bottom) {
    if (i.left == a->left)
      d->left = i.right;
    else if (i.right == a->right)
      d->right = i.left;
  } else if (i.left == a->left && i.right == a->right) {
    if (i.top == a->top)
      d->top = i.bottom;
    else if (i.bottom == a->bottom)
      d->bottom = i.top;
  }
  return !IsRectEmpty(d);
}
// Right and bottom edges are outside the rectangle.
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// ---- Device contexts ----
HDC CreateCompatibleDC(HDC source) {
  // The new DC takes the source DC's capabilities, or the display's when the source is null or
  // unknown.
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DcKind::Memory;
  if (auto src = LookupDC(source))
    dc->caps = src->caps;
  else {
    dc->caps.horzRes = DisplaySize().cx;
    dc->caps.vertRes = DisplaySize().cy;
  }
  // A memory DC starts with a 1x1 bitmap of its own, as on Windows.
  auto bmp = std::make_shared<BitmapObject>();
  bmp->raster = std::make_shared<Raster>(1, 1, 0);
  // Flagged stock so that DeleteDC removes this bitmap's handle only while the DC still holds its
  // own 1x1 bitmap.
  bmp->stock = true;
  dc->bitmap = bmp;
  dc->bitmapHandle = RegisterObject(bmp);
  dc->raster = bmp->raster;
  dc->area = Region(RECT{0, 0, 1, 1});
  ResetDcState(*dc);
  dc->UpdateClip();
  return static_cast<HDC>(RegisterObject(dc));
}

// The port is obsolete on Windows too (ignored since 32-bit Windows).
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const void* devMode) {
  // A copy of the factory, so a factory that sets another factory does not deadlock on the mutex.
  PrinterFactory factory;
  {
    std::lock_guard lock(printerMutex);
    factory = printerFactory;
  }
  // "DISPLAY" gives an information DC over a 1x1 raster; every other driver name goes to the
  // printer factory, and with no factory set the call fails.
  if (driver && std::string_view(driver) == "DISPLAY") {
    auto screen = std::make_shared<Raster>(1, 1, 0);
    return CreateRasterDC(screen, POINT{0, 0}, Region(RECT{0, 0, 1, 1}), nullptr, DcKind::Info);
  }
  if (!factory) return nullptr;
  auto spec = factory(driver, device, devMode);
  return spec ? CreatePrinterDC(*spec) : nullptr;
}

// Writes the DIB working copy back before the bitmap is released, and abandons an open print job
// rather than finishing it.
BOOL DeleteDC(HDC handle) {
  auto dc = LookupDC(handle);
  if (!dc) return FALSE;
  if (dc->bitmap) {
    dc->bitmap->FlushToDib();
    --dc->bitmap->selectedCount;
  }
  if (dc->kind == DcKind::Printer && dc->docOpen && dc->printer) dc->printer->AbortDoc();
  if (dc->kind == DcKind::Memory && dc->bitmap && dc->bitmap->stock) UnregisterObject(dc->bitmapHandle);
  return UnregisterObject(handle) ? TRUE : FALSE;
}

// Returns the new depth, counting from 1; that number is what RestoreDC takes.
int SaveDC(HDC handle) {
  auto dc = LookupDC(handle);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int savedDc) {
  auto dc = LookupDC(handle);
  if (!dc || dc->saved.empty()) return FALSE;
  // A negative level counts back from the newest save: with 3 saved, -1 means 3. Restoring level 2
  // with 3 saved copies saved[1] and keeps only saved[0], so a level can be restored only once.
  const int level = savedDc < 0 ? static_cast<int>(dc->saved.size()) + 1 + savedDc : savedDc;
  if (level < 1 || level > static_cast<int>(dc->saved.size())) return FALSE;
  dc->state = dc->saved[level - 1];
  dc->saved.resize(level - 1);
  dc->UpdateClip();
  return TRUE;
}

// An unknown handle gives 0 for every index.
int GetDeviceCaps(HDC handle, int index) {
  auto dc = LookupDC(handle);
  if (!dc) return 0;
  const DeviceCaps& c = dc->caps;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return c.technology;
    // Millimetres from pixels and dots per inch: 1920 pixels at 96 dpi give 1920 * 254 / 960 =
    // 508.
    case HORZSIZE: return c.horzRes * 254 / (c.logPixelsX * 10);
    case VERTSIZE: return c.vertRes * 254 / (c.logPixelsY * 10);
    case HORZRES: return c.horzRes;
    case VERTRES: return c.vertRes;
    case BITSPIXEL: return c.bitsPerPixel;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return c.logPixelsX;
    case LOGPIXELSY: return c.logPixelsY;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    // Physical page values exist only for printers; other DCs report 0.
    case PHYSICALWIDTH: return c.technology == DT_RASPRINTER ? c.physicalWidth : 0;
    case PHYSICALHEIGHT: return c.technology == DT_RASPRINTER ? c.physicalHeight : 0;
    case PHYSICALOFFSETX: return c.technology == DT_RASPRINTER ? c.physicalOffsetX : 0;
    case PHYSICALOFFSETY: return c.technology == DT_RASPRINTER ? c.physicalOffsetY : 0;
    default: return 0;
  }
}

// ---- Attributes ----
#define WV_DC_SETTER(Name, Type, field, bad) \
  Type Set##Name(HDC handle, Type value) {   \
    auto dc = LookupDC(handle);              \
    if (!dc) return bad;                     \
    Type old = dc->state.field;              \
    dc->state.field = value;                 \
    return old;                              \
  }                                          \
  Type Get##Name(HDC handle) {               \
    auto dc = LookupDC(handle);              \
    return dc ? dc->state.field : bad;       \
  }
// Each line defines SetX, which returns the previous value, and GetX; both return the last
// argument for an unknown handle.
WV_DC_SETTER(TextColor, COLORREF, textColor, CLR_INVALID)
WV_DC_SETTER(BkColor, COLORREF, bkColor, CLR_INVALID)
WV_DC_SETTER(TextAlign, UINT, textAlign, 0xFFFFFFFFu)
WV_DC_SETTER(TextCharacterExtra, int, charExtra, 0x80000000)
#undef WV_DC_SETTER

int SetBkMode(HDC handle, int mode) {
  auto dc = LookupDC(handle);
  // Any mode other than OPAQUE or TRANSPARENT is refused with 0 and leaves the mode unchanged.
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = dc->state.bkMode;
  dc->state.bkMode = mode;
  return old;
}
int GetBkMode(HDC handle) {
  auto dc = LookupDC(handle);
  return dc ? dc->state.bkMode : 0;
}
int SetROP2(HDC handle, int mode) {
  auto dc = LookupDC(handle);
  // Modes outside R2_BLACK to R2_WHITE are refused with 0.
  if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
  int old = dc->state.rop2;
  dc->state.rop2 = mode;
  return old;
}
int GetROP2(HDC handle) {
  auto dc = LookupDC(handle);
  return dc ? dc->state.rop2 : 0;
}
// Only MM_TEXT is drawn; other modes are remembered so that programs read back what they set.
int SetMapMode(HDC handle, int mode) {
  auto dc = LookupDC(handle);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->state.mapMode;
  dc->state.mapMode = mode;
  return old;
}
int GetMapMode(HDC handle) {
  auto dc = LookupDC(handle);
  return dc ? dc->state.mapMode : 0;
}
int SetStretchBltMode(HDC handle, int mode) {
  // The mode is stored only; StretchBlt scales nearest-neighbour whatever it is.
  auto dc = LookupDC(handle);
  if (!dc) return 0;
  int old = dc->state.stretchMode;
  dc->state.stretchMode = mode;
  return old;
}

// ---- Coordinates ----
BOOL SetViewportOrgEx(HDC handle, int x, int y, LPPOINT old) {
  auto dc = LookupDC(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->state.viewportOrg;
  dc->state.viewportOrg = POINT{x, y};
  return TRUE;
}
BOOL GetViewportOrgEx(HDC handle, LPPOINT origin) {
  auto dc = LookupDC(handle);
  if (!dc || !origin) return FALSE;
  *origin = dc->state.viewportOrg;
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, LPPOINT old) {
  auto dc = LookupDC(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->state.viewportOrg;
  dc->state.viewportOrg.x += dx;
  dc->state.viewportOrg.y += dy;
  return TRUE;
}
BOOL SetWindowOrgEx(HDC handle, int x, int y, LPPOINT old) {
  auto dc = LookupDC(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->state.windowOrg;
  dc->state.windowOrg = POINT{x, y};
  return TRUE;
}
BOOL GetWindowOrgEx(HDC handle, LPPOINT origin) {
  auto dc = LookupDC(handle);
  if (!dc || !origin) return FALSE;
  *origin = dc->state.windowOrg;
  return TRUE;
}
BOOL SetBrushOrgEx(HDC handle, int x, int y, LPPOINT old) {
  auto dc = LookupDC(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->state.brushOrg;
  dc->state.brushOrg = POINT{x, y};
  return TRUE;
}
BOOL GetBrushOrgEx(HDC handle, LPPOINT origin) {
  auto dc = LookupDC(handle);
  if (!dc || !origin) return FALSE;
  *origin = dc->state.brushOrg;
  return TRUE;
}
// Only a translation: device = logical + viewport origin - window origin. With viewport (10, 0)
// and window (4, 0), logical x 5 becomes 11; DPtoLP undoes it.
BOOL LPtoDP(HDC handle, LPPOINT points, int count) {
  auto dc = LookupDC(handle);
  if (!dc || !points) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x += dc->state.viewportOrg.x - dc->state.windowOrg.x;
    points[i].y += dc->state.viewportOrg.y - dc->state.windowOrg.y;
  }
  return TRUE;
}
BOOL DPtoLP(HDC handle, LPPOINT points, int count) {
  auto dc = LookupDC(handle);
  if (!dc || !points) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x -= dc->state.viewportOrg.x - dc->state.windowOrg.x;
    points[i].y -= dc->state.viewportOrg.y - dc->state.windowOrg.y;
  }
  return TRUE;
}

// ---- Regions ----
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Swapped corners are put in order, so (10, 10, 0, 0) makes the same region as (0, 0, 10, 10).
  auto r = std::make_shared<RegionObject>();
  r->region = Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return static_cast<HRGN>(RegisterObject(r));
}
HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  auto d = Lookup<RegionObject>(dst);
  auto ra = Lookup<RegionObject>(a);
  // RGN_COPY ignores b, so b may be null only in that mode.
  if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    d->region = ra->region;
  } else {
    auto rb = Lookup<RegionObject>(b);
    if (!rb) return ERROR;
    d->region = Region::Combine(ra->region, rb->region, mode);
  }
  return d->region.Complexity();
}
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = Lookup<RegionObject>(region);
  if (!r) return FALSE;
  r->region = Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return TRUE;
}
int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = Lookup<RegionObject>(region);
  if (!r) return ERROR;
  r->region.Offset(dx, dy);
  return r->region.Complexity();
}
BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = Lookup<RegionObject>(a);
  auto rb = Lookup<RegionObject>(b);
  if (!ra || !rb) return FALSE;
  // Compare as sets: the symmetric difference is empty.
  return Region::Combine(ra->region, rb->region, RGN_XOR).Empty();
}
BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = Lookup<RegionObject>(region);
  return r && r->region.Contains(x, y);
}
BOOL RectInRegion(HRGN region, const RECT* rect) {
  auto r = Lookup<RegionObject>(region);
  return r && rect && r->region.Intersects(*rect);
}
int GetRgnBox(HRGN region, LPRECT rect) {
  auto r = Lookup<RegionObject>(region);
  if (!r || !rect) return ERROR;
  *rect = r->region.Bounds();
  return r->region.Complexity();
}

// ---- Clipping ----
int ExtSelectClipRgn(HDC handle, HRGN region, int mode) {
  // A null region is accepted only with RGN_COPY and removes the user clip. With no user clip yet,
  // the region is combined with kEverything: RGN_AND gives the region itself, RGN_DIFF everything
  // outside it.
  auto dc = LookupDC(handle);
  if (!dc) return ERROR;
  if (!region) {
    if (mode != RGN_COPY) return ERROR;
    dc->state.userClip.reset();
  } else {
    auto r = Lookup<RegionObject>(region);
    if (!r) return ERROR;
    if (mode == RGN_COPY || !dc->state.userClip) {
      Region base = dc->state.userClip ? *dc->state.userClip : Region(kEverything);
      dc->state.userClip = mode == RGN_COPY ? r->region : Region::Combine(base, r->region, mode);
    } else {
      dc->state.userClip = Region::Combine(*dc->state.userClip, r->region, mode);
    }
  }
  dc->UpdateClip();
  return dc->clip.Complexity();
}
int SelectClipRgn(HDC handle, HRGN region) { return ExtSelectClipRgn(handle, region, RGN_COPY); }

static int CombineClipRect(HDC handle, int left, int top, int right, int bottom, int mode) {
  auto dc = LookupDC(handle);
  if (!dc) return ERROR;
  // Rectangles come in logical coordinates and are stored in device coordinates, shifted by
  // viewport origin minus window origin.
  const int ox = dc->state.viewportOrg.x - dc->state.windowOrg.x;
  const int oy = dc->state.viewportOrg.y - dc->state.windowOrg.y;
  Region rect(RECT{std::min(left, right) + ox, std::min(top, bottom) + oy, std::max(left, right) + ox,
                   std::max(top, bottom) + oy});
  // Excluding a rectangle with no user clip yet leaves everything except that rectangle.
  Region base = dc->state.userClip ? *dc->state.userClip : Region(kEverything);
  dc->state.userClip = Region::Combine(base, rect, mode);
  dc->UpdateClip();
  return dc->clip.Complexity();
}
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return CombineClipRect(dc, left, top, right, bottom, RGN_AND);
}
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return CombineClipRect(dc, left, top, right, bottom, RGN_DIFF);
}
int OffsetClipRgn(HDC handle, int dx, int dy) {
  auto dc = LookupDC(handle);
  if (!dc) return ERROR;
  // Without a user clip there is nothing to move, but the current complexity is still returned.
  if (dc->state.userClip) dc->state.userClip->Offset(dx, dy);
  dc->UpdateClip();
  return dc->clip.Complexity();
}
int GetClipBox(HDC handle, LPRECT rect) {
  auto dc = LookupDC(handle);
  if (!dc || !rect) return ERROR;
  if (dc->clip.Empty()) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // clipBounds is in raster coordinates; the offsets are taken off again to answer in logical
  // coordinates.
  RECT b = dc->clipBounds;
  OffsetRect(&b, -dc->OffsetX(), -dc->OffsetY());
  *rect = b;
  return dc->clip.Complexity();
}
int GetClipRgn(HDC handle, HRGN region) {
  auto dc = LookupDC(handle);
  auto r = Lookup<RegionObject>(region);
  // -1 is an error, 0 means the DC has no user clip and the region is left as it was, 1 means the
  // clip was copied into it.
  if (!dc || !r) return -1;
  if (!dc->state.userClip) return 0;
  r->region = *dc->state.userClip;
  return 1;
}
BOOL PtVisible(HDC handle, int x, int y) {
  auto dc = LookupDC(handle);
  return dc && dc->Visible(x + dc->OffsetX(), y + dc->OffsetY());
}
BOOL RectVisible(HDC handle, const RECT* rect) {
  auto dc = LookupDC(handle);
  if (!dc || !rect) return FALSE;
  RECT r = *rect;
  OffsetRect(&r, dc->OffsetX(), dc->OffsetY());
  return dc->clip.Intersects(r);
}

// ---- Printing ----
int StartDoc(HDC handle, const DOCINFO* info) {
  auto dc = LookupDC(handle);
  // Only a printer DC with no document open can start one; the printer's positive result is passed
  // back unchanged.
  if (!dc || dc->kind != DcKind::Printer || !dc->printer || dc->docOpen) return SP_ERROR;
  DOCINFO di{};
  if (info) di = *info;
  const int r = dc->printer->StartDoc(di);
  if (r <= 0) return SP_ERROR;
  dc->docOpen = true;
  return r;
}
int StartPage(HDC handle) {
  auto dc = LookupDC(handle);
  if (!dc || dc->kind != DcKind::Printer || !dc->docOpen || dc->pageOpen) return SP_ERROR;
  if (dc->printer->StartPage() <= 0) return SP_ERROR;
  // Each page starts white; the raster's version at this point tells the ENDDOC escape whether
  // anything was drawn since.
  dc->raster->Fill(0x00FFFFFF);
  dc->pageOpen = true;
  dc->pageStartVersion = dc->raster->Version();
  return 1;
}
int EndPage(HDC handle) {
  auto dc = LookupDC(handle);
  if (!dc || dc->kind != DcKind::Printer || !dc->pageOpen) return SP_ERROR;
  // The page counts as closed even when the printer reports a failure.
  dc->pageOpen = false;
  return dc->printer->EndPage(*dc->raster) > 0 ? 1 : SP_ERROR;
}
int EndDoc(HDC handle) {
  auto dc = LookupDC(handle);
  if (!dc || dc->kind != DcKind::Printer || !dc->docOpen) return SP_ERROR;
  // A page still open is ended first, so EndDoc alone finishes the last page.
  if (dc->pageOpen) EndPage(handle);
  dc->docOpen = false;
  return dc->printer->EndDoc() > 0 ? 1 : SP_ERROR;
}
int AbortDoc(HDC handle) {
  auto dc = LookupDC(handle);
  if (!dc || dc->kind != DcKind::Printer || !dc->docOpen) return SP_ERROR;
  dc->docOpen = dc->pageOpen = false;
  return dc->printer->AbortDoc() > 0 ? 1 : SP_ERROR;
}
int Escape(HDC handle, int escape, int inSize, LPCSTR in, LPVOID out) {
  auto dc = LookupDC(handle);
  if (!dc || dc->kind != DcKind::Printer) return 0;
  auto point = [out](int x, int y) {
    if (!out) return SP_ERROR;
    *static_cast<POINT*>(out) = POINT{x, y};
    return 1;
  };
  switch (escape) {
    case QUERYESCSUPPORT: {
      // The escape asked about is an int read from the input bytes; a shorter input answers 0.
      if (!in || inSize < static_cast<int>(sizeof(int))) return 0;
      int asked = 0;
      std::memcpy(&asked, in, sizeof asked);
      for (int known : {NEWFRAME, ABORTDOC, QUERYESCSUPPORT, STARTDOC, ENDDOC, GETPHYSPAGESIZE, GETPRINTINGOFFSET,
                        GETSCALINGFACTOR})
        if (asked == known) return 1;
      return 0;
    }
    case STARTDOC: {
      // The input is the document name (inSize bytes, not necessarily terminated).
      const std::string name = in ? std::string(in, static_cast<std::size_t>(std::max(0, inSize))).c_str() : "";
      // The name stops at the first zero byte within inSize, since only its c_str() part is kept.
      DOCINFO info{sizeof(DOCINFO), name.c_str(), nullptr, nullptr, 0};
      const int r = StartDoc(handle, &info);
      // The old escape sequence has no separate start of page, so STARTDOC opens the first page as
      // well.
      return r > 0 && StartPage(handle) > 0 ? r : SP_ERROR;
    }
    case NEWFRAME:
      // NEWFRAME ends the current page and opens the next; ENDDOC drops that next page when
      // nothing was drawn on it.
      if (EndPage(handle) <= 0) return SP_ERROR;
      return StartPage(handle) > 0 ? 1 : SP_ERROR;
    case ENDDOC:
      // The page NEWFRAME opened after the last one is not a page unless something was drawn.
      if (dc->pageOpen && dc->raster->Version() == dc->pageStartVersion) dc->pageOpen = false;
      return EndDoc(handle);
    case ABORTDOC: return AbortDoc(handle);
    case GETPHYSPAGESIZE: return point(dc->caps.physicalWidth, dc->caps.physicalHeight);
    case GETPRINTINGOFFSET: return point(dc->caps.physicalOffsetX, dc->caps.physicalOffsetY);
    // Reports (0, 0) for the scaling factor.
    case GETSCALINGFACTOR: return point(0, 0);  // the printer scales nothing itself
    default: return 0;
  }
}
