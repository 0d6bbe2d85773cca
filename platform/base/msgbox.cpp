/*
 * Routes message boxes and counts nested wait cursors. MessageBox first hands the box to a live
 * ScriptedMessageBoxes, then to the installed presenter unless WV_HEADLESS is "1", and otherwise
 * answers with the default button and logs the box to stderr. AfxMessageBox adds the app title and
 * prefers the app runner when one is set. A ScriptedMessageBoxes registers itself on construction
 * and answers boxes from a queue of expectations in the order they were added. Each box it
 * receives is recorded, and any mismatch, and any expectation still queued at destruction, goes to
 * its failure handler. StateMutex guards the title, the presenter and the active script.
 */
#include "platform/base/msgbox.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/base/cstring.h"
#include "platform/base/mbcs.h"

namespace {

std::mutex& StateMutex() {
  static auto* m = new std::mutex;  // never destroyed: used at exit
  return *m;
}
std::string& AppTitleValue() {
  static auto* title = new std::string;  // never destroyed: used at exit
  return *title;
}
// Read and written only under StateMutex; the runner below is atomic instead and is not.
wv::MessageBoxPresenter presenter = nullptr;
std::atomic<wv::AppMessageBoxRunner> appBoxRunner{nullptr};
wv::ScriptedMessageBoxes* activeScript = nullptr;

std::atomic<int> waitDepth{0};
// Called with the new depth on every change, so a UI can show the cursor while the depth is above
// zero.
std::atomic<void (*)(int)> waitHook{nullptr};

const char* ButtonName(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
  }
}

// Only the exact value "1" counts; "true" or "0" leave the presenter active.
bool Headless() {
  const char* v = std::getenv("WV_HEADLESS");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

// Captions and texts are CP932 and are converted for the UTF-8 log, e.g. [Title] "Save?" (buttons:
// Yes No).
std::string Describe(const std::string& text, const std::string& caption, UINT type) {
  return "[" + wv::mbcs::Cp932ToUtf8(caption) + "] \"" + wv::mbcs::Cp932ToUtf8(text) + "\" (buttons:" + [&] {
    std::string b;
    for (int id : wv::MessageBoxButtons(type)) b += std::string(" ") + ButtonName(id);
    return b;
  }() + ")";
}

}  // namespace

namespace wv {

std::vector<int> MessageBoxButtons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int DefaultButton(UINT type) {
  const std::vector<int> buttons = wv::MessageBoxButtons(type);
  // Bits 8-11 give the zero-based button index: MB_YESNO with MB_DEFBUTTON2 (0x100) gives index 1,
  // IDNO; MB_DEFBUTTON3 on a two-button box is out of range and falls back to the first button,
  // IDYES.
  const std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

bool IsButtonOf(UINT type, int answer) {
  for (int id : wv::MessageBoxButtons(type)) {
    if (id == answer) return true;
  }
  return false;
}

void SetAppTitle(std::string_view titleCp932) {
  std::lock_guard<std::mutex> lock(StateMutex());
  AppTitleValue() = std::string(titleCp932);
}

std::string AppTitle() {
  std::lock_guard<std::mutex> lock(StateMutex());
  return AppTitleValue();
}

void SetMessageBoxPresenter(MessageBoxPresenter p) {
  std::lock_guard<std::mutex> lock(StateMutex());
  presenter = p;
}

void SetAppMessageBoxRunner(AppMessageBoxRunner runner) { appBoxRunner.store(runner); }

// ---- Scripted answerer ----
struct ScriptedMessageBoxes::Impl {
  struct Expectation {
    std::string text;
    int answer;
    bool partial;
    bool onScreen = false;
  };
  mutable std::mutex mutex;
  FailureHandler onFailure;
  MessageBoxPresenter onScreen = nullptr;
  std::deque<Expectation> expected;
  std::vector<ShownMessageBox> shown;
};

ScriptedMessageBoxes::ScriptedMessageBoxes()
    : ScriptedMessageBoxes([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); }) {}

ScriptedMessageBoxes::ScriptedMessageBoxes(FailureHandler onFailure) : impl_(new Impl) {
  impl_->onFailure = std::move(onFailure);
  std::lock_guard<std::mutex> lock(StateMutex());
  // The newest script replaces any earlier one; the destructor clears the pointer only while it
  // still names this script.
  activeScript = this;
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  {
    std::lock_guard<std::mutex> lock(StateMutex());
    // Unregistered before the final check, so a box shown meanwhile no longer reaches a script
    // that is being destroyed.
    if (activeScript == this) activeScript = nullptr;
  }
  VerifyAllShown();
  delete impl_;
}

void ScriptedMessageBoxes::Expect(std::string_view textCp932, int answer) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->expected.push_back({std::string(textCp932), answer, false});
}

void ScriptedMessageBoxes::ExpectContaining(std::string_view partCp932, int answer) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->expected.push_back({std::string(partCp932), answer, true});
}

void ScriptedMessageBoxes::ExpectOnScreen(std::string_view textCp932) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // Answer 0 is only a placeholder; the answer comes from the on-screen presenter. Without that
  // presenter the expectation falls through to ordinary matching, where 0 is no button, so a
  // failure is reported.
  impl_->expected.push_back({std::string(textCp932), 0, false, true});
}

void ScriptedMessageBoxes::SetOnScreenPresenter(MessageBoxPresenter presenter) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->onScreen = presenter;
}

std::vector<ShownMessageBox> ScriptedMessageBoxes::Shown() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->shown;
}

std::vector<std::string> ScriptedMessageBoxes::Pending() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  std::vector<std::string> r;
  for (const auto& e : impl_->expected) r.push_back(mbcs::Cp932ToUtf8(e.text));
  return r;
}

void ScriptedMessageBoxes::VerifyAllShown() {
  std::vector<std::string> pending;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const auto& e : impl_->expected) pending.push_back(mbcs::Cp932ToUtf8(e.text));
    impl_->expected.clear();
  }
  // The handler runs outside the lock so it may call Shown or Pending without deadlocking on the
  // non-recursive mutex.
  for (const std::string& p : pending) {
    if (impl_->onFailure) impl_->onFailure("expected message box was not shown: \"" + p + "\"");
  }
}

int ScriptedMessageBoxes::Answer(HWND owner, const char* textCp932, const char* captionCp932, UINT type) {
  ShownMessageBox box;
  box.text = textCp932 ? textCp932 : "";
  box.caption = captionCp932 ? captionCp932 : "";
  box.type = type;
  std::string failure;
  MessageBoxPresenter showOnScreen = nullptr;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const auto& next = impl_->expected;
    // Only the front expectation is checked, and only an exact text match counts for on-screen
    // ones.
    if (!next.empty() && next.front().onScreen && next.front().text == box.text && impl_->onScreen) {
      showOnScreen = impl_->onScreen;
      impl_->expected.pop_front();
    }
  }
  if (showOnScreen) {
    // Shown outside the lock: the test answers the box, and may expect further boxes, meanwhile.
    box.answer = showOnScreen(owner, box.text.c_str(), box.caption.c_str(), type);
    box.expected = true;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->shown.push_back(box);
    return box.answer;
  }
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Expectations are consumed strictly in order; a box matching a later one but not the front
    // one is reported as unexpected.
    const bool matches =
        !impl_->expected.empty() &&
        (impl_->expected.front().partial ? box.text.find(impl_->expected.front().text) != std::string::npos
                                         : box.text == impl_->expected.front().text);
    if (matches) {
      box.answer = impl_->expected.front().answer;
      box.expected = true;
      impl_->expected.pop_front();
      // A scripted answer such as IDYES for an MB_OK box is still returned but reported.
      if (!IsButtonOf(type, box.answer)) {
        failure = "scripted answer " + std::string(ButtonName(box.answer)) + " is not a button of " +
                  Describe(box.text, box.caption, type);
      }
    } else {
      // An unexpected box is recorded and answered as a user pressing Enter would, so the code
      // under test goes on.
      box.answer = DefaultButton(type);
      failure = "unexpected message box " + Describe(box.text, box.caption, type);
      if (!impl_->expected.empty()) failure += "; expected \"" + mbcs::Cp932ToUtf8(impl_->expected.front().text) + "\"";
    }
    impl_->shown.push_back(box);
  }
  // Reported after the lock is released, for the same reason as in VerifyAllShown.
  if (!failure.empty() && impl_->onFailure) impl_->onFailure(failure);
  return box.answer;
}

// ---- Wait cursor ----
int WaitCursorDepth() { return waitDepth.load(); }
void SetWaitCursorHook(void (*hook)(int depth)) { waitHook.store(hook); }

}  // namespace wv

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::string t = text ? text : "";
  // A null caption shows as "Error".
  const std::string c = caption ? caption : "Error";
  wv::ScriptedMessageBoxes* script;
  wv::MessageBoxPresenter show;
  {
    std::lock_guard<std::mutex> lock(StateMutex());
    script = activeScript;
    show = presenter;
  }
  if (script) return script->Answer(owner, t.c_str(), c.c_str(), type);
  if (show && !Headless()) {
    const int answer = show(owner, t.c_str(), c.c_str(), type);
    // An answer that is no button of the box, such as a closed window, falls back to the default
    // button below.
    if (wv::IsButtonOf(type, answer)) return answer;
  }
  const int answer = wv::DefaultButton(type);
  std::fprintf(stderr, "%s -> %s\n", Describe(t, c, type).c_str(), ButtonName(answer));
  return answer;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
  const std::string title = wv::AppTitle();
  // The runner takes precedence over MessageBox, so scripts and the presenter apply only when no
  // runner is set.
  if (auto run = appBoxRunner.load()) return run(text, title.c_str(), type);
  return MessageBox(nullptr, text, title.c_str(), type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT) {
  CString text;
  // Loads the CP932 text of the resource; that text then takes the same path as a literal text.
  text.LoadString(stringId);
  return AfxMessageBox(text.GetString(), type, 0);
}

BOOL MessageBeep(UINT) { return TRUE; }

CWaitCursor::CWaitCursor() {
  const int depth = ++waitDepth;
  // Depths nest, so a hook sees 1 for the outer cursor and 2 for an inner one, and the cursor
  // should stay while the depth is above zero.
  if (auto hook = waitHook.load()) hook(depth);
}

CWaitCursor::~CWaitCursor() {
  const int depth = --waitDepth;
  if (auto hook = waitHook.load()) hook(depth);
}

void CWaitCursor::Restore() {
  // Reports the unchanged depth again so the hook can re-show a cursor that something else
  // replaced.
  if (auto hook = waitHook.load()) hook(waitDepth.load());
}
