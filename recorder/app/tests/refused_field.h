// A value typed wrong into a dialog's field and a button pressed, as a user does it through the
// input queue, and what the dialog shows once the refusal's box is answered: the dialog still
// up, the focus on that field, the watched state as it was before the press, and no window of
// the command (its monitor or runner) ever shown. Include only from tests.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/mbcs.h"
#include "platform/testing/ui_driver.h"
#include "platform/window/window_system.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/ui_helpers.h"

namespace wv::apptest {

// The dialog (a visible top-level window with this caption that has control `marker`), the
// field typed wrong and the button pressed after it, or the key pressed in the field instead.
struct RefusedField {
  const char* caption;
  int marker;
  int field;
  int button;
  int key = 0;
  bool closeBox = false;  // the dialog is closed afterwards by its close box, else by IDCANCEL
};

// What the test saw. `ran` names the command's window that came up all the same.
struct RefusalSeen {
  bool opened = false;
  bool refused = false;  // the box came and the dialog was looked at afterwards
  bool stayedOpen = false;
  bool focusOnField = false;
  bool stateKept = false;
  std::string fieldText;  // what the field shows after the refusal
  std::string ran;        // UTF-8, for the test's report
};

// The bytes of a plain settings block, for comparing what a dialog may have stored.
template <class T>
std::string BytesOf(const T& block) {
  return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

inline HWND VisibleDialog(const char* caption, int marker) {
  for (HWND w : wv::uitest::UiDriver::TopLevelWindows())
    if (::IsWindowVisible(w) && Text(w) == caption && wv::uitest::UiDriver::FindControl(w, marker)) return w;
  return nullptr;
}

// Queues the keys that replace a field's text: a click into it, Home, Shift+End, Delete, then
// `text` as key presses.
inline void InjectTypeOver(HWND field, const std::string& text) {
  const auto press = [](int vk) {
    wv::win::InjectKey(vk, true);
    wv::win::InjectKey(vk, false);
  };
  ::InjectClick(field);
  press(VK_HOME);
  wv::win::InjectKey(VK_SHIFT, true);
  press(VK_END);
  wv::win::InjectKey(VK_SHIFT, false);
  press(VK_DELETE);
  wv::uitest::UiDriver::QueueText(text);
}

// Registers what the user and the test do once the dialog is up; the caller then opens it and
// lets the program run until idle. `state` is read just before the press and again after the
// refusal; `commandWindow` finds a window of the command (nullptr while none is up), which is
// answered with `commandAnswer` so that the run goes on; `shot` is where the dialog's picture
// after the refusal goes. Afterwards the field gets its text back and the dialog is closed.
inline std::shared_ptr<RefusalSeen> RefuseWhenUp(wv::uitest::UiDriver& driver, const RefusedField& f,
                                                 const std::string& typed, std::function<std::string()> state,
                                                 std::function<HWND()> commandWindow, int commandAnswer,
                                                 const std::string& shot) {
  struct Shared {
    RefusalSeen seen;
    std::string before, original;
    std::size_t boxes = 0;
    HWND answered = nullptr;
    bool done = false;
  };
  auto s = std::make_shared<Shared>();
  auto seen = std::shared_ptr<RefusalSeen>(s, &s->seen);
  driver.WhenIdle([s, commandWindow, commandAnswer] {
    if (s->done) return true;
    HWND w = commandWindow ? commandWindow() : nullptr;
    if (!w || w == s->answered) return false;
    s->answered = w;
    s->seen.ran = wv::mbcs::Cp932ToUtf8(Text(w));
    ::InjectClick(wv::uitest::UiDriver::FindControl(w, commandAnswer));
    return false;
  });
  driver.WhenIdle([s, f, typed, state, &driver] {
    HWND d = VisibleDialog(f.caption, f.marker);
    if (!d) return false;
    s->seen.opened = true;
    HWND field = wv::uitest::UiDriver::FindControl(d, f.field);
    s->original = Text(field);
    s->before = state();
    s->boxes = driver.MessageBoxesShown().size();
    InjectTypeOver(field, typed);
    if (f.key) {
      wv::win::InjectKey(f.key, true);
      wv::win::InjectKey(f.key, false);
    } else {
      ::InjectClick(wv::uitest::UiDriver::FindControl(d, f.button));
    }
    return true;
  });
  driver.WhenIdle([s, f, state, commandWindow, shot, &driver] {
    if (!s->seen.opened || driver.MessageBoxesShown().size() == s->boxes) return false;
    if (commandWindow && commandWindow()) return false;  // answered first
    s->done = true;
    s->seen.refused = true;
    HWND d = VisibleDialog(f.caption, f.marker);
    s->seen.stayedOpen = d != nullptr;
    s->seen.stateKept = state() == s->before;
    if (!d) return true;
    HWND field = wv::uitest::UiDriver::FindControl(d, f.field);
    s->seen.focusOnField = ::GetFocus() == field;
    s->seen.fieldText = Text(field);
    MakeFolderOf(shot);
    EXPECT_TRUE(driver.ScreenshotWindow(d, shot)) << shot;
    ::SetWindowText(field, s->original.c_str());
    if (f.closeBox)
      driver.ClickCaptionPart(d, HTCLOSE);
    else
      ::InjectClick(wv::uitest::UiDriver::FindControl(d, IDCANCEL));
    return true;
  });
  return seen;
}

// What every refusal shows: the box came, the command's window never did, the dialog stayed
// with the focus on the field and the text typed there, and the watched state is as it was.
inline void ExpectRefused(const RefusalSeen& seen, const std::string& typed) {
  EXPECT_TRUE(seen.refused);
  EXPECT_EQ(seen.ran, "") << "the command ran all the same";
  EXPECT_TRUE(seen.stayedOpen);
  EXPECT_TRUE(seen.focusOnField);
  EXPECT_EQ(seen.fieldText, typed);
  EXPECT_TRUE(seen.stateKept) << "stored or changed what the refused press should leave";
}

}  // namespace wv::apptest
