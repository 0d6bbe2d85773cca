// The board's registry entries: values in its driver key, its subkey in the maker's
// device list, and the class icon. Values read back are checked for type, size and
// termination before they are used.
#include <cstdio>
#include <cstring>

#include "driver/frame/drv_frame.h"

namespace {

// The class key path is this base followed by VSA_SETUP_CLASS_TEXT. The fallback path is used when
// that fails, and it always receives the icon.
const WCHAR kClassKeyBase[] = u"\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Class\\";
const WCHAR kClassKeyFallback[] = u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\Class\\Tessary";
const WCHAR kDeviceListKey[] = u"\\Registry\\Machine\\Software\\TESSARY\\DeviceList";

// The limits bound the whole partial-information record, header included, and are compared
// strictly: a limit of 100 accepts records of at most 99 bytes.
constexpr ULONG kDeviceNameRecordLimit = 100;   // partial-information records of 1 to 99 bytes
constexpr ULONG kRemovalNameRecordLimit = 128;  // 1 to 127 bytes at removal
// The enumeration buffer; ZwEnumerateKey is given one WCHAR less of it.
constexpr ULONG kKeyNameBuffer = 264;

// Wide-text helpers over fixed buffers.
SIZE_T Length(PCWSTR text) { return KsWideLength(text, 32767); }

// Appends after the existing terminator of `to` and stops one element short of capacity, so the
// terminator always fits and longer text is cut. With capacity 4, "ab" plus "cde" gives "abc".
void Append(WCHAR* to, SIZE_T capacity, PCWSTR from) {
  SIZE_T used = Length(to);
  SIZE_T i = 0;
  while (from[i] && used + 1 < capacity) to[used++] = from[i++];
  to[used] = 0;
}

// Exact, case-sensitive comparison: equal only when both texts end at the same index.
bool Equal(PCWSTR a, PCWSTR b) {
  SIZE_T i = 0;
  while (a[i] && a[i] == b[i]) ++i;
  return a[i] == b[i];
}

// Null when neither the class key nor the fallback opens.
HANDLE OpenClassKey() {
  WCHAR path[160] = {0};
  Append(path, 160, kClassKeyBase);
  Append(path, 160, VSA_SETUP_CLASS_TEXT);
  HANDLE key = DrvOpenKey(nullptr, path);
  return key ? key : DrvOpenKey(nullptr, kClassKeyFallback);
}

// Writes one value; the value name is built in a paged buffer, as every registry buffer is.
bool WriteValue(HANDLE key, PCWSTR name, ULONG type, const void* data, ULONG bytes) {
  // The name's size includes its terminator.
  const SIZE_T nameBytes = (Length(name) + 1) * sizeof(WCHAR);
  auto* nameBuffer = static_cast<PWSTR>(ExAllocatePoolWithTag(PagedPool, nameBytes, VSA_TAG_REGISTRY));
  if (!nameBuffer) return false;
  std::memcpy(nameBuffer, name, nameBytes);
  UNICODE_STRING valueName;
  RtlInitUnicodeString(&valueName, nameBuffer);
  NTSTATUS status = ZwSetValueKey(key, &valueName, 0, type, const_cast<void*>(data), bytes);
  ExFreePoolWithTag(nameBuffer, VSA_TAG_REGISTRY);
  return NT_SUCCESS(status);
}

bool WriteText(HANDLE key, PCWSTR name, PCWSTR text) {
  // The size counts the terminator: "-5" is written as 6 bytes.
  return WriteValue(key, name, REG_SZ, text, static_cast<ULONG>((Length(text) + 1) * sizeof(WCHAR)));
}

bool WriteNumber(HANDLE key, PCWSTR name, ULONG value) {
  return WriteValue(key, name, REG_DWORD, &value, sizeof value);
}

// Reads a value's partial-information record of fewer than `limit` bytes into a fresh
// paged buffer (freed by the caller), or null.
PKEY_VALUE_PARTIAL_INFORMATION QueryRecord(HANDLE key, PCWSTR valueName, ULONG limit) {
  UNICODE_STRING name;
  RtlInitUnicodeString(&name, valueName);
  ULONG needed = 0;
  // The first query carries no buffer and only learns the record size. Any other answer, success
  // or a missing value included, gives null.
  NTSTATUS status = ZwQueryValueKey(key, &name, KeyValuePartialInformation, nullptr, 0, &needed);
  if (status != STATUS_BUFFER_TOO_SMALL && status != STATUS_BUFFER_OVERFLOW) return nullptr;
  // The size must be nonzero, below the limit and at least the record header.
  if (needed < 1 || needed >= limit || needed < KS_KEY_VALUE_PARTIAL_HEADER) return nullptr;
  auto* record =
      static_cast<PKEY_VALUE_PARTIAL_INFORMATION>(ExAllocatePoolWithTag(PagedPool, needed, VSA_TAG_REGISTRY));
  if (!record) return nullptr;
  // The second query fills the record. DataLength is then checked against the bytes after the
  // header, so reads of Data stay inside the allocation.
  if (!NT_SUCCESS(ZwQueryValueKey(key, &name, KeyValuePartialInformation, record, needed, &needed)) ||
      record->DataLength > needed - KS_KEY_VALUE_PARTIAL_HEADER) {
    ExFreePoolWithTag(record, VSA_TAG_REGISTRY);
    return nullptr;
  }
  return record;
}

// A text value read through a record of fewer than `limit` bytes, as a terminated text.
bool ReadText(HANDLE key, PCWSTR valueName, WCHAR* text, ULONG textBytes, ULONG limit) {
  PKEY_VALUE_PARTIAL_INFORMATION record = QueryRecord(key, valueName, limit);
  if (!record) return false;
  // Only REG_SZ data of at least one WCHAR and a whole number of WCHARs is taken.
  bool ok = record->Type == REG_SZ && record->DataLength >= sizeof(WCHAR) && record->DataLength % sizeof(WCHAR) == 0;
  if (ok) {
    const SIZE_T chars = record->DataLength / sizeof(WCHAR);
    const auto* data = reinterpret_cast<const WCHAR*>(record->Data);
    // The length stops at the first null or at the end of the data, so a value stored without a
    // terminator is still bounded.
    SIZE_T length = 0;
    while (length < chars && data[length]) ++length;
    // The text and its terminator must fit the caller's buffer; an empty text is no name.
    ok = length > 0 && (length + 1) * sizeof(WCHAR) <= textBytes;
    if (ok) {
      // Only the characters before the first null are copied, and the terminator is written here.
      std::memcpy(text, data, length * sizeof(WCHAR));
      text[length] = 0;
    }
  }
  ExFreePoolWithTag(record, VSA_TAG_REGISTRY);
  return ok;
}

// Reads the board's PCI configuration space through the top of its device stack.
bool ReadPciConfig(PDEVICE_OBJECT physicalDeviceObject, UCHAR (&config)[256]) {
  // The read starts at the top of the board's stack so it passes through every attached driver.
  // The reference is dropped at the end on every path.
  PDEVICE_OBJECT top = IoGetAttachedDeviceReference(physicalDeviceObject);
  KEVENT done;
  KeInitializeEvent(&done, NotificationEvent, FALSE);
  IO_STATUS_BLOCK ioStatus{};
  // The request carries no buffer of its own; its parameters go in the next stack location below.
  PIRP irp = IoBuildSynchronousFsdRequest(IRP_MJ_PNP, top, nullptr, 0, nullptr, &done, &ioStatus);
  bool ok = false;
  if (irp) {
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
    next->MinorFunction = IRP_MN_READ_CONFIG;
    next->Parameters.ReadWriteConfig.WhichSpace = PCI_WHICHSPACE_CONFIG;
    next->Parameters.ReadWriteConfig.Buffer = config;
    next->Parameters.ReadWriteConfig.Offset = 0;
    next->Parameters.ReadWriteConfig.Length = sizeof config;
    // Plug and Play requests go down with STATUS_NOT_SUPPORTED preset.
    irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    NTSTATUS status = IoCallDriver(top, irp);
    // A pending answer is waited out on the event, and the final status is taken from ioStatus.
    if (status == STATUS_PENDING) {
      KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
      status = ioStatus.Status;
    }
    // Only exact STATUS_SUCCESS counts as read.
    ok = status == STATUS_SUCCESS;
  }
  ObDereferenceObject(top);
  return ok;
}

// The text behind the first occurrence of `separator`, or empty.
void TextBehind(PCWSTR text, WCHAR separator, WCHAR* out, SIZE_T capacity) {
  // The output is empty when the separator is absent. "AB 123" with ' ' gives "123".
  out[0] = 0;
  SIZE_T i = 0;
  while (text[i] && text[i] != separator) ++i;
  if (text[i] == separator) Append(out, capacity, text + i + 1);
}

bool GetProperty(PDEVICE_OBJECT pdo, DEVICE_REGISTRY_PROPERTY property, WCHAR* buffer, ULONG bytes) {
  // The buffer is zeroed and the property is given one WCHAR less than its size, so the last
  // element stays free for the terminator set below.
  std::memset(buffer, 0, bytes);
  ULONG result = 0;
  if (!NT_SUCCESS(IoGetDeviceProperty(pdo, property, bytes - sizeof(WCHAR), buffer, &result))) return false;
  buffer[bytes / sizeof(WCHAR) - 1] = 0;  // terminated whatever the property held
  return true;
}

}  // namespace

// Answers null on any failure rather than a status.
HANDLE DrvOpenKey(HANDLE root, PCWSTR path) {
  UNICODE_STRING name;
  RtlInitUnicodeString(&name, path);
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, root, nullptr);
  HANDLE key = nullptr;
  return NT_SUCCESS(ZwOpenKey(&key, KEY_ALL_ACCESS, &attributes)) ? key : nullptr;
}

// Answers 1 and writes *value only when the data holds at least 4 bytes; longer data yields its
// first 4 bytes. The value's type is not checked.
ULONG DrvQueryValue(HANDLE key, PCWSTR valueName, ULONG* value) {
  PKEY_VALUE_PARTIAL_INFORMATION record = QueryRecord(key, valueName, 0x10000);
  if (!record) return 0;
  // Only a value that holds at least 32 bits is taken.
  const bool ok = record->DataLength >= sizeof(ULONG);
  if (ok) std::memcpy(value, record->Data, sizeof(ULONG));
  ExFreePoolWithTag(record, VSA_TAG_REGISTRY);
  return ok ? 1 : 0;
}

ULONG DrvQueryText(HANDLE key, PCWSTR valueName, WCHAR* text, ULONG maxBytes) {
  // The record limit is the caller's buffer size plus the record header.
  return ReadText(key, valueName, text, maxBytes, maxBytes + KS_KEY_VALUE_PARTIAL_HEADER) ? 1 : 0;
}

// Answers 0 when any instance key under the class key already uses `name`. Otherwise it deletes a
// stale device-list subkey of that name and answers 1.
ULONG DrvPruneDeviceList(PCWSTR name) {
  bool taken = false;
  if (HANDLE classKey = OpenClassKey()) {
    auto* info =
        static_cast<PKEY_BASIC_INFORMATION>(ExAllocatePoolWithTag(PagedPool, kKeyNameBuffer, VSA_TAG_REGISTRY));
    // Enumeration ends at the first index that fails, which is the end of the subkeys, or as soon
    // as a match is found.
    for (ULONG index = 0; info && !taken; ++index) {
      ULONG length = 0;
      if (!NT_SUCCESS(
              ZwEnumerateKey(classKey, index, KeyBasicInformation, info, kKeyNameBuffer - sizeof(WCHAR), &length)))
        break;
      WCHAR subkey[128] = {0};
      const SIZE_T chars = info->NameLength / sizeof(WCHAR);
      // Subkey names of 128 characters or more are skipped.
      if (chars >= 128) continue;
      std::memcpy(subkey, info->Name, chars * sizeof(WCHAR));
      HANDLE instance = DrvOpenKey(classKey, subkey);
      if (!instance) continue;
      WCHAR used[64];
      // DeviceName is read first. Only when it cannot be read are DeviceName0 to DeviceName7
      // tried.
      if (ReadText(instance, u"DeviceName", used, sizeof used, kDeviceNameRecordLimit)) {
        taken = Equal(used, name);
      } else {
        for (int n = 0; n < 8 && !taken; ++n) {
          WCHAR valueName[16] = u"DeviceName0";
          // Index 10 is the last digit of the name: n = 3 gives "DeviceName3".
          valueName[10] = static_cast<WCHAR>(u'0' + n);
          if (ReadText(instance, valueName, used, sizeof used, kDeviceNameRecordLimit)) taken = Equal(used, name);
        }
      }
      ZwClose(instance);
    }
    if (info) ExFreePoolWithTag(info, VSA_TAG_REGISTRY);
    ZwClose(classKey);
  }
  // A taken name leaves its device-list entry in place.
  if (taken) return 0;

  // The name is free: a stale device-list subkey of that name goes.
  if (HANDLE list = DrvOpenKey(nullptr, kDeviceListKey)) {
    if (HANDLE stale = DrvOpenKey(list, name)) {
      ZwDeleteKey(stale);
      ZwClose(stale);
    }
    ZwClose(list);
  }
  return 1;
}

// Fills the extension from the device properties, then writes the driver-key values, the device
// name and the device-list entry. A registry write that fails sets DeviceErrorState and the work
// goes on.
void DrvWriteDeviceEntry(PDEVICE_OBJECT physicalDeviceObject, PDEVICE_OBJECT deviceObject) {
  PDEVICE_EXTENSION extension = DrvExtension(deviceObject);
  auto fail = [extension](ULONG state) { extension->DeviceErrorState = state; };

  GetProperty(physicalDeviceObject, DevicePropertyDeviceDescription, extension->DeviceDescription,
              sizeof extension->DeviceDescription);
  extension->BoardType = DrvLookupBoardType(extension->DeviceDescription);
  // The model text is the description after its first space, cut to 100 characters.
  TextBehind(extension->DeviceDescription, u' ', extension->ModuleBoard.ModelText, 101);
  extension->BoardGeneration = DrvBoardGeneration(extension->BoardType);

  WCHAR driverKeyName[201];
  WCHAR hardwareId[201];
  GetProperty(physicalDeviceObject, DevicePropertyDriverKeyName, driverKeyName, sizeof driverKeyName);
  GetProperty(physicalDeviceObject, DevicePropertyHardwareID, hardwareId, sizeof hardwareId);
  // InstanceText is the driver key name after its first backslash, cut to 10 characters.
  // DrvDeleteDeviceEntry finds the instance key under the class key by this text.
  TextBehind(driverKeyName, u'\\', extension->InstanceText, 11);
  const SHORT busCode = DrvGetBusCode(hardwareId);

  HANDLE driverKey = nullptr;
  if (NT_SUCCESS(
          IoOpenDeviceRegistryKey(physicalDeviceObject, PLUGPLAY_REGKEY_DRIVER, STANDARD_RIGHTS_ALL, &driverKey))) {
    // The link's Length is in bytes, with no terminator. It is copied into a zeroed buffer, and a
    // link of 256 characters or more is written as empty text.
    WCHAR link[256] = {0};
    const SIZE_T linkChars = extension->InterfaceLink.Length / sizeof(WCHAR);
    if (extension->InterfaceLink.Buffer && linkChars < 256)
      std::memcpy(link, extension->InterfaceLink.Buffer, linkChars * sizeof(WCHAR));
    if (!WriteText(driverKey, u"SymbolicName", link)) fail(VSA_DEVSTATE_REGISTRY);
    if (!WriteText(driverKey, u"DeviceID", extension->InstanceText)) fail(VSA_DEVSTATE_REGISTRY);
    // The bus code is sign-extended: -1 is stored as 0xFFFFFFFF.
    if (!WriteNumber(driverKey, u"DeviceType", static_cast<ULONG>(static_cast<LONG>(busCode))))
      fail(VSA_DEVSTATE_REGISTRY);
    if (!WriteNumber(driverKey, u"CategoryType", 2)) fail(VSA_DEVSTATE_REGISTRY);

    WCHAR name[256] = {0};
    // A readable DeviceName is kept. Otherwise the first free name from VSA000 through VSA255 is
    // taken and written.
    if (!ReadText(driverKey, u"DeviceName", name, sizeof name, kDeviceNameRecordLimit)) {
      name[0] = 0;
      for (int n = 0; n < 256; ++n) {
        char narrow[16];  // room for any int, though n stays below 256
        // The number is zero-padded to three digits: n = 7 gives "VSA007".
        std::snprintf(narrow, sizeof narrow, "VSA%03d", n);
        WCHAR candidate[16] = {0};
        for (int i = 0; narrow[i]; ++i) candidate[i] = static_cast<WCHAR>(narrow[i]);
        // A candidate is free when no instance uses it, and the check also deletes that name's
        // stale device-list key.
        if (DrvPruneDeviceList(candidate)) {
          Append(name, 256, candidate);
          break;
        }
      }
      if (name[0] && !WriteText(driverKey, u"DeviceName", name)) fail(VSA_DEVSTATE_REGISTRY);
    }
    // The whole 256-character buffer is copied, holding either the name or empty text.
    std::memcpy(extension->DeviceName, name, sizeof name);

    if (busCode == 1) {
      UCHAR config[256] = {0};
      if (!ReadPciConfig(physicalDeviceObject, config)) {
        fail(VSA_DEVSTATE_PCI_CONFIG);
      } else {
        char boardId[8];
        // Configuration byte 8 is written in decimal as BoardID: 12 becomes "12".
        std::snprintf(boardId, sizeof boardId, "%d", config[8]);
        WCHAR wideId[8] = {0};
        for (int i = 0; boardId[i]; ++i) wideId[i] = static_cast<WCHAR>(boardId[i]);
        // Bytes 0x41 then 0x40 in two-digit hex: 0x01 and 0x23 give "0123".
        std::snprintf(extension->VersionText, sizeof extension->VersionText, "%02x%02x", config[0x41], config[0x40]);
        extension->ModuleBoard.PciConfigByte = config[0x40];
        if (!WriteText(driverKey, u"BoardID", wideId)) fail(VSA_DEVSTATE_REGISTRY);
      }
    }
    ZwClose(driverKey);

    // All 256 names taken: the board gets no device-list entry.
    if (name[0]) {
      WCHAR path[320] = {0};
      Append(path, 320, kDeviceListKey);
      Append(path, 320, u"\\");
      Append(path, 320, name);
      UNICODE_STRING keyName;
      RtlInitUnicodeString(&keyName, path);
      OBJECT_ATTRIBUTES attributes;
      InitializeObjectAttributes(&attributes, &keyName, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, nullptr, nullptr);
      HANDLE entry = nullptr;
      // Opens the subkey, or creates it when it does not exist; the key is non-volatile.
      if (NT_SUCCESS(ZwCreateKey(&entry, KEY_ALL_ACCESS, &attributes, 0, nullptr, REG_OPTION_NON_VOLATILE, nullptr))) {
        WriteNumber(entry, u"DriverType", 1);
        WriteNumber(entry, u"Category", 2);
        ZwClose(entry);
      }
    }
  }

  // The icon is written only under the fallback class key.
  if (HANDLE iconKey = DrvOpenKey(nullptr, kClassKeyFallback)) {
    WriteText(iconKey, u"Icon", u"-5");
    ZwClose(iconKey);
  }
}

// The device name is read back from the instance key that InstanceText names. Without that name
// nothing is deleted.
void DrvDeleteDeviceEntry(PDEVICE_OBJECT deviceObject) {
  PDEVICE_EXTENSION extension = DrvExtension(deviceObject);
  WCHAR name[64] = {0};
  bool haveName = false;
  if (HANDLE classKey = OpenClassKey()) {
    if (extension->InstanceText[0]) {
      if (HANDLE instance = DrvOpenKey(classKey, extension->InstanceText)) {
        // At removal the record limit is 128 bytes rather than 100.
        haveName = ReadText(instance, u"DeviceName", name, sizeof name, kRemovalNameRecordLimit);
        ZwClose(instance);
      }
    }
    ZwClose(classKey);
  }
  if (!haveName) return;
  WCHAR path[320] = {0};
  Append(path, 320, kDeviceListKey);
  Append(path, 320, u"\\");
  Append(path, 320, name);
  if (HANDLE entry = DrvOpenKey(nullptr, path)) {
    ZwDeleteKey(entry);
    ZwClose(entry);
  }
}
