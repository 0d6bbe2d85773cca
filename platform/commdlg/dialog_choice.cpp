// The script of answers for the common dialogs and the switch to the real dialogs.
#include "platform/commdlg/dialog_choice.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/screen/screen.h"

namespace wv::commdlg {
namespace {

// One mutex guards all three answer queues and the record of shown dialogs. Take locks it too, so
// any queue passed to Take must belong to the script.
struct Script {
  std::mutex mutex;
  std::deque<std::optional<std::string>> files;
  std::deque<std::optional<print::PrinterSettings>> prints;
  std::deque<std::optional<COLORREF>> colors;
  std::vector<ShownFileDialog> shown;
};

Script& TheScript() {
  // Allocated and never deleted, so the script stays usable for calls made while other statics are
  // being destroyed.
  static auto* s = new Script;
  return *s;
}

// RealDialogsOn reads this without the script's mutex, which is why it is atomic.
std::atomic<bool> realDialogsForced{false};

// Returns the whole inner optional as the outer one's value. A queued Cancel therefore comes back
// as an engaged result with an empty inner value, which differs from the empty result of an empty
// queue.
template <typename T>
std::optional<std::optional<T>> Take(std::deque<std::optional<T>>& queue) {
  std::lock_guard lock(TheScript().mutex);
  if (queue.empty()) return std::nullopt;
  auto v = std::move(queue.front());
  queue.pop_front();
  return v;
}

}  // namespace

void ExpectFile(std::optional<std::string> windowsPath) {
  std::lock_guard lock(TheScript().mutex);
  TheScript().files.push_back(std::move(windowsPath));
}
void ExpectPrint(std::optional<print::PrinterSettings> settings) {
  std::lock_guard lock(TheScript().mutex);
  TheScript().prints.push_back(std::move(settings));
}
void ExpectColor(std::optional<COLORREF> color) {
  std::lock_guard lock(TheScript().mutex);
  TheScript().colors.push_back(color);
}
void ResetScript() {
  std::lock_guard lock(TheScript().mutex);
  TheScript().files.clear();
  TheScript().prints.clear();
  TheScript().colors.clear();
  TheScript().shown.clear();
}
// Returns a copy taken under the lock, so the caller can read it while dialogs keep recording.
std::vector<ShownFileDialog> FileDialogsShown() {
  std::lock_guard lock(TheScript().mutex);
  return TheScript().shown;
}
void UseRealDialogs(bool on) { realDialogsForced = on; }

std::optional<std::optional<std::string>> TakeScriptedFile() { return Take(TheScript().files); }
std::optional<std::optional<print::PrinterSettings>> TakeScriptedPrint() { return Take(TheScript().prints); }
std::optional<std::optional<COLORREF>> TakeScriptedColor() { return Take(TheScript().colors); }

void RecordShownFileDialog(const ShownFileDialog& shown) {
  std::lock_guard lock(TheScript().mutex);
  TheScript().shown.push_back(shown);
}

bool RealDialogsOn() { return realDialogsForced || screen::PresenterRunning(); }

}  // namespace wv::commdlg
