// The MFC profile functions over the settings store.
#include <cstring>

#include "platform/base/registry.h"

namespace {
using wv::Hive;
using wv::Registry;
}  // namespace

// Flushes the shared settings store when the application object is destroyed.
CWinAppProfile::~CWinAppProfile() { Registry::Instance().Flush(); }

void CWinAppProfile::SetRegistryKey(LPCSTR company) { m_strRegistryKey = company; }

void CWinAppProfile::SetRegistryKey(UINT companyStringId) {
  CString company;
  company.LoadString(companyStringId);
  m_strRegistryKey = company;
}

void CWinAppProfile::SetProfileName(LPCSTR profileName) { m_strProfileName = profileName; }

// Every profile call works under the current-user hive at Software\<registry key>\<profile
// name>\<section>; the registry key part is left out when empty and the section when null or
// empty. Example: key "Co", profile "App", section "Opts" gives Software\Co\App\Opts.
CString CWinAppProfile::SectionPath(LPCSTR section) const {
  CString path = "Software";
  if (!m_strRegistryKey.IsEmpty()) path += "\\" + m_strRegistryKey;
  path += "\\" + m_strProfileName;
  if (section && *section) {
    path += "\\";
    path += section;
  }
  return path;
}

UINT CWinAppProfile::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) {
  if (section == nullptr || entry == nullptr) return static_cast<UINT>(defaultValue);
  const auto v = Registry::Instance().GetDword(Hive::CurrentUser, SectionPath(section).view(), entry);
  // A missing value, or a null section or entry, returns the default reinterpreted as unsigned, so
  // -1 comes back as 0xFFFFFFFF.
  return v ? static_cast<UINT>(*v) : static_cast<UINT>(defaultValue);
}

BOOL CWinAppProfile::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
  if (section == nullptr || entry == nullptr) return FALSE;
  return Registry::Instance().SetDword(Hive::CurrentUser, SectionPath(section).view(), entry,
                                       static_cast<DWORD>(value));
}

CString CWinAppProfile::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) {
  if (section == nullptr || entry == nullptr) return CString(defaultValue);
  const auto v = Registry::Instance().GetString(Hive::CurrentUser, SectionPath(section).view(), entry);
  return v ? CString(*v) : CString(defaultValue);
}

BOOL CWinAppProfile::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
  if (section == nullptr) return FALSE;
  Registry& store = Registry::Instance();
  const CString path = SectionPath(section);
  // A null entry removes the whole section tree; a null value removes just that entry. Both report
  // TRUE whatever the store returns.
  if (entry == nullptr) {
    store.DeleteTree(Hive::CurrentUser, path.view());
    return TRUE;
  }
  if (value == nullptr) {
    store.DeleteValue(Hive::CurrentUser, path.view(), entry);
    return TRUE;
  }
  return store.SetString(Hive::CurrentUser, path.view(), entry, value);
}

BOOL CWinAppProfile::GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE* data, UINT* bytes) {
  // Outputs are cleared first so that every failure path leaves *data null and *bytes zero.
  if (data) *data = nullptr;
  if (bytes) *bytes = 0;
  if (section == nullptr || entry == nullptr || data == nullptr || bytes == nullptr) return FALSE;
  const auto v = Registry::Instance().GetBinary(Hive::CurrentUser, SectionPath(section).view(), entry);
  if (!v) return FALSE;
  *data = new BYTE[v->size() ? v->size() : 1];
  // The buffer just allocated has at least one byte, so a stored empty value still gives a
  // non-null pointer with *bytes 0; the caller owns it and frees it with delete[].
  if (!v->empty()) std::memcpy(*data, v->data(), v->size());
  *bytes = static_cast<UINT>(v->size());
  return TRUE;
}

BOOL CWinAppProfile::WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes) {
  // A null buffer is accepted only with a zero size.
  if (section == nullptr || entry == nullptr || (data == nullptr && bytes != 0)) return FALSE;
  return Registry::Instance().SetBinary(Hive::CurrentUser, SectionPath(section).view(), entry, data, bytes);
}
