// The window manager's own interface, beside the Windows API of winuser.h: the screen
// geometry, input injection (for the presenter and the test automation), the picture of
// each window for the compositor, resource tables, and the hooks the class framework and
// the screen install.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/raster.h"
#include "platform/window/winuser.h"

namespace wv::win {

// ---- Screen geometry ----
// The virtual screen (default 1920 x 1080, or WV_SCREEN=WIDTHxHEIGHT) and its work area
// (the screen less the task bar strip at the bottom).
void SetScreenSize(int width, int height);
SIZE ScreenSize();
RECT WorkArea();
// Where a window of `size` wanted at `at` stands: moved as little as needed to lie on the work
// area (its top-left corner on it when the window is larger).
POINT KeptOnWorkArea(POINT at, SIZE size);
constexpr int kTaskBarHeight = 40;

// ---- Window pictures, for the compositor ----
struct WindowPicture {
  HWND hwnd;
  RECT screenRect;                      // where the picture goes on the screen
  RECT clipRect;                        // screen area it may cover (its parents' client areas)
  std::shared_ptr<gdi::Raster> raster;  // the window's own picture (window-sized)
};
// Every visible window, bottom-most first, children after their parent.
std::vector<WindowPicture> VisiblePictures();
// The picture of one window (nullptr for an unknown handle).
std::shared_ptr<gdi::Raster> WindowRaster(HWND hwnd);
// A number that changes whenever a window moves, shows, hides or draws.
std::uint64_t ScreenVersion();

// ---- Input ----
enum class MouseButton { Left, Right, Middle };
// Screen coordinates. Mouse input goes to the capture window or the window under the point,
// keys to the focus window (or the active window); both are queued on the window's thread.
void InjectMouseMove(POINT screen);
void InjectMouseButton(POINT screen, MouseButton button, bool down);
void InjectMouseWheel(POINT screen, int delta);
// `translate` false: the key's character arrives separately through InjectChar (a display's
// text input, which knows the keyboard layout), so TranslateMessage makes none for it.
void InjectKey(int virtualKey, bool down, bool translate = true);
// A character as an input method would deliver it (WM_CHAR; CP932 double-byte characters
// arrive as two WM_CHAR messages, lead byte first).
void InjectChar(unsigned int cp932Char);
POINT CursorPosition();
// Resizes a top-level window as the user's drag on its border would: within the minimum and
// maximum tracking sizes that WM_GETMINMAXINFO gives.
void UserResize(HWND hwnd, const RECT& newRect);
// Composes the screen for screen device contexts (GetDC(NULL)); installed by the screen.
using ScreenComposer = std::function<std::shared_ptr<gdi::Raster>()>;
void SetScreenComposer(ScreenComposer composer);

// ---- Waiting and the idle hook ----
// While a thread waits for messages it calls the idle hook now and then (every ~15 ms):
// the screen's presenter uses it to present and to read the display's events.
using IdleHook = std::function<void()>;
void SetIdleHook(DWORD threadId, IdleHook hook);
// Wakes every thread waiting for messages (after a test clock moved, for instance).
void WakeAllQueues();
// True when the calling thread's queue holds nothing to do now: no sent, posted or input
// message, no window to paint and no timer due.
bool QueueIdle();
// Milliseconds until the calling thread's next timer is due (-1 when it has none).
long long NextTimerDelay();

// ---- Class framework hooks ----
// The message filter that every modal loop calls (see CallMsgFilter).
using MessageFilter = BOOL (*)(MSG* msg, int code);
void SetMessageFilter(MessageFilter filter);
// Called once per window when it is finally destroyed (after WM_NCDESTROY).
using DestroyListener = void (*)(HWND hwnd);
void AddDestroyListener(DestroyListener listener);
// Runs a modal loop until `done()` is true: every message passes CallMsgFilter(code) before
// it is translated and dispatched. Returns false when WM_QUIT arrived (it is posted again).
bool RunModalLoop(const std::function<bool()>& done, int filterCode);

// ---- Resource tables ----
struct MenuTemplateItem {
  std::string text;  // CP932; "&" marks the mnemonic, "\t" separates the accelerator text
  UINT id = 0;
  UINT flags = 0;                          // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP ...
  std::vector<MenuTemplateItem> children;  // for MF_POPUP
};
HMENU BuildMenu(const std::vector<MenuTemplateItem>& items, bool popup = false);
void RegisterMenuResource(UINT id, std::vector<MenuTemplateItem> items);
void RegisterAcceleratorResource(UINT id, std::vector<ACCEL> entries);
// Icons by resource id (drawn 32 x 32 from a raster; the resource compiler registers them).
void RegisterIconResource(UINT id, std::shared_ptr<gdi::Raster> picture);
// Bitmaps by resource id (LoadBitmap hands out a copy).
void RegisterBitmapResource(UINT id, std::shared_ptr<gdi::Raster> picture);

// ---- Menus for the automation and the presenter ----
// Runs the menu bar of `frame` as if the user opened popup `barIndex` and chose the item at
// `path` (positions inside the nested popups). Returns false when an item is greyed or absent.
bool ChooseMenuItem(HWND frame, const std::vector<int>& path);
// The window of the open popup menu, if any (class "#32768").
HWND OpenPopupMenuWindow();

// ---- Message boxes ----
// Shows a modal message box window owned by `owner` and returns the button pressed. The
// buttons are child windows with the ids IDOK, IDCANCEL, IDYES, ...; its caption is the given
// caption. Built by the dialog kit where it is linked (see SetMessageBoxBuilder).
int ShowMessageBoxWindow(HWND owner, const char* textCp932, const char* captionCp932, UINT type);
// Installs ShowMessageBoxWindow as the base layer's message-box presenter.
void InstallMessageBoxWindow();
// The window a box owned by `owner` stands over: the owner's top-level window, or up its chain
// of owners the first one shown with a title bar (a popup without one, a program's bar, is part
// of the window that owns it); for an owner of which nothing is shown, the active window's.
// Null without an owner or when nothing of either is shown. Asked before the box is made: the
// box, once made, is the active window.
HWND WindowToStandOver(HWND owner);
// Where a message box of `size` (its window) stands: centred over `over` (WindowToStandOver of
// its owner), or over the work area without one; kept on the work area.
POINT MessageBoxPosition(HWND over, SIZE size);
// The text of a message-box button (the buttons of a type are wv::MessageBoxButtons).
const char* MessageBoxButtonText(int id);
// Where the dialog kit is linked it builds the box as a dialog ("#32770" with "Button"
// children, as Windows does); ShowMessageBoxWindow then hands every box to it.
using MessageBoxBuilder = int (*)(HWND owner, const char* textCp932, const char* captionCp932, UINT type);
void SetMessageBoxBuilder(MessageBoxBuilder builder);

}  // namespace wv::win
