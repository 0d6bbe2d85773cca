/*
 * Runs a window program's own thread like a person at the keyboard and mouse would. Each input
 * helper injects events into the window layer's input queue and then calls Settle, which runs
 * PumpUntilIdle. That pump offers every message to CallMsgFilter before translating and
 * dispatching it, and runs the WhenIdle actions. The constructor installs a per-thread idle hook
 * that runs those actions also inside modal loops; the destructor removes that hook before
 * anything else. With a FakeClock, timers fall due only through AdvanceClock, and each click moves
 * the clock past the double-click time.
 */
#include "platform/testing/ui_driver.h"

#include <cctype>

#include "platform/base/mbcs.h"
#include "platform/base/threads.h"
#include "platform/controls/commctrl.h"
#include "platform/screen/screen.h"

namespace wv::uitest {
namespace {

// The filter code passed with every message to CallMsgFilter in PumpUntilIdle.
constexpr int kMainLoopFilter = -1;

// The point is taken by value and converted in place, so the caller's client point stays as it
// was.
POINT ToScreen(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

// Presses or releases Shift, Ctrl and Alt in that order, one for each bit set; callers pair a true
// call before the input with a false call after it.
void WithModifiers(unsigned modifiers, bool down) {
  if (modifiers & kShift) win::InjectKey(VK_SHIFT, down);
  if (modifiers & kCtrl) win::InjectKey(VK_CONTROL, down);
  if (modifiers & kAlt) win::InjectKey(VK_MENU, down);
}

// The key and shift state that types an ASCII character on a US keyboard.
bool KeyForChar(char c, int* vk, bool* shift) {
  *shift = false;
  // A letter's key code is its upper-case ASCII value, and only an upper-case letter needs Shift:
  // 'a' gives ('A', no shift), 'A' gives ('A', shift).
  if (std::isalpha(static_cast<unsigned char>(c))) {
    *vk = std::toupper(static_cast<unsigned char>(c));
    *shift = std::isupper(static_cast<unsigned char>(c)) != 0;
    return true;
  }
  // Digit keys use the digit's own ASCII value as key code.
  if (std::isdigit(static_cast<unsigned char>(c))) {
    *vk = c;
    return true;
  }
  // Punctuation on a US layout: the upper symbol of a key is the same key with Shift, e.g. '!' is
  // '1' with Shift. Both '\r' and '\n' map to Return.
  static const struct {
    char c;
    int vk;
    bool shift;
  } table[] = {{' ', VK_SPACE, false},
               {'\r', VK_RETURN, false},
               {'\n', VK_RETURN, false},
               {'\t', VK_TAB, false},
               {'\b', VK_BACK, false},
               {'-', VK_OEM_MINUS, false},
               {'_', VK_OEM_MINUS, true},
               {'=', VK_OEM_PLUS, false},
               {'+', VK_OEM_PLUS, true},
               {',', VK_OEM_COMMA, false},
               {'<', VK_OEM_COMMA, true},
               {'.', VK_OEM_PERIOD, false},
               {'>', VK_OEM_PERIOD, true},
               {'/', VK_OEM_2, false},
               {'?', VK_OEM_2, true},
               {';', VK_OEM_1, false},
               {':', VK_OEM_1, true},
               {'\'', VK_OEM_7, false},
               {'"', VK_OEM_7, true},
               {'[', VK_OEM_4, false},
               {'{', VK_OEM_4, true},
               {']', VK_OEM_6, false},
               {'}', VK_OEM_6, true},
               {'\\', VK_OEM_5, false},
               {'|', VK_OEM_5, true},
               {'`', VK_OEM_3, false},
               {'~', VK_OEM_3, true},
               {')', '0', true},
               {'!', '1', true},
               {'@', '2', true},
               {'#', '3', true},
               {'$', '4', true},
               {'%', '5', true},
               {'^', '6', true},
               {'&', '7', true},
               {'*', '8', true},
               {'(', '9', true}};
  for (const auto& e : table)
    if (e.c == c) {
      *vk = e.vk;
      *shift = e.shift;
      return true;
    }
  // Other ASCII characters have no key here; QueueText sends them as characters instead.
  return false;
}

}  // namespace

UiDriver::UiDriver(bool virtualClock, ScriptedMessageBoxes::FailureHandler onUnexpectedBox) {
  // Without a virtual clock clock_ stays null: AdvanceClock sleeps in real time and the clicks
  // skip their clock step.
  if (virtualClock) clock_ = std::make_unique<FakeClock>(1'000'000'000'000ull);
  // An empty handler leaves ScriptedMessageBoxes with its own default handling.
  boxes_ = onUnexpectedBox ? std::make_unique<ScriptedMessageBoxes>(std::move(onUnexpectedBox))
                           : std::make_unique<ScriptedMessageBoxes>();
  boxes_->SetOnScreenPresenter(&win::ShowMessageBoxWindow);
  // The hook captures this, so it must be removed before the driver goes away, as the destructor
  // does first.
  win::SetIdleHook(GetCurrentThreadId(), [this] { RunIdleActions(); });
}

UiDriver::~UiDriver() {
  win::SetIdleHook(GetCurrentThreadId(), nullptr);
  // Explicit resets fix the order: the boxes go before the clock.
  boxes_.reset();
  clock_.reset();
}

void UiDriver::RunIdleActions() {
  if (idleActions_.empty()) return;
  // The list is moved out before running, so an action that calls WhenIdle adds to a fresh list
  // rather than to the one being walked.
  auto actions = std::move(idleActions_);
  // A moved-from vector has no guaranteed contents, so it is cleared before actions that are not
  // done are put back.
  idleActions_.clear();
  for (auto& a : actions)
    if (!a()) idleActions_.push_back(std::move(a));
}

int UiDriver::PumpUntilIdle(int limit) {
  int handled = 0;
  // At most 1000 rounds, so a program that keeps posting messages cannot hold the test forever;
  // limit caps the total handled.
  for (int round = 0; round < 1000 && handled < limit; ++round) {
    MSG msg;
    bool any = false;
    while (handled < limit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      ++handled;
      // WM_QUIT is counted and its exit code kept for QuitCode, but it is not dispatched and does
      // not stop the pump.
      if (msg.message == WM_QUIT) {
        quit_ = static_cast<int>(msg.wParam);
        continue;
      }
      // A nonzero answer means a filter took the message, so it is neither translated nor
      // dispatched.
      if (!CallMsgFilter(&msg, kMainLoopFilter)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    // Idle actions run after each drain, so input an action queues is handled in the next round.
    RunIdleActions();
    // Only a round that found no message and a queue the window layer reports idle ends the pump;
    // handling can post new messages.
    if (!any && win::QueueIdle()) break;
  }
  return handled;
}

void UiDriver::Settle() { PumpUntilIdle(); }

void UiDriver::AdvanceClock(unsigned ms, unsigned step) {
  // Step 0 means the whole advance in one step.
  if (step == 0) step = ms;
  while (ms > 0) {
    // E.g. ms 25 with step 10 advances 10, 10, 5, pumping after each, so timers that fall due in
    // between fire in order.
    const unsigned d = ms < step ? ms : step;
    if (clock_)
      clock_->AdvanceMilliseconds(d);
    else
      Sleep(d);
    ms -= d;
    Settle();
  }
}

// Without a parent only top-level windows are searched; with one, the subtree is searched depth
// first, each child before its own children, with case-insensitive class names cut to 127 bytes.
HWND UiDriver::FindByClass(const char* className, HWND parent) {
  if (!parent) return FindWindow(className, nullptr);
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char name[128];
    GetClassName(c, name, sizeof name);
    if (mbcs::EqualsNoCase(name, className)) return c;
    if (HWND deeper = FindByClass(className, c)) return deeper;
  }
  return nullptr;
}

// Same walk as FindByClass, but the caption must match exactly, byte for byte, within 511 bytes.
HWND UiDriver::FindByCaption(const char* caption, HWND parent) {
  if (!parent) return FindWindow(nullptr, caption);
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char text[512];
    GetWindowText(c, text, sizeof text);
    if (std::string(text) == caption) return c;
    if (HWND deeper = FindByCaption(caption, c)) return deeper;
  }
  return nullptr;
}

HWND UiDriver::FindControl(HWND parent, int id) {
  // A direct child with the id wins; otherwise the first match deep in child order is returned.
  if (HWND direct = GetDlgItem(parent, id)) return direct;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (HWND deeper = FindControl(c, id)) return deeper;
  return nullptr;
}

std::vector<HWND> UiDriver::TopLevelWindows() {
  std::vector<HWND> out;
  // Walks the z-order from the top, so the result runs topmost first, hidden windows left out.
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (IsWindowVisible(h)) out.push_back(h);
  return out;
}

// Hit-tests every pixel of every other row; the first row that shows the day gives a point halfway
// between its first and last matching x, e.g. x 40 to 60 on row 20 gives (50, 24).
std::optional<POINT> UiDriver::CalendarDayPoint(HWND calendar, int month, int day) {
  RECT r{};
  GetClientRect(calendar, &r);
  // The middle of the day's cell: the first and last points of it met along its row.
  for (int y = 0; y < r.bottom; y += 2) {
    std::optional<int> first, last;
    for (int x = 0; x < r.right; ++x) {
      MCHITTESTINFO hit{};
      hit.cbSize = sizeof hit;
      hit.pt = POINT{x, y};
      const bool on = SendMessage(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == MCHT_CALENDARDATE &&
                      hit.st.wMonth == month && hit.st.wDay == day;
      if (on && !first) first = x;
      if (on) last = x;
    }
    // The first row found is the upper edge of the cell, so the point is moved 4 pixels down into
    // it.
    if (first) return POINT{(*first + *last) / 2, y + 4};
  }
  return std::nullopt;
}

void UiDriver::MoveMouse(HWND hwnd, POINT client) {
  win::InjectMouseMove(ToScreen(hwnd, client));
  Settle();
}

// The cursor is moved there first so the press lands where the pointer is; the settle lets the
// press be handled before a later release.
void UiDriver::ButtonDown(HWND hwnd, POINT client) {
  const POINT s = ToScreen(hwnd, client);
  win::InjectMouseMove(s);
  win::InjectMouseButton(s, win::MouseButton::Left, true);
  Settle();
}

void UiDriver::ButtonUp(HWND hwnd, POINT client) {
  const POINT s = ToScreen(hwnd, client);
  win::InjectMouseMove(s);
  win::InjectMouseButton(s, win::MouseButton::Left, false);
  Settle();
  // Moving past the double-click time keeps the next press from pairing with this one.
  if (clock_) clock_->AdvanceMilliseconds(GetDoubleClickTime() + 1);
}

// Press and release are queued together and handled in one settle, with the modifiers held around
// both.
void UiDriver::Click(HWND hwnd, POINT client, unsigned modifiers, win::MouseButton button) {
  const POINT s = ToScreen(hwnd, client);
  WithModifiers(modifiers, true);
  win::InjectMouseMove(s);
  win::InjectMouseButton(s, button, true);
  win::InjectMouseButton(s, button, false);
  WithModifiers(modifiers, false);
  Settle();
  // Two separate clicks must not make a double click.
  if (clock_) clock_->AdvanceMilliseconds(GetDoubleClickTime() + 1);
}

// The two clicks have no clock step between them, so they fall within the double-click time and
// pair up.
void UiDriver::DoubleClick(HWND hwnd, POINT client, unsigned modifiers) {
  const POINT s = ToScreen(hwnd, client);
  WithModifiers(modifiers, true);
  win::InjectMouseMove(s);
  for (int i = 0; i < 2; ++i) {
    win::InjectMouseButton(s, win::MouseButton::Left, true);
    win::InjectMouseButton(s, win::MouseButton::Left, false);
  }
  WithModifiers(modifiers, false);
  Settle();
  if (clock_) clock_->AdvanceMilliseconds(GetDoubleClickTime() + 1);
}

// The press is handled before the first move, so the window can take capture. The moves
// interpolate with integer division: (10,10) to (110,60) in 4 steps gives client offsets (25,12),
// (50,25), (75,37), (100,50). The last step lands exactly on the target.
void UiDriver::Drag(HWND hwnd, POINT from, POINT to, int steps, unsigned modifiers) {
  const POINT a = ToScreen(hwnd, from), b = ToScreen(hwnd, to);
  WithModifiers(modifiers, true);
  win::InjectMouseMove(a);
  win::InjectMouseButton(a, win::MouseButton::Left, true);
  Settle();
  for (int i = 1; i <= steps; ++i) {
    win::InjectMouseMove(POINT{a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
    Settle();
  }
  win::InjectMouseButton(b, win::MouseButton::Left, false);
  WithModifiers(modifiers, false);
  Settle();
}

std::optional<POINT> UiDriver::CaptionPartPoint(HWND top, LRESULT part) {
  RECT r;
  if (!GetWindowRect(top, &r)) return std::nullopt;
  // The caption's buttons lie along one row near the top edge: search it right to left.
  for (int y = r.top + 1; y < r.top + 2 * GetSystemMetrics(SM_CYCAPTION); y += 2) {
    for (int x = r.right - 1; x > r.left; x -= 2) {
      const POINT s{x, y};
      const LPARAM at = MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y));
      // The point must really show this window (not a window on top of it) and answer the wanted
      // part to WM_NCHITTEST, which takes screen coordinates.
      if (WindowFromPoint(s) == top && SendMessage(top, WM_NCHITTEST, 0, at) == part) return s;
    }
  }
  return std::nullopt;
}

bool UiDriver::ClickCaptionPart(HWND top, LRESULT part) {
  const std::optional<POINT> s = CaptionPartPoint(top, part);
  if (!s) return false;
  win::InjectMouseMove(*s);
  win::InjectMouseButton(*s, win::MouseButton::Left, true);
  win::InjectMouseButton(*s, win::MouseButton::Left, false);
  Settle();
  if (clock_) clock_->AdvanceMilliseconds(GetDoubleClickTime() + 1);
  return true;
}

void UiDriver::ClickControl(HWND control) {
  RECT r;
  GetClientRect(control, &r);
  // The centre of the client rectangle, clicked with the left button and no modifiers.
  Click(control, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void UiDriver::KeyDown(int vk) {
  win::InjectKey(vk, true);
  Settle();
}

void UiDriver::KeyUp(int vk) {
  win::InjectKey(vk, false);
  Settle();
}

void UiDriver::PressKey(int vk, unsigned modifiers) {
  WithModifiers(modifiers, true);
  win::InjectKey(vk, true);
  win::InjectKey(vk, false);
  WithModifiers(modifiers, false);
  Settle();
}

void UiDriver::TypeText(const std::string& text) {
  QueueText(text);
  Settle();
}

// Injects without pumping. ASCII with a key is typed as key presses; a lead byte with a byte after
// it goes as one double-byte character (lead in the high byte). Anything else goes as a single
// character.
void UiDriver::QueueText(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    int vk;
    bool shift;
    if (c < 0x80 && KeyForChar(static_cast<char>(c), &vk, &shift)) {
      if (shift) win::InjectKey(VK_SHIFT, true);
      win::InjectKey(vk, true);
      win::InjectKey(vk, false);
      if (shift) win::InjectKey(VK_SHIFT, false);
    } else if (mbcs::IsLeadByte(c) && i + 1 < text.size()) {
      win::InjectChar((c << 8) | static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else {
      win::InjectChar(c);
    }
  }
}

bool UiDriver::ChooseMenu(HWND frame, const std::vector<int>& path) {
  // The result is taken before settling, so it reports the choice itself, not what its handling
  // did.
  const bool ok = win::ChooseMenuItem(frame, path);
  Settle();
  return ok;
}

// The action stays queued, run at each idle, until it returns true.
void UiDriver::WhenIdle(std::function<bool()> action) { idleActions_.push_back(std::move(action)); }

void UiDriver::ExpectMessageBox(const std::string& text, int answer) { boxes_->Expect(text, answer); }
void UiDriver::ExpectMessageBoxContaining(const std::string& part, int answer) {
  boxes_->ExpectContaining(part, answer);
}
void UiDriver::ExpectMessageBoxOnScreen(const std::string& text) { boxes_->ExpectOnScreen(text); }
std::vector<ShownMessageBox> UiDriver::MessageBoxesShown() const { return boxes_->Shown(); }

// The picture is saved to a PNG file at path; the result says whether saving succeeded.
bool UiDriver::Screenshot(const std::string& path) const { return screen::SaveScreenshot(path); }
bool UiDriver::ScreenshotWindow(HWND hwnd, const std::string& path) const {
  return screen::SaveWindowScreenshot(hwnd, path);
}

}  // namespace wv::uitest
