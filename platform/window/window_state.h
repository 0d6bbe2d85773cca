// Internal state of the window manager: window classes, windows, thread queues and timers.
//
// Locks: WindowLock() guards the window table, classes and the window tree and fields;
// the base layer's wait lock guards every thread queue (taken here through QueueLock).
// WindowLock is never taken while the wait lock is held; lock_order.h checks it. No lock is
// held while a window procedure runs.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/raster.h"
#include "platform/gdi/region.h"
#include "platform/window/lock_order.h"
#include "platform/window/scroll_bar_parts.h"
#include "platform/window/window_picture.h"
#include "platform/window/winuser.h"

namespace wv::win {

struct WindowClass {
  std::string name;  // as registered
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0, wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

struct ThreadQueue;

// A window's own scroll bar (SB_HORZ or SB_VERT); WS_HSCROLL/WS_VSCROLL say whether it shows.
struct WindowScrollBar {
  ScrollValues values;
  UINT disabledArrows = ESB_ENABLE_BOTH;  // EnableScrollBar
  bool disabledNoScroll = false;          // kept shown by SIF_DISABLENOSCROLL without a range
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0, exStyle = 0;
  std::string text;
  HWND parent = nullptr;       // WS_CHILD windows
  HWND owner = nullptr;        // top-level windows
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect{};                 // window rectangle: parent client coordinates (children) or screen
  RECT client{};               // client rectangle relative to the window's top-left corner
  int id = 0;
  LONG_PTR userData = 0;
  std::vector<std::uint8_t> extra;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  std::map<std::string, HANDLE> props;
  std::shared_ptr<ThreadQueue> queue;
  DWORD threadId = 0;
  gdi::Region update;  // client coordinates
  bool erase = false;
  bool internalPaint = false;
  bool ncDirty = true;
  WindowPictureStore picture;  // made when first drawn or shown
  bool destroying = false;
  bool destroyed = false;
  bool created = false;  // WM_NCCREATE done
  RECT normalRect{};     // placement while maximised or minimised
  HICON icon = nullptr;
  bool active = false;
  bool captionFlashed = false;     // FlashWindow: the caption drawn in the other activation look
  HWND lastActivePopup = nullptr;  // the last window activated among those this window owns
  WindowScrollBar scrollBars[2];   // SB_HORZ, SB_VERT
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  TIMERPROC proc = nullptr;
  std::uint64_t due = 0;  // milliseconds of the message clock
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  bool noReply = false;  // SendNotifyMessage
};

struct ThreadQueue {
  DWORD threadId = 0;
  std::deque<MSG> posted;
  std::deque<MSG> input;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
  bool paintHint = false;                            // a window of this thread may need WM_PAINT
  std::vector<std::shared_ptr<SentMessage>> inSend;  // sent messages being handled (innermost last)
  MSG last{};
  UINT_PTR nextThreadTimerId = 0x7FFF;
};

WindowMutex& WindowLock();

// ---- Window table ----
std::shared_ptr<Window> FindWindowObject(HWND hwnd);  // nullptr for unknown or destroyed
HWND RegisterWindowObject(std::shared_ptr<Window> window);
void UnregisterWindowObject(HWND hwnd);
std::vector<std::shared_ptr<Window>> AllWindows();
// Top-level windows, topmost first.
std::vector<HWND>& TopLevelOrder();
HWND DesktopHandle();

std::shared_ptr<WindowClass> FindClass(const std::string& name);

// ---- Queues ----
std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);
std::uint64_t NowMs();
// Queues a message without waking (caller holds nothing) and wakes waiting threads.
bool PostToQueue(const std::shared_ptr<ThreadQueue>& q, const MSG& msg, bool input);
void MarkPaintPending(const std::shared_ptr<ThreadQueue>& q);
void RemoveTimersOfWindow(HWND hwnd);
void FailSentMessagesFor(HWND hwnd);

// ---- Geometry helpers (WindowLock held) ----
POINT ClientOriginOnScreen(const Window& w);
RECT WindowRectOnScreen(const Window& w);
void ComputeClientRect(Window& w);
void BumpScreenVersion();

// Non-client painting into the window's picture.
void PaintNonClient(Window& w);
// Gives the picture the window's new size (made when next drawn), keeping what fits.
void ResizePicture(Window& w);

// Calls the window procedure (no lock held).
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Menu bar height of a window with a menu (0 without).
int MenuBarHeight(const Window& w);
void DrawMenuBar(Window& w, gdi::Raster& raster, int x, int y, int width);
// Menu bar hit test in window coordinates: the index of the bar item or -1.
int MenuBarItemAt(HWND hwnd, POINT windowPoint);
// Opens the menu bar at item `index` (runs the menu loop).
void TrackMenuBar(HWND hwnd, int index);
bool MenuHasCommand(HMENU menu, UINT id, bool* enabled);

// The key state GetKeyState reports follows the input messages as they are taken.
void ApplyInputToKeyState(const MSG& msg);

// ---- Window scroll bars ----
// The rectangle of a shown bar (SB_HORZ, SB_VERT) in window coordinates; false when hidden
// (WindowLock held).
bool WindowScrollBarRect(const Window& w, int bar, RECT* rect);
// Draws the shown bars and the corner between them into the non-client picture (WindowLock held).
void PaintWindowScrollBars(const Window& w, HDC dc);
// A shown bar as it is now: its screen rectangle, values and disabled arrows (no lock held).
bool WindowScrollBarNow(HWND hwnd, int bar, RECT* screen, ScrollValues* values, UINT* disabledArrows);
void RedrawWindowScrollBars(HWND hwnd);

// Focus bookkeeping when a window is destroyed or hidden.
void ForgetWindow(HWND hwnd);

}  // namespace wv::win
