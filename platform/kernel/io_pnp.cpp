// Device interfaces, device properties, the device's registry key and the power manager.
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/base/mbcs.h"
#include "platform/kernel/ks_internal.h"

namespace {

constexpr ULONG kInterfaceLinkTag = 0x4B73496C;  // 'KsIl'

// There is one entry per registered link; it stays disabled until IoSetDeviceInterfaceState
// enables it.
struct InterfaceEntry {
  PDEVICE_OBJECT physicalDevice;
  GUID interfaceClass;
  bool enabled;
};

std::mutex g_interfacesMutex;
// The map is keyed by the full link text, and every access takes g_interfacesMutex.
std::map<std::u16string, InterfaceEntry> g_interfaces;

std::u16string GuidText(const GUID& guid) {
  char text[48];
  // The braced upper-case form is 38 characters plus a terminator, which fits in 48.
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
  return wv::mbcs::Utf8ToUtf16(text);
}

// This is null for any device without harness bookkeeping, and the callers answer such devices
// with an error status.
ks::internal::PdoInfo* InfoOf(PDEVICE_OBJECT device) { return static_cast<ks::internal::PdoInfo*>(device->KsNode); }

// One terminator is added, and a second for a multi-string: "AB" becomes 6 bytes, or 8 as a
// multi-string. resultLength is set even when the buffer is too small, so the caller can retry
// with that size; the buffer is untouched then.
NTSTATUS AnswerText(const std::u16string& text, bool multi, ULONG bufferLength, PVOID buffer, PULONG resultLength) {
  std::u16string answer = text;
  answer.push_back(u'\0');
  if (multi) answer.push_back(u'\0');
  const ULONG bytes = static_cast<ULONG>(answer.size() * sizeof(char16_t));
  *resultLength = bytes;
  if (bufferLength < bytes) return STATUS_BUFFER_TOO_SMALL;
  std::memcpy(buffer, answer.data(), bytes);
  return STATUS_SUCCESS;
}

}  // namespace

NTSTATUS IoRegisterDeviceInterface(PDEVICE_OBJECT physicalDeviceObject, const GUID* interfaceClass,
                                   PUNICODE_STRING referenceString, PUNICODE_STRING symbolicLinkName) {
  ks::internal::PdoInfo* info = InfoOf(physicalDeviceObject);
  if (!info) return STATUS_INVALID_DEVICE_REQUEST;
  std::u16string link = u"\\??\\" + info->instancePath + u"#" + GuidText(*interfaceClass);
  if (referenceString && referenceString->Length) link += u"\\" + ks::internal::FromUnicodeString(referenceString);
  // The byte count includes the terminator, while Length below excludes it.
  const SIZE_T bytes = (link.size() + 1) * sizeof(WCHAR);
  auto* buffer = static_cast<PWSTR>(ExAllocatePoolWithTag(PagedPool, bytes, kInterfaceLinkTag));
  if (!buffer) return STATUS_INSUFFICIENT_RESOURCES;
  std::memcpy(buffer, link.c_str(), bytes);
  symbolicLinkName->Buffer = buffer;
  symbolicLinkName->Length = static_cast<USHORT>(link.size() * sizeof(WCHAR));
  symbolicLinkName->MaximumLength = static_cast<USHORT>(bytes);
  std::lock_guard<std::mutex> lock(g_interfacesMutex);
  auto it = g_interfaces.find(link);
  // Registering a link again keeps the existing entry and its enabled state, but a new name buffer
  // is still allocated on each call.
  if (it == g_interfaces.end()) g_interfaces[link] = {physicalDeviceObject, *interfaceClass, false};
  return STATUS_SUCCESS;
}

NTSTATUS IoSetDeviceInterfaceState(PUNICODE_STRING symbolicLinkName, BOOLEAN enable) {
  std::lock_guard<std::mutex> lock(g_interfacesMutex);
  auto it = g_interfaces.find(ks::internal::FromUnicodeString(symbolicLinkName));
  if (it == g_interfaces.end()) return STATUS_OBJECT_NAME_NOT_FOUND;
  it->second.enabled = enable != FALSE;
  // Disabling removes the entry, so a later enable fails with STATUS_OBJECT_NAME_NOT_FOUND until
  // the link is registered again.
  if (!enable) g_interfaces.erase(it);  // the harness deletes the physical device after removal
  return STATUS_SUCCESS;
}

namespace ks::internal {

PDEVICE_OBJECT FindEnabledInterface(const std::u16string& symbolicLink) {
  std::lock_guard<std::mutex> lock(g_interfacesMutex);
  auto it = g_interfaces.find(symbolicLink);
  if (it == g_interfaces.end() || !it->second.enabled) return nullptr;
  return it->second.physicalDevice;
}

// The links come back in the map's key order.
std::vector<std::u16string> EnabledInterfaces(const GUID& interfaceClass) {
  std::lock_guard<std::mutex> lock(g_interfacesMutex);
  std::vector<std::u16string> links;
  for (const auto& [link, entry] : g_interfaces)
    if (entry.enabled && entry.interfaceClass == interfaceClass) links.push_back(link);
  return links;
}

}  // namespace ks::internal

NTSTATUS IoGetDeviceProperty(PDEVICE_OBJECT deviceObject, DEVICE_REGISTRY_PROPERTY property, ULONG bufferLength,
                             PVOID propertyBuffer, PULONG resultLength) {
  ks::internal::PdoInfo* info = InfoOf(deviceObject);
  if (!info) return STATUS_INVALID_DEVICE_REQUEST;
  switch (property) {
    case DevicePropertyDeviceDescription:
      return AnswerText(info->description, false, bufferLength, propertyBuffer, resultLength);
    case DevicePropertyHardwareID:
      // The hardware id is returned as a multi-string with a double terminator.
      return AnswerText(info->hardwareId, true, bufferLength, propertyBuffer, resultLength);
    case DevicePropertyDriverKeyName:
      return AnswerText(info->driverKeyName, false, bufferLength, propertyBuffer, resultLength);
  }
  return STATUS_INVALID_PARAMETER;
}

NTSTATUS IoOpenDeviceRegistryKey(PDEVICE_OBJECT deviceObject, ULONG keyType, ACCESS_MASK access, PHANDLE key) {
  ks::internal::PdoInfo* info = InfoOf(deviceObject);
  // Only the driver key is served; the device key and devices without bookkeeping get
  // STATUS_INVALID_PARAMETER.
  if (!info || keyType != PLUGPLAY_REGKEY_DRIVER) return STATUS_INVALID_PARAMETER;
  std::u16string path = u"\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Class\\" + info->driverKeyName;
  // The lengths are in bytes, two per UTF-16 unit; path stays alive across ZwOpenKey.
  UNICODE_STRING name{static_cast<USHORT>(path.size() * 2), static_cast<USHORT>(path.size() * 2), path.data()};
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, nullptr, nullptr);
  return ZwOpenKey(key, access, &attributes);
}

// ---- Power manager ----

void PoStartNextPowerIrp(PIRP) {}

// The new state is handed back and nothing is recorded.
POWER_STATE PoSetPowerState(PDEVICE_OBJECT, POWER_STATE_TYPE, POWER_STATE state) { return state; }

NTSTATUS PoRequestPowerIrp(PDEVICE_OBJECT deviceObject, UCHAR minorFunction, POWER_STATE powerState,
                           PREQUEST_POWER_COMPLETE completionFunction, PVOID context, PIRP* irpOut) {
  // The request is sent to the top of the stack, with one location for each device.
  PDEVICE_OBJECT top = ks::internal::TopOfStack(deviceObject);
  PIRP irp = IoAllocateIrp(top->StackSize, FALSE);
  // When no driver sets a status, completion reports STATUS_NOT_SUPPORTED.
  irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
  irp->Ks->freeOnComplete = true;
  irp->Ks->onComplete = [deviceObject, minorFunction, powerState, completionFunction, context](PIRP done) {
    // The callback gets a pointer to this copy, because IoCompleteRequest frees the request right
    // after onComplete returns.
    IO_STATUS_BLOCK status = done->IoStatus;
    if (completionFunction) completionFunction(deviceObject, minorFunction, powerState, context, &status);
  };
  PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
  next->MajorFunction = IRP_MJ_POWER;
  next->MinorFunction = minorFunction;
  next->Parameters.Power.Type = DevicePowerState;
  next->Parameters.Power.State = powerState;
  // The request is stored before dispatch, since it can complete inside IoCallDriver.
  if (irpOut) *irpOut = irp;
  IoCallDriver(top, irp);
  // This is returned whatever IoCallDriver returned; the outcome reaches the caller only through
  // the completion function.
  return STATUS_PENDING;
}
