// The GDI handle table, stock objects, and creation, selection and deletion of objects.
#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/mbcs.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/font_engine.h"

namespace wv::gdi {
namespace {

// Maps handle values to objects. next starts at 0x20000 and only grows by 4, so handles are
// non-zero and are not reused.
struct HandleTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
  std::uintptr_t next = 0x20000;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // outlives static destructors of users
  return *table;
}

// Indexed by the stock object constants. Entries not set stay null.
HGDIOBJ stockObjects[20] = {};

std::shared_ptr<FontObject> MakeFont(const char* face, LONG height, LONG weight) {
  auto f = std::make_shared<FontObject>();
  f->logFont.lfHeight = height;
  f->logFont.lfWeight = weight;
  f->logFont.lfCharSet = SHIFTJIS_CHARSET;
  mbcs::CopyToField(f->logFont.lfFaceName, face);
  return f;
}

template <class T>
HGDIOBJ RegisterStock(std::shared_ptr<T> object) {
  // The stock flag makes DeleteObject report success without removing the object.
  object->stock = true;
  return RegisterObject(std::move(object));
}

}  // namespace

std::shared_ptr<FontInstance> FontObject::Instance() {
  // Resolved on first use and kept, so later changes to logFont do not reach the instance.
  if (!instance_) instance_ = FontInstance::Get(logFont);
  return instance_;
}

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  const std::uintptr_t id = t.next;
  t.next += 4;
  t.objects.emplace(id, std::move(object));
  return reinterpret_cast<HGDIOBJ>(id);
}

std::shared_ptr<GdiObject> LookupObject(HGDIOBJ handle) {
  if (!handle) return nullptr;
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  // The caller gets its own shared_ptr, so the object outlives a DeleteObject that runs meanwhile.
  return it == t.objects.end() ? nullptr : it->second;
}

bool UnregisterObject(HGDIOBJ handle) {
  // doomed is declared before the lock, so it is destroyed after the lock is released; an object's
  // destructor never runs while the non-recursive table mutex is held.
  std::shared_ptr<GdiObject> doomed;  // released outside the lock
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  doomed = std::move(it->second);
  t.objects.erase(it);
  return true;
}

void FlushDirtyDibs() {
  // Dirty bitmaps are collected under the lock and flushed after it, so the writes do not hold the
  // table.
  std::vector<std::shared_ptr<BitmapObject>> dirty;
  {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    for (auto& [id, object] : t.objects)
      if (auto b = std::dynamic_pointer_cast<BitmapObject>(object); b && b->dirty) dirty.push_back(b);
  }
  for (auto& b : dirty) b->FlushToDib();
}

void EnsureStockObjects() {
  static std::once_flag once;
  // Registration runs once even when called from several threads.
  std::call_once(once, [] {
    auto brush = [](COLORREF c, UINT style = BS_SOLID) {
      auto b = std::make_shared<BrushObject>();
      b->color = c;
      b->style = style;
      return b;
    };
    auto pen = [](COLORREF c, int style = PS_SOLID) {
      auto p = std::make_shared<PenObject>();
      p->color = c;
      p->style = style;
      return p;
    };
    stockObjects[WHITE_BRUSH] = RegisterStock(brush(RGB(255, 255, 255)));
    stockObjects[LTGRAY_BRUSH] = RegisterStock(brush(RGB(192, 192, 192)));
    stockObjects[GRAY_BRUSH] = RegisterStock(brush(RGB(128, 128, 128)));
    stockObjects[DKGRAY_BRUSH] = RegisterStock(brush(RGB(64, 64, 64)));
    stockObjects[BLACK_BRUSH] = RegisterStock(brush(RGB(0, 0, 0)));
    stockObjects[NULL_BRUSH] = RegisterStock(brush(0, BS_NULL));
    stockObjects[WHITE_PEN] = RegisterStock(pen(RGB(255, 255, 255)));
    stockObjects[BLACK_PEN] = RegisterStock(pen(RGB(0, 0, 0)));
    stockObjects[NULL_PEN] = RegisterStock(pen(0, PS_NULL));
    stockObjects[OEM_FIXED_FONT] = RegisterStock(MakeFont("ＭＳ ゴシック", -13, FW_NORMAL));
    stockObjects[ANSI_FIXED_FONT] = RegisterStock(MakeFont("ＭＳ ゴシック", -13, FW_NORMAL));
    stockObjects[ANSI_VAR_FONT] = RegisterStock(MakeFont("ＭＳ Ｐゴシック", -12, FW_NORMAL));
    stockObjects[SYSTEM_FONT] = RegisterStock(MakeFont("ＭＳ Ｐゴシック", 16, FW_NORMAL));
    stockObjects[DEVICE_DEFAULT_FONT] = RegisterStock(MakeFont("ＭＳ Ｐゴシック", 16, FW_NORMAL));
    stockObjects[SYSTEM_FIXED_FONT] = RegisterStock(MakeFont("ＭＳ ゴシック", 16, FW_NORMAL));
    stockObjects[DEFAULT_GUI_FONT] = RegisterStock(MakeFont("MS UI Gothic", -12, FW_NORMAL));
    auto pal = std::make_shared<PaletteObject>();
    pal->entries = SystemPalette();
    stockObjects[DEFAULT_PALETTE] = RegisterStock(pal);
    // The DC brush and DC pen are flagged so that drawing uses the DC's own colours; FillRect, for
    // example, reads dcBrushColor.
    auto dcBrush = brush(RGB(255, 255, 255));
    dcBrush->dcBrush = true;
    stockObjects[DC_BRUSH] = RegisterStock(dcBrush);
    auto dcPen = pen(0);
    dcPen->dcPen = true;
    stockObjects[DC_PEN] = RegisterStock(dcPen);
  });
}

// A fresh state with a black pen, white brush, system font and default palette.
void ResetDcState(DeviceContext& dc) {
  EnsureStockObjects();
  dc.state = DcState{};
  dc.state.penHandle = stockObjects[BLACK_PEN];
  dc.state.pen = Lookup<PenObject>(dc.state.penHandle);
  dc.state.brushHandle = stockObjects[WHITE_BRUSH];
  dc.state.brush = Lookup<BrushObject>(dc.state.brushHandle);
  dc.state.fontHandle = stockObjects[SYSTEM_FONT];
  dc.state.font = Lookup<FontObject>(dc.state.fontHandle);
  dc.state.paletteHandle = stockObjects[DEFAULT_PALETTE];
  dc.state.palette = Lookup<PaletteObject>(dc.state.paletteHandle);
}

const std::vector<PALETTEENTRY>& SystemPalette() {
  static const std::vector<PALETTEENTRY> palette = [] {
    std::vector<PALETTEENTRY> p(256, PALETTEENTRY{0, 0, 0, 0});
    static const BYTE lowStatic[10][3] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                          {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                          {192, 220, 192}, {166, 202, 240}};
    static const BYTE highStatic[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                           {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                           {0, 255, 255},   {255, 255, 255}};
    // Layout: 10 fixed colours at 0 to 9, a 6x6x6 cube at 10 to 225, 20 greys at 226 to 245 and 10
    // fixed colours at 246 to 255.
    for (int i = 0; i < 10; ++i) {
      p[i] = PALETTEENTRY{lowStatic[i][0], lowStatic[i][1], lowStatic[i][2], 0};
      p[246 + i] = PALETTEENTRY{highStatic[i][0], highStatic[i][1], highStatic[i][2], 0};
    }
    // 6x6x6 colour cube (216 entries) and 20 greys fill 10..245.
    int n = 10;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          p[n++] = PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0};
    for (int i = 0; n < 246; ++i, ++n) {
      // The greys run from 8 to 236 in steps of 12.
      const BYTE v = static_cast<BYTE>(8 + i * 12);
      p[n] = PALETTEENTRY{v, v, v, 0};
    }
    return p;
  }();
  return palette;
}

// Squared RGB distance; the first closest entry wins ties and an exact match stops the search. An
// empty table returns 0.
int NearestColorIndex(const std::vector<RGBQUAD>& table, std::uint32_t pixel) {
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  int best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const long dr = r - table[i].rgbRed, dg = g - table[i].rgbGreen, db = b - table[i].rgbBlue;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

void BitmapObject::FlushToDib() {
  // Writes back only a DIB whose raster is a separate copy and has changed.
  if (!isDib || DrawsInPlace() || !dirty) return;
  WriteRasterToDib(*raster, dibBits, bitsPerPixel, dibStride, dibTopDown, colorTable);
  dirty = false;
}

void BitmapObject::LoadFromDib() {
  // Reloads the raster from the DIB bits and clears dirty. SelectObject calls it only on a clean
  // bitmap, so unflushed drawing is not overwritten.
  if (!isDib || DrawsInPlace()) return;
  ReadDibToRaster(dibBits, bitsPerPixel, dibStride, dibTopDown, colorTable, *raster);
  dirty = false;
}

}  // namespace wv::gdi

using namespace wv::gdi;

HGDIOBJ GetStockObject(int index) {
  EnsureStockObjects();
  // Out-of-range indices give null.
  if (index < 0 || index >= 20) return nullptr;
  return stockObjects[index];
}

DWORD GetObjectType(HGDIOBJ object) {
  auto o = LookupObject(object);
  return o ? o->Type() : 0;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto o = LookupObject(object);
  // DCs cannot be deleted here. Stock objects report success and stay registered.
  if (!o || o->Type() == OBJ_DC || o->Type() == OBJ_MEMDC) return FALSE;
  if (o->stock) return TRUE;
  // The DIB bits get the last drawing before the object is dropped.
  if (auto bmp = std::dynamic_pointer_cast<BitmapObject>(o)) bmp->FlushToDib();
  return UnregisterObject(object) ? TRUE : FALSE;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  auto p = std::make_shared<PenObject>();
  // Styles above PS_ALTERNATE become solid, widths below 1 become 1, and the colour's top byte is
  // cleared.
  p->style = style & PS_STYLE_MASK;
  if (p->style > PS_ALTERNATE) p->style = PS_SOLID;
  p->width = width < 1 ? 1 : width;
  p->color = color & 0x00FFFFFF;
  return static_cast<HPEN>(RegisterObject(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  if (!brush) return nullptr;
  const bool user = (style & PS_STYLE_MASK) == PS_USERSTYLE;
  // A user style needs 1 to 16 lengths.
  if (user && (styleCount == 0 || styleCount > 16 || !styles)) return nullptr;
  HPEN h = CreatePen(static_cast<int>(style & PS_STYLE_MASK), static_cast<int>(width), brush->lbColor);
  if (user) {
    auto pen = Lookup<PenObject>(h);
    int total = 0;
    for (DWORD i = 0; i < styleCount; ++i) {
      // Each length is capped at 65536.
      pen->userStyle.push_back(static_cast<int>(std::min<DWORD>(styles[i], 1u << 16)));
      total += pen->userStyle.back();
    }
    // An odd count is repeated once, so the dashes keep alternating on and off: {2,1,4} becomes
    // {2,1,4,2,1,4}.
    if (styleCount % 2) pen->userStyle.insert(pen->userStyle.end(), pen->userStyle.begin(), pen->userStyle.end());
    if (total == 0) pen->userStyle.clear();  // nothing but zero lengths: solid
  }
  return h;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<BrushObject>();
  b->color = color & 0x00FFFFFF;
  return static_cast<HBRUSH>(RegisterObject(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  auto b = std::make_shared<BrushObject>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color & 0x00FFFFFF;
  return static_cast<HBRUSH>(RegisterObject(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  // A null style returns the stock null brush; any style other than hatched becomes solid.
  if (brush->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (brush->lbStyle == BS_HATCHED) return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
  return CreateSolidBrush(brush->lbColor);
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  auto f = std::make_shared<FontObject>();
  f->logFont = *font;
  // Ensures the face name ends inside its field.
  f->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(RegisterObject(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR faceName) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName) wv::mbcs::CopyToField(lf.lfFaceName, faceName);
  return CreateFontIndirect(&lf);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette) return nullptr;
  auto p = std::make_shared<PaletteObject>();
  // Copies palNumEntries entries from the caller's array.
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(RegisterObject(p));
}

// Foreground or background makes no difference: the display has no hardware palette to share.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  auto d = LookupDC(dc);
  auto p = Lookup<PaletteObject>(palette);
  if (!d || !p) return nullptr;
  auto old = static_cast<HPALETTE>(d->state.paletteHandle);
  d->state.palette = p;
  d->state.paletteHandle = palette;
  return old;
}

// A 32-bit display maps no palette entries into a hardware palette: none are realised.
UINT RealizePalette(HDC) { return 0; }

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  auto d = LookupDC(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN: return d->state.penHandle;
    case OBJ_BRUSH: return d->state.brushHandle;
    case OBJ_FONT: return d->state.fontHandle;
    case OBJ_PAL: return d->state.paletteHandle;
    case OBJ_BITMAP: return d->bitmapHandle;
    default: return nullptr;
  }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto d = LookupDC(dc);
  auto o = LookupObject(object);
  if (!d || !o) return nullptr;
  switch (o->Type()) {
    case OBJ_PEN: {
      HGDIOBJ old = d->state.penHandle;
      d->state.pen = std::static_pointer_cast<PenObject>(o);
      d->state.penHandle = object;
      return old;
    }
    case OBJ_BRUSH: {
      HGDIOBJ old = d->state.brushHandle;
      d->state.brush = std::static_pointer_cast<BrushObject>(o);
      d->state.brushHandle = object;
      return old;
    }
    case OBJ_FONT: {
      HGDIOBJ old = d->state.fontHandle;
      d->state.font = std::static_pointer_cast<FontObject>(o);
      d->state.fontHandle = object;
      return old;
    }
    case OBJ_BITMAP: {
      // Bitmaps go only into memory DCs.
      if (d->kind != DcKind::Memory) return nullptr;
      auto bmp = std::static_pointer_cast<BitmapObject>(o);
      HGDIOBJ old = d->bitmapHandle;
      // The old bitmap is flushed and released. Reselecting the same bitmap leaves its count and
      // pixels alone.
      if (d->bitmap && d->bitmap != bmp) {
        d->bitmap->FlushToDib();
        --d->bitmap->selectedCount;
      }
      if (d->bitmap != bmp) {
        // A new bitmap is loaded from its DIB unless it holds unflushed drawing.
        if (!bmp->dirty) bmp->LoadFromDib();
        ++bmp->selectedCount;
      }
      d->bitmap = bmp;
      d->bitmapHandle = object;
      // The DC draws into the bitmap's raster, and its area and clip become the bitmap's size.
      d->raster = bmp->raster;
      d->area = Region(RECT{0, 0, bmp->raster->Width(), bmp->raster->Height()});
      d->UpdateClip();
      return old;
    }
    case OBJ_REGION: {
      auto r = std::static_pointer_cast<RegionObject>(o);
      // A region is selected as the clip, and the handle returned carries SelectClipRgn's result
      // code.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    }
    case OBJ_PAL: return SelectPalette(dc, static_cast<HPALETTE>(object), FALSE);
    default: return nullptr;
  }
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
  auto o = LookupObject(object);
  if (!o) return 0;
  // A null buffer asks for the size. Otherwise at most size bytes are copied, and a size of zero
  // or less copies nothing.
  auto put = [&](const void* data, int n) {
    if (!buffer) return n;
    const int copy = size < n ? size : n;
    if (copy <= 0) return 0;
    std::memcpy(buffer, data, static_cast<std::size_t>(copy));
    return copy;
  };
  switch (o->Type()) {
    case OBJ_PEN: {
      auto p = std::static_pointer_cast<PenObject>(o);
      LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
      return put(&lp, sizeof lp);
    }
    case OBJ_BRUSH: {
      auto b = std::static_pointer_cast<BrushObject>(o);
      LOGBRUSH lb{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
      return put(&lb, sizeof lb);
    }
    case OBJ_FONT: {
      auto f = std::static_pointer_cast<FontObject>(o);
      return put(&f->logFont, sizeof f->logFont);
    }
    case OBJ_BITMAP: {
      auto b = std::static_pointer_cast<BitmapObject>(o);
      // Flushed first so bmBits shows the latest drawing.
      b->FlushToDib();
      BITMAP bm{};
      bm.bmWidth = b->raster->Width();
      bm.bmHeight = b->raster->Height();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
      // A non-DIB stride is rounded up to 16 bits: width 10 at 24 bpp gives (240 + 15) / 16 * 2 =
      // 30 bytes.
      bm.bmWidthBytes = b->isDib ? b->dibStride : ((bm.bmWidth * b->bitsPerPixel + 15) / 16) * 2;
      bm.bmBits = b->isDib ? b->dibBits : nullptr;
      return put(&bm, sizeof bm);
    }
    case OBJ_PAL: {
      auto p = std::static_pointer_cast<PaletteObject>(o);
      // A palette reports only its entry count.
      WORD n = static_cast<WORD>(p->entries.size());
      return put(&n, sizeof n);
    }
    default: return 0;
  }
}

COLORREF SetDCPenColor(HDC dc, COLORREF color) {
  auto d = LookupDC(dc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->state.dcPenColor;
  d->state.dcPenColor = color & 0x00FFFFFF;
  return old;
}

COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
  auto d = LookupDC(dc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->state.dcBrushColor;
  d->state.dcBrushColor = color & 0x00FFFFFF;
  return old;
}

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, LPPALETTEENTRY entries) {
  const auto& p = SystemPalette();
  // A null array asks for the size, 256.
  if (!entries) return static_cast<UINT>(p.size());
  UINT n = 0;
  // Copies from start until count entries or the end of the palette.
  for (UINT i = start; i < p.size() && n < count; ++i, ++n) entries[n] = p[i];
  return n;
}
