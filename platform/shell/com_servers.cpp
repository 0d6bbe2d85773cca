// In-process servers found through the settings store: ProgID to class id, class id to the
// server's file, and the server's class object through its DllGetClassObject.
#include <cstdio>

#include "platform/base/mbcs.h"
#include "platform/base/modules.h"
#include "platform/base/registry.h"
#include "platform/shell/objbase.h"

namespace {

// text must be NUL-terminated UTF-16; the result is CP932.
std::string Narrow(LPCOLESTR text) {
  std::u16string_view view(reinterpret_cast<const char16_t*>(text));
  return wv::mbcs::Utf16ToCp932(view);
}

// The default value of HKEY_CLASSES_ROOT\<path>, "" when missing.
std::string ClassesRootDefault(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char buffer[1024] = {};
  // One byte short of the buffer, so a value that fills it still ends at the zeroed last byte.
  DWORD size = sizeof buffer - 1;
  DWORD type = 0;
  const LSTATUS status = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  // A value that is not a string reads as missing.
  if (status != ERROR_SUCCESS || type != REG_SZ) return {};
  return buffer;
}

}  // namespace

namespace wv::com {

// Produces the braced, upper-case form of 38 characters that ParseGuid accepts.
std::string GuidText(REFGUID g) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1),
                g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return text;
}

bool ParseGuid(std::string_view text, GUID* guid) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  unsigned values[11];
  const std::string copy(text);
  int used = 0;
  // %n records how many characters were consumed, so any text after the closing brace fails the
  // parse.
  if (std::sscanf(copy.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}%n", &values[0], &values[1], &values[2],
                  &values[3], &values[4], &values[5], &values[6], &values[7], &values[8], &values[9], &values[10],
                  &used) != 11 ||
      used != 38) {
    return false;
  }
  // sscanf's %x also accepts a sign, a 0x prefix and fewer digits. Checking positions 1 to 36 as
  // hex digits, with dashes at 9, 14, 19 and 24, enforces the exact layout.
  for (std::size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? text[i] != '-' : std::isxdigit(static_cast<unsigned char>(text[i])) == 0) return false;
  }
  guid->Data1 = values[0];
  guid->Data2 = static_cast<WORD>(values[1]);
  guid->Data3 = static_cast<WORD>(values[2]);
  // values 3 to 10 are the last eight bytes, two before the final dash and six after it.
  for (int i = 0; i < 8; ++i) guid->Data4[i] = static_cast<BYTE>(values[3 + i]);
  return true;
}

}  // namespace wv::com

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (text == nullptr || clsid == nullptr) return E_INVALIDARG;
  return wv::com::ParseGuid(Narrow(text), clsid) ? S_OK : CO_E_CLASSSTRING;
}

int StringFromGUID2(REFGUID guid, LPOLESTR text, int maxChars) {
  const std::string narrow = wv::com::GuidText(guid);
  // The text needs room for 38 characters and a terminator, so maxChars must be at least 39. The
  // return value counts the terminator.
  if (text == nullptr || maxChars <= static_cast<int>(narrow.size())) return 0;
  for (std::size_t i = 0; i < narrow.size(); ++i) text[i] = static_cast<OLECHAR>(narrow[i]);
  text[narrow.size()] = 0;
  return static_cast<int>(narrow.size()) + 1;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  // The default value of the ProgID's CLSID subkey holds the braced class id.
  const std::string text = ClassesRootDefault(Narrow(progId) + "\\CLSID");
  if (text.empty() || !wv::com::ParseGuid(text, clsid)) return CO_E_CLASSSTRING;
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID /*reserved*/, REFIID iid, LPVOID* object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  // The default value of the class id's InprocServer32 subkey names the server file.
  const std::string server = ClassesRootDefault("CLSID\\" + wv::com::GuidText(clsid) + "\\InprocServer32");
  if (server.empty()) return REGDB_E_CLASSNOTREG;
  // Servers stay loaded: objects of theirs may outlive this call.
  HMODULE module = LoadLibrary(server.c_str());
  if (module == nullptr) return CO_E_DLLNOTFOUND;
  auto entry =
      reinterpret_cast<DllGetClassObjectFunction>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  // A file without a DllGetClassObject export fails here.
  if (entry == nullptr) return CO_E_ERRORINDLL;
  return entry(clsid, iid, object);
}
