// Mouse and keyboard input: routing to windows, double clicks, key state and the
// translation of key presses into characters.
#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/base/msgbox.h"
#include "platform/base/threads.h"
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

namespace wv::win {
namespace {

// Guards asyncState, keyState, cursor and lastClick. The public functions here hold it only while
// they read or change those, and release it before MouseTarget or PostInput. MouseTarget sends
// WM_NCHITTEST, and a window procedure that called GetCursorPos or GetKeyState while this
// non-recursive mutex was held would block.
std::mutex inputMutex;
// The Inject functions change this as input is injected, before its message is queued.
// GetAsyncKeyState and MouseKeys read it, so a key can show as down here while its message still
// waits in a queue.
std::array<std::uint8_t, 256> asyncState{};  // the devices' state as input arrives
// Only ApplyInputToKeyState changes this. GetKeyState and TranslateMessage read it, so they see
// the keys as of the messages already handled, not as of the latest injection.
std::array<std::uint8_t, 256> keyState{};    // as of the input messages taken: bit 0x80 down, 0x01 toggled
// The last screen point given to a mouse move or button. PostInput stamps it into the pt of every
// message it posts, keyboard messages included.
POINT cursor{0, 0};

// The previous button press, kept so the next press can be recognised as the second half of a
// double click.
struct LastClick {
  HWND hwnd = nullptr;
  MouseButton button = MouseButton::Left;
  std::uint64_t time = 0;
  POINT pt{0, 0};
  bool valid = false;
} lastClick;

// The longest gap between two presses that still makes a double click. GetDoubleClickTime reports
// the same value.
constexpr UINT kDoubleClickMs = 500;
// A bit of a key message's lParam that the system leaves unused: set on keys whose character
// comes as its own WM_CHAR, so TranslateMessage adds none.
constexpr LPARAM kCharSentSeparately = 1L << 25;

// The & 0xFF keeps any int inside the 256 entries, so 0x141 reads the same entry as 0x41.
bool Down(int vk) { return (keyState[static_cast<std::size_t>(vk) & 0xFF] & 0x80) != 0; }
bool AsyncDown(int vk) { return (asyncState[static_cast<std::size_t>(vk) & 0xFF] & 0x80) != 0; }

// Example for caps lock, starting at 0x00: a press gives 0x81, a release 0x01, the next press 0x80
// and the next release 0x00. A repeated press while already down keeps 0x80 and so does not flip
// the toggle bit.
void SetKey(std::array<std::uint8_t, 256>& state, int vk, bool down) {
  auto& s = state[static_cast<std::size_t>(vk) & 0xFF];
  if (down) {
    if (!(s & 0x80)) s ^= 0x01;  // toggle on each press
    s |= 0x80;
  } else {
    s &= ~0x80;
  }
  // The left or right shift, control or alt key copies its whole byte into the generic entry, so
  // VK_SHIFT and the others show the side that changed last.
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) state[VK_SHIFT] = s;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) state[VK_CONTROL] = s;
  if (vk == VK_LMENU || vk == VK_RMENU) state[VK_MENU] = s;
}

// Builds the MK_ flags of mouse messages from the injected state. Callers hold inputMutex.
WPARAM MouseKeys() {
  WPARAM k = 0;
  if (AsyncDown(VK_LBUTTON)) k |= MK_LBUTTON;
  if (AsyncDown(VK_RBUTTON)) k |= MK_RBUTTON;
  if (AsyncDown(VK_MBUTTON)) k |= MK_MBUTTON;
  if (AsyncDown(VK_SHIFT)) k |= MK_SHIFT;
  if (AsyncDown(VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

// Climbs from hwnd through its parents while the window has WS_CHILD. A window counts as enabled
// only if it and every ancestor up to its first non-child window are enabled.
bool EnabledChain(HWND hwnd) {
  for (HWND h = hwnd; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
    if (!IsWindowEnabled(h)) return false;
  return true;
}

// Posts nothing when hwnd has no window object or no queue. The message time is NowMs() and its
// point is the current cursor.
void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = FindWindowObject(hwnd);
  if (!w || !w->queue) return;
  PostToQueue(w->queue, MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(NowMs()), cursor}, true);
}

// While a window has the capture, every point goes to it as client input, whatever lies under the
// point. Otherwise the window under the point answers WM_NCHITTEST, and *hit receives that answer.
HWND MouseTarget(POINT screen, LRESULT* hit) {
  HWND capture = GetCapture();
  if (capture) {
    *hit = HTCLIENT;
    return capture;
  }
  HWND h = WindowFromPoint(screen);
  if (!h) return nullptr;
  const LPARAM at = MAKELPARAM(static_cast<unsigned>(screen.x), static_cast<unsigned>(screen.y));
  *hit = SendMessage(h, WM_NCHITTEST, 0, at);
  // A child that answers HTTRANSPARENT (a group box, a label) lets the point through to the
  // siblings beneath it, or else to its parent.
  while (*hit == HTTRANSPARENT && (GetWindowLong(h, GWL_STYLE) & WS_CHILD)) {
    // Searches the windows below h in z-order for a visible one whose window rectangle holds the
    // point.
    HWND below = GetWindow(h, GW_HWNDNEXT);
    for (; below; below = GetWindow(below, GW_HWNDNEXT)) {
      RECT r;
      if (IsWindowVisible(below) && GetWindowRect(below, &r) && PtInRect(&r, screen)) break;
    }
    // When nothing lies below, the parent is not asked for its own hit test; the point counts as
    // its client area.
    if (!below) {
      h = GetParent(h);
      *hit = HTCLIENT;
      break;
    }
    for (HWND child = below; child;) {  // the deepest child of it under the point
      below = child;
      POINT p = screen;
      ScreenToClient(below, &p);
      child = ChildWindowFromPoint(below, p);
      if (child == below) break;
    }
    // The window found gets a fresh hit test. The loop goes round again if it too answers
    // HTTRANSPARENT.
    h = below;
    *hit = SendMessage(h, WM_NCHITTEST, 0, at);
  }
  return h;
}

// MAKELPARAM keeps the low 16 bits of each coordinate, so a point left of the client area, such as
// x = -3, travels as 0xFFFD. GET_X_LPARAM reads it back as -3.
LPARAM ClientPoint(HWND hwnd, POINT screen) {
  POINT p = screen;
  ScreenToClient(hwnd, &p);
  return MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y));
}

// Returns the first window up the parent chain without WS_CHILD, or null when hwnd is null or a
// child has no parent.
HWND TopLevelAncestor(HWND hwnd) {
  HWND h = hwnd;
  while (h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  return h;
}

// A click on a window that a modal window has disabled goes nowhere: the modal window comes to
// the front, active, and its caption flashes a few times, so the user sees what waits for an answer.
constexpr UINT_PTR kFlashTimerId = 0xF1A5;
constexpr UINT kFlashIntervalMs = 70;
constexpr int kFlashInversions = 6;
// The window property that holds the number of flash steps still to run, stored as the HANDLE
// value itself.
constexpr char kFlashCountProp[] = "wv.flashesLeft";

// A timer callback. With a count of 6 the caption inverts on six ticks, counting down 6 to 0. The
// seventh tick finds 0, stops the timer, removes the property and returns the caption to normal,
// about 490 ms in all.
void CALLBACK FlashStep(HWND hwnd, UINT, UINT_PTR, DWORD) {
  const auto left = reinterpret_cast<std::intptr_t>(GetProp(hwnd, kFlashCountProp));
  if (left <= 0) {
    KillTimer(hwnd, kFlashTimerId);
    RemoveProp(hwnd, kFlashCountProp);
    FlashWindow(hwnd, FALSE);
    return;
  }
  SetProp(hwnd, kFlashCountProp, reinterpret_cast<HANDLE>(left - 1));
  FlashWindow(hwnd, TRUE);
}

// Beeps even when there is no popup to show. GetLastActivePopup answering the disabled window
// itself means it owns no popup, so nothing is raised. FlashWindow(FALSE) first returns the
// caption to normal, so the inversions start from it.
void AlertModalPopup(HWND disabledTop) {
  MessageBeep(0);
  HWND popup = disabledTop ? GetLastActivePopup(disabledTop) : nullptr;
  if (!popup || popup == disabledTop) return;
  SetActiveWindow(popup);
  FlashWindow(popup, FALSE);
  SetProp(popup, kFlashCountProp, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(kFlashInversions)));
  SetTimer(popup, kFlashTimerId, kFlashIntervalMs, FlashStep);
}

// Maps a key to its character on a US layout; 0 means no character. Ctrl with a letter gives a
// control code, Ctrl+C giving 3, whatever the shift state. Shift and caps lock cancel out, so
// Shift+A with caps lock on gives 'a'. Ctrl with any other key gives 0, and the numeric keypad
// ignores shift.
unsigned CharFromKey(int vk, bool shift, bool ctrl, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<unsigned>(vk - 'A' + 1);
    const bool upper = shift != caps;
    return static_cast<unsigned>(upper ? vk : std::tolower(vk));
  }
  if (ctrl) return 0;
  if (vk >= '0' && vk <= '9') {
    // Indexed by the digit, so Shift+2 gives '@'.
    static const char shifted[] = ")!@#$%^&*(";
    return shift ? static_cast<unsigned char>(shifted[vk - '0']) : static_cast<unsigned>(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<unsigned>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
  }
}

}  // namespace

// Returns a copy taken under the lock.
POINT CursorPosition() {
  std::lock_guard lock(inputMutex);
  return cursor;
}

// The cursor is stored before the lock is released, and the lock is not held across MouseTarget. A
// move over the non-client area carries the hit-test code in wParam and screen coordinates in
// lParam.
void InjectMouseMove(POINT screen) {
  {
    std::lock_guard lock(inputMutex);
    cursor = screen;
  }
  LRESULT hit = HTNOWHERE;
  HWND target = MouseTarget(screen, &hit);
  if (!target) return;
  WPARAM keys;
  {
    std::lock_guard lock(inputMutex);
    keys = MouseKeys();
  }
  if (hit == HTCLIENT)
    PostInput(target, WM_MOUSEMOVE, keys, ClientPoint(target, screen));
  else
    PostInput(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
              MAKELPARAM(static_cast<unsigned>(screen.x), static_cast<unsigned>(screen.y)));
}

// The button state changes before the target is looked up, so GetAsyncKeyState sees the press even
// when the click reaches no window.
void InjectMouseButton(POINT screen, MouseButton button, bool down) {
  const int vk = button == MouseButton::Left ? VK_LBUTTON : button == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
  {
    std::lock_guard lock(inputMutex);
    cursor = screen;
    if (down)
      asyncState[vk] |= 0x80;
    else
      asyncState[vk] &= ~0x80;
  }
  LRESULT hit = HTNOWHERE;
  HWND target = MouseTarget(screen, &hit);
  if (!target) return;
  // Without the capture, a press on a disabled window, or on one inside a disabled parent, posts
  // nothing. Only the press raises the modal popup; the release of the same click is dropped
  // without a sound.
  if (!GetCapture() && !EnabledChain(target)) {
    if (down) AlertModalPopup(TopLevelAncestor(target));
    return;
  }
  // A press activates its top-level window before the button message is posted. Under the capture
  // this step is skipped.
  if (down && !GetCapture()) {
    HWND top = TopLevelAncestor(target);
    if (top && top != GetActiveWindow()) SetActiveWindow(top);
  }
  WPARAM keys;
  bool dbl = false;
  {
    std::lock_guard lock(inputMutex);
    keys = MouseKeys();
    if (down) {
      const std::uint64_t now = NowMs();
      // A second press is a double click when it hits the same window with the same button within
      // 500 ms and 2 pixels each way. Example: a first press at (100,100) at t=1000; a press at
      // (102,99) at t=1400 qualifies, while one at (103,100) becomes a new first press instead.
      dbl = lastClick.valid && lastClick.hwnd == target && lastClick.button == button &&
            now - lastClick.time <= kDoubleClickMs && std::abs(screen.x - lastClick.pt.x) <= 2 &&
            std::abs(screen.y - lastClick.pt.y) <= 2;
      // Clearing valid makes the press after a double click a new first press, so three quick
      // clicks never give two double clicks.
      if (dbl)
        lastClick.valid = false;
      else
        lastClick = LastClick{target, button, now, screen, true};
    }
  }
  // The index into the three tables of message numbers below.
  const int b = button == MouseButton::Left ? 0 : button == MouseButton::Right ? 1 : 2;
  static const UINT clientDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT clientUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static const UINT clientDbl[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  if (hit == HTCLIENT) {
    auto w = FindWindowObject(target);
    // The double-click message goes only to classes with CS_DBLCLKS. Others get an ordinary press,
    // though lastClick was already cleared.
    const bool classDbl = w && (w->cls->style & CS_DBLCLKS);
    UINT msg = down ? clientDown[b] : clientUp[b];
    if (down && dbl && classDbl) msg = clientDbl[b];
    PostInput(target, msg, keys, ClientPoint(target, screen));
    // The release of the right button is followed by WM_CONTEXTMENU, with the target in wParam and
    // screen coordinates in lParam.
    if (!down && button == MouseButton::Right) {
      PostInput(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(static_cast<unsigned>(screen.x), static_cast<unsigned>(screen.y)));
    }
  } else if (button == MouseButton::Left) {
    // Only the left button makes non-client messages, and these do not check CS_DBLCLKS.
    const LPARAM pt = MAKELPARAM(static_cast<unsigned>(screen.x), static_cast<unsigned>(screen.y));
    PostInput(target, down ? (dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN) : WM_NCLBUTTONUP, static_cast<WPARAM>(hit),
              pt);
  }
}

// The wheel goes to the focus window, or else to the window under the point, with no hit test and
// no capture check. The delta fills the high word of wParam, so -120 travels as 0xFF88.
void InjectMouseWheel(POINT screen, int delta) {
  HWND target = GetFocus();
  if (!target) target = WindowFromPoint(screen);
  if (!target) return;
  WPARAM keys;
  {
    std::lock_guard lock(inputMutex);
    keys = MouseKeys();
  }
  PostInput(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<unsigned>(keys), static_cast<unsigned>(delta)),
            MAKELPARAM(static_cast<unsigned>(screen.x), static_cast<unsigned>(screen.y)));
}

// alt is read after the key itself is recorded, so pressing Alt makes a system key. Its release is
// a system key too, through the vk == VK_MENU test.
void InjectKey(int vk, bool down, bool translate) {
  bool alt;
  {
    std::lock_guard lock(inputMutex);
    SetKey(asyncState, vk, down);
    alt = AsyncDown(VK_MENU);
  }
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) return;
  const bool sys = alt || vk == VK_F10 || vk == VK_MENU;
  const UINT msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  // Bits 0-15 hold a repeat count of 1 and bits 16-23 the scan code, which is 0 for keys
  // MapVirtualKey does not know. Bit 29 is set while Alt is down, and bits 30-31 are set on a
  // release.
  LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKey(static_cast<UINT>(vk), 0) & 0xFF) << 16);
  if (alt) lp |= 1L << 29;
  if (!down) lp |= 0xC0000000L;
  // Set when the caller sends the key's character itself through InjectChar, so TranslateMessage
  // adds no second one.
  if (!translate) lp |= kCharSentSeparately;
  PostInput(target, msg, static_cast<WPARAM>(vk), lp);
}

// A code above 0xFF is posted as two WM_CHAR messages, high byte first: 0x82A0 becomes 0x82, then
// 0xA0. lParam is a repeat count of 1.
void InjectChar(unsigned int ch) {
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) return;
  if (ch > 0xFF) {
    PostInput(target, WM_CHAR, (ch >> 8) & 0xFF, 1);
    PostInput(target, WM_CHAR, ch & 0xFF, 1);
  } else {
    PostInput(target, WM_CHAR, ch, 1);
  }
}

// Keeps keyState in step with the messages given to it. Only keys and the left and right buttons
// are tracked; other messages leave it unchanged.
void ApplyInputToKeyState(const MSG& msg) {
  std::lock_guard lock(inputMutex);
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: SetKey(keyState, static_cast<int>(msg.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: SetKey(keyState, static_cast<int>(msg.wParam), false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: keyState[VK_LBUTTON] |= 0x80; break;
    case WM_LBUTTONUP: keyState[VK_LBUTTON] &= ~0x80; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: keyState[VK_RBUTTON] |= 0x80; break;
    case WM_RBUTTONUP: keyState[VK_RBUTTON] &= ~0x80; break;
    default: break;
  }
}

}  // namespace wv::win

using namespace wv::win;

// Returns FALSE for non-key messages and TRUE for every key press or release, even one with no
// character. The character uses the shift, control and caps lock state as of the message being
// handled. Ctrl held together with Alt does not count as Ctrl.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
    return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
  }
  if (msg->lParam & kCharSentSeparately) return TRUE;
  unsigned ch;
  {
    std::lock_guard lock(inputMutex);
    ch = CharFromKey(static_cast<int>(msg->wParam), Down(VK_SHIFT), Down(VK_CONTROL) && !Down(VK_MENU),
                     (keyState[VK_CAPITAL] & 1) != 0);
  }
  if (!ch) return TRUE;
  const UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  auto q = CurrentQueue();
  {
    QueueLock lock;
    // Pushed to the front of the calling thread's queue, so the character is the next message
    // taken, before any input posted after the key. It carries the key's lParam, time and point.
    q->posted.push_front(MSG{msg->hwnd, charMsg, ch, msg->lParam, msg->time, msg->pt});
  }
  return TRUE;
}

// 0x8000 while down, plus the toggle bit. Caps lock on and held gives 0x8001, a negative SHORT.
SHORT GetKeyState(int vk) {
  std::lock_guard lock(inputMutex);
  const std::uint8_t s = keyState[static_cast<std::size_t>(vk) & 0xFF];
  return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

// Reports only whether the key is down; no toggle bit is given.
SHORT GetAsyncKeyState(int vk) {
  std::lock_guard lock(inputMutex);
  return static_cast<SHORT>((asyncState[static_cast<std::size_t>(vk) & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = CursorPosition();
  return TRUE;
}

// Routed through InjectMouseMove, so the window under the new point also receives a mouse move.
BOOL SetCursorPos(int x, int y) {
  InjectMouseMove(POINT{x, y});
  return TRUE;
}

UINT GetDoubleClickTime() { return kDoubleClickMs; }

UINT MapVirtualKey(UINT code, UINT mapType) {
  // A fixed US layout: virtual key to scan code (type 0) and back (type 1).
  static const UINT table[][2] = {
      {VK_ESCAPE, 1},  {'1', 2},       {'2', 3},        {'3', 4},         {'4', 5},      {'5', 6},      {'6', 7},
      {'7', 8},        {'8', 9},       {'9', 10},       {'0', 11},        {VK_BACK, 14}, {VK_TAB, 15},  {'Q', 16},
      {'W', 17},       {'E', 18},      {'R', 19},       {'T', 20},        {'Y', 21},     {'U', 22},     {'I', 23},
      {'O', 24},       {'P', 25},      {VK_RETURN, 28}, {VK_CONTROL, 29}, {'A', 30},     {'S', 31},     {'D', 32},
      {'F', 33},       {'G', 34},      {'H', 35},       {'J', 36},        {'K', 37},     {'L', 38},     {VK_SHIFT, 42},
      {'Z', 44},       {'X', 45},      {'C', 46},       {'V', 47},        {'B', 48},     {'N', 49},     {'M', 50},
      {VK_MENU, 56},   {VK_SPACE, 57}, {VK_F1, 59},     {VK_F2, 60},      {VK_F3, 61},   {VK_F4, 62},   {VK_F5, 63},
      {VK_F6, 64},     {VK_F7, 65},    {VK_F8, 66},     {VK_F9, 67},      {VK_F10, 68},  {VK_HOME, 71}, {VK_UP, 72},
      {VK_PRIOR, 73},  {VK_LEFT, 75},  {VK_RIGHT, 77},  {VK_END, 79},     {VK_DOWN, 80}, {VK_NEXT, 81}, {VK_INSERT, 82},
      {VK_DELETE, 83}, {VK_F11, 87},   {VK_F12, 88}};
  // Type 0 of 'A' gives 30 and type 1 of 30 gives 'A'. A code missing from the table, or any
  // mapType besides 0 and 1, gives 0.
  for (const auto& e : table) {
    if (mapType == 0 && e[0] == code) return e[1];
    if (mapType == 1 && e[1] == code) return e[0];
  }
  return 0;
}
