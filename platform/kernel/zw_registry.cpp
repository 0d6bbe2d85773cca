// The Zw registry calls over the platform's settings store (local-machine hive).
//
// Kernel paths "\Registry\Machine\..." map to paths of the store's local-machine tree.
// Text values travel as UTF-16 here and are kept as CP932 in the store, so user-mode
// programs read them with the narrow Reg* calls.
#include <algorithm>
#include <cstring>

#include "platform/base/mbcs.h"
#include "platform/kernel/ks_internal.h"

namespace {

using ks::internal::KernelHandle;

// A key handle holds its path in the store. If anything was created, written or deleted through
// the handle, destroying it flushes the whole store, so changes reach the disk then and not on
// each write.
struct KeyHandle : KernelHandle {
  explicit KeyHandle(std::string p) : KernelHandle(Key), path(std::move(p)) {}
  ~KeyHandle() override {
    if (changed) wv::Registry::Instance().Flush();
  }
  // An empty path names the local-machine root itself, which is what "\Registry\Machine" alone
  // resolves to.
  std::string path;  // CP932, relative to the local-machine root
  bool changed = false;
};

wv::Registry& Store() { return wv::Registry::Instance(); }

bool IsTextType(ULONG type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Only ASCII a to z fold to upper case, by subtracting 32; every other character must match
// exactly. So "\registry\MACHINE\x" starts with "\Registry\Machine", but accented letters never
// compare equal across case.
bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = text[i], b = prefix[i];
    if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
    if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// Resolves the object attributes to a store path; false for a path outside the machine hive.
bool ResolvePath(POBJECT_ATTRIBUTES attributes, std::string* path) {
  if (!attributes || !attributes->ObjectName) return false;
  std::u16string name = ks::internal::FromUnicodeString(attributes->ObjectName);
  // With a root handle the name is taken relative to that key. For example, base "Software" and
  // name "Vendor" give "Software\Vendor". An empty name reopens the root's own path, and a root at
  // the hive top takes the name as is. A root handle that is not a key fails.
  if (attributes->RootDirectory) {
    auto* root = static_cast<KernelHandle*>(attributes->RootDirectory);
    if (root->kind != KernelHandle::Key) return false;
    std::string relative = wv::mbcs::Utf16ToCp932(name);
    const std::string& base = static_cast<KeyHandle*>(root)->path;
    *path = relative.empty() ? base : base.empty() ? relative : base + "\\" + relative;
    return true;
  }
  return ks::internal::KernelPathToMachinePath(name, path);
}

std::string ValueNameOf(PUNICODE_STRING valueName) {
  return wv::mbcs::Utf16ToCp932(ks::internal::FromUnicodeString(valueName));
}

KeyHandle* AsKey(HANDLE handle) {
  auto* kernelHandle = static_cast<KernelHandle*>(handle);
  return kernelHandle && kernelHandle->kind == KernelHandle::Key ? static_cast<KeyHandle*>(kernelHandle) : nullptr;
}

}  // namespace

namespace ks::internal {

bool KernelPathToMachinePath(const std::u16string& kernelPath, std::string* machinePath) {
  static const std::u16string kMachine = u"\\Registry\\Machine";
  if (!StartsWithNoCase(kernelPath, kMachine)) return false;
  std::u16string rest = kernelPath.substr(kMachine.size());
  // This rejects names such as "\Registry\MachineX", where the prefix covers only part of a
  // component. The trimming below turns "\Registry\Machine\\Software\" into "Software".
  if (!rest.empty() && rest[0] != u'\\') return false;
  while (!rest.empty() && rest.front() == u'\\') rest.erase(rest.begin());
  while (!rest.empty() && rest.back() == u'\\') rest.pop_back();
  *machinePath = wv::mbcs::Utf16ToCp932(rest);
  return true;
}

}  // namespace ks::internal

NTSTATUS ZwOpenKey(PHANDLE key, ACCESS_MASK, POBJECT_ATTRIBUTES attributes) {
  std::string path;
  if (!ResolvePath(attributes, &path)) return STATUS_OBJECT_PATH_NOT_FOUND;
  // Opening never creates a key. A path outside the machine hive answers path-not-found, and a
  // missing key answers name-not-found.
  if (!Store().KeyExists(wv::Hive::LocalMachine, path)) return STATUS_OBJECT_NAME_NOT_FOUND;
  *key = new KeyHandle(path);
  return STATUS_SUCCESS;
}

NTSTATUS ZwCreateKey(PHANDLE key, ACCESS_MASK, POBJECT_ATTRIBUTES attributes, ULONG, PUNICODE_STRING, ULONG,
                     PULONG disposition) {
  std::string path;
  if (!ResolvePath(attributes, &path)) return STATUS_OBJECT_PATH_NOT_FOUND;
  bool existed = Store().KeyExists(wv::Hive::LocalMachine, path);
  if (!existed && !Store().CreateKey(wv::Hive::LocalMachine, path)) return STATUS_ACCESS_DENIED;
  auto* handle = new KeyHandle(path);
  // Only a newly created key marks the handle as changed, so opening an existing key through this
  // call flushes nothing when its handle is destroyed.
  handle->changed = !existed;
  *key = handle;
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  return STATUS_SUCCESS;
}

NTSTATUS ZwDeleteKey(HANDLE key) {
  KeyHandle* handle = AsKey(key);
  if (!handle) return STATUS_INVALID_HANDLE;
  // A key that still has subkeys is refused. As a result, DeleteTree here removes at most a leaf
  // key with its values.
  if (!Store().SubKeyNames(wv::Hive::LocalMachine, handle->path).empty()) return STATUS_ACCESS_DENIED;
  if (!Store().DeleteTree(wv::Hive::LocalMachine, handle->path)) return STATUS_OBJECT_NAME_NOT_FOUND;
  handle->changed = true;
  return STATUS_SUCCESS;
}

NTSTATUS ZwSetValueKey(HANDLE key, PUNICODE_STRING valueName, ULONG, ULONG type, PVOID data, ULONG dataSize) {
  KeyHandle* handle = AsKey(key);
  if (!handle) return STATUS_INVALID_HANDLE;
  wv::RegValue value;
  value.type = type;
  // Text is read as dataSize / 2 UTF-16 units, so an odd trailing byte is dropped, and it is
  // stored as CP932. The stored size can therefore differ from dataSize: u"AB\0" is 6 bytes in and
  // 3 bytes stored.
  if (IsTextType(type)) {
    std::u16string text(static_cast<const char16_t*>(data), dataSize / sizeof(char16_t));
    std::string bytes = wv::mbcs::Utf16ToCp932(text);  // terminators convert to zero bytes
    value.data.assign(bytes.begin(), bytes.end());
  } else {
    const auto* bytes = static_cast<const BYTE*>(data);
    value.data.assign(bytes, bytes + dataSize);
  }
  if (!Store().SetValue(wv::Hive::LocalMachine, handle->path, ValueNameOf(valueName), value))
    return STATUS_ACCESS_DENIED;
  handle->changed = true;
  return STATUS_SUCCESS;
}

NTSTATUS ZwQueryValueKey(HANDLE key, PUNICODE_STRING valueName, KEY_VALUE_INFORMATION_CLASS informationClass,
                         PVOID information, ULONG length, PULONG resultLength) {
  KeyHandle* handle = AsKey(key);
  if (!handle) return STATUS_INVALID_HANDLE;
  if (informationClass != KeyValuePartialInformation) return STATUS_INVALID_PARAMETER;
  auto value = Store().GetValue(wv::Hive::LocalMachine, handle->path, ValueNameOf(valueName));
  if (!value) return STATUS_OBJECT_NAME_NOT_FOUND;
  std::vector<BYTE> data = value->data;
  // Text comes back as UTF-16, so DataLength is the UTF-16 size and not the stored size. The 3
  // stored bytes of "AB\0" are answered as 6 bytes.
  if (IsTextType(value->type)) {
    std::u16string text = wv::mbcs::Cp932ToUtf16(std::string(data.begin(), data.end()));
    data.assign(reinterpret_cast<const BYTE*>(text.data()), reinterpret_cast<const BYTE*>(text.data() + text.size()));
  }
  // The needed size is reported before any size check, so a caller can retry with it. For a 6-byte
  // value, needed is 12 + 6 = 18. A buffer under 12 bytes gets nothing. A buffer of 12 to 17 bytes
  // gets the header with DataLength 6 and STATUS_BUFFER_OVERFLOW.
  const ULONG needed = KS_KEY_VALUE_PARTIAL_HEADER + static_cast<ULONG>(data.size());
  if (resultLength) *resultLength = needed;
  if (length < KS_KEY_VALUE_PARTIAL_HEADER) return STATUS_BUFFER_TOO_SMALL;
  auto* partial = static_cast<PKEY_VALUE_PARTIAL_INFORMATION>(information);
  partial->TitleIndex = 0;
  partial->Type = value->type;
  partial->DataLength = static_cast<ULONG>(data.size());
  if (length < needed) return STATUS_BUFFER_OVERFLOW;
  if (!data.empty()) std::memcpy(partial->Data, data.data(), data.size());
  return STATUS_SUCCESS;
}

NTSTATUS ZwEnumerateKey(HANDLE key, ULONG index, KEY_INFORMATION_CLASS informationClass, PVOID information,
                        ULONG length, PULONG resultLength) {
  KeyHandle* handle = AsKey(key);
  if (!handle) return STATUS_INVALID_HANDLE;
  if (informationClass != KeyBasicInformation) return STATUS_INVALID_PARAMETER;
  // The subkey list is read again on every call, so the index is a position in the store's current
  // order. Creating or deleting keys between calls can shift it.
  std::vector<std::string> names = Store().SubKeyNames(wv::Hive::LocalMachine, handle->path);
  if (index >= names.size()) return STATUS_NO_MORE_ENTRIES;
  std::u16string name = wv::mbcs::Cp932ToUtf16(names[index]);
  // The name is not zero-terminated and NameLength counts bytes. For example, "Dev1" gives 8
  // bytes, and needed is 16 + 8 = 24.
  const ULONG nameBytes = static_cast<ULONG>(name.size() * sizeof(char16_t));
  const ULONG needed = KS_KEY_BASIC_HEADER + nameBytes;
  if (resultLength) *resultLength = needed;
  if (length < KS_KEY_BASIC_HEADER) return STATUS_BUFFER_TOO_SMALL;
  auto* basic = static_cast<PKEY_BASIC_INFORMATION>(information);
  // The store keeps no write times or title indexes, so both fields are zero for every entry.
  basic->LastWriteTime.QuadPart = 0;
  basic->TitleIndex = 0;
  basic->NameLength = nameBytes;
  if (length < needed) return STATUS_BUFFER_OVERFLOW;
  std::memcpy(basic->Name, name.data(), nameBytes);
  return STATUS_SUCCESS;
}
