// The drawing classes over the GDI calls, and the temporary wrappers of FromHandle.
#include <map>
#include <memory>
#include <mutex>

#include "platform/afx/afx_wnd.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// One mutex guards both wrapper maps, because FromHandle, Detach and AfxDeleteTempGdiObjects can
// reach them from different places.
std::mutex tempMutex;
// Temporary wrappers never own their handle: they are detached before they are deleted.
std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>& TempObjects() {
  // The maps are allocated with new and never freed, so they stay usable regardless of the order
  // in which static objects are destroyed.
  static auto* m = new std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>;
  return *m;
}
std::map<HDC, std::unique_ptr<CDC>>& TempDCs() {
  static auto* m = new std::map<HDC, std::unique_ptr<CDC>>;
  return *m;
}

// The wrapper's class is chosen from the handle's GDI object type, so the static_cast in
// CPen::FromHandle and its siblings lands on an object of that type; unknown types get a plain
// CGdiObject.
std::unique_ptr<CGdiObject> MakeWrapper(HGDIOBJ h) {
  switch (::GetObjectType(h)) {
    case OBJ_PEN: return std::make_unique<CPen>();
    case OBJ_BRUSH: return std::make_unique<CBrush>();
    case OBJ_FONT: return std::make_unique<CFont>();
    case OBJ_BITMAP: return std::make_unique<CBitmap>();
    case OBJ_REGION: return std::make_unique<CRgn>();
    default: return std::make_unique<CGdiObject>();
  }
}

}  // namespace

// Each handle is cleared before the maps are emptied, so the destructors (CGdiObject calling
// DeleteObject, CDC checking m_hDC) find nothing to delete and the GDI objects themselves survive.
void AfxDeleteTempGdiObjects() {
  std::lock_guard lock(tempMutex);
  for (auto& [h, o] : TempObjects()) o->m_hObject = nullptr;
  TempObjects().clear();
  for (auto& [h, d] : TempDCs()) d->m_hDC = d->m_hAttribDC = nullptr;
  TempDCs().clear();
}

// ---- CGdiObject ----
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  if (!h) return nullptr;
  std::lock_guard lock(tempMutex);
  // operator[] creates an empty slot the first time a handle is looked up.
  auto& w = TempObjects()[h];
  // A wrapper whose handle was changed or detached is replaced; its handle is cleared first so
  // that destroying it on reassignment deletes no GDI object.
  if (!w || w->m_hObject != h) {
    if (w) w->m_hObject = nullptr;
    w = MakeWrapper(h);
    w->m_hObject = h;
  }
  return w.get();
}

BOOL CGdiObject::Attach(HGDIOBJ h) {
  // A null handle fails and keeps the current one; a non-null handle replaces the current one
  // without deleting it.
  if (!h) return FALSE;
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach runs first, so the wrapper is empty afterwards even if ::DeleteObject fails.
  return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc) {
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  // lfHeight carries tenths of a point until CreatePointFontIndirect converts it to pixels.
  lf.lfHeight = pointSize;
  if (face) wv::mbcs::CopyToField(lf.lfFaceName, face);
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc) {
  if (!lf) return FALSE;
  LOGFONT copy = *lf;
  HDC h = dc ? dc->m_hDC : nullptr;
  // A memory DC compatible with the screen is made only to read LOGPIXELSY, and it is deleted at
  // once.
  HDC screen = h ? nullptr : ::CreateCompatibleDC(nullptr);
  const int dpi = ::GetDeviceCaps(h ? h : screen, LOGPIXELSY);
  if (screen) ::DeleteDC(screen);
  // Tenths of a point to pixels, rounded, as a character height.
  const long pixels = (static_cast<long>(dpi) * copy.lfHeight + 360) / 720;
  // A negative height asks for that character height rather than the cell height; taking the
  // absolute value keeps a negative input from flipping the sign.
  copy.lfHeight = -static_cast<LONG>(pixels < 0 ? -pixels : pixels);
  return CreateFontIndirect(&copy);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

CSize CBitmap::GetBitmapDimension() const {
  BITMAP bm{};
  ::GetObject(m_hObject, sizeof bm, &bm);
  return CSize(bm.bmWidth, bm.bmHeight);
}

// ---- CDC ----
CDC::~CDC() {
  // Temporary DCs wrap handles they do not own, so their handle is never deleted here.
  if (m_hDC && !temporary_) ::DeleteDC(m_hDC);
}

// The caller must hold tempMutex; CDC::FromHandle takes it before calling. An existing wrapper for
// the handle is handed out again.
CDC* CreateTemporaryDC(HDC h) {
  auto& d = TempDCs()[h];
  if (!d) {
    d = std::make_unique<CDC>();
    d->m_hDC = d->m_hAttribDC = h;
    d->temporary_ = true;
  }
  return d.get();
}

CDC* CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  std::lock_guard lock(tempMutex);
  return CreateTemporaryDC(h);
}

BOOL CDC::Attach(HDC h) {
  if (!h) return FALSE;
  m_hDC = m_hAttribDC = h;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  if (temporary_) {
    std::lock_guard lock(tempMutex);
    auto it = TempDCs().find(h);
    if (it != TempDCs().end() && it->second.get() == this) {
      // The wrapper stays allocated until idle time: callers may still hold the pointer.
    }
  }
  return h;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData) {
  if (!Attach(::CreateDC(driver, device, output, initData))) return FALSE;
  // m_bPrinting is TRUE only for a raster printer device.
  m_bPrinting = ::GetDeviceCaps(m_hDC, TECHNOLOGY) == DT_RASPRINTER;
  return TRUE;
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

CPen* CDC::SelectObject(CPen* pen) {
  // The previously selected object comes back as a temporary wrapper, valid until
  // AfxDeleteTempGdiObjects; when ::SelectObject fails and returns null, FromHandle returns
  // nullptr.
  return static_cast<CPen*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return static_cast<CBrush*>(CGdiObject::FromHandle(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
  return static_cast<CFont*>(CGdiObject::FromHandle(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}
CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const {
  return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

void CDC::FillSolidRect(LPCRECT r, COLORREF c) {
  // Through ExtTextOut with an opaque rectangle, as the framework does: the DC's
  // background colour changes to c.
  ::SetBkColor(m_hDC, c);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  // Negative sizes put the right and bottom edges on the last column and row: for x 0, cx 10 the
  // right edge is the rectangle spanning 10 back to 9, and for y 0, cy 5 the bottom edge spans 5
  // back to 4.
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32(m_hDC, text, length, &s);
  return s;
}

int CDC::GetTextFace(CString& face) const {
  // The buffer is zeroed so that face is empty when the call fails.
  char buffer[LF_FACESIZE] = {};
  const int n = ::GetTextFace(m_hDC, LF_FACESIZE, buffer);
  face = buffer;
  return n;
}

int CDC::StartDoc(LPCSTR name) {
  DOCINFO di{sizeof(DOCINFO), name, nullptr, nullptr, 0};
  return ::StartDoc(m_hDC, &di);
}

// BeginPaint here pairs with EndPaint in the destructor; the destructor also calls Detach, so ~CDC
// does not call DeleteDC on a paint DC.
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
// Detach is evaluated as the argument, so the object is already empty when ReleaseDC runs, and
// ~CDC later finds no handle to delete.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

HGDIOBJ CGdiObject::GetSafeHandle() const { return WV_AFX_THIS_OR_NULL(m_hObject); }
HDC CDC::GetSafeHdc() const { return WV_AFX_THIS_OR_NULL(m_hDC); }
