// Drives a window program in-process for tests: pumps its messages until idle, moves a
// virtual clock for its timers, finds windows, clicks, drags, types, chooses menu items,
// answers message boxes from a script and takes screenshots.
//
// Everything runs on the calling thread, which must be the thread of the program's windows.
// Input goes through the same path as a person's (the window layer's input queue), so
// focus, capture, double clicks, accelerators and pre-translation all take part.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/msgbox.h"
#include "platform/base/systime.h"
#include "platform/window/window_system.h"
#include "platform/window/winuser.h"

namespace wv::uitest {

enum Modifiers : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

class UiDriver {
 public:
  // With a virtual clock (the default) timers fall due only when AdvanceClock moves it.
  // A box nobody expected (or an expected one that never came) goes to onUnexpectedBox;
  // tests pass one that fails the test, e.g. [](const std::string& m) { ADD_FAILURE() << m; }.
  explicit UiDriver(bool virtualClock = true, ScriptedMessageBoxes::FailureHandler onUnexpectedBox = {});
  ~UiDriver();
  UiDriver(const UiDriver&) = delete;
  UiDriver& operator=(const UiDriver&) = delete;

  // Handles every message until nothing is left: posted and input messages, paints, due
  // timers. Each message is offered to the program's pre-translation first, as in its
  // message loop. Returns the number of messages handled.
  int PumpUntilIdle(int limit = 100000);
  // Moves the virtual clock in steps of at most `step` ms, pumping after each step.
  void AdvanceClock(unsigned ms, unsigned step = 10);
  // True once WM_QUIT was taken; its exit code.
  bool QuitReceived() const { return quit_.has_value(); }
  int QuitCode() const { return quit_.value_or(0); }

  // ---- Finding windows ----
  static HWND FindByClass(const char* className, HWND parent = nullptr);
  static HWND FindByCaption(const char* captionCp932, HWND parent = nullptr);
  static HWND FindControl(HWND parent, int id);
  // Visible top-level windows, topmost first.
  static std::vector<HWND> TopLevelWindows();
  // A point of a month calendar's client area on the given day of the month it shows; nullopt
  // when the day is not on it.
  static std::optional<POINT> CalendarDayPoint(HWND calendar, int month, int day);

  // ---- Mouse (client coordinates of hwnd) ----
  void Click(HWND hwnd, POINT client, unsigned modifiers = kNone, win::MouseButton button = win::MouseButton::Left);
  void DoubleClick(HWND hwnd, POINT client, unsigned modifiers = kNone);
  void Drag(HWND hwnd, POINT from, POINT to, int steps = 4, unsigned modifiers = kNone);
  void MoveMouse(HWND hwnd, POINT client);
  // The halves of a click, each handled before the next input comes, as a hand presses and
  // releases: the press may open a window the release then lands on.
  void ButtonDown(HWND hwnd, POINT client);
  void ButtonUp(HWND hwnd, POINT client);
  // Clicks the centre of a control.
  void ClickControl(HWND control);
  // Clicks the part of a top-level window's caption that answers `part` (HTCLOSE, HTSYSMENU,
  // HTMAXBUTTON ...) to the hit test; false when the caption has no such part.
  bool ClickCaptionPart(HWND top, LRESULT part);
  // The screen point of that part of the caption, for a click queued as input only (the
  // modal loop that runs then takes it); nullopt when the caption has no such part.
  static std::optional<POINT> CaptionPartPoint(HWND top, LRESULT part);

  // ---- Keyboard (to the focus window) ----
  void PressKey(int virtualKey, unsigned modifiers = kNone);
  void KeyDown(int virtualKey);
  void KeyUp(int virtualKey);
  // Types CP932 text: ASCII as key presses, other characters as input-method characters.
  void TypeText(const std::string& cp932);
  // Queues the same input as TypeText without handling it, for the loop that runs next (a
  // modal loop, or the pump after a WhenIdle action).
  static void QueueText(const std::string& cp932);

  // ---- Menus ----
  // Chooses an item of the frame's menu bar by positions (as if clicked; greyed: false).
  bool ChooseMenu(HWND frame, const std::vector<int>& path);
  // Runs `action` whenever the program waits for input (also inside modal loops: popup
  // menus, message boxes, dialogs) until it returns true.
  void WhenIdle(std::function<bool()> action);

  // ---- Message boxes ----
  // The next box must show this text (CP932); it is answered with `answer`.
  void ExpectMessageBox(const std::string& textCp932, int answer);
  void ExpectMessageBoxContaining(const std::string& partCp932, int answer);
  // The next box must show this text and comes up as a real modal window, answered by the
  // test through the input queue (find it with TopLevelWindows or FindByCaption in WhenIdle).
  void ExpectMessageBoxOnScreen(const std::string& textCp932);
  std::vector<ShownMessageBox> MessageBoxesShown() const;
  ScriptedMessageBoxes& MessageBoxes() { return *boxes_; }

  // ---- Screenshots (PNG; Linux paths) ----
  bool Screenshot(const std::string& path) const;
  bool ScreenshotWindow(HWND hwnd, const std::string& path) const;

 private:
  void Settle();
  void RunIdleActions();

  std::unique_ptr<FakeClock> clock_;
  std::unique_ptr<ScriptedMessageBoxes> boxes_;
  std::vector<std::function<bool()>> idleActions_;
  std::optional<int> quit_;
};

}  // namespace wv::uitest
