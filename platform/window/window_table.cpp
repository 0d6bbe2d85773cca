// The window table, the class registry and the screen geometry.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/base/mbcs.h"
#include "platform/gdi/raster_dc.h"
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

namespace wv::win {
namespace {

// Handles are handed out from `next`, which starts at 0x10010 and grows by 4 per window, so the
// first window gets 0x10010 and the second 0x10014, and no value is given out twice. Class entries
// are keyed by the upper-cased name, so class lookups ignore case.
struct Table {
  std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> windows;
  std::uintptr_t next = 0x10010;
  std::vector<HWND> topLevels;
  std::map<std::string, std::shared_ptr<WindowClass>> classes;  // upper-case names
};

// Allocated once and never deleted, so the table stays usable even while static objects are being
// destroyed at exit.
Table& TheTable() {
  static Table* t = new Table;
  return *t;
}

// A width of 0 means the size is not set yet; InitScreenSize fills both values on first use.
std::atomic<int> screenWidth{0}, screenHeight{0};
std::atomic<std::uint64_t> screenVersion{1};

// WV_SCREEN such as "1280x720" gives 1280 x 720. A string that does not parse as two numbers, or
// one outside 640..8192 wide or 480..8192 high, leaves 1920 x 1080. The compare-exchange stores
// the height only for the thread that stored the width, so racing first calls do not mix two
// sizes.
void InitScreenSize() {
  if (screenWidth.load() != 0) return;
  int w = 1920, h = 1080;
  if (const char* env = std::getenv("WV_SCREEN")) {
    int ew = 0, eh = 0;
    if (std::sscanf(env, "%dx%d", &ew, &eh) == 2 && ew >= 640 && eh >= 480 && ew <= 8192 && eh <= 8192) {
      w = ew;
      h = eh;
    }
  }
  int expected = 0;
  if (screenWidth.compare_exchange_strong(expected, w)) screenHeight = h;
  gdi::SetDisplaySize(screenWidth, screenHeight);
}

}  // namespace

// Allocated once and never freed, like the table.
WindowMutex& WindowLock() {
  static auto* m = new WindowMutex;
  return *m;
}

// Lies below every handle the table hands out (from 0x10010), and is not itself in the table, so
// FindWindowObject returns null for it.
HWND DesktopHandle() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10000)); }

// A window marked destroyed stays in the table until UnregisterWindowObject, but from then on
// lookups here no longer find it.
std::shared_ptr<Window> FindWindowObject(HWND hwnd) {
  std::lock_guard lock(WindowLock());
  auto& t = TheTable();
  auto it = t.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == t.windows.end() || it->second->destroyed) return nullptr;
  return it->second;
}

HWND RegisterWindowObject(std::shared_ptr<Window> window) {
  std::lock_guard lock(WindowLock());
  auto& t = TheTable();
  const std::uintptr_t id = t.next;
  t.next += 4;
  window->handle = reinterpret_cast<HWND>(id);
  t.windows.emplace(id, std::move(window));
  return reinterpret_cast<HWND>(id);
}

void UnregisterWindowObject(HWND hwnd) {
  // Declared before the lock guard, so it is destroyed after the lock is released: the Window's
  // own destructor runs without WindowLock held.
  std::shared_ptr<Window> doomed;
  std::lock_guard lock(WindowLock());
  auto& t = TheTable();
  auto it = t.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == t.windows.end()) return;
  doomed = std::move(it->second);
  t.windows.erase(it);
}

std::vector<std::shared_ptr<Window>> AllWindows() {
  std::lock_guard lock(WindowLock());
  std::vector<std::shared_ptr<Window>> all;
  // Every message fetch walks the windows: one allocation, not one per doubling.
  all.reserve(TheTable().windows.size());
  for (auto& [id, w] : TheTable().windows)
    if (!w->destroyed) all.push_back(w);
  return all;
}

// Returns the live vector without locking; callers read or change it only while holding
// WindowLock.
std::vector<HWND>& TopLevelOrder() { return TheTable().topLevels; }

std::shared_ptr<WindowClass> FindClass(const std::string& name) {
  std::lock_guard lock(WindowLock());
  auto& classes = TheTable().classes;
  auto it = classes.find(mbcs::ToUpper(name));
  return it == classes.end() ? nullptr : it->second;
}

void SetScreenSize(int width, int height) {
  InitScreenSize();
  screenWidth = width;
  screenHeight = height;
  gdi::SetDisplaySize(width, height);
  BumpScreenVersion();
}

SIZE ScreenSize() {
  InitScreenSize();
  return SIZE{screenWidth.load(), screenHeight.load()};
}

RECT WorkArea() {
  const SIZE s = ScreenSize();
  // For a 1920 x 1080 screen this gives {0, 0, 1920, 1040}.
  return RECT{0, 0, s.cx, s.cy - kTaskBarHeight};
}

// At (1800, 100) with size 300 x 200 on that work area, x becomes min(1800, 1620) = 1620 and y
// stays 100. A window larger than the area gets a negative bound from min, which max lifts to the
// area's top-left corner.
POINT KeptOnWorkArea(POINT at, SIZE size) {
  const RECT work = WorkArea();
  return POINT{std::max<int>(work.left, std::min<int>(at.x, work.right - size.cx)),
               std::max<int>(work.top, std::min<int>(at.y, work.bottom - size.cy))};
}

void BumpScreenVersion() { screenVersion.fetch_add(1); }

std::uint64_t ScreenVersion() {
  // The global counter plus each live window's picture version, so drawing alone also moves the
  // value.
  std::uint64_t v = screenVersion.load();
  // Drawing into a picture changes its raster's version; fold those in.
  for (auto& w : AllWindows()) v += w->picture.Version();
  return v;
}

}  // namespace wv::win

using namespace wv::win;

namespace {

// Needs both a name and a procedure. An integer-resource name becomes "#" plus its number,
// MAKEINTRESOURCE(5) giving "#5", spelled as CreateWindowEx spells it. A name already present in
// any case fails with 1410. The atom is 0xC000 plus the class count after the insert, 0xC001 for
// the first class.
ATOM AddClass(const WNDCLASSEX& wc) {
  if (!wc.lpszClassName || !wc.lpfnWndProc) return 0;
  std::string name = IS_INTRESOURCE(wc.lpszClassName)
                         ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(wc.lpszClassName))
                         : std::string(wc.lpszClassName);
  std::lock_guard lock(WindowLock());
  auto& classes = TheTable().classes;
  const std::string key = wv::mbcs::ToUpper(name);
  if (classes.count(key)) {
    SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = name;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  // Negative extra byte counts become 0.
  c->clsExtra = std::max(0, wc.cbClsExtra);
  c->wndExtra = std::max(0, wc.cbWndExtra);
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  classes.emplace(key, c);
  return static_cast<ATOM>(0xC000 + classes.size());
}

}  // namespace

ATOM RegisterClassEx(const WNDCLASSEX* wc) { return wc ? AddClass(*wc) : 0; }

// Widens WNDCLASS into WNDCLASSEX, with no small icon.
ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc) return 0;
  WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style,   wc->lpfnWndProc,   wc->cbClsExtra,   wc->cbWndExtra,    wc->hInstance,
                wc->hIcon,          wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return AddClass(ex);
}

// The instance is not compared; only the name, in any case, selects the class.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  if (!className) return FALSE;
  std::lock_guard lock(WindowLock());
  return TheTable().classes.erase(wv::mbcs::ToUpper(className)) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
  if (!className || !wc) return FALSE;
  auto c = FindClass(className);
  if (!c) return FALSE;
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->clsExtra;
  wc->cbWndExtra = c->wndExtra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  // The menu name is not stored, so it always comes back null; the class name handed back is the
  // caller's own pointer.
  wc->lpszMenuName = nullptr;
  wc->lpszClassName = className;
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  auto w = FindWindowObject(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  return static_cast<int>(wv::mbcs::CopyToField(buffer, static_cast<std::size_t>(size), w->cls->name));
}

// Only these four indexes are answered; any other gives 0.
ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  auto w = FindWindowObject(hwnd);
  if (!w) return 0;
  switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(w->cls->background);
    case GCL_STYLE: return w->cls->style;
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(w->cls->cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(w->cls->icon);
    default: return 0;
  }
}
