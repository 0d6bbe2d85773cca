// Update regions, WM_PAINT, and the device contexts of windows.
#include <algorithm>
#include <mutex>

#include "platform/gdi/raster_dc.h"
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

namespace wv::win {
namespace {

std::mutex composerMutex;
ScreenComposer composer;

gdi::Region ClientArea(const Window& w) {
  return gdi::Region(RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top});
}

// Changes a window's update region; `rect` in client coordinates, null for all of it.
bool ChangeUpdate(HWND hwnd, const gdi::Region* region, bool invalidate, bool erase) {
  // The queue is fetched under the window lock but signalled only after the lock is released, so
  // MarkPaintPending never runs while WindowLock is held.
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return false;
    // A given region is first clipped to the client: invalidating {-10,-10,50,50} on a 100x100
    // client adds only {0,0,50,50}, and validation never removes anything outside the client.
    const gdi::Region area = region ? gdi::Region::Combine(*region, ClientArea(*w), RGN_AND) : ClientArea(*w);
    if (invalidate) {
      // Hidden windows collect no update region; they are repainted whole when shown.
      if (!(w->style & WS_VISIBLE)) return true;
      // An area lying wholly outside the client changes nothing and wakes no queue.
      if (area.Empty()) return true;
      w->update = gdi::Region::Combine(w->update, area, RGN_OR);
      // The erase request is sticky: once any invalidation asks for it, it stays set until
      // BeginPaint or a validation that empties the region clears it.
      w->erase = w->erase || erase;
      q = w->queue;
    } else {
      // Validating with no region empties the update region entirely; with a region, only its
      // clipped part is subtracted.
      w->update = region ? gdi::Region::Combine(w->update, area, RGN_DIFF) : gdi::Region();
      // Erase is dropped only when nothing is left to paint, so a partial validation keeps a
      // pending erase for the remainder.
      if (w->update.Empty()) w->erase = false;
    }
  }
  if (q) MarkPaintPending(q);
  return true;
}

}  // namespace

// Replaces the function GetDC calls to produce the desktop picture; an empty function makes GetDC
// build a plain desktop-coloured raster instead.
void SetScreenComposer(ScreenComposer c) {
  std::lock_guard lock(composerMutex);
  composer = std::move(c);
}

// Returns the window's whole picture, frame included; a frame marked dirty is repainted first, so
// callers never receive a stale non-client area.
std::shared_ptr<gdi::Raster> WindowRaster(HWND hwnd) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  if (w->ncDirty) PaintNonClient(*w);
  return w->picture.Get();
}

// Builds the drawing list for the screen, bottom-most window first, with each entry carrying the
// clip its ancestors impose.
std::vector<WindowPicture> VisiblePictures() {
  std::lock_guard lock(WindowLock());
  std::vector<WindowPicture> out;
  const SIZE s = ScreenSize();
  std::function<void(HWND, RECT)> add = [&](HWND h, RECT clip) {
    auto w = FindWindowObject(h);
    // A hidden or minimized window is skipped together with all its descendants, because the
    // recursion stops here.
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return;
    if (w->ncDirty) PaintNonClient(*w);
    const RECT r = WindowRectOnScreen(*w);
    out.push_back(WindowPicture{h, r, clip, w->picture.Get()});
    const POINT o = ClientOriginOnScreen(*w);
    // A child can draw only inside this window's client area, further cut by this window's own
    // clip. For example, a client origin of (10,40), a 300x200 client and a clip of {0,0,800,600}
    // give {10,40,310,240}.
    RECT childClip{o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
    IntersectRect(&childClip, &childClip, &clip);
    // Children are drawn bottom-most first, so the list's last child goes first.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) add(*it, childClip);
  };
  const std::vector<HWND> tops = TopLevelOrder();
  // TopLevelOrder is walked from its end, so its last entry is drawn first and ends up beneath the
  // others.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) add(*it, RECT{0, 0, s.cx, s.cy});
  return out;
}

}  // namespace wv::win

using namespace wv::win;
namespace gdi = wv::gdi;

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  if (!hwnd) {
    // A null handle invalidates every window in full; each recursive call takes the window lock on
    // its own.
    for (auto& w : AllWindows()) InvalidateRect(w->handle, nullptr, erase);
    return TRUE;
  }
  if (rect) {
    // The rectangle is normalised, so a reversed one such as {50,50,10,10} still invalidates
    // {10,10,50,50}.
    gdi::Region r(RECT{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                       std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)});
    return ChangeUpdate(hwnd, &r, true, erase) ? TRUE : FALSE;
  }
  return ChangeUpdate(hwnd, nullptr, true, erase) ? TRUE : FALSE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  // A null region means the whole client, as InvalidateRect does with no rectangle; a non-null
  // handle that names no region fails.
  auto r = gdi::RegionOf(region);
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  if (!r) return FALSE;
  return ChangeUpdate(hwnd, &*r, true, erase) ? TRUE : FALSE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
  if (rect) {
    gdi::Region r(*rect);
    return ChangeUpdate(hwnd, &r, false, false) ? TRUE : FALSE;
  }
  return ChangeUpdate(hwnd, nullptr, false, false) ? TRUE : FALSE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  auto r = gdi::RegionOf(region);
  if (!region) return ValidateRect(hwnd, nullptr);
  if (!r) return FALSE;
  return ChangeUpdate(hwnd, &*r, false, false) ? TRUE : FALSE;
}

// The third argument is ignored. The bounds are written even when the region is empty, but TRUE is
// returned only when something awaits painting.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update.Bounds();
  return w->update.Empty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL) {
  gdi::Region update;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return ERROR;
    update = w->update;
  }
  // The region is copied under the lock and written to the caller's handle after it. The result is
  // that region's complexity, or ERROR when the handle cannot take it.
  return gdi::SetRegionOf(region, update) ? update.Complexity() : ERROR;
}

BOOL UpdateWindow(HWND hwnd) {
  bool needs;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return FALSE;
    // A pending internal paint counts even with an empty update region, but a hidden window is
    // never painted here.
    needs = (!w->update.Empty() || w->internalPaint) && (w->style & WS_VISIBLE);
  }
  // WM_PAINT goes straight to the window procedure, outside the lock, instead of through the
  // queue.
  if (needs) CallProc(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags) {
  if (!hwnd) return FALSE;
  // The frame is only marked; it is repainted the next time the picture is fetched, and the screen
  // version is bumped so the composed screen refreshes.
  if (flags & RDW_FRAME) {
    std::lock_guard lock(WindowLock());
    if (auto w = FindWindowObject(hwnd)) w->ncDirty = true;
    BumpScreenVersion();
  }
  // The steps run in the order invalidate, internal paint, validate, so passing both
  // RDW_INVALIDATE and RDW_VALIDATE leaves the area validated.
  if (flags & RDW_INVALIDATE) {
    if (region)
      InvalidateRgn(hwnd, region, (flags & RDW_ERASE) != 0);
    else
      InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
  }
  if (flags & RDW_INTERNALPAINT) {
    std::shared_ptr<ThreadQueue> q;
    {
      std::lock_guard lock(WindowLock());
      if (auto w = FindWindowObject(hwnd)) {
        w->internalPaint = true;
        q = w->queue;
      }
    }
    MarkPaintPending(q);
  }
  if (flags & RDW_VALIDATE) {
    if (region)
      ValidateRgn(hwnd, region);
    else
      ValidateRect(hwnd, rect);
  }
  // Children are copied under the lock, so the recursive calls below, which take the lock
  // themselves, work on a stable list.
  std::vector<HWND> children;
  if (flags & RDW_ALLCHILDREN) {
    std::lock_guard lock(WindowLock());
    if (auto w = FindWindowObject(hwnd)) children = w->children;
  }
  // Children get every flag except RDW_UPDATENOW, and descend further only when RDW_ALLCHILDREN is
  // passed on. The immediate painting below therefore covers only this window and its direct
  // children, parent first.
  for (HWND c : children) RedrawWindow(c, nullptr, nullptr, flags & ~RDW_UPDATENOW);
  if (flags & RDW_UPDATENOW) {
    UpdateWindow(hwnd);
    for (HWND c : children) UpdateWindow(c);
  }
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  *ps = PAINTSTRUCT{};
  std::shared_ptr<gdi::Raster> picture;
  gdi::Region area;
  POINT origin{};
  bool erase;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return nullptr;
    if (w->ncDirty) PaintNonClient(*w);
    // Only the part of the update region inside the client is painted. The whole region, the erase
    // flag and the internal-paint flag are cleared before any drawing, so an invalidation made
    // during painting starts a new round.
    area = gdi::Region::Combine(w->update, ClientArea(*w), RGN_AND);
    erase = w->erase;
    w->update.Clear();
    w->erase = false;
    w->internalPaint = false;
    picture = w->picture.Get();
    origin = POINT{w->client.left, w->client.top};
  }
  // rcPaint stays in client coordinates while the clip moves into picture coordinates. With the
  // client at (4,24), an update of {0,0,10,10} gives rcPaint {0,0,10,10} and a clip of
  // {4,24,14,34}.
  ps->rcPaint = area.Bounds();
  area.Offset(origin.x, origin.y);
  HDC dc = gdi::CreateRasterDC(picture, origin, area, hwnd);
  ps->hdc = dc;
  ps->fErase = TRUE;
  // fErase stays TRUE when no erase was pending or when WM_ERASEBKGND returned zero, telling the
  // painter the background still needs drawing.
  if (erase) ps->fErase = CallProc(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  BumpScreenVersion();
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  // The DC created by BeginPaint is deleted here; the window argument is unused.
  if (ps && ps->hdc) DeleteDC(ps->hdc);
  return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD) {
  HDC dc = GetDC(hwnd);
  // Only the clip region is applied; the flags are ignored.
  if (dc && clip) SelectClipRgn(dc, clip);
  return dc;
}

HDC GetDC(HWND hwnd) {
  // A null or desktop handle gives a DC over the whole screen picture, taken from the composer
  // when one is set.
  if (!hwnd || hwnd == DesktopHandle()) {
    ScreenComposer c;
    {
      std::lock_guard lock(composerMutex);
      c = composer;
    }
    const SIZE s = ScreenSize();
    auto raster = c ? c() : std::make_shared<gdi::Raster>(s.cx, s.cy, GetSysColor(COLOR_DESKTOP));
    return gdi::CreateRasterDC(raster, POINT{0, 0}, gdi::Region(RECT{0, 0, raster->Width(), raster->Height()}),
                               DesktopHandle());
  }
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  // The clip is the client rectangle in picture coordinates, and the origin sits at the client's
  // top-left, so client (0,0) lands at client.left/top in the picture.
  gdi::Region area(w->client);
  return gdi::CreateRasterDC(w->picture.Get(), POINT{w->client.left, w->client.top}, area, hwnd);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd || hwnd == DesktopHandle()) return GetDC(nullptr);
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  if (w->ncDirty) PaintNonClient(*w);
  const std::shared_ptr<gdi::Raster>& picture = w->picture.Get();
  // A window DC covers the whole picture, frame included, with its origin at the picture's
  // top-left.
  return gdi::CreateRasterDC(picture, POINT{0, 0}, gdi::Region(RECT{0, 0, picture->Width(), picture->Height()}), hwnd);
}

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

HWND WindowFromDC(HDC dc) { return gdi::DcWindow(dc); }

BOOL ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT, LPCRECT) {
  // Moves the client picture and invalidates what was uncovered (here: the whole client).
  RECT client{};
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return FALSE;
    client = w->client;
  }
  HDC dc = GetDC(hwnd);
  const int cw = client.right - client.left, ch = client.bottom - client.top;
  // Source and destination are the same DC; the two rectangle arguments are not used.
  BitBlt(dc, dx, dy, cw, ch, dc, 0, 0, SRCCOPY);
  ReleaseDC(hwnd, dc);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}
