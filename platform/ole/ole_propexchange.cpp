// Properties saved to and loaded from a property bag, each under its name, with the data's
// format version first.
#include "platform/ole/afxctl.h"

namespace {

constexpr const char* kVersionName = "_Version";

}  // namespace

// Save writes the value as given, and fails without a bag; type is used only when loading. Load
// converts the bag's value to type. A missing bag, a missing name or a failed conversion copies
// the fallback into value and returns false.
bool CPropExchange::Exchange(LPCSTR name, VARTYPE type, VARIANT* value, const VARIANT& fallback) {
  const std::u16string wide = wv::ole::Utf16(name);
  const auto* wideName = reinterpret_cast<LPCOLESTR>(wide.c_str());
  if (!loading_) {
    if (bag_ == nullptr) return false;
    return SUCCEEDED(bag_->Write(wideName, value));
  }
  VARIANT read;
  VariantInit(&read);
  if (bag_ != nullptr && SUCCEEDED(bag_->Read(wideName, &read, nullptr)) &&
      SUCCEEDED(VariantChangeType(value, &read, 0, type))) {
    VariantClear(&read);
    return true;
  }
  VariantClear(&read);
  VariantCopy(value, &fallback);
  return false;
}

// On save, defaultVersion is written and recorded. On load, the bag's value is used, or
// defaultVersion when it is absent.
BOOL CPropExchange::ExchangeVersion(DWORD& versionLoaded, DWORD defaultVersion, BOOL) {
  VARIANT value = wv::ole::LongVariant(static_cast<LONG>(defaultVersion));
  Exchange(kVersionName, VT_I4, &value, wv::ole::LongVariant(static_cast<LONG>(defaultVersion)));
  version_ = loading_ ? static_cast<DWORD>(value.lVal) : defaultVersion;
  versionLoaded = version_;
  return TRUE;
}

BOOL PX_Long(CPropExchange* px, LPCSTR name, LONG& value, LONG defaultValue) {
  VARIANT v = wv::ole::LongVariant(value);
  const bool ok = px->Exchange(name, VT_I4, &v, wv::ole::LongVariant(defaultValue));
  if (px->IsLoading()) value = v.lVal;
  return ok ? TRUE : FALSE;
}

BOOL PX_Short(CPropExchange* px, LPCSTR name, short& value, short defaultValue) {
  VARIANT v = wv::ole::ShortVariant(value);
  const bool ok = px->Exchange(name, VT_I2, &v, wv::ole::ShortVariant(defaultValue));
  if (px->IsLoading()) value = v.iVal;
  return ok ? TRUE : FALSE;
}

BOOL PX_Bool(CPropExchange* px, LPCSTR name, BOOL& value, BOOL defaultValue) {
  VARIANT v = wv::ole::BoolVariant(value != FALSE);
  const bool ok = px->Exchange(name, VT_BOOL, &v, wv::ole::BoolVariant(defaultValue != FALSE));
  if (px->IsLoading()) value = v.boolVal != VARIANT_FALSE ? TRUE : FALSE;
  return ok ? TRUE : FALSE;
}

// Both variants hold strings, so they are cleared on load and on save alike. A null default is
// treated as an empty string.
BOOL PX_String(CPropExchange* px, LPCSTR name, CString& value, LPCSTR defaultValue) {
  VARIANT v = wv::ole::StringVariant(static_cast<LPCSTR>(value));
  VARIANT fallback = wv::ole::StringVariant(defaultValue ? defaultValue : "");
  const bool ok = px->Exchange(name, VT_BSTR, &v, fallback);
  if (px->IsLoading()) value = wv::ole::Cp932FromBstr(v.bstrVal).c_str();
  VariantClear(&v);
  VariantClear(&fallback);
  return ok ? TRUE : FALSE;
}
