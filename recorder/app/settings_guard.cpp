/*
 * Reports, in warning message boxes, a settings store that failed to load or save. A non-empty
 * LoadError marks the store as damaged. Paths and errors are converted from UTF-8 to CP932 before
 * being formatted into the text.
 */
#include "recorder/app/settings_guard.h"

#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "platform/base/registry.h"

bool SettingsStoreIsDamaged() { return !wv::Registry::Instance().LoadError().empty(); }

CString DamagedSettingsStoreText() {
  const std::string file = wv::mbcs::Utf8ToCp932(wv::Registry::Instance().FilePath());
  const std::string error = wv::mbcs::Utf8ToCp932(wv::Registry::Instance().LoadError());
  CString text;
  text.Format(
      "設定の保存ファイルを読み込めません。\n\n%s\n%s\n\n"
      "既定の設定で起動します。保存ファイルは変更しません。",
      file.c_str(), error.c_str());
  return text;
}

bool ReportDamagedSettingsStore() {
  if (!SettingsStoreIsDamaged()) return false;
  AfxMessageBox(DamagedSettingsStoreText(), MB_OK | MB_ICONWARNING);
  return true;
}

CString UnsavedSettingsStoreText() {
  const std::string file = wv::mbcs::Utf8ToCp932(wv::Registry::Instance().FilePath());
  const std::string reason = wv::mbcs::Utf8ToCp932(wv::Registry::Instance().SaveError());
  CString text;
  text.Format(
      "設定を保存できませんでした。\n\n%s\n%s\n\n"
      "今回変更した設定は保存されていません。保存ファイルは元のままです。",
      file.c_str(), reason.c_str());
  return text;
}

bool ReportUnsavedSettingsStore(LSTATUS saveStatus) {
  // Only ERROR_SUCCESS counts as saved; every other status shows the box.
  if (saveStatus == ERROR_SUCCESS) return false;
  AfxMessageBox(UnsavedSettingsStoreText(), MB_OK | MB_ICONWARNING);
  return true;
}
