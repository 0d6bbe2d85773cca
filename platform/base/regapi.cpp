// The Reg* calls: key handles over wv::Registry.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/mbcs.h"
#include "platform/base/registry.h"
#include "platform/base/registry_model.h"

namespace {

using wv::Hive;
using wv::Registry;

// The state behind one handle: hive and path, the rights asked for at open (checked on value
// writes and on creating subkeys), and whether anything was written through it.
struct OpenKey {
  Hive hive = Hive::CurrentUser;
  std::string path;  // CP932, '\\'-joined, relative to the hive root
  REGSAM access = KEY_ALL_ACCESS;
  // Set when the key was created and by value writes; RegCloseKey flushes only for handles with
  // this set.
  bool modified = false;
  bool predefined = false;  // a root key: it always exists
};

struct KeyTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, OpenKey> keys;
  // Handles are plain integers from this counter, stepped by 4 and never reused, so a closed
  // handle goes on resolving to ERROR_INVALID_HANDLE rather than to a later key.
  std::uintptr_t next = 0x10000;
};

KeyTable& Keys() {
  // Never destroyed, so it stays usable from static destructors at exit.
  static KeyTable* table = new KeyTable;
  return *table;
}

// The names of base followed by those of sub, re-joined with single backslashes; a null sub leaves
// just base's names.
std::string Join(const std::string& base, LPCSTR sub) {
  std::vector<std::string> parts = wv::reg::SplitKeyPath(base);
  if (sub) {
    for (auto& p : wv::reg::SplitKeyPath(sub)) parts.push_back(std::move(p));
  }
  std::string joined;
  for (const auto& p : parts) {
    if (!joined.empty()) joined += '\\';
    joined += p;
  }
  return joined;
}

// The key a handle stands for. Predefined keys have every right.
LSTATUS Resolve(HKEY key, OpenKey& out) {
  // The predefined roots bypass the table. HKEY_CLASSES_ROOT resolves to the machine hive's
  // SOFTWARE\Classes, so whatever is written through it lands there. The entry is copied out so
  // callers can use it after the lock is dropped.
  const auto value = reinterpret_cast<std::uintptr_t>(key);
  if (key == HKEY_CURRENT_USER) {
    out = OpenKey{Hive::CurrentUser, "", KEY_ALL_ACCESS, false, true};
    return ERROR_SUCCESS;
  }
  if (key == HKEY_LOCAL_MACHINE) {
    out = OpenKey{Hive::LocalMachine, "", KEY_ALL_ACCESS, false, true};
    return ERROR_SUCCESS;
  }
  if (key == HKEY_CLASSES_ROOT) {
    // The merged class view: the machine's classes.
    out = OpenKey{Hive::LocalMachine, "SOFTWARE\\Classes", KEY_ALL_ACCESS, false, true};
    return ERROR_SUCCESS;
  }
  KeyTable& table = Keys();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto it = table.keys.find(value);
  if (it == table.keys.end()) return ERROR_INVALID_HANDLE;
  out = it->second;
  return ERROR_SUCCESS;
}

// Predefined keys have no table entry, so writes through them set no flag and no close flushes
// them.
void MarkModified(HKEY key) {
  KeyTable& table = Keys();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto it = table.keys.find(reinterpret_cast<std::uintptr_t>(key));
  if (it != table.keys.end()) it->second.modified = true;
}

HKEY NewHandle(const OpenKey& key) {
  KeyTable& table = Keys();
  std::lock_guard<std::mutex> lock(table.mutex);
  const std::uintptr_t value = table.next;
  table.next += 4;
  table.keys.emplace(value, key);
  return reinterpret_cast<HKEY>(value);
}

// Resolves a handle and checks that its key still exists.
LSTATUS ResolveExisting(HKEY key, OpenKey& out) {
  // The existence check catches a handle whose key has been deleted since it was opened;
  // predefined roots skip it.
  const LSTATUS r = Resolve(key, out);
  if (r != ERROR_SUCCESS) return r;
  if (!out.predefined && !Registry::Instance().KeyExists(out.hive, out.path)) return ERROR_KEY_DELETED;
  return ERROR_SUCCESS;
}

bool ValidSubKey(LPCSTR subKey) {
  // A null subkey means the base key itself; each name must be at most 255 bytes and storable.
  if (subKey == nullptr) return true;
  for (const auto& part : wv::reg::SplitKeyPath(subKey)) {
    if (part.size() > 255 || !wv::reg::IsStorableKeyName(part)) return false;
  }
  return true;
}

// Copies a name into a caller's buffer of *size characters; *size becomes the length.
LSTATUS CopyName(const std::string& name, LPSTR buffer, LPDWORD size) {
  // *size is the capacity including the terminator, so the name must be strictly shorter: "Run"
  // fits 4 but not 3. With no buffer the length is reported with success; a short buffer gets
  // ERROR_MORE_DATA and *size unchanged; on success *size excludes the terminator.
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  if (buffer == nullptr || *size <= name.size()) {
    if (buffer == nullptr) {
      *size = static_cast<DWORD>(name.size());
      return ERROR_SUCCESS;
    }
    return ERROR_MORE_DATA;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Copies value data into a caller's buffer with the Windows size rules.
LSTATUS CopyData(const wv::RegValue& v, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  // *type is set even when the copy fails. A null data pointer only asks for the size; a short
  // buffer gets the needed size and ERROR_MORE_DATA.
  if (type) *type = v.type;
  const DWORD needed = static_cast<DWORD>(v.data.size());
  if (data == nullptr) {
    if (dataSize) *dataSize = needed;
    return ERROR_SUCCESS;
  }
  if (dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  if (*dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  if (needed) std::memcpy(data, v.data.data(), needed);
  // A string stored without its terminator still reads back terminated when there is room.
  const bool isString = v.type == REG_SZ || v.type == REG_EXPAND_SZ;
  // Example: a REG_SZ stored as the two bytes "ab" read into a 3-byte buffer gives a, b, 0 and
  // reports 2.
  if (isString && (needed == 0 || v.data.back() != 0) && *dataSize > needed) data[needed] = 0;
  *dataSize = needed;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES, PHKEY result,
                       LPDWORD disposition) {
  // Cleared first so every failure leaves a null handle.
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey base;
  LSTATUS r = ResolveExisting(key, base);
  if (r != ERROR_SUCCESS) return r;
  if (!ValidSubKey(subKey)) return ERROR_INVALID_PARAMETER;
  const std::string path = Join(base.path, subKey);
  Registry& store = Registry::Instance();
  const bool existed = store.KeyExists(base.hive, path);
  if (!existed) {
    // Only creating needs KEY_CREATE_SUB_KEY on the parent; reaching an existing key through
    // create needs no right.
    if (!(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    if (!store.CreateKey(base.hive, path)) return ERROR_INVALID_PARAMETER;
  }
  // The new handle carries the rights requested, not the parent's, and counts as modified when the
  // key was just created, so closing it flushes the new key.
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = NewHandle(OpenKey{base.hive, path, access, !existed});
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

// Opening checks no rights; the requested access is stored and enforced later by value writes and
// subkey creation.
LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey base;
  LSTATUS r = ResolveExisting(key, base);
  if (r != ERROR_SUCCESS) return r;
  if (!ValidSubKey(subKey)) return ERROR_INVALID_PARAMETER;
  const std::string path = Join(base.path, subKey);
  if (!Registry::Instance().KeyExists(base.hive, path)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(OpenKey{base.hive, path, access, false});
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegOpenKeyEx(key, subKey, 0, KEY_ALL_ACCESS, result);
}

LSTATUS RegCloseKey(HKEY key) {
  // The predefined roots, HKEY_USERS among them, have no table entry, and closing them does
  // nothing.
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT || key == HKEY_USERS) {
    return ERROR_SUCCESS;
  }
  // The entry is copied and erased under the lock; the flush below runs after it is released.
  OpenKey closed;
  {
    KeyTable& table = Keys();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto it = table.keys.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == table.keys.end()) return ERROR_INVALID_HANDLE;
    closed = it->second;
    table.keys.erase(it);
  }
  // What was written through this handle is saved when it is closed.
  if (closed.modified) Registry::Instance().Flush();
  return ERROR_SUCCESS;
}

// Only requires the handle to resolve, even if its key was deleted, and then flushes the whole
// store, not just this key.
LSTATUS RegFlushKey(HKEY key) {
  OpenKey k;
  const LSTATUS r = Resolve(key, k);
  if (r != ERROR_SUCCESS) return r;
  return Registry::Instance().Flush();
}

LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  OpenKey k;
  LSTATUS r = ResolveExisting(key, k);
  if (r != ERROR_SUCCESS) return r;
  if (!(k.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (data == nullptr && dataSize != 0) return ERROR_NOACCESS;
  // Fixed-size types must carry exactly their size, 4 bytes for REG_DWORD and 8 for REG_QWORD. A
  // null name stands for the key's default value, stored under the empty name.
  if ((type == REG_DWORD && dataSize != 4) || (type == REG_QWORD && dataSize != 8)) return ERROR_INVALID_PARAMETER;
  wv::RegValue v;
  v.type = type;
  if (dataSize) v.data.assign(data, data + dataSize);
  if (!Registry::Instance().SetValue(k.hive, k.path, valueName ? valueName : "", v)) return ERROR_INVALID_PARAMETER;
  MarkModified(key);
  return ERROR_SUCCESS;
}

// Reading needs no access right.
LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  OpenKey k;
  LSTATUS r = ResolveExisting(key, k);
  if (r != ERROR_SUCCESS) return r;
  const auto v = Registry::Instance().GetValue(k.hive, k.path, valueName ? valueName : "");
  if (!v) return ERROR_FILE_NOT_FOUND;
  return CopyData(*v, type, data, dataSize);
}

LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName) {
  OpenKey k;
  LSTATUS r = ResolveExisting(key, k);
  if (r != ERROR_SUCCESS) return r;
  if (!(k.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (!Registry::Instance().DeleteValue(k.hive, k.path, valueName ? valueName : "")) return ERROR_FILE_NOT_FOUND;
  MarkModified(key);
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteKey(HKEY key, LPCSTR subKey) {
  OpenKey k;
  LSTATUS r = ResolveExisting(key, k);
  if (r != ERROR_SUCCESS) return r;
  // A null subkey, or one with no names, is rejected, so a handle can't delete its own key this
  // way; a key that still has subkeys is refused with ERROR_ACCESS_DENIED.
  if (subKey == nullptr || wv::reg::SplitKeyPath(subKey).empty()) return ERROR_INVALID_PARAMETER;
  const std::string path = Join(k.path, subKey);
  Registry& store = Registry::Instance();
  if (!store.KeyExists(k.hive, path)) return ERROR_FILE_NOT_FOUND;
  if (!store.SubKeyNames(k.hive, path).empty()) return ERROR_ACCESS_DENIED;
  store.DeleteTree(k.hive, path);
  // Deletions are flushed at once, while value writes wait for their handle's close.
  store.Flush();
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteTree(HKEY key, LPCSTR subKey) {
  OpenKey k;
  LSTATUS r = ResolveExisting(key, k);
  if (r != ERROR_SUCCESS) return r;
  // With a null subKey the path is the handle's own key.
  const std::string path = Join(k.path, subKey);
  Registry& store = Registry::Instance();
  if (!store.DeleteTree(k.hive, path)) return ERROR_FILE_NOT_FOUND;
  store.Flush();
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR className, LPDWORD classSize,
                     LPFILETIME lastWrite) {
  OpenKey k;
  LSTATUS r = ResolveExisting(key, k);
  if (r != ERROR_SUCCESS) return r;
  if (name == nullptr || nameSize == nullptr) return ERROR_INVALID_PARAMETER;
  // The names are fetched afresh on each call, so keys added or removed between calls shift the
  // later indices.
  const auto names = Registry::Instance().SubKeyNames(k.hive, k.path);
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  // Class names and write times are not kept: the class comes back empty and the time zero.
  if (className && classSize && *classSize) className[0] = '\0';
  if (classSize) *classSize = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
  return CopyName(names[index], name, nameSize);
}

LSTATUS RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
  // nameSize is passed by value, so the caller never sees the length written.
  return RegEnumKeyEx(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize) {
  OpenKey k;
  LSTATUS r = ResolveExisting(key, k);
  if (r != ERROR_SUCCESS) return r;
  if (valueName == nullptr || valueNameSize == nullptr) return ERROR_INVALID_PARAMETER;
  Registry& store = Registry::Instance();
  const auto names = store.ValueNames(k.hive, k.path);
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  const auto v = store.GetValue(k.hive, k.path, names[index]);
  // A value that disappeared since its name was listed ends the enumeration.
  if (!v) return ERROR_NO_MORE_ITEMS;
  // The name goes through a local capacity so *valueNameSize is untouched when the name doesn't
  // fit; once it fits, the name length is reported even if the data then returns ERROR_MORE_DATA.
  DWORD nameCapacity = *valueNameSize;
  r = CopyName(names[index], valueName, &nameCapacity);
  if (r != ERROR_SUCCESS) return r;
  r = CopyData(*v, type, data, dataSize);
  *valueNameSize = nameCapacity;
  return r;
}

LSTATUS RegQueryInfoKey(HKEY key, LPSTR className, LPDWORD classSize, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLength,
                        LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                        LPDWORD securityDescriptor, LPFILETIME lastWrite) {
  OpenKey k;
  LSTATUS r = ResolveExisting(key, k);
  if (r != ERROR_SUCCESS) return r;
  Registry& store = Registry::Instance();
  const auto keys = store.SubKeyNames(k.hive, k.path);
  const auto names = store.ValueNames(k.hive, k.path);
  // Lengths are bytes without terminators; the longest data length comes from reading every value.
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  for (const auto& n : keys) maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(n.size()));
  for (const auto& n : names) {
    maxName = std::max<DWORD>(maxName, static_cast<DWORD>(n.size()));
    if (const auto v = store.GetValue(k.hive, k.path, n)) {
      maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v->data.size()));
    }
  }
  // As in enumeration, the class is empty and the security descriptor size and write time are
  // zero.
  if (className && classSize && *classSize) className[0] = '\0';
  if (classSize) *classSize = 0;
  if (subKeys) *subKeys = static_cast<DWORD>(keys.size());
  if (maxSubKeyLength) *maxSubKeyLength = maxKey;
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = static_cast<DWORD>(names.size());
  if (maxValueNameLength) *maxValueNameLength = maxName;
  if (maxValueLength) *maxValueLength = maxData;
  if (securityDescriptor) *securityDescriptor = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
  return ERROR_SUCCESS;
}
