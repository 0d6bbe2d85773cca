// The drawing objects behind the GDI handles and the table that maps handles to them.
//
// Handles are numbers that are never reused. A device context holds its selected objects by
// shared pointer, so deleting a selected pen or bitmap only drops the handle: the context
// keeps drawing with it until something else is selected (Windows refuses the delete; both
// leave the program safe).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/raster.h"
#include "platform/gdi/raster_dc.h"
#include "platform/gdi/region.h"
#include "platform/gdi/user_drawing.h"
#include "platform/gdi/wingdi.h"

namespace wv::gdi {

class FontInstance;
struct PrinterDevice;

struct GdiObject {
  virtual ~GdiObject() = default;
  virtual UINT Type() const = 0;
  bool stock = false;
};

struct PenObject : GdiObject {
  UINT Type() const override { return OBJ_PEN; }
  int style = PS_SOLID;  // PS_ style with the end-cap/join bits removed
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;          // DC_PEN: colour from SetDCPenColor
  std::vector<int> userStyle;  // PS_USERSTYLE: on, off, on, off ... in pixels
};

struct BrushObject : GdiObject {
  UINT Type() const override { return OBJ_BRUSH; }
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  bool dcBrush = false;
};

struct FontObject : GdiObject {
  UINT Type() const override { return OBJ_FONT; }
  LOGFONT logFont{};
  std::shared_ptr<FontInstance> Instance();  // resolved on first use

 private:
  std::shared_ptr<FontInstance> instance_;
};

// A bitmap: its pixels for drawing, and for a DIB section also the DIB memory the program
// sees. A 32-bit DIB is drawn in place; other depths keep a 32-bit working copy that is
// written back to the DIB memory (quantised to its colour table) when drawing is flushed.
struct BitmapObject : GdiObject {
  UINT Type() const override { return OBJ_BITMAP; }
  std::shared_ptr<Raster> raster;
  int bitsPerPixel = 32;
  bool isDib = false;
  // DIB section memory.
  std::vector<std::uint8_t> dibStorage;
  std::uint8_t* dibBits = nullptr;
  int dibStride = 0;  // bytes per row
  bool dibTopDown = false;
  std::vector<RGBQUAD> colorTable;
  bool dirty = false;  // the working copy has changes not yet in the DIB memory
  int selectedCount = 0;

  bool DrawsInPlace() const { return !isDib || bitsPerPixel == 32; }
  void FlushToDib();   // working copy -> DIB memory
  void LoadFromDib();  // DIB memory -> working copy
};

struct RegionObject : GdiObject {
  UINT Type() const override { return OBJ_REGION; }
  Region region;
};

struct PaletteObject : GdiObject {
  UINT Type() const override { return OBJ_PAL; }
  std::vector<PALETTEENTRY> entries;
};

enum class DcKind { Memory, Window, Printer, Info };

struct DcState {
  std::shared_ptr<PenObject> pen;
  std::shared_ptr<BrushObject> brush;
  std::shared_ptr<FontObject> font;
  std::shared_ptr<PaletteObject> palette;
  HGDIOBJ penHandle = nullptr, brushHandle = nullptr, fontHandle = nullptr, paletteHandle = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0x00FFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int mapMode = MM_TEXT;
  int stretchMode = BLACKONWHITE;
  int charExtra = 0;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT position{0, 0};
  COLORREF dcPenColor = 0;
  COLORREF dcBrushColor = 0x00FFFFFF;
  POINT brushOrg{0, 0};            // where hatch patterns start, in device units
  std::optional<Region> userClip;  // in device units (before the device origin)
};

// Capabilities of what a DC draws on (the display, a page of a printer).
struct DeviceCaps {
  int technology = DT_RASDISPLAY;
  int horzRes = 1920, vertRes = 1080;
  int logPixelsX = 96, logPixelsY = 96;
  int bitsPerPixel = 32;
  int physicalWidth = 0, physicalHeight = 0, physicalOffsetX = 0, physicalOffsetY = 0;
};

struct DeviceContext final : GdiObject {
  UINT Type() const override { return kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC; }
  DcKind kind = DcKind::Memory;
  std::shared_ptr<Raster> raster;        // where pixels go
  std::shared_ptr<BitmapObject> bitmap;  // memory DC: the selected bitmap
  HGDIOBJ bitmapHandle = nullptr;
  POINT deviceOrigin{0, 0};  // where device (0,0) lies in the raster
  Region area;               // drawable part of the raster (raster coordinates)
  HWND window = nullptr;
  DeviceCaps caps;
  std::shared_ptr<PrinterDevice> printer;  // printer DCs
  bool pageOpen = false, docOpen = false;
  std::uint64_t pageStartVersion = 0;  // the raster's version when the page was started
  DcState state;
  std::vector<DcState> saved;

  // Derived: the effective clip in raster coordinates, rebuilt when anything it depends on changes.
  Region clip;
  RECT clipBounds{0, 0, 0, 0};
  bool clipIsRect = false;
  void UpdateClip();

  // Logical to raster coordinates (MM_TEXT: a translation).
  int OffsetX() const { return deviceOrigin.x + state.viewportOrg.x - state.windowOrg.x; }
  int OffsetY() const { return deviceOrigin.y + state.viewportOrg.y - state.windowOrg.y; }
  bool Visible(int rx, int ry) const {
    if (rx < clipBounds.left || rx >= clipBounds.right || ry < clipBounds.top || ry >= clipBounds.bottom) return false;
    return clipIsRect || clip.Contains(rx, ry);
  }
  // Called after drawing: DIB working copies become dirty, compositors see a new version.
  void Touched() {
    if (bitmap && !bitmap->DrawsInPlace()) bitmap->dirty = true;
    if (raster) raster->Touch();
  }
  COLORREF PenColor() const { return state.pen->dcPen ? state.dcPenColor : state.pen->color; }
  COLORREF BrushColor() const { return state.brush->dcBrush ? state.dcBrushColor : state.brush->color; }
  bool HasBrush() const { return state.brush && state.brush->style != BS_NULL; }
  bool HasPen() const { return state.pen && (state.pen->style & PS_STYLE_MASK) != PS_NULL; }
};

// ---- Handle table ----
HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> LookupObject(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> Lookup(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(LookupObject(handle));
}
// Every drawing call looks its DC up: by the object's type, without a run-time cast.
inline std::shared_ptr<DeviceContext> LookupDC(HDC dc) {
  std::shared_ptr<GdiObject> o = LookupObject(dc);
  if (!o || (o->Type() != OBJ_DC && o->Type() != OBJ_MEMDC)) return nullptr;
  return std::static_pointer_cast<DeviceContext>(std::move(o));
}
bool UnregisterObject(HGDIOBJ handle);
// Writes every DIB section's pending drawing back to its memory (GdiFlush).
void FlushDirtyDibs();

// Stock objects and defaults.
void EnsureStockObjects();
void ResetDcState(DeviceContext& dc);

// ---- Device contexts over a raster (the window manager's part is in raster_dc.h) ----
HDC CreateRasterDC(std::shared_ptr<Raster> raster, POINT origin, const Region& area, HWND window, DcKind kind);
// Restricts a DC's drawable area further.
void SetDcArea(HDC dc, const Region& area);
std::shared_ptr<Raster> DcRaster(HDC dc);

// The fixed 256-colour system palette: the 20 static colours and a colour cube between them.
const std::vector<PALETTEENTRY>& SystemPalette();
// Nearest index in a colour table (pixel 0x00RRGGBB).
int NearestColorIndex(const std::vector<RGBQUAD>& table, std::uint32_t pixel);

}  // namespace wv::gdi
