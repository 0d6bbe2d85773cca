// Windows: creation and destruction, the default window procedure, geometry, showing,
// activation, focus, capture, text, properties and the window tree.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/base/mbcs.h"
#include "platform/base/threads.h"
#include "platform/gdi/raster_dc.h"
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

namespace wv::win {
namespace {

// Guards only the listener list. DestroyTree copies the list under it and calls the listeners with
// no lock held, so a listener may add another listener without deadlocking.
std::mutex listenerMutex;
std::vector<DestroyListener>& Listeners() {
  static auto* l = new std::vector<DestroyListener>;
  return *l;
}

// Focus, activation and capture (one set for the process: the programs have one UI thread).
HWND focusWindow = nullptr;
// These handles can outlive their windows; readers such as GetFocus and GetCapture check them with
// FindWindowObject before handing them out, and ForgetWindow clears them when a window is
// destroyed.
HWND activeWindow = nullptr;
HWND captureWindow = nullptr;
// Counts top-level windows created at CW_USEDEFAULT; its value modulo 10 picks the cascade step.
std::atomic<int> cascade{0};

// Any window without WS_CHILD is top-level, popups included.
bool IsTopLevel(const Window& w) { return !(w.style & WS_CHILD); }

// Climbs parent links while the window is a child with a parent. If a parent lookup fails it stops
// at the last window found; an unknown handle gives null.
HWND TopLevelOf(HWND hwnd) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  while (w && (w->style & WS_CHILD) && w->parent) {
    auto p = FindWindowObject(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->handle : nullptr;
}

// Thick frame 4 pixels; dialog frame (caption bits exactly WS_DLGFRAME, a full caption, or
// WS_EX_DLGMODALFRAME) 3; a plain border 1; none 0. WS_OVERLAPPEDWINDOW has a thick frame, so it
// gets 4.
int FrameWidth(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return 4;
  if ((style & WS_CAPTION) == WS_DLGFRAME || (style & WS_CAPTION) == WS_CAPTION || (exStyle & WS_EX_DLGMODALFRAME))
    return 3;
  if (style & WS_BORDER) return 1;
  return 0;
}

// The maximised rectangle: the frame lies outside the work area, as on Windows.
RECT MaximisedRect(const Window& w) {
  // On a 1920 x 1080 screen with a thick frame, {0, 0, 1920, 1040} inflated by 4 gives {-4, -4,
  // 1924, 1044}.
  RECT r = WorkArea();
  const int f = FrameWidth(w.style, w.exStyle);
  InflateRect(&r, f, f);
  return r;
}

// Reads the state under the lock and sends with none held. Minimise is tested last, so it wins
// when both bits are set, and a minimised window reports a 0 x 0 client. WM_MOVE carries the
// client origin in the rectangle's own coordinates: window at (100, 50) with client at (4, 27)
// reports (104, 77).
void SendSizeAndMove(HWND hwnd) {
  RECT client, wr;
  UINT type = SIZE_RESTORED;
  POINT origin{};
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return;
    client = w->client;
    wr = w->rect;
    if (w->style & WS_MAXIMIZE) type = SIZE_MAXIMIZED;
    if (w->style & WS_MINIMIZE) type = SIZE_MINIMIZED;
    origin = POINT{wr.left + client.left, wr.top + client.top};
  }
  const int cx = type == SIZE_MINIMIZED ? 0 : client.right - client.left;
  const int cy = type == SIZE_MINIMIZED ? 0 : client.bottom - client.top;
  CallProc(hwnd, WM_SIZE, type, MAKELPARAM(static_cast<unsigned>(cx), static_cast<unsigned>(cy)));
  CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(origin.x), static_cast<unsigned>(origin.y)));
}

// Fills in defaults, then lets the window procedure change them through WM_GETMINMAXINFO. For an
// unknown window the maximised size and position stay zero. The maximum tracking size is the
// screen plus 12 in each direction, 1932 x 1092 on 1920 x 1080.
MINMAXINFO QueryMinMax(HWND hwnd) {
  MINMAXINFO mmi{};
  const SIZE s = ScreenSize();
  RECT max{};
  {
    std::lock_guard lock(WindowLock());
    if (auto w = FindWindowObject(hwnd)) max = MaximisedRect(*w);
  }
  mmi.ptMaxSize = POINT{max.right - max.left, max.bottom - max.top};
  mmi.ptMaxPosition = POINT{max.left, max.top};
  mmi.ptMinTrackSize = POINT{112, 27};
  mmi.ptMaxTrackSize = POINT{s.cx + 12, s.cy + 12};
  CallProc(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

// Applies a new window rectangle (parent client coordinates or screen) and reports it.
void ApplyRect(HWND hwnd, RECT r, UINT swpFlags) {
  WINDOWPOS pos{hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, swpFlags};
  // The procedure may edit pos; position, size and flags are read back from it below, so its
  // changes take effect.
  CallProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  bool sized = false, moved = false, clientChanged = false;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return;
    const RECT oldClient = w->client;
    // A negative width or height becomes 0. SWP_NOMOVE keeps the old origin and SWP_NOSIZE the old
    // size, whatever the arguments.
    RECT nr{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
    if (pos.flags & SWP_NOMOVE) OffsetRect(&nr, w->rect.left - nr.left, w->rect.top - nr.top);
    if (pos.flags & SWP_NOSIZE) {
      nr.right = nr.left + (w->rect.right - w->rect.left);
      nr.bottom = nr.top + (w->rect.bottom - w->rect.top);
    }
    sized = (nr.right - nr.left) != (w->rect.right - w->rect.left) ||
            (nr.bottom - nr.top) != (w->rect.bottom - w->rect.top);
    moved = nr.left != w->rect.left || nr.top != w->rect.top;
    w->rect = nr;
    // A new size or a frame change recomputes the client area, resizes the picture and marks the
    // whole client for painting and erasing.
    if (sized || (swpFlags & SWP_FRAMECHANGED)) {
      ComputeClientRect(*w);
      clientChanged = !EqualRect(&oldClient, &w->client);
      ResizePicture(*w);
      w->ncDirty = true;
      w->update = gdi::Region(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
      w->erase = true;
    }
    BumpScreenVersion();
  }
  // The paint request goes to the window's queue only after WindowLock is released.
  if (sized || (swpFlags & SWP_FRAMECHANGED)) {
    if (auto w = FindWindowObject(hwnd)) MarkPaintPending(w->queue);
  }
  // Flags that were passed in, plus NOMOVE or NOSIZE for what did not change: a plain move with
  // flags 0 reports SWP_NOSIZE.
  pos.flags = swpFlags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
  // A frame change that moves the client edges (a scroll bar shown or hidden) is reported
  // too: DefWindowProc turns it into WM_SIZE.
  if (moved || sized || ((swpFlags & SWP_FRAMECHANGED) && clientChanged))
    CallProc(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// Showing invalidates the whole client area with erasing. It then walks the descendants with an
// explicit stack, so each child that is visible itself is invalidated too, while a hidden child
// stops the walk below it. Hiding only clears WS_VISIBLE. Either way the screen version changes.
void SetVisible(HWND hwnd, bool visible) {
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return;
    if (visible) {
      w->style |= WS_VISIBLE;
      w->update = gdi::Region(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
      w->erase = true;
      w->ncDirty = true;
      // Children that are visible themselves show again with their parent: repaint them too.
      std::vector<HWND> stack(w->children.begin(), w->children.end());
      while (!stack.empty()) {
        auto c = FindWindowObject(stack.back());
        stack.pop_back();
        if (!c || !(c->style & WS_VISIBLE)) continue;
        c->update = gdi::Region(RECT{0, 0, c->client.right - c->client.left, c->client.bottom - c->client.top});
        c->erase = true;
        stack.insert(stack.end(), c->children.begin(), c->children.end());
      }
      q = w->queue;
    } else {
      w->style &= ~WS_VISIBLE;
    }
    BumpScreenVersion();
  }
  if (q) MarkPaintPending(q);
}

// Prefers the gone window's owner if it is visible and enabled; otherwise the topmost visible,
// enabled, non-minimised top-level window other than `gone`. With no candidate it only clears the
// active window, and only if that was `gone`.
void ActivateNextAfter(HWND gone) {
  HWND next = nullptr;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(gone);
    if (w && w->owner) {
      auto o = FindWindowObject(w->owner);
      if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) next = o->handle;
    }
    if (!next)
      for (HWND h : TopLevelOrder()) {
        auto t = FindWindowObject(h);
        if (h != gone && t && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) && !(t->style & WS_MINIMIZE)) {
          next = h;
          break;
        }
      }
  }
  if (next)
    SetActiveWindow(next);
  else if (activeWindow == gone)
    activeWindow = nullptr;
}

// Order: WM_DESTROY to this window, then the whole subtree, then WM_NCDESTROY. A parent therefore
// gets WM_DESTROY before its children and WM_NCDESTROY after them. Each child is marked destroying
// before its recursion, so a DestroyWindow on it from a procedure returns at once.
void DestroyTree(HWND hwnd) {
  CallProc(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    std::lock_guard lock(WindowLock());
    if (auto w = FindWindowObject(hwnd)) children = w->children;
  }
  for (HWND c : children) {
    {
      std::lock_guard lock(WindowLock());
      auto cw = FindWindowObject(c);
      if (!cw || cw->destroying) continue;
      cw->destroying = true;
    }
    DestroyTree(c);
  }
  CallProc(hwnd, WM_NCDESTROY, 0, 0);
  RemoveTimersOfWindow(hwnd);
  HMENU menuToDestroy = nullptr;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return;
    if (w->parent) {
      if (auto p = FindWindowObject(w->parent)) {
        auto& ch = p->children;
        ch.erase(std::remove(ch.begin(), ch.end(), hwnd), ch.end());
      }
    } else {
      auto& top = TopLevelOrder();
      top.erase(std::remove(top.begin(), top.end(), hwnd), top.end());
    }
    // Only a top-level window owns a menu; for a child the menu argument was its control id.
    if (!(w->style & WS_CHILD)) menuToDestroy = w->menu;
    // From here FindWindowObject fails for this handle, also inside the destroy listeners, though
    // the table entry goes only at the end.
    w->destroyed = true;
    BumpScreenVersion();
  }
  ForgetWindow(hwnd);
  if (menuToDestroy) DestroyMenu(menuToDestroy);
  std::vector<DestroyListener> listeners;
  {
    std::lock_guard lock(listenerMutex);
    listeners = Listeners();
  }
  for (auto l : listeners) l(hwnd);
  UnregisterWindowObject(hwnd);
}

}  // namespace

// No duplicate check: a listener added twice is called twice.
void AddDestroyListener(DestroyListener listener) {
  std::lock_guard lock(listenerMutex);
  Listeners().push_back(listener);
}

// Clears only exact matches; DestroyWindow and ShowWindow clear focus held by a descendant
// themselves.
void ForgetWindow(HWND hwnd) {
  std::lock_guard lock(WindowLock());
  if (focusWindow == hwnd) focusWindow = nullptr;
  if (captureWindow == hwnd) captureWindow = nullptr;
  if (activeWindow == hwnd) activeWindow = nullptr;
}

POINT ClientOriginOnScreen(const Window& w) {
  RECT r = WindowRectOnScreen(w);
  return POINT{r.left + w.client.left, r.top + w.client.top};
}

// A child's rectangle is in its parent's client coordinates, so this adds the parent's client
// origin, which recurses up to the top-level window. A top-level window at (100, 100) with client
// at (4, 27) puts a child at (10, 10) on the screen at (114, 137).
RECT WindowRectOnScreen(const Window& w) {
  RECT r = w.rect;
  if ((w.style & WS_CHILD) && w.parent) {
    if (auto p = FindWindowObject(w.parent)) {
      const POINT o = ClientOriginOnScreen(*p);
      OffsetRect(&r, o.x, o.y);
    }
  }
  return r;
}

// An 800 x 600 window with a thick frame and caption: {0, 0, 800, 600} shrinks by 4 to {4, 4, 796,
// 596}; the caption adds 23, making top 27 (17 for a tool window). After the menu bar, edges and
// scroll bars, an inverted rectangle is clamped to empty.
void ComputeClientRect(Window& w) {
  RECT c{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  const int f = FrameWidth(w.style, w.exStyle);
  InflateRect(&c, -f, -f);
  if ((w.style & WS_CAPTION) == WS_CAPTION) c.top += (w.exStyle & WS_EX_TOOLWINDOW) ? 17 : 23;
  c.top += MenuBarHeight(w);
  if (w.exStyle & WS_EX_CLIENTEDGE)
    InflateRect(&c, -2, -2);
  else if (w.exStyle & WS_EX_STATICEDGE)
    InflateRect(&c, -1, -1);
  if (w.style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (w.style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w.client = c;
}

void ResizePicture(Window& w) {
  // At least 1 x 1, so a zero-sized window still has a picture.
  const int width = std::max(1, static_cast<int>(w.rect.right - w.rect.left));
  const int height = std::max(1, static_cast<int>(w.rect.bottom - w.rect.top));
  w.picture.Resize(width, height);
}

// Reads the procedure under the lock and calls it with no lock held. An unknown window gives 0; a
// null procedure falls back to DefWindowProc.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

// With the default minimum of 112 x 27, a request for 50 x 300 becomes 112 x 300. The position is
// taken as given.
void UserResize(HWND hwnd, const RECT& r) {
  // As a drag on the sizing border does: the size stays within the tracking limits.
  const MINMAXINFO mmi = QueryMinMax(hwnd);
  const int w = std::clamp<int>(r.right - r.left, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
  const int h = std::clamp<int>(r.bottom - r.top, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
  SetWindowPos(hwnd, nullptr, r.left, r.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace wv::win

using namespace wv::win;

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  if (!className) return nullptr;
  // Integer atoms are spelled "#" plus the number, as AddClass registers them.
  std::string clsName = IS_INTRESOURCE(className) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(className))
                                                  : std::string(className);
  auto cls = FindClass(clsName);
  if (!cls) {
    SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
    return nullptr;
  }
  auto w = std::make_shared<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  // The shown, maximised and minimised bits are applied after creation through ShowWindow, so the
  // procedure sees WM_SHOWWINDOW and the size change in order.
  w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  w->exStyle = exStyle;
  w->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
  w->instance = instance;
  w->extra.assign(static_cast<std::size_t>(cls->wndExtra), 0);
  // The window belongs to the creating thread and its queue; DestroyWindow refuses other threads.
  w->queue = CurrentQueue();
  w->threadId = wv::CurrentThreadId();
  // A message-only parent makes an unowned top-level window here.
  if (parent == HWND_MESSAGE) parent = nullptr;
  if (style & WS_CHILD) {
    if (!FindWindowObject(parent)) {
      SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
      return nullptr;
    }
    w->parent = parent;
    // For a child, the menu argument is its control id.
    w->id = static_cast<int>(reinterpret_cast<std::uintptr_t>(menuOrId));
  } else {
    // The owner is the given window's top-level window, so a popup created over a child control is
    // owned by that control's frame.
    w->owner = parent ? TopLevelOf(parent) : nullptr;
    w->menu = menuOrId;
  }
  // Default positions: children at 0, top-level windows cascade.
  const SIZE screen = ScreenSize();
  // When x is CW_USEDEFAULT, y is ignored too. Top-level windows step by 26: the first at (26,
  // 26), the tenth at (260, 260), the eleventh back at (26, 26).
  if (x == CW_USEDEFAULT) {
    if (style & WS_CHILD)
      x = y = 0;
    else {
      const int n = cascade.fetch_add(1) % 10;
      x = y = 26 + n * 26;
    }
  }
  // The height is ignored here too: 3/4 of the screen, 1440 x 810 on 1920 x 1080; children get 0 x
  // 0.
  if (width == CW_USEDEFAULT) {
    if (style & WS_CHILD)
      width = height = 0;
    else {
      width = screen.cx * 3 / 4;
      height = screen.cy * 3 / 4;
    }
  }
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  w->normalRect = w->rect;
  ComputeClientRect(*w);
  ResizePicture(*w);
  // Registered before WM_NCCREATE, so the procedure can use the handle during creation.
  HWND hwnd = RegisterWindowObject(w);
  {
    std::lock_guard lock(WindowLock());
    if (w->parent) {
      // A child starts at the bottom of its siblings; a top-level window starts at the top of the
      // z-order.
      if (auto p = FindWindowObject(w->parent)) p->children.push_back(hwnd);  // bottom of the z-order
    } else {
      TopLevelOrder().insert(TopLevelOrder().begin(), hwnd);
    }
  }
  // Carries the caller's style, with the bits stripped above, and the position and size after
  // defaulting, before the clamp below.
  CREATESTRUCT cs{param,      instance,  menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                  windowName, className, exStyle};
  // Top-level windows ask WM_GETMINMAXINFO before WM_NCCREATE and are clamped to the maximum
  // tracking size only; the minimum is not applied here.
  if (!(style & WS_CHILD)) {
    MINMAXINFO mmi = QueryMinMax(hwnd);
    std::lock_guard lock(WindowLock());
    const int cw = std::clamp<int>(width, 0, mmi.ptMaxTrackSize.x),
              ch = std::clamp<int>(height, 0, mmi.ptMaxTrackSize.y);
    w->rect = RECT{x, y, x + cw, y + ch};
    w->normalRect = w->rect;
    ComputeClientRect(*w);
    ResizePicture(*w);
  }
  // WM_NCCREATE returning 0, or WM_CREATE returning -1, destroys the window and fails the
  // creation.
  if (!CallProc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  w->created = true;
  if (CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The procedure may have destroyed the window during WM_CREATE.
  if (!FindWindowObject(hwnd)) return nullptr;
  SendSizeAndMove(hwnd);
  if ((style & WS_MAXIMIZE) && !(style & WS_CHILD))
    ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
  // SW_SHOW also activates a top-level window.
  if ((style & WS_VISIBLE) && FindWindowObject(hwnd) && !IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return FindWindowObject(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  auto w = FindWindowObject(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only the window's own thread may destroy it; other threads get error 5.
  if (w->threadId != wv::CurrentThreadId()) {
    SetLastError(5);  // ERROR_ACCESS_DENIED: only the owning thread destroys a window
    return FALSE;
  }
  {
    std::lock_guard lock(WindowLock());
    // A second or reentrant call on a window already being destroyed succeeds at once.
    if (w->destroying) return TRUE;
    w->destroying = true;
  }
  // Owned windows go first.
  std::vector<HWND> owned;
  {
    std::lock_guard lock(WindowLock());
    for (HWND h : TopLevelOrder())
      if (auto o = FindWindowObject(h); o && o->owner == hwnd) owned.push_back(h);
  }
  // Owned windows are destroyed first, each recursively with its own owned windows.
  for (HWND o : owned) DestroyWindow(o);
  // Read after the owned windows are gone: destroying an active owned window activates its owner,
  // this window.
  const bool wasActive = activeWindow == hwnd;
  if (w->style & WS_VISIBLE) {
    // Only a top-level window gets WM_SHOWWINDOW FALSE here.
    if (!(w->style & WS_CHILD)) CallProc(hwnd, WM_SHOWWINDOW, FALSE, 0);
    SetVisible(hwnd, false);
  }
  {
    std::lock_guard lock(WindowLock());
    // Focus or capture inside the dying window is dropped.
    for (HWND* h : {&focusWindow, &captureWindow}) {
      for (auto f = FindWindowObject(*h); f; f = f->parent ? FindWindowObject(f->parent) : nullptr)
        if (f->handle == hwnd) {
          *h = nullptr;
          break;
        }
    }
  }
  // The next window is activated before the tree is torn down.
  if (wasActive) ActivateNextAfter(hwnd);
  DestroyTree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FindWindowObject(hwnd) ? TRUE : FALSE; }

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

// ---- Window data ----
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  // Extra bytes are read at any offset that leaves room for a whole LONG_PTR: with 16 extra bytes
  // and an 8-byte LONG_PTR, offsets 0 through 8 work and larger ones fail with 1413.
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // A child reports its parent; a top-level window its owner.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // The style is sign-extended through LONG, as on Windows.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default:
      if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      SetLastError(1413);  // ERROR_INVALID_INDEX
      return 0;
  }
}

// Returns the old value, or 0 with an error for an unknown window or a bad index.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // Returns the old owner; a child's parent is left alone, and only a top-level window gets
      // the new owner.
      if (!(w->style & WS_CHILD)) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = static_cast<int>(value);
      return old;
    case GWL_STYLE:
      old = static_cast<LONG>(w->style);
      w->style = static_cast<DWORD>(value);
      // Only the non-client area is marked for redrawing; the client rectangle is recomputed by
      // SetWindowPos with SWP_FRAMECHANGED.
      w->ncDirty = true;
      BumpScreenVersion();
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      w->ncDirty = true;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
      }
      SetLastError(1413);
      return 0;
  }
}

LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  // Style values are zero-extended through DWORD, so a style with the top bit set (WS_POPUP) does
  // not become negative; other indexes sign-extend.
  return static_cast<LONG>(SetWindowLongPtr(
      hwnd, index,
      index == GWL_STYLE || index == GWL_EXSTYLE ? static_cast<LONG_PTR>(static_cast<DWORD>(value)) : value));
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE value) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w || !name) return FALSE;
  // Names are copied and compared as strings, case-sensitively; setting an existing name replaces
  // its value.
  w->props[name] = value;
  return TRUE;
}
HANDLE GetProp(HWND hwnd, LPCSTR name) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}
HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  HANDLE v = it->second;
  w->props.erase(it);
  return v;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!FindWindowObject(hwnd)) return FALSE;
  // The text is stored by the window procedure handling WM_SETTEXT; a procedure returning 0 makes
  // this return FALSE. Null text is sent as an empty string.
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}
int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Emptied first, so a failed call still leaves an empty string.
  buffer[0] = '\0';
  auto w = FindWindowObject(hwnd);
  if (!w) return 0;
  // Windows of another thread answer from the stored text, without a cross-thread send.
  if (w->threadId != wv::CurrentThreadId()) {
    std::lock_guard lock(WindowLock());
    return static_cast<int>(wv::mbcs::CopyToField(buffer, static_cast<std::size_t>(size), w->text));
  }
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}
int GetWindowTextLength(HWND hwnd) {
  auto w = FindWindowObject(hwnd);
  if (!w) return 0;
  if (w->threadId != wv::CurrentThreadId()) {
    std::lock_guard lock(WindowLock());
    return static_cast<int>(w->text.size());
  }
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  auto w = FindWindowObject(hwnd);
  // Every window belongs to this process.
  if (processId) *processId = w ? GetCurrentProcessId() : 0;
  return w ? w->threadId : 0;
}

// ---- Tree ----
HWND GetParent(HWND hwnd) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  // Children give their parent, popups their owner, and overlapped windows null even when owned.
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

// Unlinks the window from its sibling list. A live parent other than the desktop makes it a child
// at the top of that parent's children, with WS_POPUP cleared; otherwise it becomes a top-level
// window at the top of the z-order. Returns the previous parent, null for a top-level window.
HWND SetParent(HWND child, HWND newParent) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(child);
  if (!w) return nullptr;
  HWND old = w->parent;
  if (w->parent) {
    if (auto p = FindWindowObject(w->parent)) {
      auto& ch = p->children;
      ch.erase(std::remove(ch.begin(), ch.end(), child), ch.end());
    }
  } else {
    auto& top = TopLevelOrder();
    top.erase(std::remove(top.begin(), top.end(), child), top.end());
  }
  auto np = FindWindowObject(newParent);
  if (np && newParent != DesktopHandle()) {
    w->parent = newParent;
    w->style |= WS_CHILD;
    w->style &= ~WS_POPUP;
    np->children.insert(np->children.begin(), child);
  } else {
    w->parent = nullptr;
    w->style &= ~WS_CHILD;
    TopLevelOrder().insert(TopLevelOrder().begin(), child);
  }
  BumpScreenVersion();
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  std::lock_guard lock(WindowLock());
  if (hwnd == DesktopHandle() && relation == GW_CHILD)
    return TopLevelOrder().empty() ? nullptr : TopLevelOrder().front();
  auto w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return (w->style & WS_CHILD) ? nullptr : w->owner;
  // The topmost visible, enabled window this window owns.
  if (relation == GW_ENABLEDPOPUP) {
    for (HWND h : TopLevelOrder())
      if (auto o = FindWindowObject(h); o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
        return h;
    return nullptr;
  }
  // Siblings are the parent's children, or the top-level order; both lists run topmost first.
  const std::vector<HWND>* siblings = &TopLevelOrder();
  std::shared_ptr<Window> p;
  if (w->parent) {
    p = FindWindowObject(w->parent);
    if (!p) return nullptr;
    siblings = &p->children;
  }
  auto it = std::find(siblings->begin(), siblings->end(), hwnd);
  if (it == siblings->end()) return nullptr;
  switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return (it + 1) == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings->begin() ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

// A null handle means the desktop.
HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : DesktopHandle(), GW_CHILD); }
HWND GetNextWindow(HWND hwnd, UINT relation) { return GetWindow(hwnd, relation); }

HWND GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  // A top-level window's parent is the desktop; GA_ROOT climbs the parent chain, and any other
  // flag then follows owners from that root to the last one.
  if (flags == GA_PARENT) return (w->style & WS_CHILD) ? w->parent : DesktopHandle();
  HWND root = TopLevelOf(hwnd);
  if (flags == GA_ROOT) return root;
  for (auto r = FindWindowObject(root); r && r->owner;) {
    root = r->owner;
    r = FindWindowObject(root);
  }
  return root;
}

// True at any depth down the parent chain; a window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  while (w && (w->style & WS_CHILD) && w->parent) {
    if (w->parent == parent) return TRUE;
    w = FindWindowObject(w->parent);
  }
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(dialog);
  if (!w) return nullptr;
  // Only direct children are searched; with duplicate ids the topmost one wins.
  for (HWND c : w->children)
    if (auto cw = FindWindowObject(c); cw && cw->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  return w && (w->style & WS_CHILD) ? w->id : 0;
}

HWND GetDesktopWindow() { return DesktopHandle(); }

// Works on a snapshot of the list. An `after` not found in the list returns null. Class names
// compare case-insensitively, while an integer class atom matches any class; window text must
// match exactly.
HWND FindWindowEx(HWND parent, HWND after, LPCSTR className, LPCSTR windowName) {
  std::vector<HWND> list;
  {
    std::lock_guard lock(WindowLock());
    if (!parent || parent == DesktopHandle())
      list = TopLevelOrder();
    else if (auto p = FindWindowObject(parent))
      list = p->children;
  }
  bool started = after == nullptr;
  for (HWND h : list) {
    if (!started) {
      started = h == after;
      continue;
    }
    auto w = FindWindowObject(h);
    if (!w) continue;
    if (className && !IS_INTRESOURCE(className) && !wv::mbcs::EqualsNoCase(w->cls->name, className)) continue;
    if (windowName && w->text != windowName) continue;
    return h;
  }
  return nullptr;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) { return FindWindowEx(nullptr, nullptr, className, windowName); }

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    std::lock_guard lock(WindowLock());
    list = TopLevelOrder();
  }
  // Each callback runs without the lock; windows destroyed meanwhile are skipped, and a callback
  // returning FALSE stops the walk and returns FALSE.
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    std::lock_guard lock(WindowLock());
    for (HWND h : TopLevelOrder())
      if (auto w = FindWindowObject(h); w && w->threadId == threadId) list.push_back(h);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    std::lock_guard lock(WindowLock());
    auto p = FindWindowObject(parent);
    if (!p) return FALSE;
    // Depth-first preorder in z-order: children are pushed in reverse so they pop topmost first,
    // each followed by its descendants. With children A (holding A1) and B, the order is A, A1, B.
    std::vector<HWND> stack(p->children.rbegin(), p->children.rend());
    while (!stack.empty()) {
      HWND h = stack.back();
      stack.pop_back();
      list.push_back(h);
      if (auto c = FindWindowObject(h)) stack.insert(stack.end(), c->children.rbegin(), c->children.rend());
    }
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

namespace {
// Repeatedly descends into the first visible child, in z-order, whose rectangle holds the point.
// Child rectangles are in the parent's client coordinates, so the point is moved by the parent's
// client origin first.
HWND DeepestChildAt(HWND hwnd, POINT screen) {
  for (;;) {
    HWND hit = nullptr;
    {
      std::lock_guard lock(WindowLock());
      auto w = FindWindowObject(hwnd);
      if (!w) return hwnd;
      for (HWND c : w->children) {
        auto cw = FindWindowObject(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        if (PtInRect(&cw->rect, POINT{screen.x - ClientOriginOnScreen(*w).x, screen.y - ClientOriginOnScreen(*w).y})) {
          hit = c;
          break;
        }
      }
    }
    if (!hit) return hwnd;
    hwnd = hit;
  }
}
}  // namespace

HWND WindowFromPoint(POINT screen) {
  std::vector<HWND> tops;
  {
    std::lock_guard lock(WindowLock());
    tops = TopLevelOrder();
  }
  for (HWND h : tops) {
    auto w = FindWindowObject(h);
    // Takes the topmost visible, non-minimised top-level window whose rectangle holds the point;
    // disabled windows are hit too.
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
    if (PtInRect(&w->rect, screen)) return DeepestChildAt(h, screen);
  }
  return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT client) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(parent);
  if (!w) return nullptr;
  // A point outside the client area gives null. Children are tested regardless of visibility,
  // topmost first, and with no hit the parent itself is returned.
  if (client.x < 0 || client.y < 0 || client.x >= w->client.right - w->client.left ||
      client.y >= w->client.bottom - w->client.top)
    return nullptr;
  for (HWND c : w->children)
    if (auto cw = FindWindowObject(c); cw && PtInRect(&cw->rect, client)) return c;
  return parent;
}

// ---- Geometry ----
BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  std::lock_guard lock(WindowLock());
  // The desktop reports the whole screen, task bar included, not the work area.
  if (hwnd == DesktopHandle() && rect) {
    const SIZE s = ScreenSize();
    *rect = RECT{0, 0, s.cx, s.cy};
    return TRUE;
  }
  auto w = FindWindowObject(hwnd);
  if (!w || !rect) return FALSE;
  *rect = WindowRectOnScreen(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  std::lock_guard lock(WindowLock());
  if (hwnd == DesktopHandle() && rect) {
    const SIZE s = ScreenSize();
    *rect = RECT{0, 0, s.cx, s.cy};
    return TRUE;
  }
  auto w = FindWindowObject(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT p) {
  std::lock_guard lock(WindowLock());
  // Desktop client coordinates are screen coordinates, so the point is left as it is.
  if (hwnd == DesktopHandle()) return p != nullptr;
  auto w = FindWindowObject(hwnd);
  if (!w || !p) return FALSE;
  const POINT o = ClientOriginOnScreen(*w);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT p) {
  std::lock_guard lock(WindowLock());
  if (hwnd == DesktopHandle()) return p != nullptr;
  auto w = FindWindowObject(hwnd);
  if (!w || !p) return FALSE;
  const POINT o = ClientOriginOnScreen(*w);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

// A null window stands for the screen. Mapping from a client area whose origin is at (104, 77) to
// the screen adds dx 104 and dy 77 to each point. The return value packs dx in the low word and dy
// in the high word.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from) ClientToScreen(from, &a);
  if (to) ClientToScreen(to, &b);
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<unsigned>(dx), static_cast<unsigned>(dy));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  // Z-order changes stay within the sibling list. HWND_BOTTOM appends. HWND_TOP, HWND_TOPMOST and
  // HWND_NOTOPMOST move to the front, the last two also setting or clearing WS_EX_TOPMOST. Another
  // handle places the window just below it, so [A, B, C] with C after A becomes [A, C, B]; a
  // handle not in the list puts it at the front.
  if (!(flags & SWP_NOZORDER)) {
    std::lock_guard lock(WindowLock());
    std::vector<HWND>* list = &TopLevelOrder();
    std::shared_ptr<Window> p;
    if (w->parent) {
      p = FindWindowObject(w->parent);
      if (p) list = &p->children;
    }
    auto it = std::find(list->begin(), list->end(), hwnd);
    if (it != list->end()) {
      list->erase(it);
      if (insertAfter == HWND_BOTTOM)
        list->push_back(hwnd);
      else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
        list->insert(list->begin(), hwnd);
      else {
        auto after = std::find(list->begin(), list->end(), insertAfter);
        list->insert(after == list->end() ? list->begin() : after + 1, hwnd);
      }
      if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      BumpScreenVersion();
    }
  }
  // The geometry is applied only when it can change; showing and hiding come last.
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED))
    ApplyRect(hwnd, RECT{x, y, x + cx, y + cy}, flags);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  // The repaint flag is ignored; the new size always invalidates the client through ApplyRect.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL ShowWindow(HWND hwnd, int command) {
  auto w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  const bool topLevel = IsTopLevel(*w);
  switch (command) {
    // Hiding sends WM_SHOWWINDOW FALSE, passes activation on if this was the active window, and
    // drops a focus held by the window or a descendant. It returns whether the window was visible.
    case SW_HIDE:
      if (wasVisible) {
        CallProc(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetVisible(hwnd, false);
        if (topLevel && activeWindow == hwnd) ActivateNextAfter(hwnd);
        std::lock_guard lock(WindowLock());
        for (auto f = FindWindowObject(focusWindow); f; f = f->parent ? FindWindowObject(f->parent) : nullptr)
          if (f->handle == hwnd) {
            focusWindow = nullptr;
            break;
          }
      }
      return wasVisible;
    case SW_SHOWMAXIMIZED:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT: {
      // State changes apply only to top-level windows; for children these commands just show the
      // window.
      if (!topLevel) break;
      RECT target;
      DWORD add = 0, remove = WS_MAXIMIZE | WS_MINIMIZE;
      {
        std::lock_guard lock(WindowLock());
        // The normal placement is saved only from the normal state, so maximising a minimised
        // window keeps the earlier normal rectangle.
        if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = w->rect;
      }
      if (command == SW_SHOWMAXIMIZED) {
        const MINMAXINFO mmi = QueryMinMax(hwnd);
        target = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                      mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
        add = WS_MAXIMIZE;
      } else if (command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE) {
        // Minimising keeps the rectangle and changes only the style.
        target = w->rect;
        add = WS_MINIMIZE;
      } else {
        // Restoring from maximised or minimised returns to the saved normal rectangle.
        target = (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? w->normalRect : w->rect;
      }
      const DWORD before = w->style & (WS_MAXIMIZE | WS_MINIMIZE);
      {
        std::lock_guard lock(WindowLock());
        w->style = (w->style & ~remove) | add;
        w->ncDirty = true;
      }
      // A changed state sends SWP_FRAMECHANGED, so the client area is recomputed.
      const bool stateChanged = before != add;
      ApplyRect(hwnd, target, SWP_NOZORDER | (stateChanged ? SWP_FRAMECHANGED : 0));
      if (stateChanged && EqualRect(&target, &w->rect)) {
        // The size did not change, but the size type did: report it.
        SendSizeAndMove(hwnd);
      }
      break;
    }
    default: break;
  }
  // A minimised window hands activation to another window.
  if (command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE) {
    if (activeWindow == hwnd) ActivateNextAfter(hwnd);
  }
  // A hidden window being shown gets WM_SHOWWINDOW TRUE, then becomes visible with a full repaint.
  if (!wasVisible && command != SW_HIDE) {
    CallProc(hwnd, WM_SHOWWINDOW, TRUE, 0);
    SetVisible(hwnd, true);
  }
  // Only top-level windows are activated, and not by the no-activate, minimise or hide commands.
  const bool activate = topLevel && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                        command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE && command != SW_HIDE &&
                        command != SW_SHOWMINIMIZED;
  if (activate && FindWindowObject(hwnd)) SetActiveWindow(hwnd);
  // Like SW_HIDE, returns the visibility before the call.
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(hwnd);
  // Visible only when the window and every ancestor up the parent chain have WS_VISIBLE.
  while (w) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!(w->style & WS_CHILD) || !w->parent) return TRUE;
    w = FindWindowObject(w->parent);
  }
  return FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  auto w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Returns the previous disabled state; asking for the current state sends no messages.
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  {
    std::lock_guard lock(WindowLock());
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
    w->ncDirty = true;
  }
  // Disabling drops a focus held by the window or any descendant, but releases the capture only
  // when this window holds it.
  if (!enable) {
    // A disabled window gives up the focus and the capture.
    bool hadFocus = false;
    {
      std::lock_guard lock(WindowLock());
      for (auto f = FindWindowObject(focusWindow); f; f = f->parent ? FindWindowObject(f->parent) : nullptr)
        if (f->handle == hwnd) hadFocus = true;
    }
    if (hadFocus) SetFocus(nullptr);
    if (captureWindow == hwnd) ReleaseCapture();
  }
  CallProc(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  // WM_ENABLE is sent, then the whole client area is invalidated for repainting.
  InvalidateRect(hwnd, nullptr, TRUE);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  auto w = FindWindowObject(hwnd);
  return w && !(w->style & WS_DISABLED);
}
BOOL IsIconic(HWND hwnd) {
  auto w = FindWindowObject(hwnd);
  return w && (w->style & WS_MINIMIZE);
}
BOOL IsZoomed(HWND hwnd) {
  auto w = FindWindowObject(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  auto w = FindWindowObject(hwnd);
  if (!w || !placement) return FALSE;
  std::lock_guard lock(WindowLock());
  placement->flags = 0;
  // Maximised and minimised are tested before visibility, so a hidden maximised window reports
  // SW_SHOWMAXIMIZED.
  placement->showCmd = (w->style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                       : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                       : (w->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                                  : SW_HIDE;
  // The normal rectangle comes from the saved placement while maximised or minimised.
  placement->rcNormalPosition = (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

// ---- Activation, focus, capture ----
HWND SetActiveWindow(HWND hwnd) {
  // Activating a child activates its top-level window. Activating the window that is already
  // active sends nothing.
  HWND top = TopLevelOf(hwnd);
  auto w = FindWindowObject(top);
  if (!w) return nullptr;
  HWND old = activeWindow;
  if (old == top) {
    std::lock_guard lock(WindowLock());
    return old;
  }
  {
    std::lock_guard lock(WindowLock());
    auto& order = TopLevelOrder();
    order.erase(std::remove(order.begin(), order.end(), top), order.end());
    // Above its owner and every other window, but owned windows stay above their owner.
    order.insert(order.begin(), top);
    std::vector<HWND> owned;
    for (HWND h : order)
      if (auto o = FindWindowObject(h); o && o->owner == top && (o->style & WS_VISIBLE)) owned.push_back(h);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
      order.erase(std::remove(order.begin(), order.end(), *it), order.end());
      order.insert(order.begin(), *it);
    }
    activeWindow = top;
    // The window itself is now its own last active popup (unless a modal popup keeps it disabled:
    // that popup stays the one a click on it finds); every owner up the chain remembers it, so that
    // a click on a disabled owner finds it.
    if (!(w->style & WS_DISABLED)) w->lastActivePopup = top;
    for (auto o = w->owner ? FindWindowObject(w->owner) : nullptr; o;
         o = o->owner ? FindWindowObject(o->owner) : nullptr)
      o->lastActivePopup = top;
    BumpScreenVersion();
  }
  // The old window gets WM_NCACTIVATE and WM_ACTIVATE WA_INACTIVE naming the new one, before the
  // new one gets its pair naming the old one. Returns the old window.
  if (old && IsWindow(old)) {
    {
      std::lock_guard lock(WindowLock());
      if (auto o = FindWindowObject(old)) {
        o->active = false;
        o->ncDirty = true;
      }
    }
    CallProc(old, WM_NCACTIVATE, FALSE, 0);
    CallProc(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(top));
  }
  {
    std::lock_guard lock(WindowLock());
    w->active = true;
    w->ncDirty = true;
  }
  CallProc(top, WM_NCACTIVATE, TRUE, 0);
  CallProc(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetLastActivePopup(HWND owner) {
  std::lock_guard lock(WindowLock());
  auto w = FindWindowObject(owner);
  if (!w) return nullptr;
  auto popup = w->lastActivePopup ? FindWindowObject(w->lastActivePopup) : nullptr;
  // Falls back to the owner itself when the remembered popup is gone, hidden or disabled.
  if (!popup || !(popup->style & WS_VISIBLE) || (popup->style & WS_DISABLED)) return owner;
  return popup->handle;
}

BOOL FlashWindow(HWND hwnd, BOOL invert) {
  BOOL wasActive;
  {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowObject(hwnd);
    if (!w) return FALSE;
    // True when the caption was drawn active before this call: active and not flashed, or inactive
    // and flashed. Invert toggles the look; FALSE restores the normal look.
    wasActive = w->active != w->captionFlashed ? TRUE : FALSE;
    w->captionFlashed = invert ? !w->captionFlashed : false;
    w->ncDirty = true;
    BumpScreenVersion();
  }
  return wasActive;
}

HWND GetActiveWindow() {
  std::lock_guard lock(WindowLock());
  return activeWindow && FindWindowObject(activeWindow) ? activeWindow : nullptr;
}
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != hwnd || IsWindow(hwnd); }
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetFocus(HWND hwnd) {
  HWND old;
  {
    std::lock_guard lock(WindowLock());
    old = focusWindow && FindWindowObject(focusWindow) ? focusWindow : nullptr;
  }
  // An unknown target returns null and leaves the focus as it is.
  if (hwnd && !FindWindowObject(hwnd)) return nullptr;
  if (hwnd == old) return old;
  if (hwnd) {
    HWND top = TopLevelOf(hwnd);
    // Focusing a window in another top-level window activates that one first.
    if (top != GetActiveWindow()) SetActiveWindow(top);
    // Activation may already have moved the focus (DefWindowProc of WM_ACTIVATE).
    std::lock_guard lock(WindowLock());
    old = focusWindow && FindWindowObject(focusWindow) ? focusWindow : nullptr;
    if (old == hwnd) return old;
  }
  {
    std::lock_guard lock(WindowLock());
    // Stored before the messages are sent, so GetFocus inside WM_KILLFOCUS already returns the new
    // window. SetFocus(nullptr) sends only WM_KILLFOCUS.
    focusWindow = hwnd;
  }
  if (old) CallProc(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && IsWindow(hwnd)) CallProc(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  std::lock_guard lock(WindowLock());
  return focusWindow && FindWindowObject(focusWindow) ? focusWindow : nullptr;
}

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    std::lock_guard lock(WindowLock());
    old = captureWindow;
    // An unknown window clears the capture.
    captureWindow = FindWindowObject(hwnd) ? hwnd : nullptr;
  }
  // The previous window is told only when it differs from the new one and still exists.
  if (old && old != hwnd && IsWindow(old)) CallProc(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    std::lock_guard lock(WindowLock());
    old = captureWindow;
    captureWindow = nullptr;
  }
  // Always TRUE, even when nothing held the capture.
  if (old && IsWindow(old)) CallProc(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard lock(WindowLock());
  return captureWindow && FindWindowObject(captureWindow) ? captureWindow : nullptr;
}
