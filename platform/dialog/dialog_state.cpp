/*
 * Keeps one process-wide table from dialog handle to its shared DialogData, guarded by a single
 * mutex. AttachData replaces any earlier entry for the handle, DataOf hands out a shared reference
 * or nullptr, and DetachData drops the entry.
 */
#include "platform/dialog/dialog_state.h"

#include <map>
#include <mutex>

namespace wv::dlg {
namespace {

std::mutex dataMutex;
std::map<HWND, std::shared_ptr<DialogData>>& Table() {
  // The map is never destroyed, so calls made during static destruction still find it.
  static auto* m = new std::map<HWND, std::shared_ptr<DialogData>>;
  return *m;
}

}  // namespace

DialogData::~DialogData() {
  if (deleteFontOnRelease && font) DeleteObject(font);
}

void AttachData(HWND dialog, std::shared_ptr<DialogData> data) {
  std::lock_guard lock(dataMutex);
  Table()[dialog] = std::move(data);
}

std::shared_ptr<DialogData> DataOf(HWND dialog) {
  std::lock_guard lock(dataMutex);
  auto it = Table().find(dialog);
  return it == Table().end() ? nullptr : it->second;
}

void DetachData(HWND dialog) {
  std::shared_ptr<DialogData> last;  // released outside the lock
  std::lock_guard lock(dataMutex);
  auto it = Table().find(dialog);
  if (it == Table().end()) return;
  last = std::move(it->second);
  Table().erase(it);
}

void SetPushButtonLook(HWND button, DWORD type) {
  const auto style = static_cast<DWORD>(GetWindowLong(button, GWL_STYLE));
  // Only the low 16 style bits go to BM_SETSTYLE, with the type bits replaced by `type`; TRUE
  // redraws the button at once.
  SendMessage(button, BM_SETSTYLE, ((style & 0xFFFFu) & ~static_cast<DWORD>(BS_TYPEMASK)) | type, TRUE);
}

}  // namespace wv::dlg
