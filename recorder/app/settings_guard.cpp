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
